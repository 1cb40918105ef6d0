#include "app/storage/settings/RegistryOptions.h"

#include "platform/base/WinError.h"
#include "platform/registry/Registry.h"
#include "platform/text/WideNumber.h"
#include "ui/core/Manager.h"

namespace {

// 255 bytes of text: a stored value of up to 126 characters with its NUL fits.
constexpr DWORD ValueBufferBytes = 255;

CString ApplicationKeyPath()
{
    CString path;
    path.Format(L"SOFTWARE\\%s", DUI::Manager::GetDeviceName().GetString());
    return path;
}

void WriteText(const CString& valueName, const CString& text)
{
    HKEY key = nullptr;
    if (OpenApplicationKey(key) != ERROR_SUCCESS)
        return;
    DWORD bytes = static_cast<DWORD>((text.GetLength() + 1) * 2);
    RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()), bytes);
    RegCloseKey(key);
}

void WriteNumber(const CString& valueName, int number)
{
    CString text;
    text.Format(L"%d", number);
    WriteText(valueName, text);
}

}

LONG OpenApplicationKey(HKEY& key)
{
    key = nullptr;
    return RegOpenKeyExW(HKEY_CURRENT_USER, ApplicationKeyPath(), 0, KEY_ALL_ACCESS, &key);
}

bool CreateApplicationKey()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, ApplicationKeyPath(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
            nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

int ReadNumberValue(HKEY key, const CString& valueName)
{
    wchar_t text[ValueBufferBytes / 2 + 2] {};
    DWORD size = ValueBufferBytes;
    RegQueryValueExW(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    return _wtoi(text);
}

int ReadSettingInt(const CString& valueName)
{
    HKEY key = nullptr;
    LONG status = OpenApplicationKey(key);
    if (status == ERROR_FILE_NOT_FOUND) {
        CreateApplicationKey();
        return 0;
    }
    if (status != ERROR_SUCCESS)
        return 0;
    int number = ReadNumberValue(key, valueName);
    RegCloseKey(key);
    return number;
}

void WriteSettingString(const CString& valueName, const CString& text) { WriteText(valueName, text); }

int ReadDeviceType()
{
    HKEY key = nullptr;
    if (OpenApplicationKey(key) != ERROR_SUCCESS)
        return 0;
    int number = ReadNumberValue(key, L"DeviceType");
    RegCloseKey(key);
    return number;
}

void WriteDeviceType(int type) { WriteNumber(L"DeviceType", type); }

void WriteLanguageId(int languageId) { WriteNumber(L"LCID", languageId); }
