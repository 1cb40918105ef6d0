// The layer's headers come first: GLib's TRUE and FALSE macros would spoil its constants.
#include "platform/shell/ShlObj.h"

#include "FakeFileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using testing_support::FakeFileManager;

namespace {

namespace fs = std::filesystem;

// Lets unique_ptr release lists through ILFree; it skips the call for a null pointer, which ListOf
// returns for a path that does not exist.
struct ListFree {
    void operator()(ITEMIDLIST* list) const { ILFree(list); }
};
using ItemList = std::unique_ptr<ITEMIDLIST, ListFree>;

ItemList ListOf(const fs::path& path) { return ItemList(ILCreateFromPathW(path.wstring().c_str())); }

// Gives each test its own folder with a subfolder and a file. The space in "New Version" is there
// to be percent-encoded in the URIs.
class FileManagerTest : public ::testing::Test {
protected:
    FileManagerTest()
    {
        char pattern[] = "/tmp/vextor-show-XXXXXX";
        m_folder = mkdtemp(pattern);
        fs::create_directory(m_folder / "New Version");
        std::ofstream(m_folder / "notes.txt") << "notes";
    }
    ~FileManagerTest() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};

TEST_F(FileManagerTest, ShowsTheItemsSelectedInTheirFolderOrTheFolderItself)
{
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManager.Exported());
    ItemList folder = ListOf(m_folder);
    ItemList version = ListOf(m_folder / "New Version");
    ItemList notes = ListOf(m_folder / "notes.txt");
    ASSERT_TRUE(folder && version && notes);

    // The array only borrows the lists, so the owning pointers above must outlive the call.
    const PCUITEMID_CHILD items[] = { version.get(), notes.get() };
    // Two items arrive as one ShowItems call that names both; a count of zero arrives as
    // ShowFolders with the folder's own URI.
    EXPECT_EQ(SHOpenFolderAndSelectItems(folder.get(), 2, items, 0), S_OK);
    EXPECT_EQ(SHOpenFolderAndSelectItems(folder.get(), 0, nullptr, 0), S_OK);

    const auto calls = fileManager.Calls();
    ASSERT_EQ(calls.size(), 2u);
    const std::string base = "file://" + m_folder.string();
    EXPECT_EQ(calls[0].method, "ShowItems");
    EXPECT_EQ(calls[0].uris, (std::vector<std::string> { base + "/New%20Version", base + "/notes.txt" }));
    EXPECT_EQ(calls[1].method, "ShowFolders");
    EXPECT_EQ(calls[1].uris, (std::vector<std::string> { base }));
}

TEST_F(FileManagerTest, FailsWithoutAFileManagerOrForWhatDoesNotExist)
{
    EXPECT_EQ(ListOf(m_folder / "missing"), nullptr);
    EXPECT_EQ(ILCreateFromPathW(L"relative/path"), nullptr);
    EXPECT_EQ(SHOpenFolderAndSelectItems(nullptr, 0, nullptr, 0), E_INVALIDARG);
    ItemList folder = ListOf(m_folder);
    EXPECT_EQ(SHOpenFolderAndSelectItems(folder.get(), 1, nullptr, 0), E_INVALIDARG);
    // The same call succeeds in the test above, so E_FAIL here comes from the absent file manager,
    // while the E_INVALIDARG just before comes from a count of 1 without an array.
    EXPECT_EQ(SHOpenFolderAndSelectItems(folder.get(), 0, nullptr, 0), E_FAIL);
}

}
