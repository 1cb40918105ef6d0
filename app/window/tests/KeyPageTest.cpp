// The key page over the simulated mouse: what it shows of the stored assignments, and each change stored,
// sent to the mouse and confirmed.
#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ProfileAction.h"
#include "app/dialogs/SaveWaitDlg.h"
#include "app/storage/database/SettingRanges.h"
#include "app/storage/database/tests/StoreReads.h"
#include "app/window/KeyPageControlIds.h"
#include "app/window/tests/MainFrameFixture.h"
#include "app/window/tests/NoticeWatcher.h"
#include "app/window/tests/StoreRefusals.h"
#include "app/window/tests/WhenShown.h"

#include "app/device/sim/MouseKeys.h"
#include "ui/controls/CEditWnd.h"
#include "ui/controls/MEdit.h"
#include "ui/core/MWindow.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/MButton2.h"
#include "ui/device/MButton3.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace windowtest {
namespace {

    // The answers BoxAnswers hands to a message box as the wParam of WM_CLOSE. In these tests a
    // box answered with kAnswerOk lets the change through and the page's handler returns 1, while
    // kAnswerCancel leaves everything as it was and the handler returns 0.
    constexpr UINT kAnswerOk = 1;
    constexpr UINT kAnswerCancel = 2;
    // The model's keys in list order, and the first one's buttons on the mouse.
    constexpr int kLeftKey = 0;
    constexpr int kRightKey = 1;
    constexpr int kMiddleKey = 2;
    // From here a key's code and its row in the list part ways: a row stored for code 4 is shown
    // in list row 3, and one for code 3 in row 4. The codes 0, 1, 2 and 5 equal their rows, so
    // only those may stand for both.
    constexpr int kForwardKey = 4;
    constexpr int kBackKey = 3;
    constexpr int kDpiKey = 5;
    // Rows are what SelectRow, ListText and CalloutText take; Stored and OnMouse take key codes.
    // The two numbers are equal here, but they are named apart so that a test says which one it
    // means.
    constexpr int kRightRow = 1;
    constexpr int kMiddleRow = 2;
    // VK_F1 is 0x70, so this is 0x74, the virtual key of F5. What gets stored for it is not this
    // number but its keyboard usage, 0x3E.
    constexpr UINT kF5 = VK_F1 + 4;

    // Answers the message boxes that open on the window's thread, in order, keeping their texts. It looks
    // from inside whichever modal loop runs next: a box is found only once it shows.
    class BoxAnswers : public DUI::MWindow {
    public:
        // A message private to this window. It is posted and never sent, so it waits in the
        // thread's queue until some loop runs, which may be the loop of the very box it is to
        // answer.
        static constexpr UINT WM_LOOK = WM_APP + 11;

        // Must be constructed before the action that opens a box, because that action does not
        // return until the box is closed. The window itself is never shown; it exists to receive
        // WM_LOOK, and the first look is queued here.
        explicit BoxAnswers(std::deque<UINT> answers)
            : m_answers(std::move(answers))
        {
            Create(nullptr, L"box answers", WS_POPUP, 0, CRect(0, 0, 1, 1));
            PostMessageW(WM_LOOK, 0, 0);
        }
        // The window is destroyed before the members go, since its message handler reads and
        // changes the queue of answers. It also ends the looking when some answers were never
        // needed.
        ~BoxAnswers() override { DestroyWindow(); }

        LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message != WM_LOOK)
                return MWindow::OnWindowMessage(message, wParam, lParam);
            HWND box = FindWindowW(nullptr, CUIMessageBox::kWindowName);
            // A box that was answered can still be found until it has handled its WM_CLOSE.
            // Comparing with m_answered keeps the next answer from being spent on that same box
            // instead of on the one that follows it.
            if (box && box != m_answered && ::IsWindowVisible(box) && !m_answers.empty()) {
                m_answered = box;
                // The window's user data is taken to be the dialog object itself, so this depends
                // on CUIMessageBox storing its own pointer there. The text is read before the
                // close is posted, while the controls still exist.
                auto* dialog = reinterpret_cast<CUIMessageBox*>(GetWindowLongPtrW(box, GWLP_USERDATA));
                auto* text = static_cast<DUI::MControlFont*>(dialog->GetControl(CUIMessageBox::kTextId));
                texts.push_back(text->GetTitle());
                ::PostMessageW(box, WM_CLOSE, m_answers.front(), 0);
                m_answers.pop_front();
            }
            // Looks again for as long as answers are left, with a millisecond's rest between
            // looks. Once the answers are used up nobody looks any more, so a test must give at
            // least as many answers as boxes may open, or the action waits in the box's loop.
            if (!m_answers.empty()) {
                Sleep(1);
                PostMessageW(WM_LOOK, 0, 0);
            }
            return 0;
        }

        // The texts of the answered boxes in the order they opened. The tests compare the whole
        // list, so a box too many, one missing or one with another question all fail.
        std::vector<CString> texts;

    private:
        std::deque<UINT> m_answers;
        // The box answered last; compared by handle only and never used after that.
        HWND m_answered = nullptr;
    };

    using Entry = hidsim::MouseKeys::Entry;

    // The tests compare three places that must agree: the row in the database (Stored), the entry
    // in the simulated mouse (OnMouse) and what the page shows (ListText, CalloutText and the
    // boxes). A change is in the store when the page's handler returns, but reaches the mouse only
    // when the queued tasks run, so RunTasks has to come between a change and a look at the mouse.
    class KeyPageTest : public MainFrameTest {
    protected:
        // Brings the page to a known start: the wired mouse plugged in, read and chosen, the first
        // key selected and no task waiting. Every test calls it first, since m_mouse is null
        // before it.
        void OpenKeyPage()
        {
            m_mouse = PlugWired();
            ASSERT_TRUE(OpenFrameAndRead());
            m_frame->m_device_list->SetSelectDevice(kWiredModel);
            m_frame->OnDeviceSelected();
            // With this option on, each change opens a notice that runs its own loop until its
            // time has passed, and most tests have nobody to let that time pass. The test of the
            // notice turns it on again.
            m_frame->m_show_save_wait = 0;
            ASSERT_TRUE(RunTasks());
            // Taken after the tasks have run, so that the commands of the opening itself do not
            // count as commands of the test.
            m_sent = SentCommands(*m_mouse).size();
        }

        // The commands sent to the mouse since the last look.
        std::vector<int> NewCommands() { return CommandsAfter(*m_mouse, m_sent); }

        // A notification from the page's control as its user's action sends it.
        LRESULT Notify(UINT id, UINT code = 2) { return m_frame->OnMessage(id, code, 0, 0); }

        // Answers the boxes the action shows; their texts.
        std::vector<CString> WithAnswers(std::deque<UINT> answers, const std::function<void()>& action)
        {
            // Has to exist before the action starts: a box runs its loop inside the action, and
            // only a look already queued can find it there. If no box opens, the answers stay
            // unused and the returned list is empty.
            BoxAnswers box(std::move(answers));
            action();
            return box.texts;
        }

        // Moves the selection and then sends the list's own notification, 65. It is the
        // notification that makes the page take over the row: its key code, its name, its boxes
        // and the callout.
        void SelectRow(int row)
        {
            m_frame->m_key_list->SetSelectItem(row);
            Notify(65);
        }

        // The item is the position in the combo, not the function's value: item 0 of the
        // multimedia combo, for example, is stored as value 6. The page's result is passed on, 1
        // for a change it took and 0 for one that was refused or cancelled.
        LRESULT Choose(DUI::MComboBox* combo, UINT id, int item)
        {
            combo->SetCurSel(item);
            return Notify(id);
        }

        // An empty result means that the key has no row of its own in the profile and so does what
        // the model gives it. The tests use that to tell a key put back on its default from one
        // stored with the same function.
        std::optional<KeyRow> Stored(int keyCode, int profile = 1)
        {
            KeyRow row;
            if (!m_database.GetKey(profile, keyCode, row).Found())
                return std::nullopt;
            return row;
        }

        // The rows come back as pointers this caller has to free, so the count is taken first. A
        // profile without rows still counts as found and gives 0.
        size_t StoredCount(int profile = 1)
        {
            std::vector<KeyRow*> rows;
            EXPECT_TRUE(m_database.ListKeys(profile, rows).Found());
            const size_t count = rows.size();
            FreeRows(rows);
            return count;
        }

        // Reads the simulated mouse's table directly, without sending a command, so a look leaves
        // NewCommands unchanged. The button numbers are the key codes used with Stored.
        hidsim::MouseKeys::Entry OnMouse(int button) { return m_mouse->GetMouse().Keys().KeyEntry(button); }

        // A newly constructed MouseKeys holds the factory assignments and serves as the reference.
        // Every button is compared, so a reset that forgets one key or touches a key outside the
        // list is noticed.
        void ExpectFactoryTable()
        {
            const hidsim::MouseKeys factory;
            for (int button = 0; button < hidsim::MouseKeys::kButtons; ++button)
                EXPECT_EQ(OnMouse(button), factory.KeyEntry(button)) << "button " << button;
        }

        // What the key list and the callouts show for the row.
        CString ListText(int row) { return m_frame->m_key_list->GetItemKeyDesc(row); }
        CString CalloutText(int row) { return m_frame->m_key_callouts->GetItemText(row); }

        // Writes the row straight into the database, past the page and its questions. The page
        // therefore goes on showing the old assignment until it is refreshed or the key is chosen
        // again, and rules such as the one for the left click are not applied.
        void Store(int keyCode, int type, int value, int value2, const wchar_t* text, int profile = 1)
        {
            KeyRow row;
            row.profile = profile;
            row.key_code = keyCode;
            row.macro_type = type;
            row.macro_value = value;
            row.macro_value2 = value2;
            row.macro_desc = text;
            ASSERT_GT(m_database.SaveKey(row), 0);
        }

        // The key goes through the simulated screen, so it reaches whatever has the focus, just as
        // a real one would. The frame must be at the front first; see WaitForTheFront.
        void PressKey(UINT key)
        {
            Screen().PressKey(key);
            PumpAsTheWindow();
        }

        // Clicks the control's centre through the screen rather than notifying the page, so that a
        // box being typed in really loses its focus to the click.
        void ClickOn(const DUI::MControl& control)
        {
            const CPoint centre = control.GetRect().CenterPoint();
            Screen().MoveMouse(centre);
            Screen().Click(platform::MouseButton::Left, centre);
            PumpAsTheWindow();
        }

        // A click into the box, its number erased and the text typed, the box still open.
        void TypeInto(DUI::MControlFont* edit, const wchar_t* text)
        {
            ClickOn(*edit);
            // The fire boxes hold numbers up to 255, three digits, so four presses of Backspace
            // empty them with one to spare.
            for (int i = 0; i < 4; ++i)
                Screen().PressKey(VK_BACK);
            // A character is used as its own virtual key, which holds for digits and capital
            // letters. A small letter would press another key: 'a' is 0x61, the 1 of the number
            // pad.
            for (const wchar_t* key = text; *key; ++key)
                Screen().PressKey(static_cast<UINT>(*key));
            PumpAsTheWindow();
            // The tests that use this are about a number not yet taken over from the box. If the
            // box had lost its focus here, the number would have been handled already and they
            // would test nothing.
            ASSERT_TRUE(static_cast<DUI::MEdit*>(edit)->IsEditFocused()) << "the box is being typed in";
        }

        // The key's fire numbers as stored, and as the mouse holds them once every task has run.
        void ExpectFireKey(int keyCode, int interval, int count)
        {
            // The store is checked before the tasks run, since the page writes it at once; the
            // mouse is checked after them.
            const std::optional<KeyRow> stored = Stored(keyCode);
            ASSERT_TRUE(stored) << "nothing stored";
            EXPECT_EQ(stored->macro_type, 7);
            EXPECT_EQ(stored->macro_value, interval);
            EXPECT_EQ(stored->macro_value2, count);
            ASSERT_TRUE(RunTasks());
            // The expected entry is 0x30, the interval, the count: 50 and 255 give 0x30, 0x32,
            // 0xFF. Both numbers are at most 255, so the casts lose nothing.
            EXPECT_EQ(OnMouse(keyCode),
                (Entry { 0x30, static_cast<std::uint8_t>(interval), static_cast<std::uint8_t>(count) }));
        }

        // Simulated keys go to the window at the front. Without this wait the first keys of a test
        // could be pressed before the frame is there to take them.
        void WaitForTheFront()
        {
            ASSERT_TRUE(PumpUntil([this] { return GetForegroundWindow() == m_frame->GetSafeHwnd(); }))
                << "the window never came to the front";
        }

        // The simulated mouse, shared with the fixture that plugged it in. The tests set its
        // faults and read its table through it.
        std::shared_ptr<hidsim::WiredMouse> m_mouse;
        // How many of the mouse's commands have been looked at. Several tests call NewCommands and
        // drop the result just to move this mark, so that a later check sees only what the next
        // step sent.
        size_t m_sent = 0;
    };

    // What a key is shown playing is made from the numbers the mouse is sent, in the current language, and a macro's
    // name as it is now: never from the text its row was stored with.
    TEST_F(KeyPageTest, EachKeyFunctionShowsWhatTheMouseIsSentInTheCurrentLanguage)
    {
        OpenKeyPage();
        // Two macros with names in two languages, to show which names follow the current language:
        // "Custom3 Copy" is shown in Chinese under 2052 and stays as it is under 1031, and the
        // Chinese name is shown as "Custom3" under 1033.
        const int copied = m_database.AddMacro(CString(L"Custom3 Copy"));
        const int chinese = m_database.AddMacro(CString(L"\u81ea\u5b9a\u4e493"));
        ASSERT_GT(copied, 0);
        struct Case {
            int lcid;
            int type;
            int value;
            int value2;
            int textId; // 0: the text below
            const wchar_t* shown;
        };
        // For type 2 the value is the key's usage and value2 adds up the modifiers: 1 Ctrl, 2
        // Shift, 4 Alt, 8 Win, shown in that order. So 0x16 with 15 is all four and S, and 0 with
        // 12 is Alt + Win without a key. Numbers that name nothing, such as type 1 with 11, type
        // 12 or the macro id one past the last added, give an empty text instead of a stale or
        // invented one.
        const Case cases[] = {
            { 1033, 1, 3, 0, 107, nullptr },
            { 2052, 1, 3, 0, 107, nullptr },
            { 1033, 1, 10, 0, 115, nullptr },
            { 1033, 1, 11, 0, 0, L"" },
            { 1033, 2, 4, 1, 0, L"Ctrl + A" },
            { 1033, 2, 6, 3, 0, L"Ctrl + Shift + C" },
            { 1033, 2, 0, 12, 0, L"Alt + Win" },
            { 1033, 2, 0x16, 15, 0, L"Ctrl + Shift + Alt + Win + S" },
            { 1033, 2, 0x28, 0, 0, L"Enter" },
            { 2052, 3, 6, 0, 117, nullptr },
            { 1033, 3, 9, 0, 0, L"" },
            { 2052, 4, copied, 0, 0, L"\u81ea\u5b9a\u4e493  \u590d\u5236" },
            { 1033, 4, chinese, 0, 0, L"Custom3" },
            { 1031, 4, copied, 0, 0, L"Custom3 Copy" },
            { 1033, 4, chinese + 1, 0, 0, L"" },
            { 1033, 5, 1, 0, 0, L"DPI +" },
            { 1033, 5, 2, 0, 0, L"DPI -" },
            { 2052, 5, 3, 0, 142, nullptr },
            { 2052, 6, 1, 0, 151, nullptr },
            { 1033, 6, 2, 0, 181, nullptr },
            { 1033, 6, 6, 0, 155, nullptr },
            { 2052, 7, 20, 1, 182, nullptr },
            { 1033, 8, 9, 0, 31, nullptr },
            { 1033, 8, 11, 0, 36, nullptr },
            { 2052, 9, 1, 0, 139, nullptr },
            { 1033, 12, 1, 0, 0, L"" },
        };
        for (const Case& test : cases) {
            // The language is a global that outlives the test, so it is put back to 1033 after the
            // loop; the other tests compare with texts of that language.
            CurrentLcid = test.lcid;
            KeyRow row;
            row.macro_type = test.type;
            row.macro_value = test.value;
            row.macro_value2 = test.value2;
            // A text that belongs to no case. If the page fell back on the stored text anywhere,
            // even for a number that names nothing, this would appear and the case would fail.
            row.macro_desc = L"Ctrl+C";
            const CString expected = test.textId ? GetLanguageString(L"LAN", test.textId) : CString(test.shown);
            // Guards the comparison below: a text id missing from the language's table would
            // otherwise let an empty result pass as the right one.
            ASSERT_TRUE(test.textId == 0 || !expected.IsEmpty());
            EXPECT_EQ(m_frame->FormatKeyFunction(row), expected)
                << "type " << test.type << " value " << test.value << " in " << test.lcid;
        }
        CurrentLcid = 1033;
    }

    // Rows are stored past the page, then each is selected in turn. It checks that the list and
    // the callouts agree, that exactly one box or button shows the key's function, and that the
    // editors and the selection follow.
    TEST_F(KeyPageTest, SelectingAKeyShowsItsStoredAssignment)
    {
        OpenKeyPage();
        Store(kRightKey, 7, 20, 3, L"Fire key");
        Store(kMiddleKey, 3, 6, 0, L"stored text");
        Store(kForwardKey, 2, 4, 1, L"Ctrl + A");
        Store(kBackKey, 9, 1, 0, L"Disable key");
        Store(kDpiKey, 8, 3, 0, L"");
        // The rows were written behind the page's back, so it has to read them again before the
        // list and the callouts can show them.
        m_frame->RefreshKeyPage();

        // In the order of the rows, not of the codes: row 3 shows what was stored for kForwardKey
        // and row 4 what was stored for kBackKey. Row 0 has nothing stored and shows the model's
        // default. The texts come from the numbers, which is why the fifth key's empty stored text
        // does not matter.
        const CString shown[] = { Text(106), Text(182), Text(117), L"Ctrl + A", Text(139), Text(129) };
        for (int row = 0; row < 6; ++row) {
            EXPECT_EQ(ListText(row), shown[row]) << "row " << row;
            EXPECT_EQ(CalloutText(row), shown[row]) << "row " << row;
        }
        EXPECT_EQ(m_frame->m_key_name_text->GetTitle(), m_frame->m_key_list->GetItemKeyName(0)) << "the first key";

        // Each key shows its assignment in the box of its kind, with that box or button checked; every other box shows
        // nothing.
        struct Expected {
            int row;
            // The one control that is to be checked, a combo or a button. It is held as the common
            // base so that both loops below can compare their controls with it.
            DUI::MControl* checked;
            int selection; // of the checked box
            bool firePanel;
        };
        DeviceMainDlg& page = *m_frame;
        // The selection is a position in the combo: multimedia value 6 is item 0 and shortcut
        // value 3 is item 2. Where a button is checked there is no position, and -1 stands in the
        // table without being compared as one.
        const Expected expected[] = {
            { kRightRow, page.m_fire_key_button, -1, true }, { kMiddleRow, page.m_multimedia_combo, 0, false },
            { 3, page.m_combo_key_button, -1, false }, { 4, page.m_disable_key_button, -1, false },
            { 5, page.m_shortcut_combo, 2, false }, { 0, page.m_mouse_function_combo, 0, false }, // the model default
        };
        for (const Expected& entry : expected) {
            SCOPED_TRACE(entry.row);
            SelectRow(entry.row);
            EXPECT_EQ(page.m_key_callouts->GetSelectItem(), entry.row);
            EXPECT_EQ(page.m_key_name_text->GetTitle(), page.m_key_list->GetItemKeyName(entry.row));
            // The macro combo is held by the page as the plainer MComboBox, so it is cast to reach
            // GetCheck.
            for (DUI::MComboBox2* combo : { page.m_mouse_function_combo, page.m_multimedia_combo,
                     dynamic_cast<DUI::MComboBox2*>(page.m_macro_combo), page.m_shortcut_combo,
                     page.m_dpi_function_combo, page.m_special_combo }) {
                // When the entry names a button, no combo equals it, so all six must be unchecked
                // and without a selection. A leftover from the key selected before would be caught
                // here.
                const bool checked = combo == entry.checked;
                EXPECT_EQ(combo->GetCheck(), checked ? 1 : 0) << combo->GetControlID();
                EXPECT_EQ(combo->GetCurSel(), checked ? entry.selection : -1) << combo->GetControlID();
            }
            for (DUI::MButton2* button : { page.m_combo_key_button, page.m_fire_key_button, page.m_disable_key_button })
                EXPECT_EQ(button->GetCheck(), button == entry.checked ? 1 : 0) << button->GetControlID();
            EXPECT_EQ(page.m_fire_panel->IsVisible(), entry.firePanel ? 1 : 0);
            // Selecting a key that holds a combination checks its button but does not open the
            // panel, unlike a fire key, whose panel opens at once.
            EXPECT_FALSE(page.m_combo_panel->IsVisible());
        }
        // The loop ended on row 0, so the fire key is selected again to see its stored interval of
        // 20 and count of 3 in the boxes.
        SelectRow(kRightRow);
        EXPECT_EQ(page.m_fire_interval_edit->GetTitle(), CString(L"20"));
        EXPECT_EQ(page.m_fire_count_edit->GetTitle(), CString(L"3"));

        // A press on a callout selects the same key in the list.
        page.m_key_callouts->SetSelectItem(kMiddleRow);
        // 105 is the callouts' notification. It has to bring the list, the current key and the
        // boxes along, not just the picture.
        Notify(105);
        EXPECT_EQ(page.m_key_list->GetSelectItem(), kMiddleRow);
        EXPECT_EQ(page.m_current_key, kMiddleKey);
        EXPECT_EQ(page.m_multimedia_combo->GetCheck(), 1);
    }

    // Follows one key through three choices: a multimedia function, a macro choice with an empty
    // macro box, and a real macro. After each, the store and then the mouse are checked, the last
    // time with the macro's events as well.
    TEST_F(KeyPageTest, AFunctionChosenIsStoredAndSentAndAChosenMacroGoesWithItsKey)
    {
        OpenKeyPage();
        SelectRow(kMiddleRow);
        EXPECT_EQ(Choose(m_frame->m_multimedia_combo, 72, 0), 1);
        ASSERT_TRUE(Stored(kMiddleKey));
        EXPECT_EQ(Stored(kMiddleKey)->macro_type, 3);
        EXPECT_EQ(Stored(kMiddleKey)->macro_value, 6);
        EXPECT_EQ(Stored(kMiddleKey)->macro_desc, Text(117));
        EXPECT_EQ(ListText(kMiddleRow), Text(117));
        EXPECT_EQ(CalloutText(kMiddleRow), Text(117));
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(OnMouse(kMiddleKey), (Entry { 0x80, 0xE9, 0x00 })) << "volume up";

        // With no macro to choose nothing is stored, but the keys are sent all the same.
        NewCommands();
        // The macro combo has no item yet, so the notification comes without a choice. The volume
        // function stored just before goes, and the keys sent put the button back on its factory
        // entry.
        EXPECT_EQ(Notify(74), 1);
        EXPECT_FALSE(Stored(kMiddleKey));
        ASSERT_TRUE(RunTasks());
        EXPECT_FALSE(NewCommands().empty());
        EXPECT_EQ(OnMouse(kMiddleKey), hidsim::MouseKeys().KeyEntry(kMiddleKey));

        // A macro chosen where the macro page lists it goes to the mouse with the key.
        const int macro = m_database.AddMacro(CString(L"Custom 1"));
        // The smallest whole macro: event 0 presses A (type 2) and event 1 releases it (type 3).
        // The record index keeps them in order.
        std::vector<MacroEventRow> events(2);
        for (int i = 0; i < 2; ++i) {
            events[i].macro_id = macro;
            events[i].type = i ? 3 : 2;
            events[i].value = 'A';
            events[i].record_index = i;
        }
        EXPECT_TRUE(m_database.AddMacroEvents(events));
        // The item's data is the macro's id, and that id, not the position or the name, is what
        // the key's row stores as its value.
        m_frame->m_macro_combo->AddItem(L"Custom 1", macro, nullptr, 0);
        EXPECT_EQ(Choose(m_frame->m_macro_combo, 74, 0), 1);
        ASSERT_TRUE(Stored(kMiddleKey));
        EXPECT_EQ(Stored(kMiddleKey)->macro_type, 4);
        EXPECT_EQ(Stored(kMiddleKey)->macro_value, macro);
        ASSERT_TRUE(RunTasks());
        // After the tasks have run no key may still be waiting for its macro. The mouse then has
        // to hold both parts, the macro's events under the button and an entry starting with 0x90
        // that plays them.
        EXPECT_FALSE(m_frame->MacroKeysPending());
        ASSERT_TRUE(m_mouse->GetMouse().Keys().Macro(kMiddleKey));
        EXPECT_EQ(m_mouse->GetMouse().Keys().Macro(kMiddleKey)->size(), 8u);
        EXPECT_EQ(OnMouse(kMiddleKey)[0], 0x90);
    }

    // Each function the combos offer is one a profile file may give the key and have stored as it is, so that an
    // exported profile comes back whole; the combos of categories the key list shows only by them offer every one.
    TEST_F(KeyPageTest, EveryFunctionTheCombosOfferIsOneAnImportKeeps)
    {
        OpenKeyPage();
        const struct {
            DUI::MComboBox* combo;
            int type;
            bool offersEvery;
        } combos[] = {
            { m_frame->m_mouse_function_combo, 1, false },
            { m_frame->m_multimedia_combo, 3, true },
            { m_frame->m_dpi_function_combo, 5, true },
            { m_frame->m_special_combo, 6, true },
            { m_frame->m_shortcut_combo, 8, true },
        };
        for (const auto& c : combos) {
            SCOPED_TRACE(c.type);
            // The highest value an import accepts for this type of function. Each item's data must
            // lie from 1 to this number, or an exported profile would lose that function on its
            // way back.
            const int highest = HighestNamedKeyFunction(c.type);
            std::set<long> offered;
            for (int item = 0; item < c.combo->GetItemCount(); ++item) {
                const long value = c.combo->GetItemData(item);
                EXPECT_TRUE(value >= 1 && value <= highest) << value;
                offered.insert(value);
            }
            // A set drops duplicates, so equal sizes mean that no value is offered twice.
            EXPECT_EQ(offered.size(), static_cast<size_t>(c.combo->GetItemCount()));
            if (c.offersEvery) {
                // The values are different and all within 1 to the highest, so having as many as
                // the highest number means that none is left out: three different values from 1 to
                // 3 can only be 1, 2 and 3.
                EXPECT_EQ(static_cast<int>(offered.size()), highest);
            }
        }
    }

    // The macro box shows the macro the chosen key plays, and nothing for a key that plays none, also after the macro
    // page's list was read again; a function stored leaves its box alone showing.
    TEST_F(KeyPageTest, EachBoxShowsOnlyWhatTheChosenKeyHolds)
    {
        OpenKeyPage();
        for (const wchar_t* name : { L"Custom 1", L"Custom 2" })
            EXPECT_GT(m_database.AddMacro(CString(name)), 0);
        // The macros were added straight to the database; this reads them into the macro combo,
        // which then has them as items 0 and 1.
        m_frame->RefreshMacroPage();
        DeviceMainDlg& page = *m_frame;
        DUI::MComboBox& macros = *page.m_macro_combo;
        ASSERT_EQ(macros.GetItemCount(), 2);
        EXPECT_EQ(macros.GetCurSel(), -1) << "the first key plays no macro";

        SelectRow(kRightRow);
        EXPECT_EQ(Choose(&macros, 74, 1), 1);
        ASSERT_TRUE(Stored(kRightKey));
        EXPECT_EQ(Stored(kRightKey)->macro_type, 4);
        EXPECT_EQ(page.m_mouse_function_combo->GetCurSel(), -1) << "the key's old function goes from its box";
        EXPECT_EQ(page.m_mouse_function_combo->GetCheck(), 0);
        EXPECT_EQ(macros.GetCurSel(), 1);

        struct Step {
            int row;
            int macro;
            int mouseFunction;
        };
        // The middle key plays no macro and shows its default, item 2 of the mouse functions; the
        // right key shows macro item 1 and no mouse function. Going from one to the other checks
        // that neither box keeps the last key's selection.
        for (const Step& step : { Step { kMiddleRow, -1, 2 }, Step { kRightRow, 1, -1 } }) {
            SCOPED_TRACE(step.row);
            SelectRow(step.row);
            EXPECT_EQ(macros.GetCurSel(), step.macro);
            EXPECT_EQ(page.m_mouse_function_combo->GetCurSel(), step.mouseFunction);
            // Reading the list again refills the combo, which could lose the selection or bring
            // one up for a key without a macro. Both kinds of key are therefore checked after it.
            m_frame->RefreshMacroPage();
            EXPECT_EQ(macros.GetCurSel(), step.macro) << "after the macros were read again";
        }

        // A combination saved checks its own button and empties the boxes.
        EXPECT_EQ(Notify(82), 1);
        // The captured key is set by hand, as the keyboard capture would leave it, so that Save
        // (95) has a combination to store without a key being pressed.
        m_frame->m_capture_vk = 'A';
        m_frame->m_capture_text = L"A";
        EXPECT_EQ(Notify(95), 1);
        EXPECT_EQ(page.m_combo_key_button->GetCheck(), 1);
        EXPECT_EQ(macros.GetCurSel(), -1);
        EXPECT_EQ(dynamic_cast<DUI::MComboBox2&>(macros).GetCheck(), 0);
    }

    // Goes through the rule in order: while the first key has the only left click, every change to
    // it is refused with text 175. Once another key has a left click too, the change is only asked
    // about, with text 176.
    TEST_F(KeyPageTest, TheLeftClickStaysOnAtLeastOneKey)
    {
        OpenKeyPage();
        ASSERT_EQ(m_frame->m_current_key, kLeftKey);
        std::vector<CString> boxes
            = WithAnswers({ kAnswerOk }, [this] { EXPECT_EQ(Choose(m_frame->m_multimedia_combo, 72, 0), 0); });
        EXPECT_EQ(boxes, std::vector<CString> { Text(175) });
        EXPECT_FALSE(Stored(kLeftKey));
        // Disabling the key, saving a combination and saving a fire key: the other ways to take
        // the left click from it.
        for (UINT refused : { 86u, 95u, 103u }) {
            // Without a modifier or a key there would be no combination to store, and 95 would
            // store nothing for that reason alone. With Ctrl checked, the refusal can only come
            // from the left click.
            m_frame->m_modifier_buttons[0]->SetCheck(1);
            boxes = WithAnswers({ kAnswerOk }, [&] { EXPECT_EQ(Notify(refused), 0); });
            EXPECT_EQ(boxes, std::vector<CString> { Text(175) }) << refused;
        }
        EXPECT_EQ(StoredCount(), 0u);
        // The tasks run before the commands are counted, since a change queued by mistake would
        // reach the mouse only now.
        ASSERT_TRUE(RunTasks());
        EXPECT_TRUE(NewCommands().empty());

        // Left click is given to another key without a question; then the first may change, when confirmed.
        SelectRow(kRightRow);
        // An answer is supplied although no box is expected: if one did open it would be closed
        // and listed, and the test would fail instead of waiting in the box.
        boxes = WithAnswers({ kAnswerOk }, [this] { EXPECT_EQ(Choose(m_frame->m_mouse_function_combo, 70, 0), 1); });
        EXPECT_TRUE(boxes.empty());
        SelectRow(0);
        boxes = WithAnswers({ kAnswerCancel }, [this] { EXPECT_EQ(Choose(m_frame->m_multimedia_combo, 72, 0), 0); });
        EXPECT_EQ(boxes, std::vector<CString> { Text(176) });
        EXPECT_FALSE(Stored(kLeftKey));
        boxes = WithAnswers({ kAnswerOk }, [this] { EXPECT_EQ(Choose(m_frame->m_multimedia_combo, 72, 0), 1); });
        EXPECT_EQ(boxes, std::vector<CString> { Text(176) });
        ASSERT_TRUE(Stored(kLeftKey));
        ASSERT_TRUE(RunTasks());
        // The two keys have changed places in one respect: the first now has the volume function
        // and the second the entry of the left click, so the mouse is never without it.
        EXPECT_EQ(OnMouse(kLeftKey), (Entry { 0x80, 0xE9, 0x00 }));
        EXPECT_EQ(OnMouse(kRightKey), (Entry { 0x10, 0x01, 0x00 }));
    }

    // Two keys are given functions, then both buttons are tried: cancelled they change nothing,
    // confirmed the restore (68) takes back one key and the reset (64) all of them. The restore
    // comes first, so that the other key's row can show that it was spared.
    TEST_F(KeyPageTest, ResetAndRestoreAskFirstAndPutTheMouseBackOnItsDefaults)
    {
        OpenKeyPage();
        SelectRow(kMiddleRow);
        Choose(m_frame->m_special_combo, 80, 0);
        SelectRow(kRightRow);
        Choose(m_frame->m_multimedia_combo, 72, 1);
        ASSERT_TRUE(RunTasks());
        ASSERT_EQ(StoredCount(), 2u);
        NewCommands();

        // The selected key's restore asks about that key, the reset of every key about every key.
        for (const auto& [button, question] : { std::pair { 68u, 682 }, std::pair { 64u, 170 } }) {
            const auto boxes = WithAnswers({ kAnswerCancel }, [&] { EXPECT_EQ(Notify(button), 0); });
            EXPECT_EQ(boxes, std::vector<CString> { Text(question) });
        }
        // Run even though nothing should be waiting, because the check for no commands means
        // something only after the queue has had its turn.
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(StoredCount(), 2u);
        EXPECT_TRUE(NewCommands().empty()) << "nothing queued";

        // The restore takes back the selected key only.
        auto boxes = WithAnswers({ kAnswerOk }, [this] { EXPECT_EQ(Notify(68), 1); });
        EXPECT_EQ(boxes, std::vector<CString> { Text(682) });
        EXPECT_FALSE(Stored(kRightKey));
        EXPECT_TRUE(Stored(kMiddleKey));
        EXPECT_EQ(ListText(kRightRow), Text(107));
        EXPECT_EQ(CalloutText(kRightRow), Text(107));
        EXPECT_EQ(m_frame->m_mouse_function_combo->GetCheck(), 1);
        ASSERT_TRUE(RunTasks());
        EXPECT_FALSE(NewCommands().empty());
        EXPECT_EQ(OnMouse(kRightKey), hidsim::MouseKeys().KeyEntry(kRightKey));

        boxes = WithAnswers({ kAnswerOk }, [this] { EXPECT_EQ(Notify(64), 1); });
        EXPECT_EQ(boxes, std::vector<CString> { Text(170) });
        EXPECT_EQ(StoredCount(), 0u);
        // The reset also moves the selection back to the first key, in the list and in the picture
        // alike.
        EXPECT_EQ(m_frame->m_key_list->GetSelectItem(), 0);
        EXPECT_EQ(m_frame->m_key_callouts->GetSelectItem(), 0);
        EXPECT_EQ(ListText(kMiddleRow), Text(108));
        ASSERT_TRUE(RunTasks());
        ExpectFactoryTable();

        // Restoring a key whose default is the left click is never refused.
        Store(kLeftKey, 3, 6, 0, L"Volume up");
        // No key has the left click at this point: the first was stored past the page with another
        // function. The restore brings the left click back, so neither the refusal (175) nor the
        // warning (176) may come, only the usual question.
        SelectRow(0);
        boxes = WithAnswers({ kAnswerOk }, [this] { EXPECT_EQ(Notify(68), 1); });
        EXPECT_EQ(boxes, std::vector<CString> { Text(682) });
        EXPECT_FALSE(Stored(kLeftKey));
    }

    // A reset of every key that the store refuses is told with the store's reason and leaves the list, the picture,
    // the store and the mouse on what the keys hold.
    TEST_F(KeyPageTest, AResetOfEveryKeyTheStoreRefusesShowsWhatTheKeysStillHold)
    {
        OpenKeyPage();
        SelectRow(kMiddleRow);
        Choose(m_frame->m_special_combo, 80, 0);
        ASSERT_TRUE(RunTasks());
        const CString listed = ListText(kMiddleRow);
        const CString callout = CalloutText(kMiddleRow);
        // Makes the later comparisons worth something: if the key already showed its default, a
        // list wrongly reset would look the same as one left alone.
        ASSERT_NE(listed, Text(108));
        const Entry held = OnMouse(kMiddleKey);
        NewCommands();
        NoticeWatcher notices;
        for (const StoreRefusal& refusal : StoreRefusals()) {
            SCOPED_TRACE(refusal.name);
            const size_t told = notices.Texts().size();
            {
                // start puts the refusal in force and returns the function that lifts it. It has
                // to be lifted before the store is read below, or those reads could meet the same
                // refusal.
                const std::function<void()> end = refusal.start(m_database);
                const auto boxes = WithAnswers({ kAnswerOk }, [this] { Notify(64); });
                end();
                EXPECT_EQ(boxes, std::vector<CString> { Text(170) });
            }
            // The notice is not there when the handler returns, so the messages are pumped until
            // one more text has come than there was before this refusal.
            ASSERT_TRUE(PumpUntil([&] { return notices.Texts().size() > told; }));
            const std::string text = platform::ToUtf8(notices.Texts().back().GetString());
            EXPECT_NE(text.find(ToldReason(refusal)), std::string::npos) << text;
            EXPECT_EQ(ListText(kMiddleRow), listed);
            EXPECT_EQ(CalloutText(kMiddleRow), callout);
            ASSERT_TRUE(RunTasks());
            EXPECT_EQ(StoredCount(), 1u);
            EXPECT_EQ(OnMouse(kMiddleKey), held);
            EXPECT_TRUE(NewCommands().empty()) << "nothing sent";
            // The refused reset must not leave a task behind either, as that would change the
            // mouse at some later connection.
            EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
        }
    }

    // A function chosen for a key and not stored leaves the panel on the function the key holds, as last read, and the
    // store and the mouse on what they held: a left click the store refuses, and a function refused because another
    // program's hold kept the key from being read, which is told as a change not made.
    TEST_F(KeyPageTest, AFunctionNotStoredLeavesThePanelOnTheKeysFunction)
    {
        OpenKeyPage();
        SelectRow(kMiddleRow);
        ASSERT_EQ(Choose(m_frame->m_special_combo, 80, 0), 1);
        ASSERT_TRUE(RunTasks());
        DeviceMainDlg& page = *m_frame;
        // Lists the check and the selection of all six boxes, one after the other, so that a
        // single comparison shows whether anything on the panel moved.
        const auto panel = [&page] {
            std::vector<int> shown;
            for (DUI::MComboBox2* combo : { page.m_mouse_function_combo, page.m_multimedia_combo,
                     dynamic_cast<DUI::MComboBox2*>(page.m_macro_combo), page.m_shortcut_combo,
                     page.m_dpi_function_combo, page.m_special_combo }) {
                shown.push_back(combo->GetCheck());
                shown.push_back(combo->GetCurSel());
            }
            return shown;
        };
        const std::vector<int> shown = panel();
        const std::optional<KeyRow> stored = Stored(kMiddleKey);
        ASSERT_TRUE(stored);
        const Entry held = OnMouse(kMiddleKey);
        // SelectData is used only to find the position of the left click in the combo. The
        // selection is then put back to -1, since the middle key holds a special function and the
        // mouse function box has to look untouched before the first case.
        ASSERT_TRUE(page.m_mouse_function_combo->SelectData(KeyPageId::LeftClickValue));
        const int leftClick = page.m_mouse_function_combo->GetCurSel();
        page.m_mouse_function_combo->SetCurSel(-1);
        NewCommands();
        NoticeWatcher notices;
        struct Case {
            std::string name;
            StoreRefusal refusal;
            DUI::MComboBox* combo;
            UINT id;
            int item;
        };
        std::vector<Case> cases;
        for (const StoreRefusal& refusal : StoreRefusals())
            cases.push_back({ std::string("the left click, refused by ") + refusal.name, refusal,
                page.m_mouse_function_combo, 70, leftClick });
        // The last of the refusals is the hold by another program, which also keeps the key's row
        // from being read. It is tried with a multimedia function as well, a choice that has
        // nothing to do with the left click.
        cases.push_back({ "a multimedia function, its key not read under a hold", StoreRefusals().back(),
            page.m_multimedia_combo, 72, 0 });
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            {
                const std::function<void()> end = c.refusal.start(m_database);
                Choose(c.combo, c.id, c.item);
                // Lifted before the tasks run and the panel is compared, so that what follows
                // looks at the state left behind and not at the hold itself.
                end();
            }
            ASSERT_TRUE(RunTasks());
            EXPECT_EQ(panel(), shown) << "the panel shows the key's function";
            const std::optional<KeyRow> now = Stored(kMiddleKey);
            ASSERT_TRUE(now);
            EXPECT_EQ(std::pair(now->macro_type, now->macro_value), std::pair(stored->macro_type, stored->macro_value));
            EXPECT_EQ(OnMouse(kMiddleKey), held);
            EXPECT_TRUE(NewCommands().empty()) << "nothing sent";
        }
        // The message has a place for a name at %1. Only the fixed words before it are compared,
        // so the check does not depend on what is filled in there.
        const CString notChanged = Text(1084).Left(Text(1084).Find(L"%1"));
        const CString reason = Text(1010);
        ASSERT_TRUE(PumpUntil([&] {
            const std::vector<CString> told = notices.Texts();
            // Notices of the earlier cases may have been collected too, so it is enough that one
            // of them starts with these words and gives the reason further on.
            return std::any_of(told.begin(), told.end(),
                [&](const CString& text) { return text.Find(notChanged) == 0 && text.Find(reason) > 0; });
        })) << "the refusal for the unread key is told as a change not made";
    }

    // Enter in a fire box whose key cannot be read is refused once: the panel's Save that the same Enter would make is
    // not made, so the key never becomes a fire key with numbers the box did not keep.
    TEST_F(KeyPageTest, AnEnterRefusedInAFireBoxSavesNothing)
    {
        OpenKeyPage();
        DeviceMainDlg& page = *m_frame;
        WaitForTheFront();
        SelectRow(kMiddleRow);
        // No row: the key does what the model gives it.
        const auto function = [this] {
            // Type and value are compared as a pair, with an empty result for a key without a row,
            // so a row that newly appears counts as a change as well.
            const std::optional<KeyRow> row = Stored(kMiddleKey);
            return row ? std::optional(std::pair(row->macro_type, row->macro_value)) : std::nullopt;
        };
        const auto before = function();
        ASSERT_TRUE(!before || before->first != 7) << "not a fire key yet";
        ASSERT_EQ(Notify(84), 1);
        NewCommands();
        NoticeWatcher notices;
        {
            // The refusal covers the typing and the Enter, and is lifted before the store is read
            // again to compare the function.
            const std::function<void()> end = StoreRefusals().back().start(m_database);
            TypeInto(page.m_fire_count_edit, L"3");
            PressKey(VK_RETURN);
            end();
        }
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(function(), before) << "the key kept its function";
        EXPECT_TRUE(NewCommands().empty()) << "nothing sent";
        ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); }));
        EXPECT_TRUE(PumpUntil([] { return true; }));
        EXPECT_EQ(notices.Texts().size(), 1u) << "one Enter, refused once";
    }

    // Every key change the mouse refuses is told, once each, and stays marked while the page and the store show it,
    // until the next connection sends it: a key's restore, a function chosen, the reset of every key.
    TEST_F(KeyPageTest, AKeyChangeTheMouseRefusesIsToldAndSentAtTheNextConnection)
    {
        OpenKeyPage();
        // Gives the right key a function the mouse accepts first. Otherwise the first case, the
        // restore, would have nothing to take back.
        SelectRow(kRightRow);
        Choose(m_frame->m_multimedia_combo, 72, 1);
        ASSERT_TRUE(RunTasks());
        // Only this command is refused, so the mouse goes on answering all others and the refusal
        // concerns the keys alone.
        constexpr std::uint8_t kKeysCommand = 0x09;
        NoticeWatcher notices;
        m_mouse->SetFaults({ .refusedCommand = kKeysCommand });
        struct Case {
            const char* name;
            std::function<void()> act;
            CString shown;
        };
        // The last case resets every key, which decides what the mouse must hold once it accepts
        // the command again: the factory table, with nothing left of the function chosen in the
        // case before.
        const Case cases[] = {
            { "the key's restore", [this] { WithAnswers({ kAnswerOk }, [this] { Notify(68); }); }, Text(107) },
            { "a function chosen", [this] { Choose(m_frame->m_multimedia_combo, 72, 2); },
                m_frame->m_multimedia_combo->GetItemText(2) },
            { "the reset of every key", [this] { WithAnswers({ kAnswerOk }, [this] { Notify(64); }); }, Text(107) },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const size_t told = notices.Texts().size();
            const Entry held = OnMouse(kRightKey);
            c.act();
            ASSERT_TRUE(RunTasks());
            ASSERT_TRUE(PumpUntil([&] { return notices.Texts().size() > told; }));
            // Runs the tasks once more after the notice has come, so that a second telling of the
            // same refusal would be counted by the check that follows.
            ASSERT_TRUE(RunTasks());
            ASSERT_EQ(notices.Texts().size(), told + 1) << "told once";
            const std::string text = platform::ToUtf8(notices.Texts().back().GetString());
            EXPECT_NE(text.find("did not take the change of its buttons"), std::string::npos) << text;
            // The page keeps showing the change although the mouse does not have it. That is right
            // only because the change stays marked as pending and is sent later.
            EXPECT_EQ(ListText(kRightRow), c.shown);
            EXPECT_EQ(OnMouse(kRightKey), held) << "the mouse keeps what it held";
            EXPECT_GT(databasetest::PendingChanges(m_database, static_cast<int>(TaskCode::WriteKeys)), 0);
        }
        m_mouse->SetFaults({});
        const size_t told = notices.Texts().size();
        // Reading the device again stands for the next connection: what is still pending is sent
        // then, without the user choosing anything anew.
        m_frame->QueueTask(TaskCode::ReadAgain);
        ASSERT_TRUE(RunTasks());
        ExpectFactoryTable();
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
        EXPECT_EQ(notices.Texts().size(), told) << "a send the mouse took is not told";
    }

    // A macro the mouse refuses is told once for each refusal, by its name and with what happens to it: it stays with
    // its key and reaches the mouse at the next connection, without being assigned again. A macro chosen for a key,
    // and a profile chosen whose key plays one; in both languages.
    TEST_F(KeyPageTest, AMacroTheMouseRefusesIsToldOnceByNameAndSentAtTheNextConnection)
    {
        OpenKeyPage();
        const int macro = m_database.AddMacro(CString(L"Sprint"));
        std::vector<MacroEventRow> events(2);
        for (int i = 0; i < 2; ++i) {
            events[i].macro_id = macro;
            events[i].type = i ? 3 : 2;
            events[i].value = 'A';
            events[i].record_index = i;
        }
        EXPECT_TRUE(m_database.AddMacroEvents(events));
        m_frame->m_macro_combo->AddItem(L"Sprint", macro, nullptr, 0);
        // Stored in profile 2, which is not the current one, so this macro is first sent when the
        // second case chooses that profile.
        Store(kMiddleKey, 4, macro, 0, L"Sprint", 2);
        constexpr std::uint8_t kMacroCommand = 0x08;
        NoticeWatcher notices;
        // Also watches the message boxes, to make sure that the refusal is told in a notice alone.
        NoticeWatcher boxes(CUIMessageBox::kWindowName);
        m_mouse->SetFaults({ .refusedCommand = kMacroCommand });
        struct Case {
            const char* name;
            int language;
            std::function<void()> act;
            TaskCode task;
        };
        const Case cases[] = {
            { "a macro chosen for a key", 1033,
                [this] {
                    SelectRow(kRightRow);
                    Choose(m_frame->m_macro_combo, 74, 0);
                },
                TaskCode::WriteKeys },
            { "a profile chosen whose key plays one", 2052,
                [this] { ::SendMessageW(m_frame->GetSafeHwnd(), DeviceMainDlg::WM_PROFILEACTION, SelectProfile, 2); },
                TaskCode::WriteProfile },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            CurrentLcid = c.language;
            // The whole list is kept, not just its length, so that the comparison below also
            // proves that the earlier notices are unchanged and that exactly one was added.
            const std::vector<CString> before = notices.Texts();
            c.act();
            ASSERT_TRUE(RunTasks());
            ASSERT_TRUE(PumpUntil([&] { return notices.Texts().size() > before.size(); }));
            ASSERT_TRUE(RunTasks());
            std::vector<CString> expected = before;
            // Built after the language was switched, so the expected words are those of the case's
            // language, while the macro's name is the same in both.
            expected.push_back(FillPlaces(Text(1036), L"Sprint", CString()));
            EXPECT_EQ(notices.Texts(), expected) << "told once, by the macro's name";
            EXPECT_TRUE(boxes.Texts().empty()) << "and in no other box";
            EXPECT_GT(databasetest::PendingChanges(m_database, static_cast<int>(c.task)), 0) << "it stays to be sent";
        }
        CurrentLcid = 1033;
        EXPECT_FALSE(m_mouse->GetMouse().Keys().Macro(kMiddleKey));
        m_mouse->SetFaults({});
        const size_t told = notices.Texts().size();
        m_frame->QueueTask(TaskCode::ReadAgain);
        ASSERT_TRUE(RunTasks());
        // Profile 2 is current by now, so it is the middle key that plays the macro. Neither the
        // key nor the macro was chosen again since the refusal.
        ASSERT_TRUE(m_mouse->GetMouse().Keys().Macro(kMiddleKey)) << "the next connection sends it";
        EXPECT_EQ(OnMouse(kMiddleKey)[0], 0x90);
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
        EXPECT_EQ(notices.Texts().size(), told);
    }

    // The numbers of a key that does not fire yet are corrected in the boxes but stored only by
    // Save. The last numbers left in the boxes, 255 and 0, are the ones then expected in the store
    // and on the mouse.
    TEST_F(KeyPageTest, FireKeyNumbersAreKeptInRangeAndTheFireKeyAndDisablingReachTheMouse)
    {
        OpenKeyPage();
        SelectRow(kRightRow);
        EXPECT_EQ(Notify(84), 1);
        ASSERT_TRUE(m_frame->m_fire_panel->IsVisible());
        EXPECT_EQ(m_frame->m_fire_interval_edit->GetTitle(), CString(L"5"));
        EXPECT_EQ(m_frame->m_fire_count_edit->GetTitle(), CString(L"1"));

        // Each box shows the number it stands for, and says when that is not the number typed; an emptied box
        // stands for the number it showed before.
        struct Clamp {
            UINT edit;
            const wchar_t* typed;
            const wchar_t* left;
            const wchar_t* told;
        };
        // The order matters: an emptied box goes back to the number left by the line before it,
        // 255 in both places. 007 becomes 7 without a notice, as it is the same number, while 300
        // and 4 are brought to the nearest end of the range and told.
        const Clamp clamps[] = {
            { 102, L"300", L"255", L"Interval (ms) is 5 to 255: 300 was kept as 255." },
            { 102, L"", L"255", nullptr },
            { 102, L"4", L"5", L"Interval (ms) is 5 to 255: 4 was kept as 5." },
            { 102, L"17", L"17", nullptr },
            { 99, L"300", L"255", L"Repeat count is 0 to 255: 300 was kept as 255." },
            { 99, L"", L"255", nullptr },
            { 99, L"007", L"7", nullptr },
            { 99, L"0", L"0", nullptr },
        };
        const auto typeAndLeave = [&](UINT id, const wchar_t* typed) {
            auto* edit
                = static_cast<DUI::MEdit*>(id == 102 ? m_frame->m_fire_interval_edit : m_frame->m_fire_count_edit);
            edit->SetControlFocus(1);
            edit->SetTitle(typed);
            // Code 29 is what the box sends when its text is finished with. The result is read
            // while the box still has the focus, so it shows what this notification did and not
            // what losing the focus adds.
            EXPECT_EQ(Notify(id, 29), 1);
            const CString left = edit->GetTitle();
            edit->SetControlFocus(0);
            return left;
        };
        std::vector<CString> told;
        {
            NoticeWatcher notices;
            for (const Clamp& clamp : clamps) {
                EXPECT_EQ(typeAndLeave(clamp.edit, clamp.typed), CString(clamp.left))
                    << clamp.edit << " " << clamp.typed;
                if (clamp.told)
                    told.push_back(clamp.told);
            }
            // The same number as in the first line, with the same message. It must be told again,
            // and it also leaves 255 in the interval box for the Save below.
            typeAndLeave(102, L"300");
            told.push_back(L"Interval (ms) is 5 to 255: 300 was kept as 255.");
            ASSERT_TRUE(PumpUntil([&] { return notices.Texts().size() >= told.size(); }));
            EXPECT_EQ(notices.Texts(), told);
        }
        EXPECT_EQ(Notify(103), 1);
        ASSERT_TRUE(Stored(kRightKey));
        EXPECT_EQ(Stored(kRightKey)->macro_type, 7);
        EXPECT_EQ(Stored(kRightKey)->macro_value, 255);
        EXPECT_EQ(Stored(kRightKey)->macro_value2, 0);
        EXPECT_EQ(Stored(kRightKey)->macro_desc, Text(182));
        EXPECT_TRUE(m_frame->m_fire_panel->IsVisible()) << "the panel stays open";

        SelectRow(kMiddleRow);
        EXPECT_EQ(Notify(86), 1);
        ASSERT_TRUE(Stored(kMiddleKey));
        EXPECT_EQ(Stored(kMiddleKey)->macro_type, 9);
        EXPECT_EQ(Stored(kMiddleKey)->macro_value, 1);
        EXPECT_EQ(ListText(kMiddleRow), Text(139));
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(OnMouse(kRightKey), (Entry { 0x30, 0xFF, 0x00 }));
        EXPECT_EQ(OnMouse(kMiddleKey), (Entry { 0x60, 0x00, 0x00 }));
    }

    // Sets the modifiers and the captured key by hand and saves, case by case, to check how they
    // become the stored usage, the sum of modifiers and the text. Typing with a real keyboard has
    // its own test.
    TEST_F(KeyPageTest, AKeyCombinationIsStoredWithItsModifiersAndText)
    {
        OpenKeyPage();
        SelectRow(kRightRow);
        struct Case {
            std::vector<size_t> modifiers; // 0 Ctrl, 1 Win, 2 Alt, 3 Shift
            int vk;
            const wchar_t* keyName;
            bool stored;
            const wchar_t* text;
            int usage;
            int bits;
        };
        // The buttons' order is not the order of the bits or of the text: buttons 3, 2, 1, 0 give
        // 2 + 4 + 8 + 1 = 15 and read Ctrl, Shift, Alt, Win. Buttons 0 and 2 without a key give 5
        // and usage 0. The first case has neither and must store nothing.
        const Case cases[] = {
            { {}, 0, L"", false, L"", 0, 0 },
            { { 0, 2 }, 0, L"", true, L"Ctrl + Alt", 0, 5 },
            { { 0, 3 }, 'A', L"A", true, L"Ctrl + Shift + A", 4, 3 },
            { { 3, 2, 1, 0 }, 'S', L"S", true, L"Ctrl + Shift + Alt + Win + S", 0x16, 15 },
            { { 0 }, 'A', L"A", true, L"Ctrl + A", 4, 1 },
            { { 1 }, 0, L"", true, L"Win", 0, 8 },
            { {}, 'B', L"B", true, L"B", 5, 0 },
        };
        for (const Case& test : cases) {
            SCOPED_TRACE(platform::ToUtf8(test.text));
            // A row without a function takes the stored one away. Each case thus starts with a key
            // that holds nothing, and the panel opens with all modifiers off instead of on the
            // last case's combination.
            KeyRow none;
            none.profile = 1;
            none.key_code = kRightKey;
            EXPECT_TRUE(m_database.StoreKey(none));
            EXPECT_EQ(Notify(82), 1);
            ASSERT_TRUE(m_frame->m_combo_panel->IsVisible());
            for (DUI::MButton3* modifier : m_frame->m_modifier_buttons)
                EXPECT_EQ(modifier->GetCheck(), 0);
            for (size_t modifier : test.modifiers)
                m_frame->m_modifier_buttons[modifier]->SetCheck(1);
            m_frame->m_capture_vk = test.vk;
            m_frame->m_capture_text = test.keyName;
            m_frame->m_capture_edit->SetTitle(test.keyName);
            EXPECT_EQ(Notify(95), 1);
            ASSERT_EQ(Stored(kRightKey).has_value(), test.stored);
            EXPECT_TRUE(m_frame->m_combo_panel->IsVisible()) << "the panel stays open";
            if (!test.stored)
                continue;
            EXPECT_EQ(Stored(kRightKey)->macro_type, 2);
            EXPECT_EQ(Stored(kRightKey)->macro_value, test.usage);
            EXPECT_EQ(Stored(kRightKey)->macro_value2, test.bits);
            EXPECT_EQ(Stored(kRightKey)->macro_desc, CString(test.text));
            EXPECT_EQ(ListText(kRightRow), CString(test.text));
        }
        ASSERT_TRUE(RunTasks());
        // The last case, B alone, is what the mouse gets: no modifiers and usage 5. The entry has
        // the modifiers before the usage, the reverse of the row's value and value2.
        EXPECT_EQ(OnMouse(kRightKey), (Entry { 0x70, 0x00, 0x05 }));
        EXPECT_EQ(Notify(88), 1);
        EXPECT_FALSE(m_frame->m_combo_panel->IsVisible());
    }

    // The combination panel opens waiting for its key, so that the first key pressed is taken.
    TEST_F(KeyPageTest, TheCombinationPanelOpensWaitingForTheKey)
    {
        OpenKeyPage();
        SelectRow(kRightRow);
        EXPECT_EQ(Notify(82), 1);
        ASSERT_TRUE(m_frame->m_combo_panel->IsVisible());
        auto* capture = static_cast<DUI::MEdit*>(m_frame->m_capture_edit);
        ASSERT_NE(capture->GetEditWindow(), nullptr);
        EXPECT_TRUE(IsWindowVisible(capture->GetEditWindow()->GetSafeHwnd()));
        // Being visible is not enough: without the focus the first key would go elsewhere and the
        // user would have to click into the box.
        EXPECT_EQ(GetFocus(), capture->GetEditWindow()->GetSafeHwnd());
        EXPECT_EQ(m_frame->m_capture_mode, DeviceMainDlg::kCaptureKeyCombination);
        // The translator exists just while keys are being captured, so the tests take it as the
        // sign that the box is waiting.
        EXPECT_NE(m_frame->m_key_translator, nullptr) << "the capture runs";
        EXPECT_EQ(Notify(88), 1);
        EXPECT_FALSE(m_frame->m_combo_panel->IsVisible());
        EXPECT_EQ(m_frame->m_key_translator, nullptr) << "closing the panel ends the capture";
        EXPECT_EQ(Notify(82), 1);
        EXPECT_NE(m_frame->m_key_translator, nullptr) << "opened again, the panel waits for the key again";
        EXPECT_TRUE(IsWindowVisible(capture->GetEditWindow()->GetSafeHwnd()));
    }

    // Keys typed into the combination box: the modifiers held as the key goes down count as their buttons pressed
    // (those the keyboard lit for an earlier key go off, one the user pressed stays), the box shows the whole
    // combination before Save, and Save stores it with the captured key's name, whatever else the box shows.
    TEST_F(KeyPageTest, ACombinationTypedWithHeldModifiersIsTheOneStored)
    {
        OpenKeyPage();
        SelectRow(kRightRow);
        ASSERT_TRUE(PumpUntil([this] { return GetForegroundWindow() == m_frame->GetSafeHwnd(); }));
        // One key press with the modifiers held around it: they go down in this order before the
        // key and come up in reverse after it.
        struct Stroke {
            std::vector<std::pair<UINT, bool>> held; // key, extended
            UINT key;
        };
        struct Case {
            const char* what;
            std::vector<size_t> pressed; // buttons: 0 Ctrl, 1 Win, 2 Alt, 3 Shift
            std::vector<Stroke> strokes;
            const wchar_t* shown;
            int usage;
            int bits;
        };
        // In the fourth case the first stroke lights Ctrl, and C without Ctrl puts it out again,
        // while Alt, pressed as a button, stays: Alt + C, 4. In the last, Ctrl is both pressed and
        // held, and letting go of the key must not undo the button, so D gives Ctrl + D. The right
        // Ctrl is an extended key and the right Shift is not, as on a real keyboard.
        const Case cases[] = {
            { "Ctrl held with A", {}, { { { { VK_LCONTROL, false } }, 'A' } }, L"Ctrl + A", 4, 1 },
            { "the right Shift and Ctrl held with B", {}, { { { { VK_RSHIFT, false }, { VK_RCONTROL, true } }, 'B' } },
                L"Ctrl + Shift + B", 5, 3 },
            { "Ctrl held with A, then Shift with F5", {},
                { { { { VK_LCONTROL, false } }, 'A' }, { { { VK_LSHIFT, false } }, kF5 } }, L"Shift + F5", 0x3E, 2 },
            { "Alt pressed, then Ctrl held with A and C alone", { 2 },
                { { { { VK_LCONTROL, false } }, 'A' }, { {}, 'C' } }, L"Alt + C", 6, 4 },
            { "Ctrl pressed and held with A", { 0 }, { { { { VK_LCONTROL, false } }, 'A' }, { {}, 'D' } }, L"Ctrl + D",
                7, 1 },
        };
        // Waits until the message queue is empty. Each key going down or up is thereby handled
        // before the next one, so the page sees the modifiers as they were at that moment.
        const auto settle = [] {
            PumpUntil([] {
                MSG message;
                return !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
            });
        };
        const auto transition = [&](UINT key, bool extended, bool down) {
            down ? Screen().KeyDown(key, extended) : Screen().KeyUp(key, extended);
            settle();
        };
        // The buttons in the order of their ids, and the bit each gives.
        const int buttonBits[] = { 1, 8, 4, 2 };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            // Closes the panel before opening it, so that every case starts a new capture, with no
            // modifier counted as pressed by the user in the case before.
            EXPECT_EQ(Notify(88), 1);
            EXPECT_EQ(Notify(82), 1);
            ASSERT_TRUE(m_frame->m_key_translator) << "the box waits for the key";
            for (size_t button : test.pressed) {
                m_frame->m_modifier_buttons[button]->SetCheck(1);
                // The buttons have the ids 91 to 94. The notification tells the page that the user
                // pressed this one, which is what sets it apart from a button lit by the keyboard.
                EXPECT_EQ(Notify(static_cast<UINT>(91 + button)), 1);
            }
            for (const Stroke& stroke : test.strokes) {
                for (auto [key, extended] : stroke.held)
                    transition(key, extended, true);
                transition(stroke.key, false, true);
                transition(stroke.key, false, false);
                for (auto held = stroke.held.rbegin(); held != stroke.held.rend(); ++held)
                    transition(held->first, held->second, false);
            }
            for (size_t button = 0; button < 4; ++button)
                EXPECT_EQ(m_frame->m_modifier_buttons[button]->GetCheck(), (test.bits & buttonBits[button]) ? 1 : 0)
                    << "button " << button;
            const std::optional<KeyRow> before = Stored(kRightKey);
            EXPECT_EQ(m_frame->m_capture_edit->GetTitle(), CString(test.shown)) << "the box shows it before Save";
            EXPECT_EQ(Stored(kRightKey).has_value(), before.has_value()) << "nothing stored before Save";
            EXPECT_EQ(Notify(95), 1);
            ASSERT_TRUE(Stored(kRightKey));
            EXPECT_EQ(Stored(kRightKey)->macro_type, 2);
            EXPECT_EQ(Stored(kRightKey)->macro_value, test.usage);
            EXPECT_EQ(Stored(kRightKey)->macro_value2, test.bits);
            EXPECT_EQ(Stored(kRightKey)->macro_desc, CString(test.shown));
        }
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(OnMouse(kRightKey), (Entry { 0x70, 0x01, 0x07 })) << "Ctrl + D";
    }

    // Stores different functions for one key in profiles 1 and 2, past the page, and checks that a
    // read of the device shows the first and the switch of profile the second. The text stored for
    // profile 2 is not the one expected; the shown text is made from the value 7.
    TEST_F(KeyPageTest, ADeviceReadAndAProfileSwitchShowTheStoredAssignmentsAgain)
    {
        OpenKeyPage();
        Store(kRightKey, 2, 4, 1, L"Ctrl + A");
        Store(kRightKey, 3, 7, 0, L"Volume down", 2);
        SelectRow(kMiddleRow);
        m_frame->QueueTask(TaskCode::ReadAgain);
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(ListText(kRightRow), CString(L"Ctrl + A"));
        EXPECT_EQ(CalloutText(kRightRow), CString(L"Ctrl + A"));
        // The row chosen is not the one that changed, so a refresh that jumps to the first key or
        // to the changed one would be noticed.
        EXPECT_EQ(m_frame->m_key_list->GetSelectItem(), kMiddleRow) << "a refresh keeps the chosen key";
        EXPECT_EQ(m_frame->m_key_callouts->GetSelectItem(), kMiddleRow);
        EXPECT_EQ(m_frame->m_current_key, kMiddleKey);

        ::SendMessageW(m_frame->GetSafeHwnd(), DeviceMainDlg::WM_PROFILEACTION, SelectProfile, 2);
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(ListText(kRightRow), Text(118));
        EXPECT_EQ(CalloutText(kRightRow), Text(118));
        EXPECT_EQ(ListText(0), Text(106));
        EXPECT_EQ(OnMouse(kRightKey), (Entry { 0x80, 0xEA, 0x00 }));
    }

    // A callout is clicked, the worker's refill after a read comes, and "Disable key" follows at once: the
    // chosen key is the one disabled, stored and sent, whichever way the two clicks and the refill interleave.
    TEST_F(KeyPageTest, ARefillBetweenTwoClicksLeavesTheNextChangeOnTheChosenKey)
    {
        OpenKeyPage();
        m_frame->m_key_callouts->SetSelectItem(kRightRow);
        ASSERT_EQ(Notify(105), 1);
        ASSERT_EQ(m_frame->m_current_key, kRightKey);
        m_frame->QueueTask(TaskCode::ReadAgain);
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(m_frame->m_key_list->GetSelectItem(), kRightRow);
        EXPECT_EQ(m_frame->m_key_callouts->GetSelectItem(), kRightRow);

        // A box would only show for the left click, the model's only one.
        const std::vector<CString> boxes = WithAnswers({ IDCANCEL }, [&] { Notify(86); });
        // Had the refill moved the page back to the first key, the disabling would have hit the
        // only left click and a box would have opened. The cancel given above closes it, and the
        // list of boxes shows that it happened.
        ASSERT_TRUE(RunTasks());
        EXPECT_TRUE(boxes.empty());
        const std::optional<KeyRow> right = Stored(kRightKey);
        ASSERT_TRUE(right);
        EXPECT_EQ(right->macro_type, 9);
        EXPECT_FALSE(Stored(kLeftKey)) << "the key shown before the click keeps its default";
        EXPECT_EQ(ListText(kRightRow), Text(139));
        EXPECT_EQ(OnMouse(kLeftKey), hidsim::MouseKeys().KeyEntry(kLeftKey));
        EXPECT_NE(OnMouse(kRightKey), hidsim::MouseKeys().KeyEntry(kRightKey));
    }

    // Checks from inside the notice that the change was stored before it opened, that it blocks
    // the frame and that it closes by itself, then that nothing opens with the option off.
    TEST_F(KeyPageTest, EachChangeIsConfirmedByOneSaveNoticeAtATime)
    {
        OpenKeyPage();
        m_frame->m_show_save_wait = 1;
        SelectRow(kMiddleRow);
        int notices = 0;
        for (int item : { 0, 1 }) {
            bool storedFirst = false;
            bool shown = false;
            // Looks from inside the notice's loop, then lets its two seconds pass.
            WhenShown look(SaveWaitDlg::kWindowName, [&](HWND notice) {
                ++notices;
                // The notice belongs to the frame, and the frame is disabled meanwhile: no second
                // change can be made while it is open, which keeps it to one at a time.
                shown
                    = GetWindow(notice, GW_OWNER) == m_frame->GetSafeHwnd() && !IsWindowEnabled(m_frame->GetSafeHwnd());
                // Items 0 and 1 of the multimedia combo are stored as 6 and 7. Looking here, while
                // Choose has not returned yet, is what proves the order.
                storedFirst = Stored(kMiddleKey) && Stored(kMiddleKey)->macro_value == (item ? 7 : 6);
                // The notice closes on the simulated clock. Unless the time is moved on here, its
                // loop would not end and Choose would not return.
                Screen().AdvanceClock(SaveWaitDlg::kOpenMs);
            });
            EXPECT_EQ(Choose(m_frame->m_multimedia_combo, 72, item), 1);
            EXPECT_EQ(notices, item + 1) << "one notice for each change";
            EXPECT_TRUE(shown);
            EXPECT_TRUE(storedFirst) << "stored and queued before the notice";
            // The dialog object is kept for the next notice; only its window is gone.
            ASSERT_NE(m_frame->m_save_wait_dlg, nullptr);
            EXPECT_EQ(m_frame->m_save_wait_dlg->GetSafeHwnd(), nullptr) << "closed by itself";
        }
        m_frame->m_show_save_wait = 0;
        {
            // Counts without expecting anything. Should a notice open after all, it is let go by
            // the clock and fails the count instead of holding the test.
            WhenShown count(SaveWaitDlg::kWindowName, [&](HWND) {
                ++notices;
                Screen().AdvanceClock(SaveWaitDlg::kOpenMs);
            });
            Choose(m_frame->m_multimedia_combo, 72, 2);
        }
        EXPECT_EQ(notices, 2) << "no notice while the option is off";
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(OnMouse(kMiddleKey), (Entry { 0x80, 0xE2, 0x00 }));
    }

    // Each editor opens on what its key holds when the key is left and chosen again, as the database and the mouse
    // hold it, and a Save that nobody changed writes the same again; a key that holds none opens on the defaults.
    TEST_F(KeyPageTest, EachEditorOpensOnWhatTheKeyHolds)
    {
        OpenKeyPage();
        DeviceMainDlg& page = *m_frame;
        // An editor with the ids that open, close and save it, what to enter, and what must then
        // be found in the row, on the mouse and in the editor itself. Both editors go through the
        // same steps below.
        struct Editor {
            const char* what;
            int row; // in the list, the key's own code
            UINT open;
            UINT close;
            UINT save;
            std::function<void()> set;
            int type;
            int value;
            int value2;
            Entry onMouse;
            std::function<std::vector<CString>()> shown;
            std::vector<CString> held;
            std::vector<CString> defaults;
        };
        // What the editor shows: the fire key's interval and count; the combination's box and its lit modifiers.
        const auto fireShown = [&page] {
            return std::vector<CString> { page.m_fire_interval_edit->GetTitle(), page.m_fire_count_edit->GetTitle() };
        };
        const auto comboShown = [&page] {
            CString lit;
            // One digit for each button in the order Ctrl, Win, Alt, Shift, so "1000" is Ctrl
            // alone and "0000" is none.
            for (DUI::MButton3* modifier : page.m_modifier_buttons)
                lit += modifier->GetCheck() ? L"1" : L"0";
            return std::vector<CString> { page.m_capture_edit->GetTitle(), lit };
        };
        const Editor editors[] = {
            { "fire key", kMiddleRow, 84, 104, 103,
                [&page] {
                    page.m_fire_count_edit->SetTitle(L"3");
                    page.m_fire_interval_edit->SetTitle(L"50");
                },
                7, 50, 3, Entry { 0x30, 50, 3 }, fireShown, { L"50", L"3" }, { L"5", L"1" } },
            { "key combination", kRightRow, 82, 88, 95,
                [&page] {
                    page.m_modifier_buttons[0]->SetCheck(1);
                    page.m_capture_vk = 'C';
                    page.m_capture_text = L"C";
                },
                2, 6, 1, Entry { 0x70, 0x01, 0x06 }, comboShown, { L"Ctrl + C", L"1000" }, { L"", L"0000" } },
        };
        for (const Editor& editor : editors) {
            SCOPED_TRACE(editor.what);
            SelectRow(editor.row);
            ASSERT_EQ(Notify(editor.open), 1);
            editor.set();
            ASSERT_EQ(Notify(editor.save), 1);
            ASSERT_TRUE(RunTasks());
            // Used after the first save and again after the unchanged one. An ASSERT in it leaves
            // just this lambda, so the loop goes on with the next step.
            const auto expectHeld = [&](const char* when) {
                SCOPED_TRACE(when);
                const std::optional<KeyRow> stored = Stored(editor.row);
                ASSERT_TRUE(stored);
                EXPECT_EQ(stored->macro_type, editor.type);
                EXPECT_EQ(stored->macro_value, editor.value);
                EXPECT_EQ(stored->macro_value2, editor.value2);
                EXPECT_EQ(OnMouse(editor.row), editor.onMouse);
            };
            expectHeld("saved");

            Notify(editor.close);
            // Another key is chosen in between, so the editor cannot simply still show what was
            // entered and has to be filled from the stored row.
            SelectRow(0);
            SelectRow(editor.row);
            ASSERT_EQ(Notify(editor.open), 1);
            EXPECT_EQ(editor.shown(), editor.held) << "opened again";
            const std::optional<KeyRow> before = Stored(editor.row);
            ASSERT_EQ(Notify(editor.save), 1);
            ASSERT_TRUE(RunTasks());
            expectHeld("saved unchanged");
            // The text is compared as well: a combination saved unchanged must find its key's name
            // again, though no key was captured this time.
            EXPECT_EQ(Stored(editor.row)->macro_desc, before->macro_desc);

            // The back key holds neither.
            SelectRow(kBackKey);
            ASSERT_EQ(Notify(editor.open), 1);
            EXPECT_EQ(editor.shown(), editor.defaults) << "a key that holds none";
            Notify(editor.close);
        }
    }

    // Enter in the fire-key panel saves what it shows, also a number still being typed (brought into its range), and
    // Escape closes it unsaved, also while a number is being typed; the panel closed, both keys do nothing.
    TEST_F(KeyPageTest, EnterSavesTheFireKeyPanelAndEscapeClosesIt)
    {
        OpenKeyPage();
        DeviceMainDlg& page = *m_frame;
        WaitForTheFront();

        SelectRow(kMiddleRow);
        ASSERT_EQ(Notify(84), 1);
        // The number is still in the open box when Enter comes, so that one key has to take the
        // number over and save the panel. The count was not touched and is stored as its default,
        // 1.
        TypeInto(page.m_fire_interval_edit, L"50");
        PressKey(VK_RETURN);
        ExpectFireKey(kMiddleKey, 50, 1);
        EXPECT_TRUE(page.m_fire_panel->IsVisible()) << "the panel stays open, as after Save";
        EXPECT_EQ(page.m_fire_interval_edit->GetTitle(), CString(L"50"));

        {
            NoticeWatcher notices;
            TypeInto(page.m_fire_count_edit, L"300");
            PressKey(VK_RETURN);
            EXPECT_EQ(page.m_fire_count_edit->GetTitle(), CString(L"255"));
            ExpectFireKey(kMiddleKey, 50, 255);
            ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); }));
            // The words are "stored as", where a key that does not fire yet gets "kept as": this
            // key fires already, so the number goes to the store at once.
            EXPECT_EQ(notices.Texts(), std::vector<CString> { L"Repeat count is 0 to 255: 300 was stored as 255." });
        }

        TypeInto(page.m_fire_count_edit, L"9");
        PressKey(VK_ESCAPE);
        EXPECT_FALSE(page.m_fire_panel->IsVisible()) << "Escape while typing closes the panel";
        // The 9 that was being typed is dropped; the store and the mouse still have 255.
        ExpectFireKey(kMiddleKey, 50, 255);

        // Opened again and nothing typed: the keys reach the window itself. A Save of the numbers the key holds
        // changes nothing and sends nothing; once the store holds others, it stores and sends the panel's.
        ASSERT_EQ(Notify(84), 1);
        NewCommands();
        PressKey(VK_RETURN);
        ASSERT_TRUE(RunTasks());
        EXPECT_TRUE(NewCommands().empty()) << "the key holds what the panel shows";
        // Changes the row behind the open panel, which goes on showing 50 and 255. Now Enter has a
        // difference to save, and the panel's numbers win over the stored 40 and 200.
        Store(kMiddleKey, 7, 40, 200, L"");
        PressKey(VK_RETURN);
        ExpectFireKey(kMiddleKey, 50, 255);
        EXPECT_FALSE(NewCommands().empty()) << "Enter saved and sent";
        PressKey(VK_ESCAPE);
        EXPECT_FALSE(page.m_fire_panel->IsVisible());

        // Takes away all rows of profile 1, so that a row found after the next Enter could only
        // come from a panel that saves though it is closed.
        EXPECT_TRUE(m_database.DeleteKeys(1));
        PressKey(VK_RETURN);
        ASSERT_TRUE(RunTasks());
        EXPECT_FALSE(Stored(kMiddleKey)) << "the panel closed, Enter saves nothing";
    }

    // A key that fires already takes a number typed into its panel however the box is left, as Enter takes it: Tab,
    // the panel's close button, another key chosen (a click beside the pages and another page: end to end). A key that does not fire becomes a fire key
    // only by Save: leaving a box or closing the panel keeps its function.
    TEST_F(KeyPageTest, AFireKeysNumberIsStoredAndSentHoweverItsBoxIsLeft)
    {
        OpenKeyPage();
        DeviceMainDlg& page = *m_frame;
        WaitForTheFront();
        SelectRow(kMiddleRow);
        ASSERT_EQ(Notify(84), 1);
        // Saves the defaults once, which makes this a fire key. From here a number typed is stored
        // without Save.
        ASSERT_EQ(Notify(103), 1);
        ExpectFireKey(kMiddleKey, 5, 1);

        struct Leave {
            const char* name;
            std::function<void()> leave;
            bool panelStays;
        };
        const Leave leaves[] = {
            { "Tab", [&] { PressKey(VK_TAB); }, true },
            { "the close button", [&] { ClickOn(*page.m_fire_close_button); }, false },
            { "another key chosen", [&] { SelectRow(kRightRow); }, false },
        };
        // Raised before each way of leaving, which gives 11, 12 and 13. As each number is new, one
        // left over from the way before cannot pass for the one just typed.
        int count = 10;
        for (const Leave& leave : leaves) {
            SCOPED_TRACE(leave.name);
            SelectRow(kMiddleRow);
            ASSERT_EQ(Notify(84), 1);
            ++count;
            TypeInto(page.m_fire_count_edit, std::to_wstring(count).c_str());
            leave.leave();
            // The box must be closed for good, not just read: otherwise its number could be taken
            // over a second time, for the key chosen next.
            EXPECT_FALSE(static_cast<DUI::MEdit*>(page.m_fire_count_edit)->IsEditFocused());
            ExpectFireKey(kMiddleKey, 5, count);
            EXPECT_EQ(page.m_fire_panel->IsVisible() != 0, leave.panelStays);
            if (leave.panelStays) {
                EXPECT_EQ(page.m_fire_count_edit->GetTitle(), CString(std::to_wstring(count).c_str()));
            }
            EXPECT_FALSE(Stored(kRightKey)) << "nothing lands on the key chosen next";
        }

        SelectRow(kMiddleRow);
        ASSERT_EQ(Notify(84), 1);
        {
            NoticeWatcher notices;
            TypeInto(page.m_fire_interval_edit, L"2");
            PressKey(VK_TAB);
            // An interval of 2 is below the range and becomes 5, the value already stored, and the
            // count is still the 13 of the last round. The notice comes all the same, since the
            // number typed was not the one stored.
            ExpectFireKey(kMiddleKey, 5, count);
            ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); }));
            EXPECT_EQ(notices.Texts(), std::vector<CString> { L"Interval (ms) is 5 to 255: 2 was stored as 5." });
        }

        SelectRow(kRightRow);
        // The right key was never given a row, so this is its entry before any number is typed for
        // it. It has to be the same afterwards, with nothing in the store.
        const Entry factory = OnMouse(kRightKey);
        for (const Leave& leave : { leaves[0], leaves[2] }) {
            SCOPED_TRACE(std::string("a key that does not fire, ") + leave.name);
            ASSERT_EQ(Notify(84), 1);
            TypeInto(page.m_fire_count_edit, L"40");
            leave.leave();
            ASSERT_TRUE(RunTasks());
            EXPECT_FALSE(Stored(kRightKey));
            EXPECT_EQ(OnMouse(kRightKey), factory);
        }
    }
}
}
