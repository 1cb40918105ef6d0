// The desktop's pointer settings: no page builds their controls, so the test gives the window its own and
// sends their notifications as the controls would.
#include "app/window/tests/MainWindowFixture.h"

#include "platform/window/WinUser.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/MSlider.h"
#include "ui/controls/NumberEdit2.h"
#include "ui/core/ControlCodes.h"

#include <functional>

namespace windowtest {
namespace {

    // Drives the window's pointer handlers directly: a dialog subclass adds the controls the
    // handlers look for, and the fixture opens that dialog on a simulated wired mouse and waits
    // for its first read. A test then sets a control's state, sends the control's notification by
    // ID and checks the titles, the stored configuration, the log and the headless display. The
    // speed and the double-click time reach the desktop through the task queue, so the tests run
    // the queued tasks before they read those results.
    constexpr UINT kSliderDragged = DUI::NotifyPositionChanging;
    constexpr UINT kReleased = DUI::NotifyActionDone;
    constexpr UINT kLinesTyped = DUI::NotifyEditEnded;

    // The window under test plus the controls of the pointer settings. The IDs given in InitUI are
    // the ones the tests pass to Notify, so the two must change together.
    class PointerTestDlg : public TestMainDlg {
    public:
        using TestMainDlg::TestMainDlg;

        void InitUI(CRect client) override
        {
            TestMainDlg::InitUI(client);
            // One box serves all the controls: the tests send the notifications themselves, so no
            // control has to be hit by a mouse at its own place.
            const CRect box(0, 0, 200, 30);
            speed = static_cast<DUI::MSlider*>(CreateControl(L"MSlider", 252, box, nullptr, 1, 1));
            // The handler stores the position plus one (position 4 is stored as 5), so the highest
            // position, 19, stands for speed 20.
            speed->SetMaxProgress(19);
            speedLabel = static_cast<DUI::MControlFont*>(CreateControl(L"MText", 255, box, L"", 1, 1));
            precision = static_cast<DUI::CCheckButton*>(CreateControl(L"CCheckButton", 256, box, L"", 1, 1));
            // A panel's control, which the window's own factory does not make.
            lines = new DUI::NumberEdit2(this, 261, box, 1);
            m_paintManager.AddControl(1, lines);
            lines->InitControl(&m_paintManager);
            // The count the "three lines per notch" case is named for; that case runs before the
            // one that types 7.
            lines->SetTitle(L"3");
            pageRadio = static_cast<DUI::CRadioButton*>(CreateControl(L"CRadioButton", 262, box, L"", 1, 1));
            lineRadio = static_cast<DUI::CRadioButton*>(CreateControl(L"CRadioButton", 263, box, L"", 1, 1));
            // The shared group name ties the two wheel choices together as alternatives.
            pageRadio->SetGroupName(L"wheel");
            lineRadio->SetGroupName(L"wheel");
        }

        // These pointers are null until InitUI has run, and the tests use them unchecked, so
        // nothing may touch them before SetUp has created the window.
        DUI::MSlider* speed = nullptr;
        DUI::MControlFont* speedLabel = nullptr;
        DUI::CCheckButton* precision = nullptr;
        // Held by its base type, as the tests need only its title and whether it is enabled.
        DUI::MControlFont* lines = nullptr;
        DUI::CRadioButton* pageRadio = nullptr;
        DUI::CRadioButton* lineRadio = nullptr;
    };

    class PointerSettingsTest : public MainWindowTest {
    protected:
        void SetUp() override
        {
            MainWindowTest::SetUp();
            PlugWired();
            // Takes the place of the usual dialog; the cast in Dialog() relies on the object being
            // of this type.
            m_dialog = std::make_unique<PointerTestDlg>(m_hid, m_database);
            // A task's pause moves the simulated bus's time on instead of sleeping, and returns
            // false once the queue has been asked to stop.
            m_dialog->SetTaskPause([this](DWORD milliseconds) {
                hidsim::Bus::Instance().Advance(milliseconds);
                return !m_dialog->m_task_queue.StopRequested();
            });
            ASSERT_NE(m_dialog->Create(nullptr, L"Vextor Mouse", WS_POPUP, 0, CRect(0, 0, 1400, 788)), nullptr);
            // The first read has to be over before a test starts, so that its work does not mix
            // with the tasks and settings under test.
            ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
            // Drops what opening the window logged, so that a test finds only messages of its own
            // making.
            ClearCapturedLog();
        }

        PointerTestDlg& Dialog() { return static_cast<PointerTestDlg&>(*m_dialog); }
        // Both message parameters are zero, so a handler can learn the new value only from the
        // control, which a test must set first.
        LRESULT Notify(UINT id, UINT code) { return m_dialog->OnMessage(id, code, 0, 0); }
        static platform::HeadlessDisplay& Screen()
        {
            return static_cast<platform::HeadlessDisplay&>(platform::CurrentDisplay());
        }
    };

    // The speed follows the slider while it is dragged and reaches the screen on release, as task 22.
    TEST_F(PointerSettingsTest, TheSpeedSliderShowsStoresAndAppliesOnRelease)
    {
        PointerTestDlg& w = Dialog();
        const int modeBefore = w.m_pointer_apply_mode;
        // Position 4 is shown and stored as "5", while the member keeps the bare position 4.
        w.speed->SetProgress(4);
        EXPECT_EQ(Notify(252, kSliderDragged), 1);
        EXPECT_EQ(w.speedLabel->GetTitle(), CString(L"5"));
        EXPECT_EQ(Config(L"mouse_speed"), CString(L"5"));
        EXPECT_EQ(w.m_pointer_speed, 4);
        EXPECT_EQ(w.m_pointer_apply_mode, modeBefore) << "a drag applies nothing";

        w.speed->SetProgress(14);
        EXPECT_EQ(Notify(252, kReleased), 1);
        // The release sets the mode at once; the display is checked only after the queued task has
        // run.
        EXPECT_EQ(w.m_pointer_apply_mode, DeviceMainDlg::kPointerSpeedMode);
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_EQ(w.speedLabel->GetTitle(), CString(L"15"));
        EXPECT_EQ(Config(L"mouse_speed"), CString(L"15"));
        // Position 14 is speed 15, which reaches the screen as the ratio 15/10, or 1.5.
        EXPECT_EQ(Screen().GetPointerAcceleration().numerator, 15);
        EXPECT_EQ(Screen().GetPointerAcceleration().denominator, 10);
    }

    // Small positions count down from 900 ms in steps of 70: position 3 gives 900 - 3 * 70 = 690
    // and position 10 gives 200. The value 650 is taken as milliseconds already.
    TEST_F(PointerSettingsTest, TheDoubleClickTimeFollowsTheSliderPosition)
    {
        struct Case {
            int position;
            UINT milliseconds;
        };
        for (const Case& test : { Case { 0, 900 }, Case { 3, 690 }, Case { 10, 200 }, Case { 650, 650 } }) {
            EXPECT_EQ(m_dialog->OnDoubleClickSpeedChanged(test.position), 1);
            EXPECT_EQ(m_dialog->m_pointer_apply_mode, DeviceMainDlg::kDoubleClickMode);
            ASSERT_TRUE(RunQueuedTasks());
            EXPECT_EQ(GetDoubleClickTime(), test.milliseconds) << test.position;
            EXPECT_EQ(Config(L"doubleclick_time"), CString(std::to_wstring(test.milliseconds).c_str()));
        }
        // The loop leaves 650 ms behind; this sets an ordinary value again for whatever runs next.
        SetDoubleClickTime(500);
    }

    // The acceleration and the wheel are no settings of the desktop here: each handler says so in the log
    // and keeps what was stored; the wheel-lines edit still keeps its number in range.
    TEST_F(PointerSettingsTest, SettingsTheDesktopDoesNotOfferAreLoggedAndNotStored)
    {
        PointerTestDlg& w = Dialog();
        struct Case {
            const char* what;
            std::function<void()> prepare;
            UINT id;
            UINT code;
            const char* logged;
            const wchar_t* key;
        };
        const Case cases[] = {
            { "enhanced precision on", [&] { w.precision->SetCheck(1); }, 256, kReleased,
                "the pointer acceleration was not read, error 50", L"mouse_sensitivity" },
            { "one screen per notch", [&] { w.pageRadio->SetCheck(1); }, 262, kReleased,
                "the wheel scrolling was not set, error 50", L"wheel_scrollflag" },
            { "three lines per notch", [&] { w.lineRadio->SetCheck(1); }, 263, kReleased,
                "the wheel scrolling was not set, error 50", L"wheel_scrolllines" },
            { "lines typed", [&] { w.lines->SetTitle(L"7"); }, 261, kReleased, "the wheel lines were not set, error 50",
                L"wheel_scrolllines" },
        };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            // Two cases expect the same message, so a line left by the first would satisfy the
            // second.
            ClearCapturedLog();
            // A marker none of the cases would produce: if the handler stored anything, the text
            // would no longer be "kept". It is written anew for each case because two of them
            // share a key.
            ASSERT_TRUE(m_database.SetConfig(m_dialog->m_profile, test.key, L"kept"));
            test.prepare();
            EXPECT_EQ(Notify(test.id, test.code), 1);
            EXPECT_TRUE(LogContains(test.logged));
            EXPECT_EQ(Config(test.key), CString(L"kept"));
        }
        EXPECT_EQ(w.lines->GetTitle(), CString(L"7")) << "the edit keeps what was typed";
        EXPECT_TRUE(w.lines->IsEnabled());
        // The edit shows 7, but the member keeps 3 because the setting was refused.
        EXPECT_EQ(w.m_wheel_scroll_lines, 3);

        // The range is 1 to 20: 35 falls to 20, 0 rises to 1, text that is no number counts as 1,
        // and 12 stays.
        const std::pair<const wchar_t*, const wchar_t*> clamps[]
            = { { L"35", L"20" }, { L"0", L"1" }, { L"x", L"1" }, { L"12", L"12" } };
        for (const auto& [typed, shown] : clamps) {
            w.lines->SetTitle(typed);
            EXPECT_EQ(Notify(261, kLinesTyped), 1);
            EXPECT_EQ(w.lines->GetTitle(), CString(shown)) << typed;
        }
        // Clamping at each keystroke would rewrite a number the person is still typing.
        w.lines->SetTitle(L"35");
        EXPECT_EQ(Notify(261, DUI::NotifyEditTextChanged), 1);
        EXPECT_EQ(w.lines->GetTitle(), CString(L"35")) << "only the end of the edit clamps";
    }

}
}
