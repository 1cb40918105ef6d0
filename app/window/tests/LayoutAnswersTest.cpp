// The test builds' answers to where the main window's controls are laid out.
#include "app/window/LayoutAnswers.h"
#include "app/dialogs/DialogStyle.h"
#include "app/dialogs/ProfileDlg.h"
#include "app/dialogs/UpdateTipDlg.h"
#include "app/storage/database/tests/StoreReads.h"
#include "app/window/tests/MainFrameFixture.h"
#include "platform/text/CodePage.h"
#include "platform/window/tests/HelperThread.h"
#include "ui/core/MControlFont.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace windowtest {
namespace {

    // Sends text requests about the main window, its controls, list items and other open windows,
    // and compares the one-line replies with literal strings. Most tests call the answering code
    // directly through Ask; the last one reaches it through a Unix socket from a helper thread
    // while the test's own thread pumps messages. A window has to be open before it is asked
    // about, and items that are placed while drawing need a paint first. Replies describe the
    // state at the moment of asking, so the tests resize, hide, disable or focus a window and then
    // repeat a request.
    class LayoutAnswersTest : public MainFrameTest {
    protected:
        std::string Ask(const std::string& request) { return AnswerLayoutRequest(*m_frame, request); }
    };

    TEST_F(LayoutAnswersTest, ControlsAndItemsAreFoundWhereTheyAreLaidOutAtEverySize)
    {
        PlugWired();
        OpenFrame();
        struct Case {
            const char* request;
            const char* designSize;
            // Empty for requests whose reply does not depend on the size; the second loop skips
            // those.
            const char* smallWindow;
        };
        // A found control replies with a shown flag, then left, top, right and bottom. Control 38
        // keeps 20 pixels from the right edge: 1400 - 20 = 1380, then 1200 - 20 = 1180. Control 48
        // holds six rows with 1 pixel between them: 120 + 6 * 60 + 5 = 485, and 100 + 6 * 42 + 5 =
        // 357 when small. Item 2 therefore starts at 120 + 2 * 61 = 242, and item 6 is past the
        // end. A well-formed request without a target gives "none", a malformed one an error.
        const Case cases[] = {
            { "window", "ok 1 0 0 1400 788 0 1", "ok 1 0 0 1200 600 0 1" },
            { "control 38", "ok 1 1350 10 1380 40", "ok 1 1150 10 1180 40" },
            { "control 49", "ok 1 20 80 1380 738", "ok 1 20 80 1180 550" },
            { "control 56", "ok 1 60 160 1340 688", "ok 1 60 137 1140 514" },
            // The home page shows without the tab strip, whose tabs follow the pages' scale.
            { "control 48", "ok 0 1 120 191 485", "ok 0 1 100 136 357" },
            { "item 48 2", "ok 0 1 242 191 302", "ok 0 1 186 136 228" },
            // A control inside a hidden page, named through its page.
            { "control 54/245", "ok 0 1025 145 1225 175", "ok 0 893 125 1036 147" },
            { "item 56 0", "ok 1 315 189 1085 659", "ok 1 325 158 875 493" },
            { "item 56 1", "none", "none" },
            { "item 48 6", "none", "none" },
            { "item 38 0", "none", "none" },
            { "control 999", "none", "none" },
            { "control 54/999", "none", "none" },
            { "control", "error a path is control ids joined by /", "" },
            { "control 4x", "error a path is control ids joined by /", "" },
            { "control 54//245", "error a path is control ids joined by /", "" },
            { "item 48", "error an item needs its index", "" },
            { "control 38 38", "error too many words", "" },
            { "move 38", "error unknown request", "" },
            { "text 35", "ok Vextor Mouse", "" },
            { "text 54/245", "ok Check for updates", "" },
            { "text 999", "none", "" },
        };
        // The device list places its cards as it draws them.
        Paint();
        for (const Case& test : cases)
            EXPECT_EQ(Ask(test.request), test.designSize) << test.request;

        // Another window of the program, by its window name.
        EXPECT_EQ(Ask("window UpdateTipDlg"), "none");
        UpdateTipDlg notice;
        ASSERT_NE(notice.CreateNotice(m_frame->GetSafeHwnd()), nullptr);
        EXPECT_EQ(Ask("window UpdateTipDlg"), "ok 1 0 0 391 172 0 1");
        notice.DestroyWindow();
        // Created without WS_VISIBLE, hence the leading 0 in its reply.
        DUI::MWindow twoWords;
        ASSERT_NE(twoWords.Create(nullptr, L"Menu Window", WS_POPUP, 0, CRect(0, 0, 150, 120)), nullptr);
        EXPECT_EQ(Ask("window Menu Window"), "ok 0 0 0 150 120 0 1") << "a name with a space";
        twoWords.DestroyWindow();

        // SWP_NOMOVE leaves the position alone, so the two zeros are ignored and just the size
        // changes. The paint after it places the device cards anew for "item 56 0".
        SetWindowPos(m_frame->GetSafeHwnd(), nullptr, 0, 0, 1200, 600, SWP_NOZORDER | SWP_NOMOVE);
        Paint();
        for (const Case& test : cases) {
            if (*test.smallWindow) {
                EXPECT_EQ(Ask(test.request), test.smallWindow) << test.request;
            }
        }

        // An answer stays one line whatever the text holds.
        auto* caption = dynamic_cast<DUI::MControlFont*>(m_frame->GetControl(35));
        ASSERT_NE(caption, nullptr);
        // The title holds a real line break and one backslash. In the reply they become a
        // backslash with an n, and two backslashes, so a client that counts line ends still finds
        // where the answer stops.
        caption->SetTitle(L"two\nlines \\ one");
        EXPECT_EQ(Ask("text 35"), "ok two\\nlines \\\\ one");

        // Held by a modal question, the window takes no input.
        EnableWindow(m_frame->GetSafeHwnd(), FALSE);
        // The last number follows the enabled state: it drops to 0 while the shown flag and the
        // size stay.
        EXPECT_EQ(Ask("window"), "ok 1 0 0 1200 600 0 0");
        // Enabled again so that the next replies differ by the hiding alone.
        EnableWindow(m_frame->GetSafeHwnd(), TRUE);

        ShowWindow(m_frame->GetSafeHwnd(), SW_HIDE);
        EXPECT_EQ(Ask("window"), "ok 0 0 0 1200 600 0 1");
        EXPECT_EQ(Ask("control 38"), "ok 0 1150 10 1180 40") << "nothing shows in a hidden window";
    }

    TEST_F(LayoutAnswersTest, AnotherWindowsControlsAndListRowsAreFoundAfterItsName)
    {
        PlugWired();
        // The dialog below is built from the profiles in the database, so there is no point in
        // going on when the first read failed.
        ASSERT_TRUE(OpenFrameAndRead()) << "the model's profiles";
        // A path into another window starts with that window's name, followed by control ids.
        const std::string path = std::string("ProfileDlg/") + std::to_string(ProfileDlg::kExportId);
        EXPECT_EQ(Ask("control " + path), "none") << "not open";
        // The last argument runs a store step at once and hands back its result.
        ProfileDlg list(1, m_frame->GetSafeHwnd(), m_database, databasetest::Profiles(m_database),
            [](const std::function<bool()>& store) { return store(); });
        ASSERT_NE(list.Create(m_frame->GetSafeHwnd(), ProfileDlg::kWindowName, kDialogStyle, 0,
                      ProfileDlg::RectAbove(CRect(100, 400, 250, 426))),
            nullptr);
        EXPECT_EQ(Ask("item ProfileDlg/31 0"), "none") << "the rows are placed as they are drawn";
        // Paints before it returns, so the rows have their places when the cases below ask for
        // them.
        UpdateWindow(list.GetSafeHwnd());
        // Rows are 36 high and start at 10: row 2 runs from 10 + 2 * 36 = 82 to 118.
        const struct {
            std::string request;
            const char* answer;
        } cases[] = {
            { "control " + path, "ok 1 80 170 140 198" },
            { "control ProfileDlg/31", "ok 1 10 10 140 160" },
            { "item ProfileDlg/31 0", "ok 1 10 10 140 46" },
            { "item ProfileDlg/31 2", "ok 1 10 82 140 118" },
            { "item ProfileDlg/31 9", "none" },
            { "control ProfileDlg/999", "none" },
            { "control NoSuchWindow/31", "none" },
            { "control ProfileDlg", "error a path is control ids joined by /" },
            { "control ProfileDlg/x", "error a path is control ids joined by /" },
        };
        for (const auto& test : cases)
            EXPECT_EQ(Ask(test.request), test.answer) << test.request;

        // Cleared first, so that "none" does not depend on which window had the focus before.
        SetFocus(nullptr);
        EXPECT_EQ(Ask("focus"), "none");
        SetFocus(list.GetSafeHwnd());
        // The focus reply gives the window's class name, not the window name used in paths, so the
        // expected text is read from the window itself.
        wchar_t className[64] {};
        ASSERT_GT(GetClassNameW(list.GetSafeHwnd(), className, 64), 0);
        EXPECT_EQ(Ask("focus"), "ok " + platform::ToUtf8(className));
        EXPECT_EQ(Ask("focus ProfileDlg"), "error too many words");
        EXPECT_TRUE(PumpUntil([this] { return Ask("worker") == "ok 1 1"; })) << "idle after the first read";
        // The program's entry sets the first two stages; here the test stands in for it.
        m_frame->m_startup_timeline.entered = 1;
        m_frame->m_startup_timeline.configured = 2;
        const std::string start = Ask("start");
        long long entered = 0, configured = 0, built = 0, painted = 0;
        // All four numbers must parse; a missing or non-numeric one stops the test before the
        // values are compared.
        ASSERT_EQ(std::sscanf(start.c_str(), "ok %lld %lld %lld %lld", &entered, &configured, &built, &painted), 4)
            << start;
        EXPECT_EQ(entered, 1);
        EXPECT_EQ(configured, 2);
        EXPECT_GT(painted, 0) << "the first paint is timed";
        EXPECT_EQ(Ask("start now"), "error too many words");

        ShowWindow(list.GetSafeHwnd(), SW_HIDE);
        EXPECT_EQ(Ask("control " + path), "ok 0 80 170 140 198") << "nothing shows in a hidden window";
        list.DestroyWindow();
        // A destroyed window gives "none", whereas the hidden one above still gave its rectangle
        // with the flag at 0.
        EXPECT_EQ(Ask("control " + path), "none");
    }

    // The thumb stays 16 wide (348 - 332 and 1104 - 1088), and the whole range of values moves it
    // by 756 pixels. The test does no paint of its own between the two requests, so the reply has
    // to follow the slider's value.
    TEST_F(LayoutAnswersTest, ASlidersOnlyItemIsItsThumb)
    {
        OpenFrame();
        Paint();
        EXPECT_EQ(Ask("item 51/114 0"), "ok 0 332 330 348 343") << "at the lowest value, in the hidden DPI page";
        m_frame->m_dpi_slider->SetProgress(m_frame->m_dpi_slider->GetMaxProgress());
        EXPECT_EQ(Ask("item 51/114 0"), "ok 0 1088 330 1104 343") << "at the highest";
        EXPECT_EQ(Ask("item 51/114 1"), "none");
    }

    // A client of the socket, on a thread of its own: the answers are made on the window's thread.
    class SocketClient {
    public:
        // Keeps the outcome of the connect instead of failing, so the caller must ask Connected
        // before it exchanges anything.
        explicit SocketClient(const std::string& path)
        {
            m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            // Copies at most one byte less than the field holds; the zeroed struct then supplies
            // the closing null.
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            m_connected = connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
        ~SocketClient() { close(m_socket); }

        bool Connected() const { return m_connected; }

        // Sends the text and reads until the answer has as many lines as asked, or the server hangs up.
        std::string Exchange(const std::string& text, size_t lines)
        {
            // MSG_NOSIGNAL turns a send to a closed connection into an error instead of a SIGPIPE
            // that would end the test program. A failed send shows up as a missing answer.
            [[maybe_unused]] const ssize_t sent = send(m_socket, text.data(), text.size(), MSG_NOSIGNAL);
            std::string answer;
            char buffer[256];
            // Counts over the whole text so far, because one read may bring part of a line or
            // several lines.
            while (static_cast<size_t>(std::count(answer.begin(), answer.end(), '\n')) < lines) {
                const ssize_t received = read(m_socket, buffer, sizeof buffer);
                // Zero means the server hung up, a negative value an error; either way the caller
                // gets what has arrived.
                if (received <= 0)
                    break;
                answer.append(buffer, static_cast<size_t>(received));
            }
            return answer;
        }

    private:
        int m_socket = -1;
        bool m_connected = false;
    };

    TEST_F(LayoutAnswersTest, TheSocketInTheRuntimeFolderAnswersEachLineOnTheWindowsThread)
    {
        OpenFrame();
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/vextor-layout-XXXXXX";
        const std::string runtime = mkdtemp(pattern);
        const std::string path = LayoutSocketPath(runtime, getpid());

        unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(AnswerLayoutQueries(*m_frame), nullptr) << "no runtime folder, no socket";
        // The variable is set just around the call that makes the socket, so it does not leak into
        // later tests.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        auto answers = AnswerLayoutQueries(*m_frame);
        unsetenv("XDG_RUNTIME_DIR");
        ASSERT_NE(answers, nullptr);
        EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

        // Written on the helper thread and read here after Join, so the two strings need no lock.
        std::string twoAnswers;
        std::string tooLong;
        std::atomic<bool> done { false };
        // The server talks to one client at a time: the first hangs up before the second comes.
        testing_support::HelperThread client("asks the layout socket", [&] {
            // The client lives in the if statement's scope, so its destructor closes the
            // connection before the second one is made.
            if (SocketClient first(path); first.Connected())
                twoAnswers = first.Exchange("control 38\ncontrol 999\n", 2);
            // 300 characters without a line end: the refusal has to come from the length alone.
            if (SocketClient second(path); second.Connected())
                tooLong = second.Exchange(std::string(300, '4'), 1);
            done = true;
        });
        // The answers are made while this thread pumps messages. Joining first would hang, with
        // the client waiting for a reply and this thread waiting for the client.
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
        client.Join();
        EXPECT_EQ(twoAnswers, "ok 1 1350 10 1380 40\nnone\n");
        EXPECT_EQ(tooLong, "error request too long\n");

        answers.reset();
        EXPECT_FALSE(std::filesystem::exists(path)) << "the socket goes with the answers";
        std::filesystem::remove_all(runtime);
    }

}
}
