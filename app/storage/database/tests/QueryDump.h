#pragma once

// The rows a database file's queries give, one line each with the columns joined by '|', for tests that
// compare whole stores; a query that cannot be prepared is named in the text.
#include <sqlite3.h>

#include <initializer_list>
#include <string>

inline std::string QueryDump(const std::string& file, std::initializer_list<const char*> queries)
{
    std::string text;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (const char* query : queries) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(handle, query, -1, &statement, nullptr) != SQLITE_OK)
                text += std::string("no result: ") + query + "\n";
            while (statement && sqlite3_step(statement) == SQLITE_ROW) {
                for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                    const unsigned char* value = sqlite3_column_text(statement, column);
                    text += (column ? "|" : "") + std::string(value ? reinterpret_cast<const char*>(value) : "");
                }
                text += "\n";
            }
            sqlite3_finalize(statement);
        }
    }
    sqlite3_close(handle);
    return text;
}
