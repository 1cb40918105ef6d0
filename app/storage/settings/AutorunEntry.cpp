#include "app/storage/settings/AutorunEntry.h"

#include "platform/base/WinError.h"
#include "platform/files/ModulePath.h"
#include "platform/registry/Registry.h"
#include "ui/core/Manager.h"

namespace {

constexpr wchar_t kRunKeyPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr DWORD kValueLimitBytes = 512;
constexpr DWORD kPathLimit = 4096;
// Value sizes count two bytes a character, as the registry stores text.
constexpr DWORD kBytesPerCharacter = 2;

class RunKey {
public:
    explicit RunKey(REGSAM access) { RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, access, &m_key); }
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

}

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
    return length > 0 && length < kPathLimit ? CString(path) : CString();
}

bool IsAutorunRegistered()
{
    RunKey run(KEY_QUERY_VALUE);
    if (!run.Get())
        return false;
    wchar_t value[kValueLimitBytes / kBytesPerCharacter] {};
    DWORD size = kValueLimitBytes;
    return RegQueryValueExW(
               run.Get(), DUI::Manager::GetDeviceName(), nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size)
        == ERROR_SUCCESS;
}

bool RegisterAutorun(bool minimised)
{
    const CString program = RunningProgramPath();
    // The quotes end the program's name: a name holding one cannot be written so that it reads back.
    if (program.IsEmpty() || program.Find(L'"') >= 0)
        return false;
    RunKey run(KEY_ALL_ACCESS);
    if (!run.Get())
        return false;
    const CString line = AutorunCommandLine(program, minimised);
    const DWORD bytes = static_cast<DWORD>((line.GetLength() + 1) * kBytesPerCharacter);
    return RegSetValueExW(run.Get(), DUI::Manager::GetDeviceName(), 0, REG_SZ,
               reinterpret_cast<const BYTE*>(line.GetString()), bytes)
        == ERROR_SUCCESS;
}

void UnregisterAutorun()
{
    RunKey run(KEY_ALL_ACCESS);
    if (run.Get())
        RegDeleteValueW(run.Get(), DUI::Manager::GetDeviceName());
}
