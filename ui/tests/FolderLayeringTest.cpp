// Each folder of the library includes only itself and the folders below it: core, then controls,
// then device, then the factory tables on top. Tests keep to their folder's rule too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// VELORA_SOURCE_DIR must come from the build as a path expression, and the folder names below are
// appended to it.
const std::filesystem::path LibrarySources = VELORA_SOURCE_DIR;

// Each set lists the folder itself too, since a lookup is a plain membership test. A folder
// without a key here is not scanned, and including it from a scanned folder counts as an offence.
const std::map<std::string, std::set<std::string>> FoldersBelow = {
    { "core", { "core" } },
    { "controls", { "core", "controls" } },
    { "device", { "core", "controls", "device" } },
    { "factory", { "core", "controls", "device", "factory" } },
};

// Every "ui/<folder>/..." a source includes, with its line, where <folder> is not allowed.
std::vector<std::string> IncludesAbove(
    std::istream& source, const std::string& name, const std::set<std::string>& allowed)
{
    // Group 1 captures the folder: "ui/device/MouseCtrl.h" gives "device". Spaces around the # are
    // accepted, while angle-bracket includes and headers directly under ui/ do not match.
    static const std::regex include(R"(^\s*#\s*include\s*"ui/([^/"]+)/)");
    std::vector<std::string> found;
    std::string line;
    for (int number = 1; std::getline(source, line); ++number) {
        std::smatch match;
        if (std::regex_search(line, match, include) && !allowed.contains(match[1].str()))
            found.push_back(name + ":" + std::to_string(number) + ": " + line);
    }
    return found;
}

TEST(FolderLayeringTest, EachFolderIncludesOnlyItselfAndTheFoldersBelow)
{
    for (const auto& [folder, allowed] : FoldersBelow) {
        SCOPED_TRACE(folder);
        int files = 0;
        std::vector<std::string> offending;
        // A missing folder makes the iterator throw, which fails the test.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(LibrarySources / folder)) {
            std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            ++files;
            std::ifstream source(entry.path());
            std::string name = entry.path().lexically_relative(LibrarySources).string();
            for (std::string& include : IncludesAbove(source, name, allowed))
                offending.push_back(std::move(include));
        }
        // Without this, a folder with no sources would pass with nothing checked.
        EXPECT_GT(files, 0);
        EXPECT_TRUE(offending.empty()) << ::testing::PrintToString(offending);
    }
}

TEST(FolderLayeringTest, TheCheckSeesAnIncludeFromAbove)
{
    // The second line is oddly spaced to exercise the pattern's whitespace handling.
    const std::string text = "#include \"ui/core/MControl.h\"\n  #  include \"ui/device/MouseCtrl.h\"\n";
    std::istringstream inControls(text);
    // Three spaces follow "2:", one from the separator and two from the source line, which is
    // reported untrimmed.
    EXPECT_EQ(IncludesAbove(inControls, "MControlUser.h", FoldersBelow.at("controls")),
        std::vector<std::string> { "MControlUser.h:2:   #  include \"ui/device/MouseCtrl.h\"" });
    // A fresh stream is needed because the first call read the other to its end.
    std::istringstream inDevice(text);
    EXPECT_TRUE(IncludesAbove(inDevice, "MControlUser.h", FoldersBelow.at("device")).empty());
}

}
