// The program ended by SIGKILL at every write of an operation (each write to the database and each save of the
// simulated mouse's state), then started again: the store, the mouse and the light page are all as before the
// operation or all as after it, never apart and never mixed. The runs are store-kill-run processes on homes of their
// own.
#include "app/device/sim/control/StateText.h"
#include "app/storage/database/tests/QueryDump.h"
#include "app/storage/settings/LanguageStrings.h"
#include "platform/base/tests/HelperProcess.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Kill points run side by side, each a run and a restart on a home of its own.
constexpr int kParallelRuns = 4;
// A batch of them takes some seconds; one that has not ended long after is stuck.
constexpr std::chrono::seconds kRunLimit { 180 };

// A profile file with a key the mouse has, one it lacks, and settings other than the profile's.
constexpr const char* kImportedProfile
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><profileinfo name=\"x\"><keyitems>"
      "<item key_code=\"3\" macro_type=\"2\" macro_value=\"6\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"C\"/>"
      "<item key_code=\"99\" macro_type=\"2\" macro_value=\"7\" macro_value2=\"0\" macro_value3=\"0\" "
      "macro_desc=\"D\"/>"
      "</keyitems><Mouse_DPI dpi_flag=\"3\" dpi_index=\"2\" dpi_count=\"3\"><DPI1 value=\"500\" color=\"255\"/>"
      "<DPI3 value=\"3000\" color=\"65535\"/></Mouse_DPI><Mouse><report_rate value=\"2\"/>"
      "<liftoff_height value=\"2\"/><sleep_light value=\"12\"/></Mouse></profileinfo></profile>\r\n";

// What a restart finds: the store's rows that the program reads, and what the mouse keeps.
struct Snapshot {
    std::string store;
    std::string mouse;
    std::string page;

    bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& snapshot, std::ostream* out)
{
    *out << "store:\n" << snapshot.store << "mouse:\n" << snapshot.mouse << "page: " << snapshot.page;
}

std::string DatabaseRows(const std::string& file)
{
    return QueryDump(file,
        { "SELECT 'profile', profile, name, status FROM t_profile_data ORDER BY profile",
            "SELECT 'setting', profile, key, value FROM t_configdata ORDER BY profile, key",
            "SELECT 'key', profile, fn_layer, key_code, macro_type, macro_value, macro_value2, macro_value3, "
            "macro_desc "
            "FROM t_key_macro_data ORDER BY profile, fn_layer, key_code",
            "SELECT 'light', profile, mode, brightness, speed, direction, colorful, colorindex, color_value1, "
            "color_value2, color_value3, color_value4, color_value5, color_value6, color_value7, config_func, status "
            "FROM t_light_data ORDER BY profile, mode",
            "SELECT 'macro', name FROM t_macro_data ORDER BY name",
            "SELECT 'event', m.name, r.record_index, r.type, r.value FROM t_macro_data m JOIN t_macrorecord r "
            "ON r.macro_id = m.macro_id ORDER BY m.name, r.record_index",
            "SELECT 'still to send', task, changes FROM t_mouse_pending ORDER BY task" });
}

Snapshot Take(const std::string& home)
{
    Snapshot snapshot;
    snapshot.store = DatabaseRows(home + "/.local/share/Vextor Mouse Files/db/VX1_data1.db");
    std::ifstream file(home + "/devices.state");
    std::stringstream text;
    text << file.rdbuf();
    hidsim::StateMap state;
    std::string error;
    hidsim::ParseState(text.str(), state, error);
    for (const auto& [key, value] : state) {
        if (key.starts_with("wired.setting.") || key.starts_with("wired.keys."))
            snapshot.mouse += key + "=" + value + "\n";
    }
    std::ifstream page(home + "/page");
    std::getline(page, snapshot.page);
    return snapshot;
}

// The light mode the page shows and the one the mouse holds, which a run leaves alike.
std::pair<std::string, std::string> ShownAndHeldLight(const Snapshot& snapshot)
{
    const std::string held = "wired.setting.light.mode=";
    const size_t at = snapshot.mouse.find(held);
    const std::string mode = at == std::string::npos
        ? ""
        : snapshot.mouse.substr(at + held.size(), snapshot.mouse.find('\n', at) - at - held.size());
    const std::string shown = "light mode shown=";
    return { snapshot.page.starts_with(shown) ? snapshot.page.substr(shown.size()) : snapshot.page, mode };
}

// The lines of one text that the other lacks, each marked.
std::string Differences(const std::string& found, const std::string& expected)
{
    auto lines = [](const std::string& text) {
        std::vector<std::string> all;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            all.push_back(line);
        std::sort(all.begin(), all.end());
        return all;
    };
    const std::vector<std::string> have = lines(found);
    const std::vector<std::string> want = lines(expected);
    std::vector<std::string> extra;
    std::vector<std::string> missing;
    std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
    std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
    std::string text;
    for (const std::string& line : extra)
        text += "  + " + line + "\n";
    for (const std::string& line : missing)
        text += "  - " + line + "\n";
    return text;
}

class StoreKillTest : public ::testing::Test {
protected:
    StoreKillTest()
    {
        char pattern[] = "/tmp/vextor-kill-XXXXXX";
        m_root = mkdtemp(pattern);
    }
    ~StoreKillTest() override { fs::remove_all(m_root); }

    static std::string Program()
    {
        return (fs::read_symlink("/proc/self/exe").parent_path() / "store-kill-run").string();
    }

    // store-kill-run with the words, started for the test's user with the given home; -1 when it did not start.
    static pid_t Spawn(const std::string& home, const std::vector<std::string>& words)
    {
        std::vector<std::string> environment { "HOME=" + home, "XDG_RUNTIME_DIR=" + home,
            "ASAN_OPTIONS=detect_leaks=0" };
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "HOME" && name != "XDG_RUNTIME_DIR" && name != "XDG_DATA_HOME" && name != "XDG_CONFIG_HOME"
                && name != "DISPLAY" && name != "ASAN_OPTIONS")
                environment.push_back(entry);
        }
        std::vector<char*> environmentPointers;
        for (std::string& entry : environment)
            environmentPointers.push_back(entry.data());
        environmentPointers.push_back(nullptr);
        std::string program = Program();
        std::vector<std::string> arguments { program };
        arguments.insert(arguments.end(), words.begin(), words.end());
        std::vector<char*> argumentPointers;
        for (std::string& argument : arguments)
            argumentPointers.push_back(argument.data());
        argumentPointers.push_back(nullptr);
        const pid_t pid = testing_support::ForkHelper();
        if (pid == 0) {
            execve(program.c_str(), argumentPointers.data(), environmentPointers.data());
            _exit(127);
        }
        return pid;
    }

    // Its exit code; -1 when it ended otherwise, or did not end within the time of a batch (it is ended then).
    static int Wait(pid_t pid)
    {
        if (pid < 0)
            return -1;
        const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "a store-kill-run did not end within " << kRunLimit.count() << " s";
                testing_support::EndHelper(pid);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static int Run(const std::string& home, const std::vector<std::string>& words) { return Wait(Spawn(home, words)); }

    static std::string Read(const std::string& file)
    {
        std::ifstream stream(file);
        std::stringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    std::string m_root;
};

TEST_F(StoreKillTest, AProgramKilledAtAnyWriteLeavesStoreAndMouseTogetherAsBeforeOrAsAfter)
{
    const std::string base = m_root + "/base";
    fs::create_directories(base);
    ASSERT_EQ(Run(base, { "prepare" }), 0);
    std::ofstream(base + "/Imported.xml", std::ios::binary) << kImportedProfile;
    const Snapshot before = Take(base);
    ASSERT_NE(before.store.find("setting|2|report_rate|8"), std::string::npos) << "profile 2 has its own settings";
    ASSERT_NE(before.mouse.find("wired.setting.light.mode=3"), std::string::npos) << "profile 1's own lighting";
    ASSERT_EQ(Run(base, { "start" }), 0);
    ASSERT_EQ(Take(base), before) << "a start alone changes nothing";

    for (const std::string operation :
        { "switch", "key", "macro", "macro-edit", "import", "light-mode", "light-restore", "dpi-restore", "reset" }) {
        SCOPED_TRACE(operation);
        const std::string runs = m_root + "/" + operation;
        ASSERT_EQ(Run(base, { "kill", operation, base, runs, "0" }), 0);
        ASSERT_EQ(Read(runs + "/0/outcome"), "0 0\n");
        const Snapshot after = Take(runs + "/0");
        ASSERT_NE(after, before) << "the operation changes the store and the mouse";
        EXPECT_EQ(after.store.find("still to send"), std::string::npos) << after.store;
        for (const Snapshot* whole : { &before, &after }) {
            const auto [shown, held] = ShownAndHeldLight(*whole);
            EXPECT_EQ(shown, held) << "the page shows the light the mouse holds";
        }

        // What is stored or sent changes only where a transaction commits or the mouse saves what it took: the
        // program is killed just before and just after each such write. Writes within one transaction all roll
        // back alike.
        std::istringstream kinds(Read(runs + "/0/writes"));
        std::set<long> points;
        long writes = 0;
        for (std::string kind; std::getline(kinds, kind);) {
            if (kind == "told")
                continue;
            ++writes;
            if (kind == "commit" || kind == "mouse")
                points.insert({ writes, writes + 1 });
        }
        ASSERT_GT(writes, 0);
        points.insert(1);
        std::vector<std::vector<std::string>> batches(kParallelRuns);
        size_t next = 0;
        for (const long point : points)
            batches[next++ % batches.size()].push_back(std::to_string(point));
        std::vector<pid_t> runners;
        for (const std::vector<std::string>& batch : batches) {
            std::vector<std::string> words { "kill", operation, base, runs };
            words.insert(words.end(), batch.begin(), batch.end());
            if (!batch.empty())
                runners.push_back(Spawn(base, words));
        }
        for (pid_t runner : runners)
            ASSERT_EQ(Wait(runner), 0);

        int killed = 0;
        for (const long point : points) {
            const std::string home = runs + "/" + std::to_string(point);
            const std::string outcome = Read(home + "/outcome");
            killed += outcome == std::to_string(-SIGKILL) + " 0\n";
            if (outcome != "0 0\n" && outcome != std::to_string(-SIGKILL) + " 0\n") {
                ADD_FAILURE() << "killed before write " << point << " of " << writes << ", the runs ended: " << outcome;
                continue;
            }
            const Snapshot found = Take(home);
            EXPECT_TRUE(found == before || found == after)
                << "killed before write " << point << " of " << writes << ":\n"
                << "store against before:\n"
                << Differences(found.store, before.store) << "store against after:\n"
                << Differences(found.store, after.store) << "mouse against before:\n"
                << Differences(found.mouse, before.mouse) << "mouse against after:\n"
                << Differences(found.mouse, after.mouse) << "page: " << found.page << " against " << before.page
                << " before and " << after.page << " after";
        }
        EXPECT_GE(killed, static_cast<int>(points.size()) - 1) << "the kills fell within the operation";
    }
}

// The database an earlier version left: macros it stored otherwise than the mouse plays them, and its data version.
void MakeEarlierVersions(const std::string& file)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const char* statements
        = "INSERT INTO t_macro_data(name, play_type, play_times, delay_type, delay_time) VALUES ('Held', 0, 1, 1, 0);"
          "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) VALUES "
          "((SELECT max(macro_id) FROM t_macro_data), 2, 0, 'A', 65, 1),"
          "((SELECT max(macro_id) FROM t_macro_data), 1, 1, '30 ms', 30, 2);"
          "INSERT INTO t_macro_data(name, play_type, play_times, delay_type, delay_time) VALUES ('Late', 0, 1, 2, 300);"
          "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) VALUES "
          "((SELECT max(macro_id) FROM t_macro_data), 1, 0, '300 ms', 300, 3),"
          "((SELECT max(macro_id) FROM t_macro_data), 2, 1, 'B', 66, 4),"
          "((SELECT max(macro_id) FROM t_macro_data), 3, 2, 'B', 66, 4);"
          "PRAGMA user_version = 2;";
    EXPECT_EQ(sqlite3_exec(handle, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
    sqlite3_close(handle);
}

std::string MacroEvents(const std::string& file)
{
    return QueryDump(file,
        { "SELECT m.name, r.record_index, r.type, r.value FROM t_macro_data m JOIN t_macrorecord r "
          "ON r.macro_id = m.macro_id ORDER BY m.name, r.record_index",
            "SELECT 'untold', macro_name FROM t_untold_macro_mends" });
}

// The notices a home's runs wrote down that begin with the text, by the role of the run.
std::vector<std::string> RunsThatTold(const std::string& home, const std::string& text)
{
    std::vector<std::string> roles;
    std::ifstream notices(home + "/notices");
    for (std::string line; std::getline(notices, line);) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos && line.compare(colon + 2, text.size(), text) == 0)
            roles.push_back(line.substr(0, colon));
    }
    return roles;
}

// Macros an earlier version stored otherwise than the mouse plays them are mended as their database opens, in the
// transaction that opens it, and told until the notice has been shown: the program killed at the moment that commit is
// done, or just before or after any later one, tells it at its next start; shown, it is not told again.
TEST_F(StoreKillTest, TheMendOfAnEarlierVersionsMacrosIsToldOnceItsNoticeWasShownAndNeverLost)
{
    const std::string base = m_root + "/base";
    fs::create_directories(base);
    ASSERT_EQ(Run(base, { "start" }), 0);
    const std::string database = "/.local/share/Vextor Mouse Files/db/VX1_data1.db";
    MakeEarlierVersions(base + database);
    CurrentLcid = 1033;
    const std::string lead = platform::ToUtf8(GetLanguageString(L"LAN", 753).GetString());
    ASSERT_FALSE(lead.empty());

    const std::string runs = m_root + "/open";
    ASSERT_EQ(Run(base, { "kill", "open", base, runs, "0" }), 0);
    ASSERT_EQ(Read(runs + "/0/outcome"), "0 0\n");
    EXPECT_EQ(RunsThatTold(runs + "/0", lead), std::vector<std::string> { "open" }) << "told at the start, once";
    const std::string mended = MacroEvents(runs + "/0" + database);
    EXPECT_EQ(mended, "Held|0|2|65\nHeld|1|1|30\nHeld|2|3|65\nLate|0|2|66\nLate|1|3|66\n");

    // Killed just before each commit of the start up to the first after the notice was answered, the first the
    // mend's, and at the very moment each is done, before the window can show anything.
    std::istringstream kinds(Read(runs + "/0/writes"));
    std::set<long> points { 1 };
    long writes = 0;
    bool told = false;
    for (std::string kind; std::getline(kinds, kind);) {
        if (kind == "told") {
            told = true;
            continue;
        }
        ++writes;
        if (kind != "commit")
            continue;
        points.insert({ writes, -writes });
        // The first commit after the answer records that the notice was told.
        if (told)
            break;
    }
    ASSERT_TRUE(told) << "the notice was answered";
    ASSERT_GT(writes, 0);
    std::vector<std::vector<std::string>> batches(kParallelRuns);
    size_t next = 0;
    for (const long point : points)
        batches[next++ % batches.size()].push_back(std::to_string(point));
    std::vector<pid_t> runners;
    for (const std::vector<std::string>& batch : batches) {
        std::vector<std::string> words { "kill", "open", base, runs };
        words.insert(words.end(), batch.begin(), batch.end());
        if (!batch.empty())
            runners.push_back(Spawn(base, words));
    }
    for (pid_t runner : runners)
        ASSERT_EQ(Wait(runner), 0);

    int killed = 0;
    for (const long point : points) {
        SCOPED_TRACE(point > 0 ? "killed before write " + std::to_string(point)
                               : "killed just after write " + std::to_string(-point));
        const std::string home = runs + "/" + std::to_string(point);
        const std::string outcome = Read(home + "/outcome");
        killed += outcome == std::to_string(-SIGKILL) + " 0\n";
        ASSERT_TRUE(outcome == "0 0\n" || outcome == std::to_string(-SIGKILL) + " 0\n") << outcome;
        EXPECT_EQ(MacroEvents(home + database), mended) << "mended whole, and no longer waiting to be told";
        EXPECT_FALSE(RunsThatTold(home, lead).empty()) << "the mend was never told";
    }
    EXPECT_GE(killed, static_cast<int>(points.size()) - 1) << "the kills fell within the start";
}

}
