#pragma once

#include "app/storage/database/ProfileDatabase.h"
#include "platform/text/CodePage.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

// A data folder in a fresh temporary directory with its "db" sub-folder, and a database object of its own.
class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vextor-db-XXXXXX";
        m_root = mkdtemp(pattern);
        std::filesystem::create_directory(m_root + "/db");
        m_dataFolder = CString(platform::FromUtf8(m_root + "/").c_str());
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::string FilePath(const std::string& attribute) const { return m_root + "/db/" + attribute + "_data1.db"; }

    // Runs a query on a separate connection and returns the first column of every row.
    std::vector<std::string> Query(const std::string& attribute, const std::string& sql) const
    {
        std::vector<std::string> values;
        sqlite3* handle = nullptr;
        if (sqlite3_open_v2(FilePath(attribute).c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    auto text = sqlite3_column_text(statement, 0);
                    values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
                }
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(handle);
        return values;
    }

    std::string m_root;
    CString m_dataFolder;
};
