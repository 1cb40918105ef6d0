/*
 * Checks the path functions that edit a buffer in place, then the directory test on real files.
 * The editing cases need no files, since they work on the text alone.
 */
#include "platform/files/PathFunctions.h"

#include "platform/text/CodePage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

struct RemoveCase {
    const wchar_t* path;
    const wchar_t* expected;
    BOOL removed;
};

TEST(PathFunctionsTest, RemoveFileSpec)
{
    // A trailing slash counts as an empty file name, so only the slash goes. The root keeps its
    // slash, and the result is FALSE when nothing could be removed.
    const RemoveCase cases[] = {
        { L"/opt/vextor/Vextor Mouse", L"/opt/vextor", TRUE },
        { L"/opt/vextor/", L"/opt/vextor", TRUE },
        { L"/program", L"/", TRUE },
        { L"/", L"/", FALSE },
        { L"program", L"", TRUE },
        { L"", L"", FALSE },
    };
    for (const auto& c : cases) {
        wchar_t path[MAX_PATH] {};
        wcscpy(path, c.path);
        EXPECT_EQ(PathRemoveFileSpecW(path), c.removed) << c.path;
        EXPECT_STREQ(path, c.expected) << c.path;
    }
}

TEST(PathFunctionsTest, AddBackslashAppendsOneSeparatorWithinMaxPath)
{
    wchar_t path[MAX_PATH] = L"/opt/vextor";
    // The text has 11 characters, so the slash lands at index 11 and the returned pointer is the
    // new end, 12. A second call finds the slash and adds nothing.
    EXPECT_EQ(PathAddBackslashW(path), path + 12);
    EXPECT_STREQ(path, L"/opt/vextor/");
    EXPECT_EQ(PathAddBackslashW(path), path + 12);
    EXPECT_STREQ(path, L"/opt/vextor/");

    // MAX_PATH - 1 characters and the terminator fill the buffer, so a slash has no room and the
    // text must stay as it was.
    std::wstring full(MAX_PATH - 1, L'x');
    wchar_t longPath[MAX_PATH] {};
    wcscpy(longPath, full.c_str());
    EXPECT_EQ(PathAddBackslashW(longPath), nullptr);
    EXPECT_EQ(std::wstring(longPath), full);
}

TEST(PathFunctionsTest, IsDirectoryOnlyForFolders)
{
    char pattern[] = "/tmp/vextor-paths-XXXXXX";
    std::string root = mkdtemp(pattern);
    std::ofstream(root + "/file") << "x";
    // Success is the directory attribute itself, not TRUE, so callers must not compare with TRUE.
    EXPECT_EQ(PathIsDirectoryW(platform::FromUtf8(root).c_str()), static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(PathIsDirectoryW(platform::FromUtf8(root + "/file").c_str()));
    EXPECT_FALSE(PathIsDirectoryW(platform::FromUtf8(root + "/missing").c_str()));
    EXPECT_FALSE(PathIsDirectoryW(L""));
    std::filesystem::remove_all(root);
}

}
