/*
 * Runs the registry calls against a temporary home folder and checks the status codes as well as
 * the files left on disk. The fixture wraps creating, setting and querying, and its Restart drops
 * the tree held in memory so that later calls show what reached the file. On that base the tests
 * cover key and value rules, damaged or foreign things at the store's place, failed writes, Run
 * values kept as desktop entries, and threads and processes writing at once. Several tests go on
 * using an open handle after a restart or in a forked child.
 */
#include "platform/registry/Registry.h"

#include "platform/base/WinError.h"
#include "platform/base/tests/HelperProcess.h"
#include "platform/files/tests/HostileFiles.h"
#include "platform/files/tests/TemporaryHome.h"
#include "platform/registry/AutostartEntry.h"
#include "platform/registry/DamagedStore.h"
#include "platform/registry/RegistryFile.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const wchar_t* AppKey = L"SOFTWARE\\Vextor Mouse";
constexpr const wchar_t* RunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The size in bytes of the UTF-16 form with its NUL, not of the wchar_t string: 10 for 1033. A
// character beyond the basic plane is counted as one unit here, so such text gets a smaller count
// than its stored size.
DWORD TextBytes(const wchar_t* text) { return static_cast<DWORD>((wcslen(text) + 1) * 2); }

class RegistryTest : public ::testing::Test {
protected:
    std::string StorePath() const { return m_home.Path() + "/.config/vextor-mouse/registry"; }
    std::string EntryPath(const std::string& name) const
    {
        return m_home.Path() + "/.config/autostart/" + name + ".desktop";
    }

    // A failure is recorded but does not stop the test, and the handle is then null. The caller
    // closes the handle.
    HKEY Create(const wchar_t* path, DWORD* disposition = nullptr)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, disposition),
            ERROR_SUCCESS);
        return key;
    }

    static LSTATUS SetText(HKEY key, const wchar_t* name, const wchar_t* text)
    {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), TextBytes(text));
    }

    // Leaves text as it was unless the query succeeds, so a caller must look at the status before
    // comparing text.
    static LSTATUS QueryText(HKEY key, const wchar_t* name, std::wstring& text)
    {
        wchar_t buffer[256] {};
        // The size counts UTF-16 bytes, while the buffer holds wchar_t. 255 bytes are at most 127
        // units, which fit into the 256 zeroed elements with a NUL to spare.
        DWORD size = 255;
        DWORD type = 0;
        LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        if (status == ERROR_SUCCESS) {
            EXPECT_EQ(type, REG_SZ);
            text = buffer;
        }
        return status;
    }

    std::string StoreFolder() const { return m_home.Path() + "/.config/vextor-mouse"; }

    // The names in the store's folder, sorted.
    std::vector<std::string> StoreFolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(StoreFolder()))
            names.push_back(entry.path().filename());
        // Directory order is unspecified. Sorted, a registry.corrupt- name comes before
        // registry.lock, which the tests that look at names[0] count on.
        std::sort(names.begin(), names.end());
        return names;
    }

    // A missing file gives an empty string, the same as an empty store.
    std::string ReadStore() const
    {
        std::ifstream file(StorePath(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    // Makes the store be read from disk again, as a new process would.
    void Restart()
    {
        // While this second home exists the store has another path, so the read below replaces the
        // tree loaded for m_home. Once it goes out of scope the next call finds m_home's store not
        // loaded and reads its file. The status of the open does not matter, as the key is not
        // expected there.
        TemporaryHome elsewhere;
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_CURRENT_USER, AppKey, 0, KEY_READ, &key);
        if (key)
            RegCloseKey(key);
    }

    TemporaryHome m_home;
};

TEST_F(RegistryTest, KeysAreMissingUntilCreatedAndMatchWithoutCase)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, AppKey, 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // Opening a key must not write the store; the file appears with the first creation.
    EXPECT_FALSE(std::filesystem::exists(StorePath()));

    DWORD disposition = 0;
    HKEY created = Create(AppKey, &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_TRUE(std::filesystem::exists(StorePath()));
    // Other case and the other separator still reach the same key, so nothing new is created.
    HKEY again = Create(L"software/VEXTOR MOUSE", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\vextor mouse", 0, KEY_READ, &key), ERROR_SUCCESS);
    HKEY parent = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE", 0, KEY_READ, &parent), ERROR_SUCCESS);
    HKEY child = nullptr;
    // The path is taken relative to the parent's handle, not to the root of the hive.
    EXPECT_EQ(RegOpenKeyExW(parent, L"Vextor Mouse", 0, KEY_READ, &child), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);

    for (HKEY open : { created, again, key, parent, child })
        EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
    // A closed handle must be recognised as such by later calls, both by a second close and by a
    // query.
    EXPECT_EQ(RegCloseKey(created), ERROR_INVALID_HANDLE);
    std::wstring text;
    EXPECT_EQ(QueryText(created, L"LCID", text), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Volatile", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                  &key, nullptr),
        ERROR_NOT_SUPPORTED);
}

TEST_F(RegistryTest, TextValuesKeepTheirNulAndReportUtf16Sizes)
{
    HKEY key = Create(AppKey);
    ASSERT_EQ(SetText(key, L"LCID", L"1033"), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExW(key, L"lcid", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // Four digits and the NUL, two bytes each.
    EXPECT_EQ(size, 10u);

    wchar_t buffer[8];
    wmemset(buffer, L'#', 8);
    // One byte too few: the call must report the size needed and leave the buffer untouched, which
    // the # marks show.
    size = 9;
    EXPECT_EQ(RegQueryValueExW(key, L"LCID", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(buffer[0], L'#');
    size = 10;
    ASSERT_EQ(RegQueryValueExW(key, L"LCID", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, L"1033");
    // The text takes elements 0 to 3 and its NUL element 4, so a mark still in element 5 proves
    // that nothing was written past the end.
    EXPECT_EQ(buffer[5], L'#');

    // Beyond the basic plane a character takes two UTF-16 units, as Windows counts it.
    const wchar_t* wide = L"a\U0001F600";
    ASSERT_EQ(SetText(key, L"emoji", wide), ERROR_SUCCESS);
    size = 0;
    RegQueryValueExW(key, L"emoji", nullptr, nullptr, nullptr, &size);
    // Two bytes for the letter, four for the surrogate pair and two for the NUL.
    EXPECT_EQ(size, 8u);
    std::wstring text;
    ASSERT_EQ(QueryText(key, L"emoji", text), ERROR_SUCCESS);
    EXPECT_EQ(text, wide);

    // A count made with sizeof(wchar_t) stops at the NUL instead of reading past the string.
    const wchar_t* shortText = L"12";
    // Where wchar_t has four bytes this passes 12, twice the 6 bytes that the text and its NUL
    // take in UTF-16.
    ASSERT_EQ(RegSetValueExW(key, L"short", 0, REG_SZ, reinterpret_cast<const BYTE*>(shortText), 3 * sizeof(wchar_t)),
        ERROR_SUCCESS);
    size = 0;
    RegQueryValueExW(key, L"short", nullptr, nullptr, nullptr, &size);
    EXPECT_EQ(size, 6u);

    // Data that is not text must come back byte for byte, without the UTF-16 conversion.
    const DWORD number = 0x01020304;
    ASSERT_EQ(RegSetValueExW(key, L"raw", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    DWORD read = 0;
    size = 4;
    ASSERT_EQ(RegQueryValueExW(key, L"raw", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(read, number);

    EXPECT_EQ(QueryText(key, L"missing", text), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key, L"LCID"), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(key, L"LCID", text), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key, L"LCID"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AccessRightsOfTheHandleAreHonoured)
{
    // The key has to exist first, created with full rights. The rights belong to each handle, so
    // the read-only one is refused although the key itself could be changed.
    RegCloseKey(Create(AppKey));
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, AppKey, 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    EXPECT_EQ(SetText(readOnly, L"LCID", L"1"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(readOnly, L"LCID"), ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);
}

TEST_F(RegistryTest, ValuesSurviveARestart)
{
    HKEY key = Create(AppKey);
    ASSERT_EQ(SetText(key, L"exit_mode", L"1"), ERROR_SUCCESS);
    RegCloseKey(key);

    Restart();
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, AppKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    std::wstring text;
    EXPECT_EQ(QueryText(key, L"exit_mode", text), ERROR_SUCCESS);
    EXPECT_EQ(text, L"1");
    RegCloseKey(key);

    // Neither a temporary file nor a set-aside copy may remain after ordinary writes; the lock
    // file stays between uses.
    EXPECT_EQ(StoreFolderNames(), (std::vector<std::string> { "registry", "registry.lock" }));
}

TEST_F(RegistryTest, CorruptStoreIsSetAsideAndDefaultsApply)
{
    // Empties the list of damaged stores, which may hold entries from earlier tests in this
    // process, so that the counts below start from none.
    platform::registry::TakeDamagedStores();
    HKEY key = Create(AppKey);
    ASSERT_EQ(SetText(key, L"exit_mode", L"1"), ERROR_SUCCESS);
    RegCloseKey(key);
    std::string good = ReadStore();

    // Half a store, binary data and an empty file. The length is given because the second one
    // starts with a NUL, which would otherwise end the string at once. An empty file counts as
    // damaged, not as a fresh store.
    const std::string damaged[] = { good.substr(0, good.size() / 2), std::string("\x00\xFF garbage", 10), "" };
    for (const auto& contents : damaged) {
        // Clears the copy set aside in the round before, so that exactly one is expected each
        // time.
        std::filesystem::remove_all(m_home.Path() + "/.config/vextor-mouse");
        std::filesystem::create_directories(m_home.Path() + "/.config/vextor-mouse");
        std::ofstream(StorePath(), std::ios::binary) << contents;
        Restart();

        // This first access after the restart loads the file and sets it aside. No new store is
        // written by reading, hence just the copy and the lock file below.
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, AppKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        // The Run key is one of the defaults and is there without having been created.
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        RegCloseKey(key);
        std::vector<std::string> names = StoreFolderNames();
        ASSERT_EQ(names.size(), 2u);
        EXPECT_TRUE(names[0].starts_with("registry.corrupt-")) << names[0];
        EXPECT_EQ(names[1], "registry.lock");
        // Told once, with where it was kept, for the program to pass on.
        const std::vector<platform::registry::DamagedStore> told = platform::registry::TakeDamagedStores();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].path, StorePath());
        EXPECT_EQ(told[0].keptAs, (std::filesystem::path(StorePath()).parent_path() / names[0]).string());
        EXPECT_TRUE(platform::registry::TakeDamagedStores().empty());

        // The set-aside file must not stand in the way of a new store, which has to survive a
        // restart of its own.
        key = Create(AppKey);
        EXPECT_EQ(SetText(key, L"exit_mode", L"0"), ERROR_SUCCESS);
        RegCloseKey(key);
        Restart();
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, AppKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        std::wstring text;
        EXPECT_EQ(QueryText(key, L"exit_mode", text), ERROR_SUCCESS);
        EXPECT_EQ(text, L"0");
        RegCloseKey(key);
    }
}

// What sits at the store's or an autostart entry's place without being a file of ours (a FIFO, a device, a far
// larger file) is not waited on or read whole: the defaults apply, a large store is set aside like a damaged one, and
// the next change writes a store of its own.
TEST_F(RegistryTest, WhatIsNoRegularFileAtTheStoresPlaceIsNotWaitedOn)
{
    using testing_support::HostileFiles;
    std::filesystem::create_directories(m_home.Path() + "/.config/autostart");
    // A read that blocks, as opening a FIFO can, would hang the whole test run, so the work is
    // done in a child with a deadline. Expectations failing in a child would not reach this
    // process, so the child collects its complaints as text and returns them.
    const std::optional<std::string> answer = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
        std::string wrong;
        for (const HostileFiles::Kind kind : HostileFiles::kKinds) {
            const std::string what = HostileFiles::Describe(kind);
            std::filesystem::remove_all(StoreFolder());
            std::filesystem::create_directories(StoreFolder());
            std::filesystem::remove(EntryPath("Vextor Mouse"));
            // The same kind of thing is put at the store's place and at the entry's, so one round
            // covers both readers.
            if (!HostileFiles::Make(kind, StorePath()) || !HostileFiles::Make(kind, EntryPath("Vextor Mouse")))
                return what + ": not made";
            Restart();

            HKEY key = nullptr;
            std::wstring text;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, AppKey, 0, KEY_READ, &key) != ERROR_FILE_NOT_FOUND)
                wrong += what + ": the store was read\n";
            if (RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_READ, &key) != ERROR_SUCCESS
                || QueryText(key, L"Vextor Mouse", text) != ERROR_FILE_NOT_FOUND)
                wrong += what + ": the autostart entry was read\n";
            RegCloseKey(key);
            const std::vector<std::string> names = StoreFolderNames();
            const bool setAside = names.size() == 2 && names[0].starts_with("registry.corrupt-");
            // Only the oversized regular file is expected to be kept under another name; for the
            // other kinds a set-aside copy is a failure.
            if (setAside != (kind == HostileFiles::Kind::LargeFile))
                wrong += what + (setAside ? ": set aside\n" : ": not set aside\n");

            // A change has to succeed whatever sits at the store's place, and the restart that
            // follows proves that a readable store took it over.
            key = Create(AppKey);
            if (SetText(key, L"exit_mode", L"1") != ERROR_SUCCESS)
                wrong += what + ": no store written in its place\n";
            RegCloseKey(key);
            Restart();
            if (RegOpenKeyExW(HKEY_CURRENT_USER, AppKey, 0, KEY_READ, &key) != ERROR_SUCCESS
                || QueryText(key, L"exit_mode", text) != ERROR_SUCCESS || text != L"1")
                wrong += what + ": the new store is not read back\n";
            RegCloseKey(key);
        }
        return wrong;
    });
    // No answer means that the deadline passed; an empty answer means that the child had no
    // complaint.
    ASSERT_TRUE(answer) << "a read waited or went on past the deadline";
    EXPECT_EQ(*answer, "");
}

TEST_F(RegistryTest, FailedWriteChangesNothing)
{
    HKEY key = Create(AppKey);
    ASSERT_EQ(SetText(key, L"exit_mode", L"1"), ERROR_SUCCESS);
    std::string before = ReadStore();

    // A file-size limit makes the write fail even for a privileged user.
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process. Ignored, the write fails with an error that the
    // store can report.
    auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // 16 bytes are less than even the store's header line. Only the soft limit is lowered, so that
    // it can be raised again afterwards.
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    LSTATUS setStatus = SetText(key, L"exit_mode", L"0");
    HKEY other = nullptr;
    LSTATUS createStatus = RegCreateKeyExW(
        HKEY_CURRENT_USER, L"SOFTWARE\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr);
    // The limit holds for every file that this process writes, so it is lifted before an
    // expectation can print or log anything.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_NE(setStatus, ERROR_SUCCESS);
    EXPECT_NE(createStatus, ERROR_SUCCESS);
    EXPECT_EQ(other, nullptr);
    std::wstring text;
    // The change ran on a copy of the tree that never became current, so the old value is still
    // read from memory, and after the restart below from the file too.
    EXPECT_EQ(QueryText(key, L"exit_mode", text), ERROR_SUCCESS);
    EXPECT_EQ(text, L"1");
    EXPECT_EQ(ReadStore(), before);
    Restart();
    EXPECT_EQ(QueryText(key, L"exit_mode", text), ERROR_SUCCESS);
    EXPECT_EQ(text, L"1");
    // The temporary file of the failed write must be gone as well.
    EXPECT_EQ(StoreFolderNames(), (std::vector<std::string> { "registry", "registry.lock" }));
    RegCloseKey(key);
}

// Whoever can put a link at the lock's place must not make the store create or lock another file.
TEST_F(RegistryTest, ALinkAtTheLocksPlaceIsNotFollowed)
{
    HKEY key = Create(AppKey);
    ASSERT_EQ(SetText(key, L"exit_mode", L"1"), ERROR_SUCCESS);
    const std::string before = ReadStore();
    const std::string target = m_home.Path() + "/elsewhere";
    const std::string lock = StorePath() + ".lock";
    // A dangling link would let the lock's open create the target, a link to a file would let it
    // lock that file; both have to be refused.
    for (const bool targetExists : { false, true }) {
        SCOPED_TRACE(targetExists ? "a link to a file" : "a dangling link");
        // Takes away the real lock file in the first round and the link in the second. Removing a
        // link leaves its target alone, so the target is removed separately.
        std::filesystem::remove(lock);
        std::filesystem::remove(target);
        if (targetExists)
            std::ofstream(target) << "kept";
        std::filesystem::create_symlink(target, lock);

        // The lock file is opened without following links, and StoreLock turns the resulting ELOOP
        // into this error. Without the lock the change is given up before anything is written.
        EXPECT_EQ(SetText(key, L"exit_mode", L"0"), ERROR_ACCESS_DENIED) << "no write without the lock";
        EXPECT_EQ(ReadStore(), before);
        EXPECT_EQ(std::filesystem::exists(target), targetExists) << "nothing made through the link";
        if (targetExists) {
            std::ifstream file(target);
            std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            EXPECT_EQ(contents, "kept");
        }
        // The link is left in place; the store does not replace it to get its lock.
        EXPECT_TRUE(std::filesystem::is_symlink(lock));
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, RunValueIsAnAutostartEntry)
{
    HKEY run = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_ALL_ACCESS, &run), ERROR_SUCCESS);
    const wchar_t* commandLine = L"\"/opt/Vextor Mouse/Vextor Mouse\" -autorun";
    std::wstring text;
    EXPECT_EQ(QueryText(run, L"Vextor Mouse", text), ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(SetText(run, L"Vextor Mouse", commandLine), ERROR_SUCCESS);
    std::ifstream file(EntryPath("Vextor Mouse"));
    std::stringstream contents;
    contents << file.rdbuf();
    // The desktop entry must be one that the session can run, with the blank in the program's path
    // kept inside quotes.
    EXPECT_NE(contents.str().find("\nExec=\"/opt/Vextor Mouse/Vextor Mouse\" -autorun\n"), std::string::npos);
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExW(run, L"Vextor Mouse", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    // The value read back is the command line as it was set, not a text rebuilt from Exec.
    EXPECT_EQ(size, TextBytes(commandLine));
    ASSERT_EQ(QueryText(run, L"Vextor Mouse", text), ERROR_SUCCESS);
    EXPECT_EQ(text, commandLine);

    EXPECT_EQ(RegDeleteValueW(run, L"Vextor Mouse"), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(EntryPath("Vextor Mouse")));
    EXPECT_EQ(RegDeleteValueW(run, L"Vextor Mouse"), ERROR_FILE_NOT_FOUND);

    // Someone else's entry of the same name is neither read nor removed.
    std::ofstream(EntryPath("Foreign")) << "[Desktop Entry]\nExec=foreign\n";
    // This entry lacks the key that holds a stored command line, so the registry treats the value
    // as missing and leaves the file alone.
    EXPECT_EQ(QueryText(run, L"Foreign", text), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(run, L"Foreign"), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(std::filesystem::exists(EntryPath("Foreign")));

    // The value's name becomes part of a file name, so a name that is empty, is a parent reference
    // or contains a separator is refused. The first one would otherwise land in the folder above
    // autostart.
    for (const wchar_t* name : { L"../escape", L"..", L"", L"a/b" })
        EXPECT_EQ(SetText(run, name, commandLine), ERROR_INVALID_NAME) << name;
    EXPECT_FALSE(std::filesystem::exists(m_home.Path() + "/.config/escape.desktop"));
    // A number is no command line and cannot be kept as an entry.
    const DWORD number = 1;
    EXPECT_EQ(
        RegSetValueExW(run, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_NOT_SUPPORTED);
    RegCloseKey(run);
}

// A file where the folder of the entries or of the store belongs is told as a folder name that names no folder,
// not as a missing path.
TEST_F(RegistryTest, AFileWhereAFolderBelongsIsToldAsSuch)
{
    const auto writeEntry = [] {
        HKEY run = nullptr;
        // In the third case .config itself is a plain file, and even then opening the Run key must
        // succeed; just the write below may fail.
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_ALL_ACCESS, &run), ERROR_SUCCESS);
        const LSTATUS status = SetText(run, L"Vextor Mouse", L"\"/opt/Vextor Mouse/Vextor Mouse\" -autorun");
        RegCloseKey(run);
        return status;
    };
    const auto createKey = [] {
        HKEY key = nullptr;
        const LSTATUS status
            = RegCreateKeyExW(HKEY_CURRENT_USER, AppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (key)
            RegCloseKey(key);
        return status;
    };
    // file is the path where a plain file is put, write the call that has to fail because of it.
    struct Case {
        const char* what;
        std::string file;
        std::function<LSTATUS()> write;
    };
    const std::string config = m_home.Path() + "/.config";
    const Case cases[] = {
        { "the entries' folder", config + "/autostart", writeEntry },
        { "the store's folder", StoreFolder(), createKey },
        { "the configuration folder, for an entry", config, writeEntry },
        { "the configuration folder, for the store", config, createKey },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Each round starts without .config and rebuilds only the folders above the misplaced
        // file, so a file from the round before cannot decide the result.
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(std::filesystem::path(test.file).parent_path());
        std::ofstream(test.file) << "not a folder";
        EXPECT_EQ(test.write(), ERROR_DIRECTORY);
        // The misplaced file is not removed to make room for the folder.
        EXPECT_TRUE(std::filesystem::is_regular_file(test.file)) << "left as it was";
    }
}

TEST_F(RegistryTest, ThreadsWritingTogetherLoseNothing)
{
    HKEY key = Create(AppKey);
    std::vector<std::thread> writers;
    // Four threads set ten values each through one shared handle. Two changes that both started
    // from the same tree would lose one of them, so all 40 are present only if reading, changing
    // and writing happen as one step.
    for (int thread = 0; thread < 4; ++thread) {
        writers.emplace_back([key, thread] {
            for (int i = 0; i < 10; ++i) {
                std::wstring name = L"value" + std::to_wstring(thread) + L"_" + std::to_wstring(i);
                EXPECT_EQ(SetText(key, name.c_str(), name.c_str()), ERROR_SUCCESS);
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    // The check below is to see the file, not the tree that the threads shared in memory.
    Restart();
    for (int thread = 0; thread < 4; ++thread) {
        for (int i = 0; i < 10; ++i) {
            std::wstring name = L"value" + std::to_wstring(thread) + L"_" + std::to_wstring(i);
            std::wstring text;
            EXPECT_EQ(QueryText(key, name.c_str(), text), ERROR_SUCCESS);
            EXPECT_EQ(text, name);
        }
    }
    RegCloseKey(key);
}

// Runs the body in a child process; true when the child ran it to the end and it returned true.
bool RunsInChild(const std::function<bool()>& body, pid_t& child)
{
    child = testing_support::ForkHelper();
    if (child == 0)
        _exit(body() ? 0 : 1);
    // Says only that the fork worked; how the body ended is learned from ChildSucceeded. The child
    // leaves through _exit, which runs no destructors or exit handlers, so the fixture's objects
    // are left to the parent.
    return child > 0;
}

// A child ended by a signal counts as failed, like one with a non-zero exit code. The wait also
// reaps the child, so this works once for each.
bool ChildSucceeded(pid_t child)
{
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(RegistryTest, ProcessesWritingTogetherLoseNothing)
{
    constexpr int valuesPerWriter = 100;
    HKEY key = Create(AppKey);
    ASSERT_EQ(SetText(key, L"exit_mode", L"1"), ERROR_SUCCESS);
    auto name = [](int writer, int i) { return L"w" + std::to_wstring(writer) + L"_" + std::to_wstring(i); };
    // process is copied because it is a parameter that is gone when the inner lambda runs; the
    // names captured by reference outlive the children's start.
    auto writer = [&](int process) {
        return [&, process] {
            for (int i = 0; i < valuesPerWriter; ++i) {
                if (SetText(key, name(process, i).c_str(), name(process, i).c_str()) != ERROR_SUCCESS)
                    return false;
            }
            return true;
        };
    };
    // A reader in between always finds the value that nobody changes.
    auto reader = [&] {
        for (int i = 0; i < valuesPerWriter; ++i) {
            wchar_t buffer[8] {};
            DWORD size = sizeof buffer;
            if (RegQueryValueExW(key, L"exit_mode", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size)
                    != ERROR_SUCCESS
                || std::wstring(buffer) != L"1")
                return false;
        }
        return true;
    };
    pid_t children[3] {};
    // All three are forked before the first wait, so that the two writers and the reader overlap.
    // Each child has its own copy of the tree, so the file and its lock are all that keeps them in
    // step.
    ASSERT_TRUE(RunsInChild(writer(0), children[0]));
    ASSERT_TRUE(RunsInChild(writer(1), children[1]));
    ASSERT_TRUE(RunsInChild(reader, children[2]));
    for (pid_t child : children)
        EXPECT_TRUE(ChildSucceeded(child)) << "every call succeeds";

    Restart();
    // Losses are counted so that a broken lock shows as one number instead of up to 200 failures.
    int missing = 0;
    for (int process = 0; process < 2; ++process) {
        for (int i = 0; i < valuesPerWriter; ++i) {
            std::wstring text;
            if (QueryText(key, name(process, i).c_str(), text) != ERROR_SUCCESS || text != name(process, i))
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(StoreFolderNames(), (std::vector<std::string> { "registry", "registry.lock" }));
    RegCloseKey(key);
}

TEST_F(RegistryTest, WritersKilledMidWriteLeaveNoTemporaryFilesAfterTheNextOpen)
{
    HKEY key = Create(AppKey);
    ASSERT_EQ(SetText(key, L"exit_mode", L"1"), ERROR_SUCCESS);
    // One left by a writer that died, and names that only look like it.
    const std::vector<std::string> foreign
        = { "other.tmp-Ab12Cd", "registry.tmp-Ab.2Cd", "registry.tmp-Ab12C", "registry.tmp-Ab12Cde" };
    for (const auto& file : foreign)
        std::ofstream(StoreFolder() + "/" + file) << "x";
    // The genuine leftover, with six letters and digits as mkstemp makes them; it must be gone at
    // the end.
    std::ofstream(StoreFolder() + "/registry.tmp-Ab12Cd") << "x";

    // The fixed seed gives the same sequence of delays in each run.
    std::mt19937 random(40);
    long long lastAcknowledged = -1;
    for (int round = 0; round < 20; ++round) {
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        pid_t child = 0;
        ASSERT_TRUE(RunsInChild(
            [&] {
                close(channel[0]);
                // Each round counts in a range of its own, the third from 2000000, so the numbers
                // rise across all rounds and the last acknowledged one is also the largest.
                for (long long n = round * 1000000LL; n < (round + 1) * 1000000LL; ++n) {
                    std::wstring text = std::to_wstring(n);
                    // The number goes into the pipe only after the call reported success, so
                    // whatever the parent reads had been acknowledged.
                    if (SetText(key, L"counter", text.c_str()) == ERROR_SUCCESS
                        && write(channel[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n))
                        return false;
                }
                return true;
            },
            child));
        // With its own write end open, the parent would never see the end of the pipe and the
        // draining loop below would block.
        close(channel[1]);
        long long acknowledged = 0;
        // Waits for the first acknowledged write, so that the kill hits a child already at work
        // and no round is without a number.
        ASSERT_EQ(read(channel[0], &acknowledged, sizeof acknowledged), static_cast<ssize_t>(sizeof acknowledged));
        // A delay of 0 to 1999 microseconds lets the kill fall at varying points of a write.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
        // The kernel closes the dead child's descriptors and so releases its lock; the next
        // round's writer does not wait on it.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        lastAcknowledged = acknowledged;
        // Numbers sent before the kill are still in the pipe. They are drained after the child is
        // reaped, so none can be added, and the last one read is the last acknowledged.
        while (read(channel[0], &acknowledged, sizeof acknowledged) == static_cast<ssize_t>(sizeof acknowledged))
            lastAcknowledged = acknowledged;
        close(channel[0]);
    }

    Restart();
    std::wstring text;
    ASSERT_EQ(QueryText(key, L"counter", text), ERROR_SUCCESS);
    // The stored number may be larger: the child can die after its write took effect but before it
    // told the parent.
    EXPECT_GE(std::stoll(text), lastAcknowledged) << "every acknowledged write survives";
    // The lookalikes plus the store and its lock, and nothing else: neither the planted leftover
    // nor one from the 20 killed writers.
    std::vector<std::string> expected = foreign;
    expected.insert(expected.end(), { "registry", "registry.lock" });
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(StoreFolderNames(), expected);
    RegCloseKey(key);
}

}
