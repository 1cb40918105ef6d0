/*
 * Adds, finds and removes the program's value in the current user's Run key, and words the
 * failures for the user. The value is named after the device name, so the functions all work on
 * the same entry. Registering and unregistering return a Windows error code, which the caller can
 * hand to the matching problem function; success gives an empty text there.
 */
#include "app/storage/settings/AutorunEntry.h"

#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/RegistryOptions.h"
#include "app/storage/settings/SystemReasonText.h"
#include "platform/base/WinError.h"
#include "platform/files/ModulePath.h"
#include "platform/registry/AutostartEntry.h"
#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"
#include "ui/core/Manager.h"

#include <string>

namespace {

constexpr wchar_t kRunKeyPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr DWORD kValueLimitBytes = 512;
constexpr DWORD kPathLimit = 4096;
// Value sizes count two bytes a character, as the registry stores text.
constexpr DWORD kBytesPerCharacter = 2;
constexpr int kNotWrittenTextId = 473;
constexpr wchar_t kNotWrittenEnglish[]
    = L"The autostart entry %1 could not be written (%2). The program will not start with the desktop.";
constexpr int kNotChangedTextId = 476;
constexpr wchar_t kNotChangedEnglish[]
    = L"The autostart entry %1 could not be changed (%2). The program still starts with the desktop as before.";
constexpr int kNotRemovedTextId = 475;
constexpr wchar_t kNotRemovedEnglish[]
    = L"The autostart entry %1 could not be removed (%2). The program will still start with the desktop.";

// Owns one open key handle and closes it on destruction. Copying is deleted because two owners
// would close the same handle twice.
class RunKey {
public:
    // The error code is dropped here, so a failed open shows only as a null Get(). Callers that
    // must report the reason open the key themselves and use the other constructor.
    explicit RunKey(REGSAM access) { RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, access, &m_key); }
    explicit RunKey(HKEY opened)
        : m_key(opened)
    {
    }
    ~RunKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    RunKey(const RunKey&) = delete;
    RunKey& operator=(const RunKey&) = delete;

    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Passes the entry's path and then the system's reason, matching %1 and %2 in the texts.
CString EntryProblem(int textId, const wchar_t* english, LONG result)
{
    if (result == ERROR_SUCCESS)
        return {};
    const std::string path = platform::registry::AutostartEntryPath(DUI::Manager::GetDeviceName().GetString());
    return FilledLanguageText(
        textId, english, platform::FromUtf8(path).c_str(), SystemReasonText(static_cast<DWORD>(result)));
}

}

// The quotes keep a path with spaces in one piece: C:\My App\a.exe, minimised, becomes "C:\My
// App\a.exe" -autorun -hide.
CString AutorunCommandLine(const CString& programPath, bool minimised)
{
    CString line;
    line.Format(L"\"%s\" -autorun", programPath.GetString());
    if (minimised)
        line += L" -hide";
    return line;
}

CString RunningProgramPath()
{
    wchar_t path[kPathLimit] {};
    const DWORD length = GetModuleFileNameW(nullptr, path, kPathLimit);
    // Zero means the call failed, and a length equal to the limit means the path was cut off; both
    // give an empty string.
    return length > 0 && length < kPathLimit ? CString(path) : CString();
}

bool IsAutorunRegistered()
{
    RunKey run(KEY_QUERY_VALUE);
    if (!run.Get())
        return false;
    wchar_t value[kValueLimitBytes / kBytesPerCharacter] {};
    DWORD size = kValueLimitBytes;
    // Only the success of the query counts; the text read is discarded.
    return RegQueryValueExW(
               run.Get(), DUI::Manager::GetDeviceName(), nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size)
        == ERROR_SUCCESS;
}

// Setting the value replaces an existing one, so registering again with another minimised choice
// adds or drops -hide.
LONG RegisterAutorun(bool minimised)
{
    const CString program = RunningProgramPath();
    if (program.IsEmpty())
        return ERROR_FILE_NOT_FOUND;
    // The quotes end the program's name: a name holding one cannot be written so that it reads back.
    if (program.Find(L'"') >= 0)
        return ERROR_INVALID_NAME;
    HKEY key = nullptr;
    if (const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_ALL_ACCESS, &key);
        opened != ERROR_SUCCESS)
        return opened;
    RunKey run(key);
    const CString line = AutorunCommandLine(program, minimised);
    // The size includes the terminating null: a line of 20 characters takes (20 + 1) * 2 = 42
    // bytes.
    const DWORD bytes = static_cast<DWORD>((line.GetLength() + 1) * kBytesPerCharacter);
    return RegSetValueExW(
        run.Get(), DUI::Manager::GetDeviceName(), 0, REG_SZ, reinterpret_cast<const BYTE*>(line.GetString()), bytes);
}

CString AutorunWriteProblem(LONG result)
{
    // An entry that is still there after a failed write is the earlier one, so the program keeps
    // starting and the "not changed" text applies. The registry is queried now, so call this right
    // after the failed write.
    if (result != ERROR_SUCCESS && IsAutorunRegistered())
        return AutorunChangeProblem(result);
    return EntryProblem(kNotWrittenTextId, kNotWrittenEnglish, result);
}

CString AutorunChangeProblem(LONG result) { return EntryProblem(kNotChangedTextId, kNotChangedEnglish, result); }

LONG UnregisterAutorun()
{
    HKEY key = nullptr;
    if (const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_ALL_ACCESS, &key);
        opened != ERROR_SUCCESS)
        return opened == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : opened;
    RunKey run(key);
    const LONG removed = RegDeleteValueW(run.Get(), DUI::Manager::GetDeviceName());
    // Likewise for a missing value, so unregistering twice succeeds both times.
    return removed == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : removed;
}

CString AutorunRemoveProblem(LONG result) { return EntryProblem(kNotRemovedTextId, kNotRemovedEnglish, result); }
