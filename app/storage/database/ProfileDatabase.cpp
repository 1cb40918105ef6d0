#include "app/storage/database/ProfileDatabase.h"

#include "app/storage/database/ProfileSchema.h"
#include "app/storage/database/Utf8Text.h"
#include "platform/files/FileSystem.h"

ProfileDatabase::ProfileDatabase() { InitializeCriticalSection(&m_lock); }

ProfileDatabase::~ProfileDatabase()
{
    if (m_opened) {
        m_db.Close();
        m_opened = false;
    }
    DeleteCriticalSection(&m_lock);
}

ProfileDatabase& ProfileDatabase::Instance()
{
    static ProfileDatabase database;
    return database;
}

bool ProfileDatabase::Open(const CString& dataFolder, const CString& deviceAttribute)
{
    CString path;
    path.Format(L"%sdb/%s_data1.db", dataFolder.GetString(), deviceAttribute.GetString());
    m_path = WideToUtf8(path);

    bool result;
    if (PathFileExistsW(path))
        result = m_db.IsOpen() || m_db.Open(m_path.c_str(), m_pass_phrase, OpenExistingFlags);
    else
        result = CreateSchema();
    m_opened = result;
    return result;
}

bool ProfileDatabase::CreateSchema()
{
    if (m_db.IsOpen())
        return true;
    if (!m_db.Open(m_path.c_str(), m_pass_phrase, CreateFlags))
        return false;
    bool allSucceeded = true;
    for (const std::string& statement : ProfileSchemaStatements()) {
        if (m_db.Execute(statement.c_str(), nullptr, nullptr) != 0)
            allSucceeded = false;
    }
    return allSucceeded;
}
