#include "app/window/ProgramFonts.h"

#include "app/storage/settings/ProgramFolders.h"
#include "app/window/FileProblemReport.h"
#include "platform/base/SystemMessage.h"
#include "platform/base/WinError.h"
#include "platform/files/FileSystem.h"
#include "platform/gdi/FontSystem.h"
#include "platform/text/CodePage.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxConfigurationBytes = 1u << 20;
constexpr std::size_t kMaxFontFileBytes = 64u << 20;
constexpr const char* kFontExtensions[] = { ".ttf", ".otf", ".ttc" };

// The file's bytes; nothing, with the file named, when it cannot be taken. Fontconfig and FreeType would open the
// path themselves and wait on a FIFO there.
std::optional<std::string> ReadProgramFile(const std::string& path, std::size_t maxBytes)
{
    std::optional<std::string> bytes = platform::ReadRegularFile(path, maxBytes);
    if (!bytes)
        ReportRefusedFile(CString(platform::FromUtf8(path).c_str()), GetLastError());
    return bytes;
}

bool LoadConfiguration(const std::string& file)
{
    const std::optional<std::string> text = ReadProgramFile(file, kMaxConfigurationBytes);
    if (!text)
        return false;
    FcConfig* config = FcInitLoadConfig();
    if (!config)
        return false;
    const bool loaded = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text->c_str()), FcTrue)
        && FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    // The current configuration holds its own reference.
    FcConfigDestroy(config);
    return loaded;
}

std::vector<std::string> FontFilesOf(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (std::find(std::begin(kFontExtensions), std::end(kFontExtensions), extension) != std::end(kFontExtensions))
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool AddFontFile(const std::string& file)
{
    const std::optional<std::string> bytes = ReadProgramFile(file, kMaxFontFileBytes);
    if (!bytes)
        return false;
    if (!platform::AddProcessFontData(bytes->data(), bytes->size()).empty())
        return true;
    const CString path(platform::FromUtf8(file).c_str());
    const DWORD error = GetLastError();
    if (error == ERROR_INVALID_DATA) {
        ReportRefusedFile(path, error);
        return false;
    }
    // A sound font whose copy could not be written, under a file-size limit for one.
    CString problem;
    problem.Format(
        L"%s: the font could not be taken in (%s).", path.GetString(), platform::SystemErrorText(error).c_str());
    ReportFileProblem(problem);
    return false;
}

}

bool LoadProgramFonts() { return LoadProgramFonts(GetExeFolder() + L"font/"); }

bool LoadProgramFonts(const CString& folder)
{
    const std::string path = platform::ToUtf8(folder.GetString());
    bool whole = LoadConfiguration(path + "fonts.conf");
    // The faces go to the configuration now current, the program's when it was read.
    for (const std::string& file : FontFilesOf(path))
        whole = AddFontFile(file) && whole;
    return whole;
}
