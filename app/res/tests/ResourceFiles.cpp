/*
 * Locates and reads the files the resource tests look at, and scans source text for the image
 * names and text ids written in it. Skin names are joined to the folder SkinFolder gives.
 * ProgramSources only collects paths; a test loads each one with ReadFileBytes and passes the text
 * on to ImageNamesIn.
 */
#include "app/res/tests/ResourceFiles.h"

#include "app/storage/settings/ProgramFolders.h"
#include "platform/text/CodePage.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::filesystem::path FromWide(const CString& text)
{
    return std::filesystem::path(platform::ToUtf8(std::wstring_view(text.GetString(), text.GetLength())));
}

}

std::filesystem::path ProgramFolder() { return FromWide(GetExeFolder()); }

std::filesystem::path SkinFolder() { return FromWide(GetSkinsFolder()); }

std::filesystem::path SkinFile(const std::string& name)
{
    std::string path;
    for (char c : name) {
        char separator = c == '\\' ? '/' : c;
        // Backslashes are already slashes here, so a run of either kind shrinks to one:
        // icon//a.png becomes icon/a.png.
        if (separator == '/' && !path.empty() && path.back() == '/')
            continue;
        path += separator;
    }
    return SkinFolder() / path;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::ostringstream bytes;
    // An empty file makes this insertion fail on the output stream only, so the result is an empty
    // string, not nullopt.
    bytes << stream.rdbuf();
    return bytes.str();
}

std::vector<std::filesystem::path> ProgramSources()
{
    std::vector<std::filesystem::path> sources;
    for (const char* folder : { "app", "ui" }) {
        std::filesystem::path root = std::filesystem::path(VEXTOR_SOURCE_DIR) / folder;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            auto extension = entry.path().extension();
            bool source = extension == ".cpp" || extension == ".h";
            const std::string path = entry.path().string();
            bool notShipped = path.find("/tests/") != std::string::npos || path.find("/bench/") != std::string::npos;
            if (entry.is_regular_file() && source && !notShipped)
                sources.push_back(entry.path());
        }
    }
    return sources;
}

std::vector<std::string> ImageNamesIn(const std::string& source)
{
    // Escapes stay as the source spells them, so a backslash in a name comes out doubled; SkinFile
    // folds the pair.
    static const std::regex literal(R"re(L?"([^"%\s]+\.(png|gif|ico))")re");
    std::vector<std::string> names;
    for (std::sregex_iterator match(source.begin(), source.end(), literal), end; match != end; ++match)
        names.push_back((*match)[1]);
    return names;
}

std::set<int> TextIdsIn(const std::string& source)
{
    // Only a decimal literal matches; a call that passes a variable as the id is passed over.
    static const std::regex call(R"re(GetLanguageString\s*\(\s*L?"LAN"\s*,\s*(\d+)\s*\))re");
    std::set<int> ids;
    for (std::sregex_iterator match(source.begin(), source.end(), call), end; match != end; ++match)
        ids.insert(std::stoi((*match)[1]));
    return ids;
}
