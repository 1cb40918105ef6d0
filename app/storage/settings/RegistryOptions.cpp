/*
 * Reads and writes the options as text values of the application key, and keeps the run consistent
 * when the file does not take a change. WriteText stores a text and records the outcome: a failure
 * puts the text into the one UnkeptOptions, a success takes it out. ReadSettingInt,
 * ReadSettingString and ReadDeviceType ask there first and open the key only when nothing is held.
 * ReadNumberValue works on the open key alone and does not see held texts.
 */
#include "app/storage/settings/RegistryOptions.h"

#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/SystemReasonText.h"
#include "app/storage/settings/UnkeptOptions.h"
#include "platform/base/WinError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/CodePage.h"
#include "platform/text/WideNumber.h"
#include "ui/core/Manager.h"

#include <optional>
#include <string>

namespace {

// 255 bytes of text: a stored value of up to 126 characters with its NUL fits.
constexpr DWORD ValueBufferBytes = 255;
constexpr int NotWrittenTextId = 474;
constexpr wchar_t NotWrittenEnglish[]
    = L"The settings file %1 could not be written (%2). Changes of the program's options will not be kept.";

CString ApplicationKeyPath()
{
    CString path;
    path.Format(L"SOFTWARE\\%s", DUI::Manager::GetDeviceName().GetString());
    return path;
}

UnkeptOptions& Unkept()
{
    static UnkeptOptions options;
    return options;
}

// The text of the option the run set and the file did not take.
std::optional<CString> UnkeptText(const CString& valueName)
{
    // File and key path are worked out at each call, so a text held under one file or device name
    // is not found under another.
    return Unkept().Find(platform::registry::RegistryStore::FilePath(), ApplicationKeyPath(), valueName);
}

// A text read back as from the file: one that would not fit the query reads as none.
int NumberOfText(const CString& text)
{
    // Mirrors the limit of ReadNumberValue, so that a held number reads as a stored one would: 126
    // characters take 254 bytes and fit, 127 take 256 and give 0.
    return static_cast<DWORD>((text.GetLength() + 1) * 2) <= ValueBufferBytes ? _wtoi(text) : 0;
}

LONG StoreText(const CString& valueName, const CString& text)
{
    HKEY key = nullptr;
    LONG opened = OpenApplicationKey(key);
    // The key is missing only when it could not be made: the writer tries again, and tells why it cannot.
    if (opened == ERROR_FILE_NOT_FOUND)
        opened = CreateApplicationKey(key);
    if (opened != ERROR_SUCCESS)
        return opened;
    // Two bytes a character with the NUL counted, so "12" is stored with a size of 6 and an empty
    // text with 2.
    DWORD bytes = static_cast<DWORD>((text.GetLength() + 1) * 2);
    const LONG result
        = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()), bytes);
    RegCloseKey(key);
    return result;
}

LONG WriteText(const CString& valueName, const CString& text)
{
    const LONG result = StoreText(valueName, text);
    const std::string file = platform::registry::RegistryStore::FilePath();
    // A success must drop the text held from an earlier failure: the readers prefer held texts and
    // would go on giving the old one.
    if (result == ERROR_SUCCESS)
        Unkept().Forget(file, ApplicationKeyPath(), valueName);
    else
        Unkept().Hold(file, ApplicationKeyPath(), valueName, text);
    return result;
}

LONG WriteNumber(const CString& valueName, int number)
{
    CString text;
    text.Format(L"%d", number);
    return WriteText(valueName, text);
}

}

LONG OpenApplicationKey(HKEY& key)
{
    key = nullptr;
    return RegOpenKeyExW(HKEY_CURRENT_USER, ApplicationKeyPath(), 0, KEY_ALL_ACCESS, &key);
}

// Also succeeds when the key has come into being since a failed open, so StoreText can call it
// without checking again. The caller closes the key.
LONG CreateApplicationKey(HKEY& key)
{
    key = nullptr;
    return RegCreateKeyExW(HKEY_CURRENT_USER, ApplicationKeyPath(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
        nullptr, &key, nullptr);
}

bool CreateApplicationKey()
{
    HKEY key = nullptr;
    if (CreateApplicationKey(key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

int ReadNumberValue(HKEY key, const CString& valueName)
{
    // The array has 255 / 2 + 2 = 129 zeroed characters, while the query may fill 255 bytes, at
    // most 127 whole ones. The last character thus stays zero and ends the text even when the
    // stored data has no NUL. Without such a value the text stays empty and gives 0.
    wchar_t text[ValueBufferBytes / 2 + 2] {};
    DWORD size = ValueBufferBytes;
    RegQueryValueExW(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    return _wtoi(text);
}

int ReadSettingInt(const CString& valueName)
{
    if (const std::optional<CString> unkept = UnkeptText(valueName))
        return NumberOfText(*unkept);
    HKEY key = nullptr;
    LONG status = OpenApplicationKey(key);
    // A key made just now holds no values, so the answer is 0 whether or not making it succeeds.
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

LONG WriteSettingString(const CString& valueName, const CString& text) { return WriteText(valueName, text); }

CString ReadSettingString(const CString& valueName)
{
    // An empty held text is an answer too: it stands for an empty text that was set, or for a
    // value whose deletion failed, and keeps the old value in the file from showing.
    if (const std::optional<CString> unkept = UnkeptText(valueName))
        return *unkept;
    HKEY key = nullptr;
    if (OpenApplicationKey(key) != ERROR_SUCCESS)
        return {};
    wchar_t text[ValueBufferBytes / 2 + 2] {};
    DWORD size = ValueBufferBytes;
    const LONG read = RegQueryValueExW(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    // Here the status decides, unlike in ReadNumberValue: a value too long for the buffer gives an
    // empty text, not a part of it.
    return read == ERROR_SUCCESS ? CString(text) : CString();
}

LONG DeleteSetting(const CString& valueName)
{
    HKEY key = nullptr;
    LONG result = OpenApplicationKey(key);
    if (result == ERROR_SUCCESS) {
        result = RegDeleteValueW(key, valueName);
        RegCloseKey(key);
    }
    // Both a missing key and a missing value end up here, and either way there is nothing left to
    // delete.
    if (result == ERROR_FILE_NOT_FOUND)
        result = ERROR_SUCCESS;
    const std::string file = platform::registry::RegistryStore::FilePath();
    // A value the file kept reads as none for the rest of the run.
    if (result == ERROR_SUCCESS)
        Unkept().Forget(file, ApplicationKeyPath(), valueName);
    else
        Unkept().Hold(file, ApplicationKeyPath(), valueName, CString());
    return result;
}

int ReadDeviceType()
{
    if (const std::optional<CString> unkept = UnkeptText(L"DeviceType"))
        return NumberOfText(*unkept);
    HKEY key = nullptr;
    if (OpenApplicationKey(key) != ERROR_SUCCESS)
        return 0;
    int number = ReadNumberValue(key, L"DeviceType");
    RegCloseKey(key);
    return number;
}

LONG WriteDeviceType(int type) { return WriteNumber(L"DeviceType", type); }

LONG WriteLanguageId(int languageId) { return WriteNumber(L"LCID", languageId); }

CString OptionsWriteProblem(LONG result)
{
    if (result == ERROR_SUCCESS)
        return {};
    // The path fills %1 and the reason %2 of the sentence; the reason is already in the current
    // language when it is put in.
    const CString path(platform::FromUtf8(platform::registry::RegistryStore::FilePath()).c_str());
    return FilledLanguageText(NotWrittenTextId, NotWrittenEnglish, path, SystemReasonText(static_cast<DWORD>(result)));
}
