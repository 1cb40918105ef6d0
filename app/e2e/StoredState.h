#pragma once

// What the program stored, read the way a person's other tools would: the settings file and the
// profile database, neither of them changed by the reading.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace e2e {

// A value of a key of the settings file as text (numbers in decimal); nothing when the file is not a
// complete settings file or holds no such key or value. Key paths as the program names them
// ("SOFTWARE\\Vextor Mouse"); names of keys and values are matched without regard to case.
std::optional<std::wstring> ReadSetting(
    const std::filesystem::path& settingsFile, const std::wstring& keyPath, const std::wstring& name);

using DatabaseRow = std::vector<std::string>;

// The rows a query gives on the database opened read-only (a missing file is not made), each value as
// text and NULL as ""; nothing when the database cannot be opened or the query fails.
std::optional<std::vector<DatabaseRow>> QueryDatabase(const std::filesystem::path& file, const std::string& sql);

// Another program at the database, as a person's SQLite shell would be: it changes rows, and may hold the
// database's write lock (BEGIN IMMEDIATE), or the whole database against reads too (BEGIN EXCLUSIVE), until it lets go
// or ends, which gives the held changes up.
class OtherDatabaseUser {
public:
    explicit OtherDatabaseUser(const std::filesystem::path& file);
    ~OtherDatabaseUser();
    OtherDatabaseUser(const OtherDatabaseUser&) = delete;
    OtherDatabaseUser& operator=(const OtherDatabaseUser&) = delete;

    // The statements, each on its own unless the lock is held; false when one fails.
    bool Execute(const std::string& sql);
    // True once it holds the write lock.
    bool HoldWriteLock();
    // True once it holds the whole database.
    bool HoldWholeDatabase();
    void LetGo();

private:
    sqlite3* m_database = nullptr;
};

}
