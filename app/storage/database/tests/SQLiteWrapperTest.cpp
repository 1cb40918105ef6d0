/*
 * These tests run the connection, statement and transaction wrappers against real SQLite files and
 * check the raw result codes they pass on. Each test gets its own temporary directory, so database
 * names such as a.db can repeat between tests. A typical path opens a connection, prepares a
 * statement through it, binds values, steps, and then reads columns. The order of endings matters
 * as well: a statement must let go of its handle before its connection can close, and a
 * transaction guard must end at most the transaction it began. The literal codes are SQLite's own:
 * 0 is success, 21 misuse, 100 a row ready and 101 done.
 */
#include "app/storage/database/SQLiteAutoTransaction.h"
#include "app/storage/database/SQLiteDB.h"
#include "app/storage/database/SQLiteStatement.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

constexpr int ReadWriteCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;

class SQLiteWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vextor-sqlite-XXXXXX";
        m_root = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::string Path(const char* name) const { return m_root + "/" + name; }

    std::string m_root;
};

TEST_F(SQLiteWrapperTest, WithoutHandleEveryOperationAnswersItsFixedValue)
{
    // Neither object ever receives a SQLite handle here, so the 21s and the default column values
    // show that calls without one still give a defined answer.
    SQLiteDB db;
    EXPECT_TRUE(db.Close());
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.LastInsertRowId(), -1);
    EXPECT_EQ(db.Execute("SELECT 1", nullptr, nullptr), 21);
    SQLiteStatement statement;
    EXPECT_EQ(db.Prepare(statement, "SELECT 1", -1), 21);
    EXPECT_EQ(statement.BindInt(1, 5), 21);
    EXPECT_EQ(statement.BindText(1, "x", 1), 21);
    EXPECT_EQ(statement.Step(), 21);
    EXPECT_EQ(statement.ColumnInt(0), 0);
    EXPECT_EQ(statement.ColumnText(0), nullptr);
    EXPECT_TRUE(statement.IsDone());
    EXPECT_FALSE(db.Open(nullptr, "", ReadWriteCreate));
}

TEST_F(SQLiteWrapperTest, FailedOrNullPrepareLeavesStatementEmpty)
{
    SQLiteDB db;
    ASSERT_TRUE(db.Open(Path("a.db").c_str(), "", ReadWriteCreate));
    SQLiteStatement statement;
    EXPECT_NE(db.Prepare(statement, "SELECT * FROM missing_table", -1), 0);
    EXPECT_EQ(statement.Step(), 21);
    EXPECT_EQ(statement.BindInt(1, 1), 21);

    // The statement first gets a working handle, so that the null prepare below has something to
    // drop; Step then answers 21 as on a new statement.
    ASSERT_EQ(db.Prepare(statement, "SELECT 7", -1), 0);
    EXPECT_EQ(db.Prepare(statement, nullptr, -1), 21);
    EXPECT_EQ(statement.Step(), 21);
    EXPECT_TRUE(statement.IsDone());
    // The earlier handle was finalized, so the connection closes.
    EXPECT_TRUE(db.Close());
}

TEST_F(SQLiteWrapperTest, StepsRowsAndMarksDone)
{
    SQLiteDB db;
    ASSERT_TRUE(db.Open(Path("a.db").c_str(), "", ReadWriteCreate));
    ASSERT_EQ(db.Execute("CREATE TABLE t(n INTEGER, s TEXT)", nullptr, nullptr), 0);
    SQLiteStatement statement;
    ASSERT_EQ(db.Prepare(statement, "INSERT INTO t VALUES (?, ?)", -1), 0);
    // The apostrophe would end a quoted SQL literal, and the emoji takes four bytes in UTF-8. The
    // bound length counts bytes: 12 before the emoji plus 4 gives 16.
    std::string text = "quote ' and \xF0\x9F\x98\x80";
    // Bind positions count from 1, while the column reads further down count from 0.
    EXPECT_EQ(statement.BindInt(1, 42), 0);
    EXPECT_EQ(statement.BindText(2, text.c_str(), static_cast<int>(text.size())), 0);
    EXPECT_EQ(statement.Step(), 101);
    EXPECT_EQ(db.LastInsertRowId(), 1);

    ASSERT_EQ(db.Prepare(statement, "SELECT n, s, NULL FROM t", -1), 0);
    ASSERT_EQ(statement.Step(), 100);
    EXPECT_EQ(statement.ColumnInt(0), 42);
    EXPECT_STREQ(statement.ColumnText(1), text.c_str());
    // An SQL NULL comes back as a null pointer, so callers must check before using the text.
    EXPECT_EQ(statement.ColumnText(2), nullptr);
    EXPECT_EQ(statement.Step(), 101);
    EXPECT_TRUE(statement.IsDone());
}

TEST_F(SQLiteWrapperTest, CloseFailsWhileAStatementLives)
{
    SQLiteDB db;
    ASSERT_TRUE(db.Open(Path("a.db").c_str(), "", ReadWriteCreate));
    {
        // The inner scope destroys the statement before the second Close, which is what lets that
        // one succeed.
        SQLiteStatement statement;
        ASSERT_EQ(db.Prepare(statement, "SELECT 1", -1), 0);
        EXPECT_FALSE(db.Close());
        EXPECT_TRUE(db.IsOpen());
    }
    EXPECT_TRUE(db.Close());
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(SQLiteWrapperTest, TransactionGuardIssuesOneBeginAndOneEnd)
{
    SQLiteDB db;
    ASSERT_TRUE(db.Open(Path("a.db").c_str(), "", ReadWriteCreate));
    {
        SQLiteAutoTransaction transaction(&db);
        EXPECT_TRUE(transaction.IsActive());
        // A transaction is open: a second BEGIN is refused by SQLite, and Begin does not try.
        EXPECT_NE(db.Execute("BEGIN", nullptr, nullptr), 0);
        EXPECT_FALSE(transaction.Begin());
        EXPECT_TRUE(transaction.End());
        EXPECT_FALSE(transaction.IsActive());
        // SQLite refuses END outside a transaction, so this failure proves that End really
        // finished the guard's own.
        EXPECT_NE(db.Execute("END", nullptr, nullptr), 0);
        ASSERT_EQ(db.Execute("BEGIN", nullptr, nullptr), 0);
    }
    // The ended guard's destructor left our own transaction open.
    EXPECT_EQ(db.Execute("END", nullptr, nullptr), 0);

    {
        SQLiteAutoTransaction transaction(&db);
    }
    // BEGIN succeeds only when no transaction is open, so it serves as the probe for what the
    // destructor did.
    EXPECT_EQ(db.Execute("BEGIN", nullptr, nullptr), 0) << "the destructor ended the guard's transaction";
    EXPECT_EQ(db.Execute("END", nullptr, nullptr), 0);
}

TEST_F(SQLiteWrapperTest, TransactionGuardWithoutHandleOrConnection)
{
    SQLiteDB closed;
    SQLiteAutoTransaction onClosed(&closed);
    // The active flag follows the attempt and not its outcome: it is set although no BEGIN could
    // run, and End clears it while still returning false.
    EXPECT_TRUE(onClosed.IsActive());
    EXPECT_FALSE(onClosed.Begin());
    EXPECT_FALSE(onClosed.End());
    EXPECT_FALSE(onClosed.IsActive());
    EXPECT_FALSE(onClosed.Begin()) << "no handle: the flag is set but nothing runs";
    EXPECT_TRUE(onClosed.IsActive());

    SQLiteAutoTransaction none(nullptr);
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.Begin());
    EXPECT_FALSE(none.End());
}

std::string FileHeader(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // The buffer starts as 16 zero bytes, so a file shorter than that gives a header padded with
    // zeros.
    std::string header(16, '\0');
    file.read(header.data(), 16);
    return header;
}

TEST_F(SQLiteWrapperTest, PassPhraseEncryptsTheFileAndEmptyPhraseDoesNot)
{
    const std::string secret = "correct horse";
    {
        SQLiteDB db;
        ASSERT_TRUE(db.Open(Path("secret.db").c_str(), secret, ReadWriteCreate));
        ASSERT_EQ(db.Execute("CREATE TABLE t(s TEXT); INSERT INTO t VALUES ('hidden words');", nullptr, nullptr), 0);
    }
    {
        SQLiteDB plain;
        ASSERT_TRUE(plain.Open(Path("plain.db").c_str(), "", ReadWriteCreate));
        ASSERT_EQ(plain.Execute("CREATE TABLE t(s TEXT)", nullptr, nullptr), 0);
    }
    // The explicit length of 16 keeps the zero byte that ends SQLite's header text; without it the
    // string would stop at 15 characters and never match.
    EXPECT_EQ(FileHeader(Path("plain.db")), std::string("SQLite format 3\0", 16));
    EXPECT_NE(FileHeader(Path("secret.db")), std::string("SQLite format 3\0", 16));

    std::ifstream raw(Path("secret.db"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("hidden words"), std::string::npos);

    SQLiteDB withoutPhrase;
    // Opening succeeds even without the phrase, because SQLite reads the file's content only when
    // needed; the refusal appears at Prepare, which has to load the schema.
    ASSERT_TRUE(withoutPhrase.Open(Path("secret.db").c_str(), "", SQLITE_OPEN_READWRITE));
    SQLiteStatement refused;
    EXPECT_NE(withoutPhrase.Prepare(refused, "SELECT s FROM t", -1), 0);

    SQLiteDB withPhrase;
    ASSERT_TRUE(withPhrase.Open(Path("secret.db").c_str(), secret, SQLITE_OPEN_READWRITE));
    SQLiteStatement statement;
    ASSERT_EQ(withPhrase.Prepare(statement, "SELECT s FROM t", -1), 0);
    ASSERT_EQ(statement.Step(), 100);
    EXPECT_STREQ(statement.ColumnText(0), "hidden words");
}

TEST_F(SQLiteWrapperTest, OpenOnAnOpenConnectionClosesTheFirst)
{
    SQLiteDB db;
    ASSERT_TRUE(db.Open(Path("a.db").c_str(), "", ReadWriteCreate));
    ASSERT_EQ(db.Execute("CREATE TABLE first(n)", nullptr, nullptr), 0);
    ASSERT_TRUE(db.Open(Path("b.db").c_str(), "", ReadWriteCreate));
    // The table exists only in a.db, so the failing query shows that the connection now works on
    // b.db.
    EXPECT_NE(db.Execute("SELECT * FROM first", nullptr, nullptr), 0);
    // SQLite creates a missing file but not a missing directory, so this open fails, and the
    // connection to b.db is gone afterwards too.
    EXPECT_FALSE(db.Open(Path("missing/c.db").c_str(), "", ReadWriteCreate));
    EXPECT_FALSE(db.IsOpen());
}

}
