#pragma once

// The registry functions of ADVAPI32 for HKEY_CURRENT_USER. The tree is kept in one file per
// user ($XDG_CONFIG_HOME/vextor-mouse/registry), replaced atomically on every change; a store
// that does not read back whole is set aside as "registry.corrupt-<time>" and an empty tree is
// used. Key paths take '\' as on Windows ('/' is accepted too); names match without regard to
// case. Values under "Software\Microsoft\Windows\CurrentVersion\Run" are XDG autostart entries
// ($XDG_CONFIG_HOME/autostart/<value name>.desktop) that exist exactly while the value does.
//
// Byte counts are those Windows uses: text values (REG_SZ) count two bytes per character, so a
// string of n characters stored with its NUL is (n + 1) * 2 bytes, and a buffer given with a
// count of cb bytes must hold cb / 2 wchar_t. Storing text reads at most cbData / 2 characters
// and stops after the first NUL, so a larger count never reads past the caller's string. Other
// types are raw bytes.
#include "platform/base/WinTypes.h"

using LSTATUS = LONG;
using REGSAM = DWORD;
using PHKEY = HKEY*;
struct SECURITY_ATTRIBUTES;

inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000001)));

constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// ERROR_FILE_NOT_FOUND when the key does not exist.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Creates the key and every missing key above it; volatile keys are not supported.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
    SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
// ERROR_FILE_NOT_FOUND when the value does not exist; ERROR_MORE_DATA (with the size needed in
// *dataSize, the buffer untouched) when it does not fit. A null data pointer asks for the size.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
// ERROR_FILE_NOT_FOUND when the value does not exist.
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
LSTATUS RegCloseKey(HKEY key);
