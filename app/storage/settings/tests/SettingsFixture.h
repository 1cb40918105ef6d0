#pragma once

// A fresh user for each test: empty HOME, no XDG or locale variables, the library's default device
// name; the language state is put back afterwards.
#include "app/storage/settings/LanguageStrings.h"
#include "platform/files/tests/TemporaryHome.h"
#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"
#include "ui/core/Manager.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        DUI::Manager::SetDeviceName(L"Vextor Mouse");
        for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
            const char* value = std::getenv(name);
            m_locale.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        m_savedLcid = CurrentLcid;
        m_savedLanguages = SupportedLanguages;
    }

    void TearDown() override
    {
        for (const auto& [name, value] : m_locale) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        CurrentLcid = m_savedLcid;
        SupportedLanguages = m_savedLanguages;
        DUI::Manager::SetDeviceName(L"Vextor Mouse");
    }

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

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_locale;
    int m_savedLcid = 0;
    std::map<int, int> m_savedLanguages;
};
