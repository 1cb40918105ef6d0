#pragma once

// A fresh user for each test: empty HOME, no XDG variables, the library's default device name.
#include "platform/files/tests/TemporaryHome.h"
#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"
#include "ui/core/Manager.h"

#include <gtest/gtest.h>
#include <string>

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override { DUI::Manager::SetDeviceName(L"Vextor Mouse"); }

    // Makes the registry be read from disk again, as the next start of the program would.
    static void Restart()
    {
        TemporaryHome elsewhere;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE", 0, KEY_READ, &key) == 0)
            RegCloseKey(key);
    }

    static bool ApplicationKeyExists()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Vextor Mouse", 0, KEY_READ, &key) != 0)
            return false;
        RegCloseKey(key);
        return true;
    }

    // The stored text of a value of the application key, or "<missing>".
    static std::wstring StoredText(const wchar_t* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Vextor Mouse", 0, KEY_READ, &key) != 0)
            return L"<missing>";
        wchar_t text[256] {};
        DWORD size = 510;
        LONG status = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return status == 0 ? std::wstring(text) : L"<missing>";
    }

    TemporaryHome m_home;
};
