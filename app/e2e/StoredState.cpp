/*
 * Reads a settings file and an SQLite database from outside the program, and plays a second user
 * of that database. ReadSetting parses the whole file and turns one value into text. QueryDatabase
 * opens and closes a connection of its own on each call, while OtherDatabaseUser keeps one for its
 * lifetime. Its holds are plain BEGIN statements, so what Execute changes during a hold stays in
 * the open transaction until LetGo rolls it back.
 */
#include "app/e2e/StoredState.h"

#include "platform/registry/RegistryFile.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace e2e {

namespace {

    constexpr DWORD kTextValue = 1;
    constexpr DWORD kNumberValue = 4;

    // UTF-16LE up to its terminator; characters outside the first plane are not among our settings.
    std::wstring DecodeText(const std::vector<BYTE>& data)
    {
        std::wstring text;
        // The bound leaves out an odd last byte and makes empty data an empty text. The bytes 41
        // 00 42 00 00 00 give "AB".
        for (size_t i = 0; i + 1 < data.size(); i += 2) {
            const wchar_t unit = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
            if (unit == 0)
                break;
            text += unit;
        }
        return text;
    }

}

std::optional<std::wstring> ReadSetting(
    const std::filesystem::path& settingsFile, const std::wstring& keyPath, const std::wstring& name)
{
    std::ifstream file(settingsFile, std::ios::binary);
    if (!file)
        return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto tree = platform::registry::ParseTree(text);
    if (!tree)
        return std::nullopt;
    const platform::registry::Key* key = tree->Find(keyPath);
    if (!key)
        return std::nullopt;
    const auto value = key->values.find(platform::registry::RegistryTree::Fold(name));
    if (value == key->values.end())
        return std::nullopt;
    const std::vector<BYTE>& data = value->second.data;
    if (value->second.type == kTextValue)
        return DecodeText(data);
    // Lowest byte first: 2C 01 00 00 gives 300. The top byte is widened before its shift, as 0x80
    // or more moved up by 24 does not fit an int.
    if (value->second.type == kNumberValue && data.size() == 4)
        return std::to_wstring(data[0] | data[1] << 8 | data[2] << 16 | static_cast<DWORD>(data[3]) << 24);
    return std::nullopt;
}

std::optional<std::vector<DatabaseRow>> QueryDatabase(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return std::nullopt;
    }
    sqlite3_busy_timeout(database, 5000);
    sqlite3_stmt* statement = nullptr;
    std::optional<std::vector<DatabaseRow>> rows;
    if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        // Set before the first step, so a query that matches no row gives an empty list and not
        // nullopt.
        rows.emplace();
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            DatabaseRow& row = rows->emplace_back();
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const unsigned char* value = sqlite3_column_text(statement, column);
                row.emplace_back(value ? reinterpret_cast<const char*>(value) : "");
            }
        }
        // An error midway, such as a lock that outlasts the busy timeout, drops the rows already
        // read, so a part never passes for the whole.
        if (step != SQLITE_DONE)
            rows.reset();
    }
    // The statement goes first: sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return rows;
}

OtherDatabaseUser::OtherDatabaseUser(const std::filesystem::path& file)
{
    if (sqlite3_open_v2(file.c_str(), &m_database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(m_database);
        m_database = nullptr;
        return;
    }
    sqlite3_busy_timeout(m_database, 5000);
}

OtherDatabaseUser::~OtherDatabaseUser()
{
    LetGo();
    sqlite3_close(m_database);
}

bool OtherDatabaseUser::Execute(const std::string& sql)
{
    return m_database && sqlite3_exec(m_database, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool OtherDatabaseUser::HoldWriteLock() { return Execute("BEGIN IMMEDIATE"); }

bool OtherDatabaseUser::HoldWholeDatabase() { return Execute("BEGIN EXCLUSIVE"); }

void OtherDatabaseUser::LetGo()
{
    // Autocommit is off only inside a transaction, so without a hold there is nothing to roll
    // back.
    if (m_database && !sqlite3_get_autocommit(m_database))
        sqlite3_exec(m_database, "ROLLBACK", nullptr, nullptr, nullptr);
}

}
