// The macro page as the program builds it: macros kept, recorded from the keyboard, edited and stored, and
// the assigned ones sent to the simulated mouse.
#include "app/storage/database/tests/StoreReads.h"
#include "app/window/tests/AnswerProbe.h"
#include "app/window/tests/HeldDatabase.h"
#include "app/window/tests/MainFrameFixture.h"
#include "app/window/tests/NoticeWatcher.h"
#include "app/window/tests/RefusedChange.h"

#include "app/device/protocol/KeyCodes.h"
#include "app/device/protocol/KeyFunctionType.h"
#include "app/device/protocol/MacroCommand.h"
#include "app/dialogs/RecordEditDlg.h"
#include "app/storage/profiles/MacroFileCheck.h"
#include "app/storage/settings/RegistryOptions.h"
#include "app/window/FrameControlIds.h"
#include "app/window/KeyPageControlIds.h"
#include "app/window/MacroDisplayName.h"
#include "app/window/MacroEventText.h"
#include "app/window/MacroPageIds.h"
#include "app/window/UnsentChangeText.h"
#include "platform/text/WideNumber.h"
#include "ui/controls/CEditWnd.h"
#include "ui/controls/CIconButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/MenuWnd.h"
#include "ui/core/ControlCodes.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/CRecordList.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MacroList.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"

#include "platform/shell/tests/FakePortal.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace windowtest {
namespace {

    using namespace MacroPageId;

    // Codes a control sends to the frame: kDone when a click or a choice is finished, kEditEnded
    // when typing ends. The tests hand them to OnMessage themselves, so a handler has run by the
    // time the call returns and its result can be checked at once.
    constexpr UINT kDone = DUI::NotifyActionDone;
    constexpr UINT kEditEnded = DUI::NotifyEditEnded;
    // Index of the macro page in the tab strip, as SetSelectItem takes it. ShowMacroTab chooses
    // the page through it.
    constexpr int kMacroTab = 3;
    // 0x74 is 116, the virtual key code of F5, so an event changed to this key reads "2 116" or "3
    // 116" in the lines the tests compare.
    constexpr int kF5 = 0x74;
    constexpr UINT kSettingsResetButton = 247;

    // The main window as the program builds it, with its notices kept instead of shown.
    class MacroPageDlg : public DeviceMainDlg {
    public:
        using DeviceMainDlg::DeviceMainDlg;
        // The notices the window would have shown, as text id and caption id, oldest first.
        // Nothing here empties the list, so a test that looks at one step clears it beforehand;
        // otherwise notices of earlier steps are compared as well.
        std::vector<std::pair<int, int>> messages;
        // Looks at the window as a notice shows.
        std::function<void()> whenTold;

        // The end of the process is recorded instead.
        void EndProcess(UINT exitCode) override { exitCodes.push_back(exitCode); }
        // Exit codes in the order they were asked for. An empty list means that the program has
        // not ended yet, which the tests of the session's end check before and after they pump
        // messages.
        std::vector<UINT> exitCodes;

    protected:
        // Takes the place of the message box. It returns at once, so an edit that is refused
        // carries on without an answer and the test can look at what it left behind.
        void ShowMacroMessage(int textId, int captionId) override
        {
            // The notice is kept before whenTold runs, so the callback already finds it in the
            // list. What the callback sees of the window is its state at the moment of telling,
            // which is how a test proves that something closed before the notice.
            messages.push_back({ textId, captionId });
            if (whenTold)
                whenTold();
        }
    };

    // Common ground of the page's tests. Controls are driven by sending their notifications to the
    // frame, or by mouse messages to its window. The outcome is then read from three places: the
    // event list (Shown), the database (Stored) and, in the fixtures built on this one, the
    // simulated mouse. Both lists use the same line format, so they compare directly.
    class MacroPageTest : public ProgramFrameTest<MacroPageDlg> {
    protected:
        // The window over a wired mouse, once it has read the mouse and opened the model's database.
        void OpenPage()
        {
            // The mouse is plugged in before the window opens, so that the window's first read,
            // awaited below, has a mouse to find.
            m_mouse = PlugWired();
            OpenFrame();
            // The recording takes its time from m_clock, which Key sets before each event.
            // Recorded delays therefore follow from the numbers in the test and not from how fast
            // the machine runs.
            m_frame->SetRecordClock([this] { return m_clock; });
            // The key page's macro choice, where the key page has not made it.
            if (!m_frame->m_macro_combo)
                m_frame->m_macro_combo = static_cast<DUI::MComboBox*>(
                    m_frame->CreateControl(L"MComboBox", KeyMacroCombo, CRect(0, 0, 1, 1), L"", 0, 1));
            // Two waits are needed: messages are pumped until the first read is reported done,
            // then the queued tasks are run. A test that touched the page in between could meet it
            // half filled.
            ASSERT_TRUE(PumpUntil([this] { return m_frame->m_first_read_done == 1; }));
            ASSERT_TRUE(RunTasks());
        }

        // Finds a control on the macro page by its id, as the type the test expects. A missing id
        // or another type fails with the id named. Controls that belong to the frame itself, such
        // as its reset button, are not found here and are taken from m_frame.
        template <class Control> Control& Get(UINT id)
        {
            auto* control = dynamic_cast<Control*>(m_frame->m_macro_page->GetControl(id));
            EXPECT_NE(control, nullptr) << id;
            return *control;
        }
        DUI::CRecordList& Records() { return Get<DUI::CRecordList>(RecordListId); }
        // The macro list is reached through the frame's own member, not through an id. Its item
        // data holds the macro's id, which the tests use to get from a row to the database.
        DUI::MacroList& List() { return *m_frame->m_macro_list; }
        DUI::MComboBox& Combo() { return *m_frame->m_macro_combo; }
        bool Checked(UINT id) { return Get<DUI::CRadioButton>(id).GetCheck() != 0; }
        CString EditText(UINT id) { return Get<DUI::MEdit>(id).GetEditText(); }
        bool Visible(UINT id) { return m_frame->m_macro_page->GetControl(id)->IsVisible() != 0; }
        bool Enabled(UINT id) { return m_frame->m_macro_page->GetControl(id)->IsEnabled() != 0; }
        // Delivers a control's notification straight to the frame, with no further parameters. A
        // row or a choice must therefore be selected before the call. The result is 1 where the
        // frame took the notification and 0 where there was nothing to do, such as deleting
        // without a macro.
        LRESULT Notify(UINT id, UINT code) { return m_frame->OnMessage(id, code, 0, 0); }
        // Changes the text without ending the edit, so nothing is clamped or stored yet. Tests use
        // it alone to leave a number half typed.
        void SetEdit(UINT id, const wchar_t* text) { Get<DUI::MEdit>(id).SetTitle(text); }
        // Types the text over the edit's and ends the typing.
        void Type(UINT edit, const wchar_t* text)
        {
            // The text must stand in the box before the end of typing is sent, because the handler
            // reads the box. After the call the box shows the number that was kept: 70000 typed as
            // a fixed delay comes back as 65535.
            SetEdit(edit, text);
            Notify(edit, kEditEnded);
        }
        void ChooseRadio(UINT radio)
        {
            // The radio is checked first, so that the handler finds the new choice when the
            // notification arrives and stores it with the macro.
            Get<DUI::CRadioButton>(radio).SetCheck(1);
            Notify(radio, kDone);
        }
        // Gives the key event the editor shows the key, as a press in its value field does.
        void CaptureEventKey(int vk, const wchar_t* name)
        {
            // Showing the field starts the capture of a key. The captured code and name are then
            // set by hand, as the keyboard would set them, and the end of the edit applies them.
            // The order matters: the capture must have started before it is filled.
            Notify(EventValueEdit, DUI::NotifyEditShown);
            m_frame->m_capture_vk = vk;
            m_frame->m_capture_text = name;
            Notify(EventValueEdit, kEditEnded);
        }
        // Gives the button event the editor shows the Forward button.
        void ChooseForwardButton()
        {
            // The combo's item data, not its position, names the button: 5 is Forward, which is
            // stored as the value 16. Searching by data keeps the helper right if the items are
            // put in another order.
            auto& buttons = Get<DUI::MComboBox>(EventButtonCombo);
            for (int item = 0; item < buttons.GetItemCount(); ++item) {
                if (buttons.GetItemData(item) == 5)
                    buttons.SetCurSel(item);
            }
            // The selection alone changes no event; the notification makes the frame apply it to
            // the event the editor shows.
            Notify(EventButtonCombo, kDone);
        }
        // Closes the program's menu that shows.
        void CloseMenu()
        {
            // The menu is found by its window class and title. The close is posted and the loop
            // pumps until the window is gone, so that the next menu a test looks for cannot be
            // mistaken for this one.
            PostMessageW(FindWindowW(L"MWindow", L"Menu Window"), WM_CLOSE, 0, 0);
            ASSERT_TRUE(PumpUntil([] { return FindWindowW(L"MWindow", L"Menu Window") == nullptr; }));
        }
        // The reset of every setting, its question answered.
        void ResetEverySetting()
        {
            // The watcher has to exist before the reset starts, because the question is put and
            // answered while OnMessage runs. The result of 1 says that the reset was taken.
            NoticeWatcher question(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
            EXPECT_EQ(m_frame->OnMessage(kSettingsResetButton, kDone, 0, 0), 1);
        }

        // The boxes show what a new macro starts with: recorded delays, a fixed delay of 50 ms left unused, and one
        // play.
        testing::AssertionResult ShowsANewMacrosBoxes()
        {
            // The values are read once, when the table is built, and each has a name. A failure
            // then says which box is wrong instead of giving a bare false.
            const std::pair<const char*, bool> boxes[] = {
                { "recorded delays chosen", Checked(RealDelayRadio) },
                { "a play count chosen", Checked(PlayCountRadio) },
                { "a count of 1", EditText(PlayCountEdit) == CString(L"1") },
                { "the count open to typing", Enabled(PlayCountEdit) },
                { "a fixed delay of 50 ms", EditText(FixedDelayEdit) == CString(L"50") },
                { "the fixed delay closed to typing", !Enabled(FixedDelayEdit) },
            };
            // Stops at the first box that differs, in the order of the table.
            for (const auto& [what, shown] : boxes) {
                if (!shown)
                    return testing::AssertionFailure() << "not " << what;
            }
            return testing::AssertionSuccess();
        }

        // Presses the button for a new macro and returns the macro's id. The new macro becomes the
        // selected row, which is why its id can be read from the selection; the macro stays shown
        // for the steps that follow.
        int NewMacro()
        {
            Notify(NewMacroButton, kDone);
            return static_cast<int>(List().GetItemData(List().GetCurSel()));
        }

        // Selects an event as a left click does. The selection is set by hand because Notify
        // carries no row, and the release is what opens the event editor. Setting the selection
        // alone leaves the editor as it was, which some tests rely on.
        void Choose(int record)
        {
            Records().SetCurSel(record);
            Notify(RecordListId, DUI::CRecordList::NotifyReleased);
        }

        // Shows another macro as a click on its row does. The row counts from 0 in the order of
        // the macro list; selecting it is not enough, since the notification loads its events and
        // boxes.
        void ShowMacroOfRow(int row)
        {
            List().SetCurSel(row);
            Notify(MacroListId, DUI::MacroList::NotifyRowReleased);
        }

        // The id of the macro whose row is selected. Call it with a row selected; the tests of an
        // empty list look at GetCurSel instead.
        int ShownMacro() { return static_cast<int>(List().GetItemData(List().GetCurSel())); }

        // A right click on the macro list at the point, and the item of the menu it opens taken with the arrow keys
        // and Enter: the first Down lights the first item.
        void PickFromMacroMenu(CPoint at, int item)
        {
            // The page is chosen and painted first, so that the point given falls on a list that
            // has been laid out.
            ShowMacroTab();
            HWND window = m_frame->GetSafeHwnd();
            // A pointer that moves, presses and releases at one point. The messages are sent, not
            // posted, so the menu is open when the last one returns and can be looked up straight
            // away.
            SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
            SendMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
            SendMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
            HWND menu = FindWindowW(L"MWindow", L"Menu Window");
            ASSERT_NE(menu, nullptr) << "the macro list's menu";
            // The item is counted from 1, as the first Down lights the first item: item 4 takes
            // four Downs before Enter. An item count that changes with the selection, as without a
            // macro, changes the number to pass.
            for (int step = 0; step < item; ++step)
                SendMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
            SendMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
            ASSERT_TRUE(PumpUntil([] { return FindWindowW(L"MWindow", L"Menu Window") == nullptr; }));
        }

        // A right click on the macro list's row, and Escape on the menu it opens.
        void RightClickMacro(int row)
        {
            // The row is selected before the notification, which carries none. The menu opened by
            // it is then closed with WM_CLOSE, so no item is taken and what remains is the effect
            // of the right click itself.
            List().SetCurSel(row);
            Notify(MacroListId, DUI::MacroList::NotifyRightReleased);
            CloseMenu();
        }

        // A click with the left or the right button on the drawn row of the record, the pointer then left below the
        // records, where it lights none.
        void ClickRecord(int record, bool right = false)
        {
            // GetShownRowRect gives the place of a drawn row, so the page is painted before the
            // rectangle is asked for.
            ShowMacroTab();
            const CPoint on = Records().GetShownRowRect(record).CenterPoint();
            const CRect list = Records().GetRect();
            // Five pixels above the list's lower edge, in the same column. It is below the records
            // as long as they do not fill the list, as with the short macros used here.
            const CPoint below(on.x, list.bottom - 5);
            HWND window = m_frame->GetSafeHwnd();
            SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(on.x, on.y));
            // Down and up are sent at the same point with the matching button flag, so the list
            // sees one whole click and makes the selection and its notification itself, unlike in
            // Choose.
            SendMessageW(window, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON,
                MAKELPARAM(on.x, on.y));
            SendMessageW(window, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MAKELPARAM(on.x, on.y));
            // A right click leaves a menu open. It is closed before the pointer moves away, so
            // that the move reaches the page and not the menu.
            if (right)
                CloseMenu();
            // A row under the pointer may be drawn lit as well. Moving the pointer off the rows
            // leaves the selection as the one reason for a lit row, which LitRecords depends on.
            SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(below.x, below.y));
        }

        // The event list's rows that the window draws lit, as "0 2": each lit row shows the skin's mark at its left
        // end, a few pixels wide at the page's scale.
        std::string LitRecords()
        {
            // Reads the lighting from the painted window rather than from the list's state, so a
            // row that is selected but drawn wrongly is noticed too.
            ShowMacroTab();
            std::string lit;
            for (int record = 0; record < Records().GetItemCount(); ++record) {
                const CRect row = Records().GetShownRowRect(record);
                // A record scrolled out of view would have no rectangle to read a pixel from, so
                // the helper is meant for macros whose events fit in the list.
                EXPECT_FALSE(row.IsRectEmpty()) << "record " << record << " is shown";
                // One pixel in from the row's left edge, at half its height, where the mark of a
                // lit row is drawn.
                const DWORD mark = Pixel(CPoint(row.left + 1, row.CenterPoint().y));
                // Bits 16 to 23 hold red and the low byte blue. The mark's colour, 0xFF8000 for
                // example, has much red and little blue and passes; white, 0xFFFFFF, fails on its
                // blue, and a dark row on its red.
                const bool orange = (mark >> 16 & 0xFF) > 0xC0 && (mark & 0xFF) < 0x60;
                if (orange)
                    lit += (lit.empty() ? "" : " ") + std::to_string(record);
            }
            return lit;
        }

        // Gives the recording one key event directly, without the keyboard. The clock is set
        // before the event is handed over, since the recording reads it to measure the pause: A
        // pressed at 200000 and released at 200120 gives a delay of 120 ms.
        void Key(int vk, const wchar_t* name, bool up, DWORD at)
        {
            m_clock = at;
            RawKeyEvent event;
            event.kind = RawKeyTranslator::kKeyboard;
            event.up = up ? 1 : 0;
            event.vk = vk;
            event.name = name;
            m_frame->RecordMacroEvent(event);
        }

        // The event list as "type value text" lines.
        std::vector<std::string> Shown()
        {
            // Read from the list's records and not from the screen, so it covers rows that are
            // scrolled out of view.
            std::vector<std::string> lines;
            for (const DUI::RecordItem& record : Records().GetRecordItems())
                lines.push_back(Line(record.type, record.value, record.text));
            return lines;
        }

        // The stored events of a macro in their order, as the same lines.
        std::vector<std::string> Stored(int macroId)
        {
            // The rows belong to the caller once listed and are freed below, after their texts
            // were copied into the lines.
            std::vector<MacroEventRow*> rows;
            EXPECT_TRUE(m_database.ListMacroEvents(macroId, rows).Found());
            std::vector<std::string> lines;
            for (size_t i = 0; i < rows.size(); ++i) {
                // Checks as a side effect that the stored indexes run 0, 1, 2 without gap or
                // repeat. A deletion or a move that forgot to number the events again would fail
                // here even if the order looked right.
                EXPECT_EQ(rows[i]->record_index, static_cast<int>(i));
                lines.push_back(Line(rows[i]->type, rows[i]->value, rows[i]->desc));
            }
            FreeRows(rows);
            return lines;
        }

        // Returns the stored settings. Only a failed read is an error; a macro that does not exist
        // gives an empty row, so tests recognise a deleted macro by its empty name or its id of 0.
        MacroRow StoredMacro(int macroId)
        {
            MacroRow macro;
            EXPECT_FALSE(m_database.GetMacro(macroId, macro).Failed());
            return macro;
        }

        // Writes a macro straight to the database, behind the page's back. The page shows it after
        // RefreshMacroPage, and the mouse knows nothing of it until a key is assigned and sent.
        int AddStoredMacro(const wchar_t* name, const std::vector<MacroEventRow>& events = {})
        {
            const int id = m_database.AddMacro(CString(name));
            EXPECT_TRUE(ReplaceStoredEvents(id, events));
            return id;
        }

        // Stores the events as the macro's, in their order.
        bool ReplaceStoredEvents(int macroId, std::vector<MacroEventRow> events)
        {
            // The index follows from the place in the vector, so Event can leave it out. The
            // events are passed by value for this, which keeps the tables of the tests unchanged.
            for (size_t i = 0; i < events.size(); ++i)
                events[i].record_index = static_cast<int>(i);
            return m_database.ReplaceMacroEvents(macroId, events);
        }

        // Gives the profile's button the macro, as the key page stores it.
        void Assign(int button, int macroId, int profile = 1)
        {
            // The key is written to the database alone. Neither the key page nor the mouse is
            // told; WriteKeys sends it where a test needs that. The name is copied into the key as
            // it stands now, which lets a rename be checked against it.
            KeyRow key;
            key.profile = profile;
            key.key_code = button;
            key.macro_type = kMacroFunction;
            key.macro_value = macroId;
            key.macro_desc = StoredMacro(macroId).name;
            EXPECT_TRUE(m_database.StoreKey(key));
        }

        // For a delay, the milliseconds go into value, while delay_time takes the stamp that
        // identifies the event. Two events given one stamp, such as 10 for A's press and release,
        // form a pair; a test of events stamped apart gives each a stamp of its own.
        static MacroEventRow Event(int type, int value, const wchar_t* desc, int stamp = 0)
        {
            MacroEventRow event;
            event.type = type;
            event.value = value;
            event.desc = desc;
            event.delay_time = stamp;
            return event;
        }

        // One format for shown and stored events: type 2 with value 65 and the text of A's press
        // gives "2 65 ↓  A" in UTF-8. Stamps are left out, so lists that differ only in them
        // compare equal.
        static std::string Line(int type, int value, const CString& text)
        {
            std::ostringstream line;
            line << type << ' ' << value << ' ' << platform::ToUtf8(text.GetString());
            return line.str();
        }

        // The pages of the wired model with the macro tab chosen, painted.
        void ShowMacroTab()
        {
            // While the tab strip is hidden, no model's pages are open; the wired model is then
            // selected first, which brings them up. When they are open already, the selection of
            // the device is left alone.
            if (!m_frame->m_tab_strip->IsVisible()) {
                m_frame->m_device_list->SetSelectDevice(kWiredModel);
                m_frame->OnDeviceSelected();
            }
            m_frame->m_tab_strip->SetSelectItem(kMacroTab);
            Paint();
        }

        // A left click by window messages on the middle of a control, through the window's own hit
        // testing. It needs a page that has been laid out, hence ShowMacroTab before it.
        void ClickOn(UINT id)
        {
            const CPoint centre = m_frame->m_macro_page->GetControl(id)->GetRect().CenterPoint();
            const LPARAM at = MAKELPARAM(centre.x, centre.y);
            HWND window = m_frame->GetSafeHwnd();
            SendMessageW(window, WM_MOUSEMOVE, 0, at);
            SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(window, WM_LBUTTONUP, 0, at);
        }

        // Whether the event editor is closed, or shows the selected record: its kind, and its key, button or delay.
        testing::AssertionResult EditorShowsTheSelection()
        {
            // A closed editor is right in itself, whatever is selected. The checks below apply to
            // an open one, which must have a selected record.
            if (!Visible(EditorPanel))
                return testing::AssertionSuccess() << "closed";
            const int selected = Records().GetCurSel();
            if (selected < 0)
                return testing::AssertionFailure() << "open with no record selected";
            // The record is copied, so the comparison does not depend on the list staying as it
            // is. The range check of at turns a stale selection into an exception.
            const DUI::RecordItem record = Records().GetRecordItems().at(static_cast<size_t>(selected));
            // The combo for the kind is read at item 0, where the editor puts the word for key,
            // button or delay. The word is in the current language, so a switch of language must
            // reach it for the comparison to hold.
            const CString kind = Get<DUI::MComboBox>(EventKindCombo).GetItemText(0);
            const CString value = Get<DUI::MEdit>(EventValueEdit).GetTitle();
            const long button = Get<DUI::MComboBox>(EventButtonCombo).GetCurData();
            // The value is read from whichever control is visible: the button's item data for a
            // button event, the text of the field for a key or a delay. A delay of 120 gives the
            // word for delays followed by "120".
            const std::string shown = platform::ToUtf8(kind.GetString()) + " "
                + (Visible(EventButtonCombo) ? std::to_string(button) : platform::ToUtf8(value.GetString()));
            std::string expected;
            switch (record.type) {
            case kDelayEvent:
                expected = platform::ToUtf8(Text(395).GetString()) + " " + std::to_string(record.value);
                break;
            case kKeyDownEvent:
            case kKeyUpEvent:
                // A key's name is what follows the arrow and two spaces: in "↓  A" the spaces are
                // found at 1, so the name starts at 3 and is "A".
                expected = platform::ToUtf8(Text(394).GetString()) + " "
                    + platform::ToUtf8(record.text.Mid(record.text.Find(L"  ") + 2).GetString());
                break;
            default: {
                // Pairs of stored button bit and combo item data. They do not run alike: the bit
                // 2, the right button, is item 3, and the bit 4 is item 2. The editor is compared
                // by item data, so the bit is translated here.
                const std::pair<int, long> items[] = { { 1, 1 }, { 2, 3 }, { 4, 2 }, { 16, 5 }, { 8, 6 } };
                const auto item = std::find_if(std::begin(items), std::end(items),
                    [&record](const auto& bitAndItem) { return bitAndItem.first == record.value; });
                // A value that is not in the table, such as two buttons at once, expects -1, which
                // is none of the data the table lists.
                expected = platform::ToUtf8(Text(393).GetString()) + " "
                    + std::to_string(item == std::end(items) ? -1 : item->second);
            }
            }
            if (shown == expected)
                return testing::AssertionSuccess() << "shows record " << selected;
            return testing::AssertionFailure()
                << "shows \"" << shown << "\" with record " << selected << " selected, \"" << expected << "\"";
        }

        // Edits the record the editor shows as a person would, by its kind: a delay of 300 ms, the key F5 or the
        // Forward button. The event list as the edit should leave it.
        std::vector<std::string> EditTheShownEvent()
        {
            // The expected list is worked out from a copy of the records taken before the edit, so
            // the result does not lean on what the page did.
            const int selected = Records().GetCurSel();
            const std::vector<DUI::RecordItem> before = Records().GetRecordItems();
            const DUI::RecordItem edited = before.at(static_cast<size_t>(selected));
            std::vector<std::string> expected;
            // Goes through the old records in order: the edited event and its partner get the new
            // value and text, the others keep theirs. An edit changes no count and no order, so
            // both lists have one line for each old record.
            for (size_t i = 0; i < before.size(); ++i) {
                const DUI::RecordItem& record = before[i];
                // Partners are recognised by their common stamp. That suits the macros this is
                // used with, where a press and its release are stamped alike; delays are kept out,
                // as they have no partner.
                const bool paired = record.timeStamp == edited.timeStamp && record.type != kDelayEvent;
                if (edited.type == kDelayEvent && static_cast<int>(i) == selected)
                    expected.push_back("1 300 300 ms");
                else if ((edited.type == kKeyDownEvent || edited.type == kKeyUpEvent) && paired)
                    expected.push_back(
                        Line(record.type, kF5, CString((record.type == kKeyUpEvent ? L"\u2191  F5" : L"\u2193  F5"))));
                else if ((edited.type == kButtonDownEvent || edited.type == kButtonUpEvent) && paired)
                    expected.push_back(Line(record.type, 16,
                        CString(record.type == kButtonUpEvent ? L"\u2191  Forward" : L"\u2193  Forward")));
                else
                    expected.push_back(Line(record.type, record.value, record.text));
            }
            // The edit itself comes after the expectation is complete, and takes the way that
            // belongs to the kind of event: typing, a captured key or a choice in the combo.
            if (edited.type == kDelayEvent) {
                Type(EventValueEdit, L"300");
            } else if (edited.type == kKeyDownEvent || edited.type == kKeyUpEvent) {
                CaptureEventKey(kF5, L"F5");
            } else {
                ChooseForwardButton();
            }
            // The caller compares this with both Shown and Stored, so one edit is checked on the
            // page and in the database.
            return expected;
        }

        // The simulated mouse. It is kept here so that a test can unplug it, plug the same one in
        // again and read the macros it was sent.
        std::shared_ptr<hidsim::WiredMouse> m_mouse;
        // The time the recording sees until Key sets another. Key overwrites it with the time
        // given, even a smaller one, so each recording may start its times afresh.
        DWORD m_clock = 100000;
    };

    // The arrow down in UTF-8, followed by the two spaces that part it from the name. Added to a
    // type and a value it gives a whole line: "2 65 " + kDown + "A" is a press of A.
    const std::string kDown = "\xE2\x86\x93  ";
    // The arrow up, which opens the text of a release, with the same two spaces.
    const std::string kUp = "\xE2\x86\x91  ";

    // The stored name is translated where it is shown and stays as it is in the database. The
    // words for the current language are passed in, so the test needs no language file.
    TEST(MacroDisplayNameTest, TheStoredWordsForCustomAndCopyShowInTheCurrentLanguage)
    {
        struct Case {
            const wchar_t* stored;
            const wchar_t* shown;
        };
        // The word for a custom macro is replaced at the start of the name, the word for a copy at
        // its end, in whichever listed language it was stored. "Custom 3 Copy" gives both. The
        // last rows show what stays: another case, the word at the wrong end, a longer word that
        // begins with "Copy", and an empty name.
        const Case cases[] = {
            { L"Custom 3", L"Eigen 3" },
            { L"自定义 3", L"Eigen 3" },
            { L"Benutzerdefiniert 7", L"Eigen 7" },
            { L"カスタムX", L"EigenX" },
            { L"Custom 3 Copy", L"Eigen 3  Kopie" },
            { L"Mine 复制", L"Mine  Kopie" },
            { L"custom 3", L"custom 3" },
            { L"My Custom", L"My Custom" },
            { L"Copyright", L"Copyright" },
            { L"", L"" },
        };
        for (const Case& c : cases)
            EXPECT_EQ(MacroDisplayName(c.stored, L"Eigen", L"Kopie"), CString(c.shown)) << c.stored;
    }

    TEST_F(MacroPageTest, AFreshPageShowsRealDelaysAndOnePlayWithTheEditorHidden)
    {
        OpenPage();
        EXPECT_TRUE(ShowsANewMacrosBoxes());
        // The whole event editor must be hidden, down to its captions and the move buttons, as no
        // event is selected yet.
        for (UINT id : { EditorPanel, EditorCaption, EventKindCombo, EventValueCaption, EventValueEdit,
                 EventButtonCombo, MoveUpButton, MoveDownButton })
            EXPECT_FALSE(Visible(id)) << id;
        EXPECT_EQ(List().GetItemCount(), 0);
        // The result of 0 tells a click without effect from one that was taken.
        EXPECT_EQ(Notify(DeleteButton, kDone), 0) << "nothing to delete";

        // From here the page is used with real mouse messages, which proves that the controls are
        // placed and reachable and that the notifications the other steps send by hand would
        // arrive.
        ShowMacroTab();
        ClickOn(NewMacroButton);
        ASSERT_EQ(List().GetItemCount(), 1) << "the page's clicks reach the window";
        EXPECT_EQ(Combo().GetItemCount(), 1);
        // The fixed delay was greyed with 50 in it before the macro existed; making the macro must
        // not turn that number into a used one.
        EXPECT_TRUE(ShowsANewMacrosBoxes()) << "the new macro shows the fixed delay choosing it gives, as before";
    }

    TEST_F(MacroPageTest, TheRefillShowsTheStoredMacrosInBothListsAndTheFirstOne)
    {
        OpenPage();
        // The stamp of 7 is chosen to be found again below, where the record must carry the stored
        // stamp and not a fresh one.
        const int first = AddStoredMacro(L"Custom 1", { Event(kKeyDownEvent, 'A', L"\u2193  A", 7) });
        const int second = AddStoredMacro(L"Custom 2 Copy");
        // The first macro differs from a new one in the delay type, the delay and the play type,
        // so boxes left at their starting values cannot pass for filled ones.
        MacroRow settings = StoredMacro(first);
        settings.delay_type = 2;
        settings.delay_time = 75;
        settings.play_type = 1;
        EXPECT_TRUE(m_database.UpdateMacro(first, settings));
        // The macros were written behind the page's back, so the refill is what brings them into
        // the list and into the key page's choice.
        m_frame->RefreshMacroPage();

        ASSERT_EQ(List().GetItemCount(), 2);
        ASSERT_EQ(Combo().GetItemCount(), 2);
        // The stored word "Custom" is shown as the current language's word, Text(351), with the
        // number after it unchanged.
        EXPECT_EQ(List().GetItemText(0), Text(351) + L" 1");
        // A copy word of the current language stays as it stands.
        EXPECT_EQ(List().GetItemText(1), Text(351) + L" 2 " + Text(31));
        // The key page's choice has to offer the same names in the same order, with the macro's id
        // as its data; a key is assigned by that id.
        EXPECT_EQ(Combo().GetItemText(1), List().GetItemText(1));
        EXPECT_EQ(Combo().GetItemData(1), second);
        EXPECT_EQ(List().GetCurSel(), 0);
        EXPECT_TRUE(Checked(FixedDelayRadio));
        EXPECT_EQ(EditText(FixedDelayEdit), CString(L"75"));
        EXPECT_TRUE(Enabled(FixedDelayEdit));
        EXPECT_TRUE(Checked(PlayType1Radio));
        EXPECT_FALSE(Enabled(PlayCountEdit));
        EXPECT_EQ(Shown(), (std::vector<std::string> { "2 65 " + kDown + "A" }));
        EXPECT_EQ(Records().GetRecrodTimeStamp(0), 7) << "the stored stamp identifies the record";

        // The second macro has the settings a new one starts with. Going to it must take back the
        // fixed delay and the play type of the first, and leave its events out.
        List().SetCurSel(1);
        Notify(MacroListId, DUI::MacroList::NotifyRowReleased);
        EXPECT_TRUE(Checked(RealDelayRadio));
        EXPECT_TRUE(Checked(PlayCountRadio));
        EXPECT_TRUE(Shown().empty());
    }

    TEST_F(MacroPageTest, TheRadiosAndEditsAreStoredWithinTheirRanges)
    {
        OpenPage();
        EXPECT_EQ(Notify(NewMacroButton, kDone), 1);
        // The id is taken from row 0, the only macro there is, and used below to read what each
        // change stored.
        const int macro = static_cast<int>(List().GetItemData(0));
        EXPECT_EQ(List().GetItemText(0), Text(351) + L" 1");
        EXPECT_EQ(StoredMacro(macro).name, Text(351) + L" 1");

        // Choosing the radio stores at once, with the delay the box already shows: type 2 and 50
        // ms, though no number was typed.
        ChooseRadio(FixedDelayRadio);
        EXPECT_TRUE(Enabled(FixedDelayEdit));
        EXPECT_EQ(StoredMacro(macro).delay_type, 2);
        EXPECT_EQ(StoredMacro(macro).delay_time, 50);
        // The key table carries a play count in one byte, whatever the mouse; a delay is what the mouse waits after an
        // event. A number kept as another than typed is told with the box's range.
        struct Clamp {
            UINT edit;
            const wchar_t* typed;
            int deviceType;
            const wchar_t* shown;
        };
        // Values on both sides of each range and inside it. A delay of 70000 ends at 65535 and
        // 20000 stays. A count of 300 ends at 255 for each of the device types tried, and 255
        // itself stays.
        const Clamp clamps[] = {
            { FixedDelayEdit, L"0", 0, L"1" },
            { FixedDelayEdit, L"70000", 0, L"65535" },
            { FixedDelayEdit, L"20000", 0, L"20000" },
            { FixedDelayEdit, L"250", 0, L"250" },
            { PlayCountEdit, L"0", 0, L"1" },
            { PlayCountEdit, L"300", 101, L"255" },
            { PlayCountEdit, L"256", 200, L"255" },
            { PlayCountEdit, L"300", 201, L"255" },
            { PlayCountEdit, L"999", 0, L"255" },
            { PlayCountEdit, L"255", 0, L"255" },
        };
        // The notices expected, gathered while the cases run, so that their order is checked along
        // with their text.
        std::vector<CString> told;
        {
            // The watcher covers the whole loop, so a notice for a number that was kept as typed
            // would show up as one too many.
            NoticeWatcher notices;
            for (const Clamp& clamp : clamps) {
                // The device type is changed by hand for each case, to show that the bound on the
                // play count does not hang on the mouse that is chosen.
                m_frame->m_current_device_type = clamp.deviceType;
                SetEdit(clamp.edit, clamp.typed);
                // The box and the database are both read after the edit ends. The box must show
                // the number that was stored, so the person sees what the macro will do.
                EXPECT_EQ(Notify(clamp.edit, kEditEnded), 1);
                EXPECT_EQ(EditText(clamp.edit), CString(clamp.shown)) << clamp.typed;
                const MacroRow stored = StoredMacro(macro);
                // The box decides which stored number is compared: the delay for one edit, the
                // play count for the other.
                EXPECT_EQ(clamp.edit == FixedDelayEdit ? stored.delay_time : stored.play_times, _wtoi(clamp.shown));
                // A notice is expected just where the kept number differs from the typed one. Of
                // the ten cases, seven are changed and told, and 20000, 250 and 255 pass in
                // silence.
                if (CString(clamp.typed) != clamp.shown) {
                    told.push_back(clamp.edit == FixedDelayEdit ? CString(L"Fixed delay is 1 to 65535 ms: ")
                                + clamp.typed + L" was stored as " + clamp.shown + L"."
                                                                : CString(L"Play count is 1 to 255: ") + clamp.typed
                                + L" was stored as " + clamp.shown + L".");
                }
            }
            // The notices arrive through the message loop, so it is pumped until as many came as
            // are expected. The comparison of the whole list then catches a wrong text or order.
            ASSERT_TRUE(PumpUntil([&] { return notices.Texts().size() >= told.size(); }));
            EXPECT_EQ(notices.Texts(), told);
        }
        // The edits' other notifications are taken as handled, and neither clamp nor store.
        const MacroRow before = StoredMacro(macro);
        for (UINT edit : { FixedDelayEdit, PlayCountEdit }) {
            // Zero lies below both ranges and would be raised to 1 by a clamp. That it stays in
            // the box shows that these codes leave the number alone while the person still types.
            for (UINT code : { kDone, UINT { DUI::NotifyEditTextChanged }, UINT { DUI::NotifyEditShown } }) {
                SetEdit(edit, L"0");
                EXPECT_EQ(Notify(edit, code), 1) << edit << " " << code;
                EXPECT_EQ(EditText(edit), CString(L"0"));
            }
        }
        // The stored numbers are compared with those from before the loop, so a store of the 0
        // would be noticed even though the box is not clamped.
        EXPECT_EQ(StoredMacro(macro).delay_time, before.delay_time);
        EXPECT_EQ(StoredMacro(macro).play_times, before.play_times);
        // A count still being typed when another setting is saved is stored in the byte as well.
        SetEdit(PlayCountEdit, L"300");
        // A change of another setting saves the macro's settings together, with the 300 in the
        // count's box read along. The byte's limit applies on this way too, so 255 is stored.
        ChooseRadio(FixedDelayRadio);
        EXPECT_EQ(StoredMacro(macro).play_times, 255);

        // A play type other than the count greys the count's box and stores 1 for it, in place of
        // the 255 that stood there.
        ChooseRadio(PlayType2Radio);
        EXPECT_FALSE(Enabled(PlayCountEdit));
        EXPECT_EQ(StoredMacro(macro).play_type, 2);
        EXPECT_EQ(StoredMacro(macro).play_times, 1);
        // Without delays the stored delay is 0, not the last fixed one, and its box is greyed.
        ChooseRadio(NoDelayRadio);
        EXPECT_FALSE(Enabled(FixedDelayEdit));
        EXPECT_EQ(StoredMacro(macro).delay_type, 0);
        EXPECT_EQ(StoredMacro(macro).delay_time, 0);
    }

    // A pause longer than the mouse waits after an event is cut to that, which is told as the recording stops.
    TEST_F(MacroPageTest, RealDelaysAreMeasuredBetweenKeysAndCutToWhatTheMouseWaits)
    {
        OpenPage();
        const int macro = NewMacro();
        // The same button starts and stops a recording. Its title changes with the state:
        // Text(359) while it records and Text(358) otherwise.
        ASSERT_EQ(Notify(RecordButton, kDone), 1);
        ASSERT_TRUE(m_frame->m_recording);
        EXPECT_EQ(Get<DUI::CIconButton>(RecordButton).GetTitle(), Text(359));
        // Whatever could change the macro or the choice of it is locked while events are recorded
        // into it; the ids are samples from the lists, the buttons and the boxes.
        for (UINT id : { MacroListId, NewMacroButton, RecordListId, InsertButton, RealDelayRadio, PlayCountEdit })
            EXPECT_FALSE(Enabled(id)) << id;
        // The tabs and the profile button are locked for the same reason: they would lead away
        // from the macro in the middle of a recording.
        EXPECT_FALSE(m_frame->m_tab_strip->IsEnabled());
        EXPECT_FALSE(m_frame->m_profile_button->IsEnabled());
        EXPECT_FALSE(m_frame->GetControl(FrameControlId::ResetButton)->IsEnabled())
            << "the reset of every setting would take away the macro recorded into";
        // The button that stops the recording must stay usable, or the lock above could not be
        // left.
        EXPECT_TRUE(Enabled(RecordButton));

        // The pauses are 200120 - 200000 = 120 ms, 200420 - 200120 = 300 ms and 270420 - 200420 =
        // 70000 ms. The last is longer than 65535 and is cut to it.
        Key('A', L"A", false, 200000);
        Key('A', L"A", true, 200120);
        Key('B', L"B", false, 200420);
        Key('B', L"B", true, 270420);
        const std::vector<std::string> recorded { "2 65 " + kDown + "A", "1 120 120 ms", "3 65 " + kUp + "A",
            "1 300 300 ms", "2 66 " + kDown + "B", "1 65535 65535 ms", "3 66 " + kUp + "B" };
        EXPECT_EQ(Shown(), recorded);
        // While it records, the events live in the list alone. A reader who needs the stored macro
        // has to wait for the stop.
        EXPECT_TRUE(Stored(macro).empty()) << "stored when the recording stops";

        {
            // The notice about the cut pause comes with the stop, not while keys are still
            // pressed, so the watcher is set up just before.
            NoticeWatcher notices;
            ASSERT_EQ(Notify(RecordButton, kDone), 1);
            ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); }));
            // Events are counted from 1 in the notice: the cut delay is at index 5 of the list and
            // is called event 6. The real length is named beside the one that was kept.
            EXPECT_EQ(notices.Texts(),
                std::vector<CString> { L"Event 6: a pause of 70000 ms was recorded as 65535 ms, the longest the mouse "
                                       L"waits after an event." });
        }
        EXPECT_FALSE(m_frame->m_recording);
        EXPECT_EQ(Stored(macro), recorded);
        EXPECT_EQ(Get<DUI::CIconButton>(RecordButton).GetTitle(), Text(358));
        EXPECT_TRUE(Enabled(MacroListId));
        EXPECT_TRUE(m_frame->m_tab_strip->IsEnabled());
        EXPECT_TRUE(m_frame->GetControl(FrameControlId::ResetButton)->IsEnabled());
        // Unlocking gives each control the state its radio calls for, and not simply enabled: with
        // recorded delays chosen, the fixed delay stays greyed.
        EXPECT_FALSE(Enabled(FixedDelayEdit)) << "beside an unchosen radio";
        EXPECT_TRUE(Enabled(PlayCountEdit));
        Key('C', L"C", false, 300000);
        EXPECT_EQ(Shown(), recorded) << "no key is taken after the stop";
        // The cut pause is told through the notice window and not through ShowMacroMessage, so the
        // kept messages stay empty.
        EXPECT_TRUE(m_frame->messages.empty());
    }

    TEST_F(MacroPageTest, FixedAndNoDelayRecordingsAppendToTheMacrosEvents)
    {
        OpenPage();
        const int macro = NewMacro();
        ChooseRadio(FixedDelayRadio);
        // The box is emptied without ending the edit, as when a person clears it and goes straight
        // to the record button.
        SetEdit(FixedDelayEdit, L"");
        Notify(RecordButton, kDone);
        EXPECT_EQ(EditText(FixedDelayEdit), CString(L"50")) << "an empty edit records 50 ms";
        // The times are 89999 ms apart, yet the recorded delay is the fixed 50 ms: with a fixed
        // delay the clock plays no part.
        Key('A', L"A", false, 1);
        Key('A', L"A", true, 90000);
        Notify(RecordButton, kDone);
        // No delay before the macro's first key, which the mouse would not wait.
        const std::vector<std::string> fixed { "2 65 " + kDown + "A", "1 50 50 ms", "3 65 " + kUp + "A" };
        EXPECT_EQ(Stored(macro), fixed);

        // The second recording starts on a macro that already has events. Its own are added after
        // them, and with no delays chosen nothing is put in between either.
        ChooseRadio(NoDelayRadio);
        Notify(RecordButton, kDone);
        // The key is given the name "LShift", but the list reads "Shift". The text follows from
        // the key code 160, not from the name that came with the event.
        Key(VK_LSHIFT, L"LShift", false, 5);
        Key(VK_LSHIFT, L"LShift", true, 9000);
        Notify(RecordButton, kDone);
        std::vector<std::string> appended = fixed;
        appended.push_back("2 160 " + kDown + "Shift");
        appended.push_back("3 160 " + kUp + "Shift");
        EXPECT_EQ(Stored(macro), appended);
    }

    // A recording stops on a whole press and release, where the next press and its release would not fit: the
    // recording's own limit of key events, or the event list's limit of records; a macro already there is not
    // recorded into. The notice names the limit reached.
    TEST_F(MacroPageTest, ARecordingStopsOnAWholePressAndReleaseAndSaysWhichLimit)
    {
        OpenPage();
        // No macro exists yet, so the click is answered with a notice and no recording starts.
        // This comes before the table, whose cases have a macro.
        Notify(RecordButton, kDone);
        EXPECT_EQ(m_frame->messages, (std::vector<std::pair<int, int>> { { 387, 358 } })) << "no macro chosen";
        EXPECT_FALSE(m_frame->m_recording);
        // Keeps the test meaningful: were the recording's limit raised to the mouse's, the cases
        // below would stop at another limit than the one they name.
        static_assert(DeviceMainDlg::kRecordLimit < kMaxMacroEntries, "the recording's limit is the one reached");

        // One key event as typed, down or up. The loop below gives each a time 10 ms after the
        // last.
        struct Typed {
            int vk;
            bool up;
        };
        // A case builds a macro of so many taps, two events each, and so many delays, then types
        // the keys. This lets a case start just below either limit without writing out the events.
        struct Case {
            const char* name;
            int taps;
            int delays;
            UINT delayRadio;
            std::vector<Typed> keys;
            // The events recorded, the release the stop added among them.
            std::vector<std::string> recorded;
            // The text id of the notice expected, which tells the recording's limit from that of
            // the list.
            int limit;
        };
        // 13 taps are 26 events; A and B bring them to 30, and C is refused. With 14 taps, 28
        // events, A's press fits with its release in reserve, but B would need two more. For the
        // list, 2 events and MostMacroEvents - 4 delays leave room for two records: one tap
        // without a delay, or nothing once a delay would take one of them.
        const Case cases[] = {
            { "the thirtieth event a release", 13, 0, NoDelayRadio,
                { { 'A', false }, { 'A', true }, { 'B', false }, { 'B', true }, { 'C', false } },
                { "2 65 " + kDown + "A", "3 65 " + kUp + "A", "2 66 " + kDown + "B", "3 66 " + kUp + "B" },
                RecordingLimitText },
            { "a press that leaves no room for the release of the key held", 14, 0, NoDelayRadio,
                { { 'A', false }, { 'B', false }, { 'B', true } }, { "2 65 " + kDown + "A", "3 65 " + kUp + "A" },
                RecordingLimitText },
            { "a macro at the recording's limit", 15, 0, NoDelayRadio, { { 'A', false } }, {}, RecordingLimitText },
            { "a macro past it by insertions", 20, 0, NoDelayRadio, { { 'A', false } }, {}, RecordingLimitText },
            { "the list's last two records", 1, MostMacroEvents - 4, NoDelayRadio,
                { { 'A', false }, { 'A', true }, { 'B', false } }, { "2 65 " + kDown + "A", "3 65 " + kUp + "A" },
                ListLimitText },
            { "a delay that leaves no room for the release", 1, MostMacroEvents - 4, FixedDelayRadio,
                { { 'A', false } }, {}, ListLimitText },
            { "a list with one record free", 1, MostMacroEvents - 3, NoDelayRadio, { { 'A', false } }, {},
                ListLimitText },
        };
        // One macro serves the whole table; its events are replaced for each case, so nothing
        // carries over from the case before.
        const int macro = AddStoredMacro(L"Long");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<MacroEventRow> events;
            for (int i = 0; i < c.taps; ++i) {
                // Press and release of a tap get different stamps, 2i and 2i + 1, as a recording
                // gives them. The stop must therefore match them by key and order, not by stamp.
                events.push_back(Event(kKeyDownEvent, 'Z', L"\u2193  Z", 2 * i));
                events.push_back(Event(kKeyUpEvent, 'Z', L"\u2191  Z", 2 * i + 1));
            }
            for (int i = 0; i < c.delays; ++i)
                events.push_back(Event(kDelayEvent, 1, L"1 ms", 100 + i));
            ASSERT_TRUE(ReplaceStoredEvents(macro, events));
            m_frame->RefreshMacroPage();
            const std::vector<std::string> before = Shown();
            // The radio is chosen after the refill, which sets the radios to the macro's stored
            // choice.
            ChooseRadio(c.delayRadio);
            // Cleared here, so that the comparison below sees one notice: the stop is told once,
            // even when more keys follow it.
            m_frame->messages.clear();
            Notify(RecordButton, kDone);
            DWORD at = 1000;
            // The recording may stop in the middle of this loop. The remaining keys are still
            // typed, and must then leave no trace.
            for (const Typed& key : c.keys)
                Key(key.vk, key.vk == 'A' ? L"A" : L"B", key.up, at += 10);
            EXPECT_FALSE(m_frame->m_recording);
            EXPECT_EQ(m_frame->messages, (std::vector<std::pair<int, int>> { { c.limit, EventsCaptionText } }));
            std::vector<std::string> expected = before;
            if (c.delayRadio == FixedDelayRadio && !c.recorded.empty())
                expected.push_back("1 50 50 ms");
            expected.insert(expected.end(), c.recorded.begin(), c.recorded.end());
            EXPECT_EQ(Shown(), expected);
            // The store must match the list, including the release that the stop itself added: the
            // recording saves as it stops, without a second click on the button.
            EXPECT_EQ(Stored(macro), expected);
            EXPECT_LE(Records().GetItemCount(), MostMacroEvents);
            // The real release of a key that was held at the stop comes late. It was already
            // recorded by the stop and must not be added twice.
            Key('A', L"A", true, at + 10);
            EXPECT_EQ(Shown(), expected) << "nothing after the stop";
        }
    }

    // A release whose press the recording did not take (a key held as it started, a side never pressed) is left
    // out; each key keeps the side it was pressed on.
    TEST_F(MacroPageTest, OnlyWhatWasPressedDuringTheRecordingIsRecorded)
    {
        OpenPage();
        const int macro = NewMacro();
        ChooseRadio(NoDelayRadio);
        Notify(RecordButton, kDone);
        ASSERT_TRUE(m_frame->m_recording);
        // B goes up without having gone down in this recording, as if it had been held when the
        // recording started. There is no press to pair it with, so it is dropped.
        Key('B', L"B", true, 1000);
        Key(VK_LSHIFT, L"Shift", false, 1010);
        // A is tapped while Shift is held, so the recording has to keep two keys apart and release
        // the right one.
        Key('A', L"A", false, 1020);
        Key('A', L"A", true, 1030);
        // The right Shift goes up, but the left one was pressed. The two are different keys to the
        // recording, so this release has no press and the left Shift stays down.
        Key(VK_RSHIFT, L"RShift", true, 1040);
        Key(VK_LSHIFT, L"Shift", true, 1050);
        // The second release of the same Shift is dropped as well, since the first one already let
        // it go.
        Key(VK_LSHIFT, L"Shift", true, 1060);
        Notify(RecordButton, kDone);
        const std::vector<std::string> recorded { "2 160 " + kDown + "Shift", "2 65 " + kDown + "A",
            "3 65 " + kUp + "A", "3 160 " + kUp + "Shift" };
        EXPECT_EQ(Stored(macro), recorded);
        EXPECT_EQ(Shown(), recorded);
    }

    // A key held as one recording stops is released there, and its release during the next recording, which started
    // knowing of no key pressed, is no lone release.
    TEST_F(MacroPageTest, AKeyHeldAsARecordingStopsIsReleasedThereAndNotAgain)
    {
        OpenPage();
        const int macro = NewMacro();
        ChooseRadio(NoDelayRadio);
        Notify(RecordButton, kDone);
        // A is pressed and still down when the next line stops the recording.
        Key('A', L"A", false, 1000);
        // The stop adds A's release to the macro, so that the mouse would not leave the key
        // pressed.
        Notify(RecordButton, kDone);
        ASSERT_FALSE(m_frame->m_recording);
        Notify(RecordButton, kDone);
        ASSERT_TRUE(m_frame->m_recording);
        // This is the release of the finger, in the second recording. That recording has seen no
        // press of A and leaves it out; B, pressed and released within it, is taken in full.
        Key('A', L"A", true, 1010);
        Key('B', L"B", false, 1020);
        Key('B', L"B", true, 1030);
        Notify(RecordButton, kDone);
        const std::vector<std::string> recorded { "2 65 " + kDown + "A", "3 65 " + kUp + "A", "2 66 " + kDown + "B",
            "3 66 " + kUp + "B" };
        EXPECT_EQ(Stored(macro), recorded);
        EXPECT_EQ(Shown(), recorded);
    }

    // Keys reach the recording through the keyboard's raw input, only while the window is in front.
    TEST_F(MacroPageTest, KeysTypedWhileRecordingReachTheEventList)
    {
        // The display has to be in place before the window opens, so that the window is made on
        // it. The plain pointer is taken before the ownership moves away, to drive the keyboard
        // later.
        auto display = std::make_unique<platform::HeadlessDisplay>();
        platform::HeadlessDisplay* screen = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
        OpenPage();
        // Keys go to the window in front. Without this wait the first press could come before the
        // window is there and be lost.
        ASSERT_TRUE(PumpUntil([this] { return GetForegroundWindow() == m_frame->GetSafeHwnd(); }));
        const int macro = NewMacro();
        ChooseRadio(NoDelayRadio);
        Notify(RecordButton, kDone);
        // Pumps until no message is left in the queue, so that one key is fully handled before the
        // next is sent.
        const auto settle = [] {
            PumpUntil([] {
                MSG message;
                return !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
            });
        };
        // A and the right Ctrl, whose extra flag tells it from the left one. The flag must be the
        // same for press and release, or the two would not be one key.
        for (UINT key : { UINT('A'), UINT(VK_RCONTROL) }) {
            screen->KeyDown(key, key == VK_RCONTROL);
            settle();
            screen->KeyUp(key, key == VK_RCONTROL);
            settle();
        }
        // With another program in front, B is typed into that one. The recording is still running
        // and must not pick it up.
        screen->ActivateOtherApplication();
        screen->KeyDown('B', false);
        settle();
        Notify(RecordButton, kDone);
        // 163 is the right Ctrl's own code; a recording that had lost the side would show another
        // one.
        EXPECT_EQ(Stored(macro),
            (std::vector<std::string> {
                "2 65 " + kDown + "A", "3 65 " + kUp + "A", "2 163 " + kDown + "RCtrl", "3 163 " + kUp + "RCtrl" }));
        EXPECT_FALSE(m_frame->m_key_translator) << "the keyboard is left alone after the stop";
    }

    // A recording keeps the pause between two keys as they came, however late the window handles them: a busy
    // machine that handles the press and the release together still records the pause the person made.
    TEST_F(MacroPageTest, ARecordingTakesThePauseBetweenKeysAsTheyCameNotAsTheyAreHandled)
    {
        auto display = std::make_unique<platform::HeadlessDisplay>();
        platform::HeadlessDisplay* screen = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
        OpenPage();
        // Takes the test's clock away, so that the recording uses the time the key events
        // themselves carry.
        m_frame->SetRecordClock(nullptr);
        ASSERT_TRUE(PumpUntil([this] { return GetForegroundWindow() == m_frame->GetSafeHwnd(); }));
        const int macro = NewMacro();
        ChooseRadio(RealDelayRadio);
        Notify(RecordButton, kDone);
        screen->KeyDown('A', false);
        // The display's clock moves on between press and release while no message is handled. Both
        // events are waiting when the loop below runs.
        ASSERT_TRUE(screen->AdvanceClock(120));
        screen->KeyUp('A', false);
        // Handles the press and the release one right after the other. Had the recording measured
        // at this point, the pause would be close to nothing instead of 120 ms.
        PumpUntil([] {
            MSG message;
            return !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        });
        Notify(RecordButton, kDone);
        EXPECT_EQ(
            Stored(macro), (std::vector<std::string> { "2 65 " + kDown + "A", "1 120 120 ms", "3 65 " + kUp + "A" }));
    }

    // The mouse goes while it records: the other model's database opens, after the events were stored in
    // their own.
    TEST_F(MacroPageTest, AnUnplugDuringARecordingStoresItWithItsModel)
    {
        // The receiver gives the window a second model to fall back on when the wired mouse goes.
        auto receiver = PlugReceiver();
        OpenPage();
        // Selects a model as the device list does and runs the tasks that open its database. From
        // then on m_database reads that model's data.
        const auto choose = [this](int model) {
            m_frame->m_device_list->SetSelectDevice(model);
            m_frame->OnDeviceSelected();
            return RunTasks();
        };
        ASSERT_TRUE(choose(kWiredModel));
        const int macro = NewMacro();
        Notify(RecordButton, kDone);
        // A is left pressed, so the unplug meets a recording with a key held and has to release it
        // before storing.
        Key('A', L"A", false, 1);

        // The events must be written before the other model's database opens, since the store goes
        // to whichever database is open.
        hidsim::Bus::Instance().Unplug(*m_mouse);
        ASSERT_TRUE(PumpUntil([this] { return !m_frame->m_recording; }));
        ASSERT_TRUE(RunTasks());
        ASSERT_EQ(m_frame->m_current_device_type, kWirelessModel);
        // The open database is now the wireless model's. The same macro id is looked up there, so
        // events stored too late would be found under it.
        EXPECT_TRUE(Stored(macro).empty()) << "nothing went to the other model";

        // The same mouse comes back. Its model must be chosen again, as the window has stayed with
        // the other one.
        hidsim::Bus::Instance().Plug(m_mouse);
        ASSERT_TRUE(PumpUntil([this] { return m_frame->m_devices_present.load(); }));
        ASSERT_TRUE(RunTasks());
        ASSERT_TRUE(choose(kWiredModel));
        EXPECT_EQ(Stored(macro), (std::vector<std::string> { "2 65 " + kDown + "A", "3 65 " + kUp + "A" }))
            << "the key held as the mouse went is released";
        // The order matters: the window goes first, as it uses the device, then the open handles
        // are closed, and the receiver leaves the bus last.
        m_frame->DestroyWindow();
        m_frame.reset();
        m_hid.ClearCurrentHandle();
        m_hid.CloseAll();
        hidsim::Bus::Instance().Unplug(*receiver);
    }

    // Starts from one macro on the page whose events cover the three kinds: a key's press and
    // release, a delay between them and a button's press and release.
    class MacroEditTest : public MacroPageTest {
    protected:
        void SetUp() override
        {
            MacroPageTest::SetUp();
            OpenPage();
            // The pairs share their stamps, 10 for A and 12 for the right button, and the delay
            // has its own. Rows 0 and 2 are A, row 1 is the delay, rows 3 and 4 the button; the
            // tests address them by these numbers.
            m_macro = AddStoredMacro(L"Custom 1",
                { Event(kKeyDownEvent, 'A', L"\u2193  A", 10), Event(kDelayEvent, 120, L"120 ms", 11),
                    Event(kKeyUpEvent, 'A', L"\u2191  A", 10), Event(kButtonDownEvent, 2, L"\u2193  RB", 12),
                    Event(kButtonUpEvent, 2, L"\u2191  RB", 12) });
            m_frame->RefreshMacroPage();
        }
        // The id of that macro. The tests use it to read the store after an edit, even when
        // another macro is shown.
        int m_macro = 0;
    };

    TEST_F(MacroEditTest, ChoosingARecordOpensTheEditorForItsKind)
    {
        Choose(2);
        for (UINT id : { EditorPanel, EditorCaption, EventKindCombo, EventValueCaption, EventValueEdit, MoveUpButton,
                 MoveDownButton })
            EXPECT_TRUE(Visible(id)) << id;
        EXPECT_FALSE(Visible(EventButtonCombo));
        EXPECT_EQ(Get<DUI::MComboBox>(EventKindCombo).GetItemText(0), Text(394));
        EXPECT_EQ(Get<DUI::MEdit>(EventValueEdit).GetTitle(), CString(L"A")) << "the name without its arrow";

        // For a button the value field gives way to the combo of buttons. The stored bit 2 appears
        // as the item with data 3, since the combo counts the buttons differently.
        Choose(3);
        EXPECT_TRUE(Visible(EventButtonCombo));
        EXPECT_FALSE(Visible(EventValueEdit));
        EXPECT_EQ(Get<DUI::MComboBox>(EventKindCombo).GetItemText(0), Text(393));
        EXPECT_EQ(Get<DUI::MComboBox>(EventButtonCombo).GetCurData(), 3) << "the right button's item";

        // A delay shows its bare number, without the "ms" of the list, so that the number can be
        // typed over.
        Choose(1);
        EXPECT_EQ(Get<DUI::MComboBox>(EventKindCombo).GetItemText(0), Text(395));
        EXPECT_EQ(Get<DUI::MEdit>(EventValueEdit).GetTitle(), CString(L"120"));

        // The macro is chosen again, though it is already shown. Even then the editor closes, as
        // showing a macro loads its events anew and leaves none selected.
        List().SetCurSel(0);
        Notify(MacroListId, DUI::MacroList::NotifyRowReleased);
        EXPECT_FALSE(Visible(EditorPanel)) << "showing a macro closes the editor";
    }

    // A language switch while recording (the language files read again), or while the editor shows a key, keeps
    // their texts true to what they are.
    TEST_F(MacroEditTest, ALanguageSwitchKeepsTheRecordButtonAndTheEditorTrueToTheirState)
    {
        // References are taken once and used across the switches, so the switch must change the
        // texts of the same controls.
        auto& record = Get<DUI::MControlFont>(RecordButton);
        auto& kind = Get<DUI::MComboBox>(EventKindCombo);
        // 2052 is Chinese and 1033 English. English comes last, so the test ends in the language
        // it began with.
        for (int language : { 2052, 1033 }) {
            SCOPED_TRACE(language);
            ShowMacroTab();
            Notify(RecordButton, kDone);
            ASSERT_TRUE(m_frame->m_recording);
            // Setting the number alone changes no text; ApplyLanguage reads the files for it and
            // gives the controls their texts.
            CurrentLcid = language;
            m_frame->ApplyLanguage();
            EXPECT_EQ(record.GetTitle(), Text(359)) << "a click stops the recording";
            Notify(RecordButton, kDone);
            ASSERT_FALSE(m_frame->m_recording);
            EXPECT_EQ(record.GetTitle(), Text(358));
            // Row and text id for a key, a button and a delay. The word in the kind's combo
            // follows the selected event, so the switch must not put back a default word.
            const std::pair<int, int> kinds[] = { { 2, 394 }, { 3, 393 }, { 1, 395 } };
            for (const auto& [row, textId] : kinds) {
                Choose(row);
                m_frame->ApplyLanguage();
                EXPECT_EQ(kind.GetItemText(0), Text(textId)) << row;
            }
            Choose(2);
            m_frame->ApplyLanguage();
            EXPECT_EQ(Get<DUI::MEdit>(EventValueEdit).GetTipInfo(), Text(385));
        }
    }

    TEST_F(MacroEditTest, EditsChangeBothRecordsOfAPairAndAreStored)
    {
        Choose(2);
        // Entering the field starts listening to the keyboard; m_key_translator exists just as
        // long as the capture does.
        Notify(EventValueEdit, DUI::NotifyEditShown);
        EXPECT_EQ(m_frame->m_capture_mode, DeviceMainDlg::kCaptureEventKey);
        ASSERT_TRUE(m_frame->m_key_translator);
        m_frame->m_capture_vk = kF5;
        m_frame->m_capture_text = L"F5";
        Notify(EventValueEdit, kEditEnded);
        // The end of the edit lets go of the keyboard. A translator left behind would go on taking
        // keys that are meant for other things.
        EXPECT_FALSE(m_frame->m_key_translator);

        // A delay is clamped like the fixed delay's box, and the notice names the event by its
        // number from 1: row 1 is event 2.
        Choose(1);
        {
            NoticeWatcher notices;
            Type(EventValueEdit, L"70000");
            EXPECT_EQ(Get<DUI::MEdit>(EventValueEdit).GetTitle(), CString(L"65535"));
            ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); }));
            EXPECT_EQ(notices.Texts(),
                std::vector<CString> { L"The delay of event 2 is 1 to 65535 ms: 70000 was stored as 65535." });
        }

        // The release of the button is edited here and A's release above. In both pairs the press
        // has to follow, although it was not selected.
        Choose(4);
        auto& buttons = Get<DUI::MComboBox>(EventButtonCombo);
        // Position 3 in the combo is the Forward button, as the stored value 16 below shows.
        buttons.SetCurSel(3);
        Notify(EventButtonCombo, kDone);
        const std::vector<std::string> edited { "2 116 " + kDown + "F5", "1 65535 65535 ms", "3 116 " + kUp + "F5",
            "4 16 " + kDown + "Forward", "5 16 " + kUp + "Forward" };
        EXPECT_EQ(Shown(), edited);
        EXPECT_EQ(Stored(m_macro), edited);
    }

    TEST_F(MacroEditTest, MovesDeletionsAndClearingAreStored)
    {
        const std::vector<std::string> start = Shown();
        // A's release at row 2 changes places with the delay at row 1, and the selection follows
        // the event that was moved.
        Choose(2);
        Notify(MoveUpButton, kDone);
        EXPECT_EQ(Records().GetCurSel(), 1);
        std::vector<std::string> expected { start[0], start[2], start[1], start[3], start[4] };
        EXPECT_EQ(Stored(m_macro), expected);

        // The last row has nowhere to go, so moving it down is no change and must not disturb the
        // store.
        Records().SetCurSel(4);
        Notify(MoveDownButton, kDone);
        EXPECT_EQ(Stored(m_macro), expected) << "the last record stays last";

        // A release never goes before its press.
        m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDLISTMENU, 0, 100);
        EXPECT_EQ(Stored(m_macro), expected) << "a release refused at the top";
        EXPECT_EQ(Shown(), expected);
        EXPECT_EQ(m_frame->messages, (std::vector<std::pair<int, int>> { { PressLeftHeldText, EventsCaptionText } }));
        // Row 2 now holds the delay, after the first move. Item 103 of the record menu sends it to
        // the end, and the four events behind it move up by one.
        Records().SetCurSel(2);
        m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDLISTMENU, 0, 103);
        expected = { start[0], start[2], start[3], start[4], start[1] };
        EXPECT_EQ(Stored(m_macro), expected) << "a delay to the bottom";
        // Row 2 holds the press of the right button by now. Item 100 sends it to the top; its
        // release stays further down, so the press still comes first.
        Records().SetCurSel(2);
        m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDLISTMENU, 0, 100);
        expected = { start[3], start[0], start[2], start[4], start[1] };
        EXPECT_EQ(Stored(m_macro), expected) << "a press to the top";

        // A key's release goes with its press.
        Records().SetCurSel(1);
        EXPECT_EQ(Notify(DeleteEventButton, kDone), 1);
        expected = { start[3], start[4], start[1] };
        EXPECT_EQ(Stored(m_macro), expected);
        // With nothing selected there is nothing to delete; the result of 0 and the unchanged list
        // show that no row is taken by mistake.
        Records().SetCurSel(-1);
        EXPECT_EQ(Notify(DeleteEventButton, kDone), 0);

        Notify(ClearButton, kDone);
        EXPECT_TRUE(Shown().empty());
        EXPECT_TRUE(Stored(m_macro).empty());
    }

    // The event list lights the selected event, with the event it pairs with, or nothing: a right click lights only
    // what it selects, and what shows the events anew (another macro, the page refilled, a refused edit undone) lights
    // nothing, whatever stamps the events share. Delete event takes what is lit, and nothing when nothing is.
    TEST_F(MacroEditTest, TheEventListLightsOnlyTheSelectionAndDeleteEventTakesWhatIsLit)
    {
        // "a b" recorded, every event stamped apart, with stamps the macro shown first holds too; three waits after
        // A's release that the mouse could not make 600 ms longer.
        const std::vector<MacroEventRow> recorded { Event(kKeyDownEvent, 'A', L"\u2193  A", 11),
            Event(kDelayEvent, 74, L"74 ms", 12), Event(kKeyUpEvent, 'A', L"\u2191  A", 13),
            Event(kDelayEvent, 31000, L"31000 ms", 14), Event(kDelayEvent, 31000, L"31000 ms", 15),
            Event(kDelayEvent, 3000, L"3000 ms", 16), Event(kKeyDownEvent, 'B', L"\u2193  B", 17),
            Event(kDelayEvent, 76, L"76 ms", 18), Event(kKeyUpEvent, 'B', L"\u2191  B", 19) };
        // The second macro is shown by its row, 1. Its stamps 11 and 12 also occur in the first
        // macro, which would show a lighting that went by stamps alone.
        const int ab = AddStoredMacro(L"Custom 2", recorded);
        m_frame->RefreshMacroPage();
        ShowMacroOfRow(1);
        // The texts of the whole macro before the first step. The steps name the events they leave
        // by their place in this list.
        const std::vector<std::string> lines = Shown();
        ASSERT_EQ(lines.size(), recorded.size());
        // A step states what it does and what must be true after it: the rows drawn lit, the
        // selection and the events left. The steps build on each other, so their order may not be
        // changed.
        struct Step {
            const char* what;
            std::function<void()> act;
            const char* lit;
            int selection;
            // The events of "a b" left, by their place in the recording.
            std::vector<size_t> left;
        };
        const std::vector<size_t> all { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
        // The list after the delay of 76 ms, event 7, is gone. B's release then stands at row 7
        // instead of 8, which is why clicking B's press lights "6 7".
        const std::vector<size_t> without76 { 0, 1, 2, 3, 4, 5, 6, 8 };
        // The three waits add up to 31000 + 31000 + 3000 = 65000 ms. Typing 3600 for the last
        // makes 65600, more than 65535, so that edit is refused and the list is shown anew with
        // nothing lit.
        const Step steps[] = {
            { "a wait clicked", [&] { ClickRecord(1); }, "1", 1, all },
            { "another wait right-clicked", [&] { ClickRecord(7, true); }, "7", 7, all },
            { "Delete event", [&] { EXPECT_EQ(Notify(DeleteEventButton, kDone), 1); }, "", -1, without76 },
            { "Delete event with nothing lit", [&] { EXPECT_EQ(Notify(DeleteEventButton, kDone), 0); }, "", -1,
                without76 },
            { "a key's release clicked", [&] { ClickRecord(2); }, "0 2", 2, without76 },
            { "a wait made longer than the mouse waits",
                [&] {
                    ClickRecord(5);
                    SetEdit(EventValueEdit, L"3600");
                    Notify(EventValueEdit, kEditEnded);
                    EXPECT_EQ(m_frame->messages,
                        (std::vector<std::pair<int, int>> { { WaitTooLongText, EventsCaptionText } }));
                },
                "", -1, without76 },
            { "a button's press clicked in the macro shown first",
                [&] {
                    ShowMacroOfRow(0);
                    ClickRecord(3);
                },
                "3 4", 3, without76 },
            { "the macro shown again", [&] { ShowMacroOfRow(1); }, "", -1, without76 },
            { "a key's press clicked and the page refilled",
                [&] {
                    ClickRecord(0);
                    m_frame->RefreshMacroPage();
                },
                "", -1, without76 },
            { "a key's press clicked",
                [&] {
                    ShowMacroOfRow(1);
                    ClickRecord(6);
                },
                "6 7", 6, without76 },
            { "Delete event", [&] { EXPECT_EQ(Notify(DeleteEventButton, kDone), 1); }, "", -1, { 0, 1, 2, 3, 4, 5 } },
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            m_frame->messages.clear();
            step.act();
            // The painted rows, the selection and the editor are checked after each step, since
            // each of them could keep an event that the other two have let go.
            EXPECT_EQ(LitRecords(), step.lit);
            EXPECT_EQ(Records().GetCurSel(), step.selection);
            EXPECT_TRUE(EditorShowsTheSelection());
            std::vector<std::string> expected;
            for (size_t event : step.left)
                expected.push_back(lines.at(event));
            EXPECT_EQ(Stored(ab), expected);
            EXPECT_EQ(Stored(m_macro).size(), 5u) << "the macro shown first keeps its events";
            // Covers the steps where the first macro is the one shown: the list must match
            // whichever macro is selected.
            EXPECT_EQ(Shown(), Stored(ShownMacro()));
        }
    }

    // A refused edit closes the editor, and the value field typed in goes with it before the refusal is told: nothing
    // of the closed panel stays drawn beside the notice.
    TEST_F(MacroEditTest, TheValueFieldTypedInGoesWithItsPanelBeforeARefusalIsTold)
    {
        // The three waits add up to 65000 ms, so changing the last from 3000 to 3600 goes past
        // 65535 and is refused. That refusal is what the test needs.
        const std::vector<MacroEventRow> longWait { Event(kKeyDownEvent, 'A', L"\u2193  A", 1),
            Event(kDelayEvent, 31000, L"31000 ms", 2), Event(kDelayEvent, 31000, L"31000 ms", 3),
            Event(kDelayEvent, 3000, L"3000 ms", 4), Event(kKeyUpEvent, 'A', L"\u2191  A", 5) };
        const int macro = AddStoredMacro(L"Custom 2", longWait);
        m_frame->RefreshMacroPage();
        ShowMacroOfRow(1);
        const std::vector<std::string> stored = Stored(macro);
        ShowMacroTab();
        Choose(3);
        // A real click opens the field for typing, an own window laid over the page. It is this
        // window that must not outlive the editor.
        ClickOn(EventValueEdit);
        DUI::CEditWnd* field = Get<DUI::MEdit>(EventValueEdit).GetEditWindow();
        ASSERT_NE(field, nullptr);
        // The handle is kept apart from the control, because the field's window may be gone when
        // the notice shows; the handle can still be asked about.
        const HWND typed = field->GetSafeHwnd();
        ASSERT_TRUE(IsWindowVisible(typed)) << "the field opened for typing";
        SetWindowTextW(typed, L"3600");
        // Both start as true, so the test fails as well if the callback is not run.
        bool panelShown = true;
        bool fieldShown = true;
        // Runs at the moment of the notice, with the notice still on its way. Checking after the
        // edit would be too late to tell which came first.
        m_frame->whenTold = [&] {
            panelShown = Visible(EditorPanel);
            fieldShown = IsWindow(typed) && IsWindowVisible(typed);
        };
        // Enter in the field ends the typing as a person does, so the field closes on its own way
        // and not by a notification sent by the test.
        SendMessageW(typed, WM_KEYDOWN, VK_RETURN, 0);
        // The callback refers to variables of this test, so it is taken away while they still
        // exist.
        m_frame->whenTold = nullptr;
        ASSERT_EQ(m_frame->messages, (std::vector<std::pair<int, int>> { { WaitTooLongText, EventsCaptionText } }));
        EXPECT_FALSE(panelShown) << "the editor closed with the refusal";
        EXPECT_FALSE(fieldShown) << "the typed field closed before the refusal was told";
        EXPECT_EQ(Stored(macro), stored);
        EXPECT_EQ(Shown(), stored);
    }

    // The boxes show the numbers of the macro shown, greyed where its options leave them unused: nothing of a macro
    // shown before, whether it was chosen, right-clicked or shown by a refill.
    TEST_F(MacroEditTest, TheBoxesShowTheNumbersOfTheMacroShown)
    {
        // The first macro uses both boxes, with 300 ms and 7 plays. The second leaves both unused,
        // so a number that is kept from the macro shown before stands out.
        MacroRow settings = StoredMacro(m_macro);
        settings.delay_type = 2;
        settings.delay_time = 300;
        settings.play_type = 0;
        settings.play_times = 7;
        ASSERT_TRUE(m_database.UpdateMacro(m_macro, settings));
        const int recorded = AddStoredMacro(L"Custom 2");
        settings = StoredMacro(recorded);
        settings.play_type = 1;
        settings.play_times = 1;
        ASSERT_TRUE(m_database.UpdateMacro(recorded, settings));
        struct Step {
            const char* what;
            std::function<void()> act;
            int shown;
            const wchar_t* fixedDelay;
            const wchar_t* playCount;
        };
        // The steps go back and forth between the two macros on each way a macro can come to be
        // shown.
        const Step steps[] = {
            { "the page filled", [&] { m_frame->RefreshMacroPage(); }, m_macro, L"300", L"7" },
            { "the second chosen", [&] { ShowMacroOfRow(1); }, recorded, L"50", L"1" },
            { "the first right-clicked", [&] { RightClickMacro(0); }, m_macro, L"300", L"7" },
            { "the second right-clicked", [&] { RightClickMacro(1); }, recorded, L"50", L"1" },
            { "the page filled again", [&] { m_frame->RefreshMacroPage(); }, m_macro, L"300", L"7" },
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            ASSERT_EQ(ShownMacro(), step.shown);
            const MacroRow stored = StoredMacro(step.shown);
            EXPECT_EQ(EditText(FixedDelayEdit), CString(step.fixedDelay))
                << "the macro's fixed delay, or the one choosing it gives";
            // Ties the table to the store: the box shows the stored delay if the macro uses a
            // fixed one, and 50 otherwise, whatever number is stored.
            EXPECT_EQ(_wtoi(step.fixedDelay), stored.delay_type == 2 ? stored.delay_time : 50);
            EXPECT_EQ(Enabled(FixedDelayEdit), stored.delay_type == 2);
            EXPECT_EQ(EditText(PlayCountEdit), CString(step.playCount));
            EXPECT_EQ(_wtoi(step.playCount), stored.play_times);
            EXPECT_EQ(Enabled(PlayCountEdit), stored.play_type == 0);
        }
    }

    TEST_F(MacroEditTest, InsertsGoAfterTheSelectionOrAtTheEndWithinTheLimits)
    {
        const std::vector<std::string> start = Shown();
        Records().SetCurSel(-1);
        // Item 105 of the insert menu is a click of the left button: press, a delay of 50 ms and
        // release, three records at once.
        m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, 105);
        std::vector<std::string> expected = start;
        // The middle one is spelled out as a string so that the three in the braces have one type.
        for (const std::string& line : { "4 1 " + kDown + "LB", std::string("1 50 50 ms"), "5 1 " + kUp + "LB" })
            expected.push_back(line);
        EXPECT_EQ(Stored(m_macro), expected) << "appended without a selection";
        // Rows 5 and 7 are the new press and release. One stamp for both is what lets a later edit
        // or deletion treat them as a pair.
        EXPECT_EQ(Records().GetRecrodTimeStamp(5), Records().GetRecrodTimeStamp(7)) << "one pair";

        // With a selection the three records go behind it: row 4 is selected and they become rows
        // 5, 6 and 7.
        Records().SetCurSel(4);
        m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, 106);
        expected.insert(expected.begin() + 5, { "4 4 " + kDown + "MB", "1 50 50 ms", "5 4 " + kUp + "MB" });
        EXPECT_EQ(Stored(m_macro), expected) << "records 5, 6 and 7 after record 4";

        // Item 103 inserts a delay. Unlike a click it goes in front of the selected row, here
        // between A's press and the delay of 120 ms.
        Records().SetCurSel(1);
        m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, 103);
        expected.insert(expected.begin() + 1, "1 50 50 ms");
        EXPECT_EQ(Stored(m_macro), expected) << "a delay goes before the selection";

        // The mouse takes so many entries: a pair more than that is refused.
        while (Records().GetEventCount() + 2 <= kMaxMacroEntries)
            Records().AddString(L"x", kKeyDownEvent, 'X', 1);
        // Presses were added until two more key or button events would pass the mouse's limit.
        // They went straight into the list, so the count of rows is what a refused insertion must
        // leave.
        const int count = Records().GetItemCount();
        m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, 107);
        EXPECT_EQ(Records().GetItemCount(), count);
        EXPECT_EQ(m_frame->messages, (std::vector<std::pair<int, int>> { { MouseEntriesLimitText, 368 } }));

        // Now the list's own limit is filled up with delays, which do not count as entries of the
        // mouse.
        while (Records().GetItemCount() < MostMacroEvents)
            Records().AddString(L"1 ms", kDelayEvent, 1, 1);
        // At the limit of the list the button itself answers with a notice, before a menu is
        // opened.
        EXPECT_EQ(Notify(InsertButton, kDone), 0);
        EXPECT_EQ(m_frame->messages.size(), 2u) << "no menu over 200 records";
        EXPECT_EQ(FindWindowW(L"MWindow", L"Menu Window"), nullptr);
    }

    // A click or a key inserts three records and a delay one; none of them takes the list past its most records,
    // whatever the menu found when it opened.
    TEST_F(MacroEditTest, InsertsNeverTakeTheListPastItsMostRecords)
    {
        // The numbers by which the insert menu names its items. The test sends them directly, as
        // the menu does when an item is picked.
        constexpr LPARAM kLeftClick = 105;
        constexpr LPARAM kMiddleClick = 106;
        constexpr LPARAM kRightClick = 107;
        constexpr LPARAM kDelay = 103;
        struct Case {
            int records;
            LPARAM item;
            int after;
        };
        // Three records fit at three free places. At two free places a click is refused whole, not
        // cut, while a delay still fits. At one free place the same holds, and at none the delay
        // is refused too.
        const Case cases[] = {
            { MostMacroEvents - 3, kLeftClick, MostMacroEvents },
            { MostMacroEvents - 2, kRightClick, MostMacroEvents - 2 },
            { MostMacroEvents - 2, kDelay, MostMacroEvents - 1 },
            { MostMacroEvents - 1, kMiddleClick, MostMacroEvents - 1 },
            { MostMacroEvents - 1, kDelay, MostMacroEvents },
            { MostMacroEvents, kDelay, MostMacroEvents },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.records << " records, item " << c.item);
            // Clearing stores an empty macro, so each case starts from nothing.
            Notify(ClearButton, kDone);
            // One complete tap comes first, so that the delays that follow it have an event before
            // them, as a macro needs.
            Records().AddString(L"\u2193  Z", kKeyDownEvent, 'Z', 1);
            Records().AddString(L"\u2191  Z", kKeyUpEvent, 'Z', 1);
            while (Records().GetItemCount() < c.records)
                Records().AddString(L"1 ms", kDelayEvent, 1, 1);
            // Without a selection the insertion goes to the end, where the count alone decides
            // whether it fits.
            Records().SetCurSel(-1);
            m_frame->messages.clear();
            m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, c.item);
            EXPECT_EQ(Records().GetItemCount(), c.after);
            // An unchanged count stands for a refusal, which must be told. Otherwise the insertion
            // stored the list as a whole, together with the rows that were added by hand.
            if (c.after == c.records) {
                EXPECT_EQ(m_frame->messages, (std::vector<std::pair<int, int>> { { ListLimitText, 368 } }));
            } else {
                EXPECT_TRUE(m_frame->messages.empty());
                EXPECT_EQ(Stored(m_macro).size(), static_cast<size_t>(c.after));
            }
        }
    }

    // Acts on each key editor that the window's thread opens, inside the editor's own loop: it looks on that
    // thread, through a message that comes round again, until an editor is there.
    class RecordEditorStep : public DUI::MWindow {
    public:
        // The window's own message for "look for an editor". It is posted again after each look,
        // which keeps the search going while the editor runs its own message loop.
        static constexpr UINT WM_LOOKFOREDITOR = WM_APP + 12;

        RecordEditorStep()
        {
            // A window of one pixel that is not shown; it exists to receive messages on the thread
            // that opens the editors.
            Create(nullptr, L"editor step", WS_POPUP, 0, CRect(0, 0, 1, 1));
            ::PostMessageW(GetSafeHwnd(), WM_LOOKFOREDITOR, 0, 0);
        }
        ~RecordEditorStep() override { DestroyWindow(); }

        LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message != WM_LOOKFOREDITOR)
                return MWindow::OnWindowMessage(message, wParam, lParam);
            // Found by title and then checked by type, so that another window with the same title
            // is not taken for the editor.
            HWND window = FindWindowW(nullptr, RecordEditDlg::kWindowName);
            auto* editor = dynamic_cast<RecordEditDlg*>(DUI::MWindow::FromHandle(window));
            if (editor && window != m_handled && ::IsWindowVisible(window)) {
                // The editor is marked as handled before act runs. An act that pumps messages lets
                // this message in again, and without the mark it would be run a second time on the
                // same editor.
                m_handled = window;
                ++opened;
                act(*editor);
            }
            ::PostMessageW(GetSafeHwnd(), WM_LOOKFOREDITOR, 0, 0);
            return 0;
        }

        // What to do with the next editor. It must be set before an editor opens, because it is
        // called from inside that editor's loop; one that leaves the editor open would keep the
        // test waiting.
        std::function<void(RecordEditDlg&)> act;
        // How many editors were seen. A count that stays the same after an insertion shows that it
        // was refused without opening one.
        int opened = 0;

    private:
        // The window acted on last, so that an editor is handled once although it is seen again at
        // each look.
        HWND m_handled = nullptr;
    };

    TEST_F(MacroEditTest, AKeyInsertOpensTheKeyEditorWhileAPairStillFitsAndIsRefusedAtTheLimit)
    {
        constexpr UINT kInsertKey = 101;
        // Lets the messages of one key be handled before the next key is sent, as the editor takes
        // the key from them.
        const auto settle = [] {
            PumpUntil([] {
                MSG message;
                return !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
            });
        };
        Records().SetCurSel(-1);
        // A press of a key, which the first tap presses again: one pair short of the mouse's limit.
        Records().AddString(L"x", kKeyDownEvent, 'X', 1);
        // The macro has four key and button events, and the press added above makes five. Pairs
        // are added while the count plus 2 stays below the limit, which ends with room for exactly
        // one pair.
        while (Records().GetEventCount() + 2 < kMaxMacroEntries) {
            Records().AddString(L"x", kKeyDownEvent, 'X', 1);
            Records().AddString(L"x", kKeyUpEvent, 'X', 1);
        }
        RecordEditorStep step;

        // The first editor is closed at once without a key. The insertion has to treat this as
        // given up and add nothing, although the editor had opened.
        step.act = [](RecordEditDlg& editor) { editor.OnMessage(RecordEditDlg::kCloseId, kDone, 0, 0); };
        const std::vector<std::string> filled = Shown();
        m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, kInsertKey);
        EXPECT_EQ(step.opened, 1);
        EXPECT_EQ(Shown(), filled) << "the editor closed without a key";

        // The key pair that takes the macro to the mouse's limit.
        step.act = [&](RecordEditDlg& editor) {
            // Runs inside the editor's loop. The editor must be in front before the key is sent,
            // as the keyboard goes to the window in front.
            PumpUntil([&] { return GetForegroundWindow() == editor.GetSafeHwnd(); });
            // Entering the key field starts the capture; the tap of K that follows is taken as the
            // key, and the OK button hands it to the page.
            editor.OnMessage(RecordEditDlg::kKeyFieldId, DUI::NotifyEditShown, 0, 0);
            Screen().KeyDown('K', false);
            settle();
            Screen().KeyUp('K', false);
            settle();
            editor.OnMessage(RecordEditDlg::kOkId, kDone, 0, 0);
        };
        m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, kInsertKey);
        EXPECT_EQ(step.opened, 2);
        std::vector<std::string> expected = filled;
        for (const std::string& line : { "2 75 " + kDown + "K", std::string("1 50 50 ms"), "3 75 " + kUp + "K" })
            expected.push_back(line);
        // The insertion stores the whole list, so the rows added by hand are found in the database
        // too. From here the store and the list agree.
        ASSERT_EQ(Stored(m_macro), expected);
        EXPECT_EQ(Records().GetEventCount(), kMaxMacroEntries);
        EXPECT_TRUE(m_frame->messages.empty());

        // The macro is full now. The count of editors stays at 2, which shows that the limit is
        // checked before the person is asked for a key.
        m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, kInsertKey);
        EXPECT_EQ(step.opened, 2) << "refused before the editor opens";
        EXPECT_EQ(m_frame->messages, (std::vector<std::pair<int, int>> { { MouseEntriesLimitText, 368 } }));
        EXPECT_EQ(Shown(), expected);
        EXPECT_EQ(Stored(m_macro), expected) << "nothing beyond the limit";
    }

    // A save the store refused is told, and the page goes back to what is stored: its events, its settings, its
    // name. What the refusal left is then saved again by nothing.
    TEST_F(MacroEditTest, ARefusedSaveLeavesThePageOnWhatIsStored)
    {
        // A case names the kind of change and the table the database refuses it for, and the act
        // that leads to it. Events are refused on INSERT, settings and names on UPDATE.
        struct Case {
            const char* name;
            const char* refused;
            const char* table;
            std::function<void()> act;
        };
        const Case cases[] = {
            { "an event deleted", "INSERT", "t_macrorecord",
                [&] {
                    Choose(1);
                    Notify(DeleteEventButton, kDone);
                } },
            { "a recording", "INSERT", "t_macrorecord",
                [&] {
                    Notify(RecordButton, kDone);
                    Key('Q', L"Q", false, 1000);
                    Key('Q', L"Q", true, 1100);
                    Notify(RecordButton, kDone);
                } },
            { "a play count", "UPDATE", "t_macro_data", [&] { Type(PlayCountEdit, L"7"); } },
            { "a delay setting", "UPDATE", "t_macro_data", [&] { ChooseRadio(FixedDelayRadio); } },
            { "a name", "UPDATE", "t_macro_data",
                [&] {
                    List().ModifyItemString(0, L"Burst");
                    Notify(MacroListId, DUI::MacroList::NotifyRenamed);
                } },
        };
        // A button gets the macro, so that the rename has a key's copy of the name to change; a
        // refused rename must leave that copy too.
        Assign(3, m_macro);
        m_frame->m_profile = 1;
        const std::vector<std::string> events = Stored(m_macro);
        NoticeWatcher watcher;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The refusal lasts as long as this object, one turn of the loop. The place of the
            // case in the table tells the refusals apart.
            const RefusedChange refused(m_database.m_db, c.refused, c.table, &c - cases);
            ASSERT_TRUE(refused.Refusing());
            // The notices of earlier cases stay in the watcher, so the wait below is for one more
            // than there were.
            const size_t told = watcher.Texts().size();
            c.act();
            ASSERT_TRUE(PumpUntil([&] { return watcher.Texts().size() > told; })) << "the refusal is told";
            // The notice has to carry the database's own reason, not just say that something
            // failed.
            EXPECT_NE(platform::ToUtf8(watcher.Texts().back().GetString()).find(refused.Reason()), std::string::npos);
            // The same state is expected after each case: nothing of the refused change is in the
            // store, and the page has gone back from it. A case that slipped through would also
            // fail the cases after it.
            EXPECT_EQ(Stored(m_macro), events);
            EXPECT_EQ(Shown(), events) << "the page shows the stored events";
            EXPECT_TRUE(Checked(RealDelayRadio));
            EXPECT_TRUE(Checked(PlayCountRadio));
            EXPECT_EQ(EditText(PlayCountEdit), CString(L"1"));
            EXPECT_EQ(List().GetItemText(0), CString(L"Custom 1"));
            EXPECT_EQ(Combo().GetItemText(0), CString(L"Custom 1"));
            KeyRow key;
            ASSERT_TRUE(m_database.GetKey(1, 3, key).Found());
            EXPECT_EQ(key.macro_desc, CString(L"Custom 1"));
            EXPECT_FALSE(m_frame->m_recording);
        }
        // Looked at again once the refusals are over: had the page held on to a refused value, a
        // later save in the loop would have written it.
        EXPECT_EQ(StoredMacro(m_macro).name, CString(L"Custom 1"));
        EXPECT_EQ(StoredMacro(m_macro).play_times, 1);
        EXPECT_EQ(StoredMacro(m_macro).delay_type, 1);
    }

    // The mouse waits after an event at most what one entry's 16 bits hold, and the delays between two events add
    // up into that wait: an edit that would make them longer is refused with a word, and the page keeps showing
    // what is stored. A recording after delays that fill the wait records only what still fits.
    TEST_F(MacroEditTest, DelaysBetweenTwoEventsNeverAddUpPastWhatTheMouseWaits)
    {
        // While Q is held: 65500 ms after A goes down; 30000 after it goes up.
        std::vector<MacroEventRow> events { Event(kKeyDownEvent, 'Q', L"\u2193  Q", 5),
            Event(kKeyDownEvent, 'A', L"\u2193  A", 10) };
        // Six delays of 10000 ms and one of 5500 make the 65500 ms between A's press and its
        // release, 35 short of the longest wait.
        for (int i = 0; i < 6; ++i)
            events.push_back(Event(kDelayEvent, 10000, L"10000 ms", 11 + i));
        events.push_back(Event(kDelayEvent, 5500, L"5500 ms", 17));
        events.push_back(Event(kKeyUpEvent, 'A', L"\u2191  A", 10));
        events.push_back(Event(kDelayEvent, 30000, L"30000 ms", 18));
        events.push_back(Event(kKeyDownEvent, 'B', L"\u2193  B", 19));
        events.push_back(Event(kKeyUpEvent, 'Q', L"\u2191  Q", 5));
        events.push_back(Event(kKeyUpEvent, 'B', L"\u2191  B", 19));
        ASSERT_TRUE(ReplaceStoredEvents(m_macro, events));
        // Rows in the macro built above: the delays after A's press run from 2 to 8, and A's
        // release is row 9, with the delay of 30000 ms behind it.
        constexpr int kFirstDelayOfA = 2;
        constexpr int kLastDelayOfA = 8;
        constexpr int kUpOfA = 9;
        struct Case {
            const char* name;
            std::function<void()> act;
        };
        // 5536 in place of 5500 makes 65536, one too many. An inserted delay of 50 makes 65550.
        // Deleting A, or moving its release down past the 30000, joins the two waits to 95500.
        const Case refused[] = {
            { "a delay made longer",
                [&] {
                    Choose(kLastDelayOfA);
                    Type(EventValueEdit, L"5536");
                } },
            { "a delay inserted",
                [&] {
                    Records().SetCurSel(kFirstDelayOfA);
                    m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, 103);
                } },
            { "the key pressed and released between two waits deleted",
                [&] {
                    Choose(kUpOfA);
                    Notify(DeleteEventButton, kDone);
                } },
            { "the event between two waits moved",
                [&] {
                    Choose(kUpOfA);
                    Notify(MoveDownButton, kDone);
                } },
        };
        for (const Case& c : refused) {
            SCOPED_TRACE(c.name);
            // Each case starts from the stored events again, so a refused edit that stayed on the
            // page cannot help or hinder the next.
            m_frame->RefreshMacroPage();
            const std::vector<std::string> stored = Stored(m_macro);
            m_frame->messages.clear();
            c.act();
            EXPECT_EQ(m_frame->messages, (std::vector<std::pair<int, int>> { { WaitTooLongText, EventsCaptionText } }));
            EXPECT_EQ(Stored(m_macro), stored);
            EXPECT_EQ(Shown(), stored) << "the page shows what is stored";
        }

        m_frame->messages.clear();
        // 5535 makes exactly 65535, the longest wait there is, and is accepted without a word.
        // Together with the 5536 above this fixes the limit to the millisecond.
        Choose(kLastDelayOfA);
        Type(EventValueEdit, L"5535");
        EXPECT_TRUE(m_frame->messages.empty()) << "the longest wait is taken";
        EXPECT_EQ(Stored(m_macro).at(kLastDelayOfA), "1 5535 5535 ms");
        EXPECT_EQ(Shown(), Stored(m_macro));

        // After Q's release, the macro ends with 65000 ms of delays: a fixed delay of 2000 ms before the next key is
        // cut to the 535 ms the wait has left.
        for (int i = 0; i < 6; ++i)
            Records().AddString(L"10000 ms", kDelayEvent, 10000, 30 + i);
        // With the six before it, the wait at the end is 65000 ms. These rows were put into the
        // list by hand, so SaveMacroEvents must store them before the recording adds to them.
        Records().AddString(L"5000 ms", kDelayEvent, 5000, 36);
        ASSERT_TRUE(m_frame->SaveMacroEvents());
        ChooseRadio(FixedDelayRadio);
        // The fixed delay of 2000 ms is what the recording would like to put before C; only 65535
        // - 65000 = 535 are left there.
        Type(FixedDelayEdit, L"2000");
        Notify(RecordButton, kDone);
        Key('C', L"C", false, 1000);
        Key('C', L"C", true, 1100);
        Notify(RecordButton, kDone);
        const std::vector<std::string> stored = Stored(m_macro);
        ASSERT_GE(stored.size(), 4u);
        // The last four events: the cut delay, C's press, the full 2000 ms within C, and its
        // release. After C's press a new wait begins, so nothing is cut there.
        EXPECT_EQ(std::vector<std::string>(stored.end() - 4, stored.end()),
            (std::vector<std::string> {
                "1 535 535 ms", "2 67 " + kDown + "C", "1 2000 2000 ms", "3 67 " + kUp + "C" }));
        EXPECT_TRUE(m_frame->messages.empty());
        EXPECT_EQ(Shown(), stored);
    }

    // Keys typed on another page are not the macro's: leaving the macro page stops the recording as its button
    // does, with what was recorded stored and nothing typed afterwards.
    TEST_F(MacroEditTest, LeavingThePageEndsTheRecordingAsItsButtonDoes)
    {
        constexpr int kKeyTabIndex = 1;
        constexpr UINT kSettingsReturnButton = 270;
        struct Case {
            const char* name;
            std::function<void()> leave;
        };
        // Two ways off the page: a choice in the tab strip and the button that opens the settings.
        // Both pass the same checks.
        const Case cases[] = {
            { "another page", [&] { m_frame->m_tab_strip->SetSelectItem(kKeyTabIndex); } },
            { "the settings page", [&] { Notify(FrameControlId::SettingsButton, kDone); } },
        };
        // Grows with each case by what was recorded, because the second recording adds to the
        // macro that the first one left.
        std::vector<std::string> stored = Stored(m_macro);
        DWORD clock = 1000;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ShowMacroTab();
            ChooseRadio(NoDelayRadio);
            Notify(RecordButton, kDone);
            ASSERT_TRUE(m_frame->m_recording);
            // The clock runs on across both cases, so that the times of the events rise
            // throughout.
            Key('Q', L"Q", false, clock += 100);
            Key('Q', L"Q", true, clock += 100);
            // The stop must be complete when this returns: the checks follow without pumping
            // messages in between.
            c.leave();
            EXPECT_FALSE(m_frame->m_recording);
            stored.push_back("2 81 " + kDown + "Q");
            stored.push_back("3 81 " + kUp + "Q");
            EXPECT_EQ(Stored(m_macro), stored) << "stored at the stop";
            EXPECT_EQ(Get<DUI::CIconButton>(RecordButton).GetTitle(), Text(358));
            EXPECT_TRUE(m_frame->m_tab_strip->IsEnabled());
            EXPECT_TRUE(Enabled(MacroListId));
            // W is sent as if typed on the other page. The recording is over, so it may reach
            // neither the store nor the list.
            Key('W', L"W", false, clock += 100);
            Key('W', L"W", true, clock += 100);
            EXPECT_EQ(Stored(m_macro), stored) << "nothing typed afterwards";
            EXPECT_EQ(Shown(), stored);
            // The settings page hides the tab strip. Its return button brings the pages back
            // before the next turn needs them.
            if (!m_frame->m_tab_strip->IsVisible())
                Notify(kSettingsReturnButton, kDone);
        }
    }

    // A right click below the macros selects none: the page shows none, and no edit stores anything.
    TEST_F(MacroEditTest, ARightClickBelowTheMacrosShowsNoneAndStoresNothing)
    {
        const std::vector<std::string> stored = Stored(m_macro);
        // Stores a count of 4, which differs from the 1 the boxes show without a macro. The last
        // line can then tell an untouched macro from one that was written.
        Type(PlayCountEdit, L"4");
        // A right click on the empty part of the list: no row is selected when the notification
        // arrives.
        List().SetCurSel(-1);
        Notify(MacroListId, DUI::MacroList::NotifyRightReleased);
        ASSERT_NO_FATAL_FAILURE(CloseMenu());
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(EditText(PlayCountEdit), CString(L"1"));
        // An insertion, a typed count and a clear, each of which would store if a macro were still
        // taken as shown.
        m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, 105);
        Type(PlayCountEdit, L"9");
        Notify(ClearButton, kDone);
        EXPECT_EQ(Stored(m_macro), stored);
        // The count of 4 from the beginning is still there. Neither the 1 the boxes went back to
        // nor the 9 typed afterwards reached the macro.
        EXPECT_EQ(StoredMacro(m_macro).play_times, 4);
    }

    TEST_F(MacroEditTest, DeletingAMacroShowsTheOneBeforeOrNone)
    {
        // The new macro is selected and gets the recording; the fixture's macro is above it in the
        // list.
        const int second = NewMacro();
        Notify(RecordButton, kDone);
        Key('Q', L"Q", false, 1);
        Notify(RecordButton, kDone);
        ASSERT_EQ(Stored(second).size(), 2u) << "Q and its release";

        EXPECT_EQ(Notify(DeleteButton, kDone), 1);
        // A missing macro reads as an empty row, so the empty name shows that it is gone.
        EXPECT_TRUE(StoredMacro(second).name.IsEmpty());
        EXPECT_TRUE(Stored(second).empty()) << "the events went with it";
        EXPECT_EQ(List().GetItemCount(), 1);
        EXPECT_EQ(Combo().GetItemCount(), 1);
        EXPECT_EQ(List().GetCurSel(), 0);
        EXPECT_EQ(Shown().size(), 5u) << "the macro now chosen shows its own events";

        // The recording goes to the macro that the deletion selected. If the page showed one macro
        // and recorded into another, the count below would not fit.
        Notify(RecordButton, kDone);
        Key('W', L"W", false, 2);
        Notify(RecordButton, kDone);
        // Five events, W's press and the release added at the stop make seven; no delay is put
        // before the recording's first key.
        EXPECT_EQ(Stored(m_macro).size(), 7u) << "a recording keeps the chosen macro's events";

        // The last macro goes. The selection becomes -1, and a further delete finds nothing.
        EXPECT_EQ(Notify(DeleteButton, kDone), 1);
        EXPECT_EQ(List().GetCurSel(), -1);
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(Notify(DeleteButton, kDone), 0);
    }

    // A macro that is gone leaves nothing of its own on the page: deleted there, or with every other macro by the
    // reset of every setting, the boxes show what a new macro starts with and the editor is closed.
    TEST_F(MacroEditTest, TheBoxesShowNothingOfAMacroThatIsGone)
    {
        struct Case {
            const char* how;
            std::function<void()> remove;
        };
        const Case cases[] = {
            { "deleted on the page", [&] { EXPECT_EQ(Notify(DeleteButton, kDone), 1); } },
            { "the reset of every setting", [&] { ResetEverySetting(); } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.how);
            // The first case removed the fixture's macro, so the second makes one for itself.
            if (List().GetItemCount() == 0)
                m_macro = AddStoredMacro(L"Custom 1", { Event(kKeyDownEvent, 'A', L"\u2193  A", 10) });
            MacroRow settings = StoredMacro(m_macro);
            // Each number differs from what a new macro shows, so that a box which keeps its old
            // value is noticed.
            settings.delay_type = 2;
            settings.delay_time = 120;
            settings.play_type = 0;
            settings.play_times = 255;
            EXPECT_TRUE(m_database.UpdateMacro(m_macro, settings));
            m_frame->RefreshMacroPage();
            ASSERT_EQ(List().GetItemCount(), 1);
            // The editor is opened on the first event, to see that it closes when the event's
            // macro goes.
            Choose(0);
            ASSERT_EQ(EditText(PlayCountEdit), CString(L"255"));
            ASSERT_EQ(EditText(FixedDelayEdit), CString(L"120"));
            ASSERT_TRUE(Visible(EditorPanel));

            c.remove();
            // The reset may leave work to the tasks; the page is looked at once they have run.
            ASSERT_TRUE(RunTasks());
            ASSERT_EQ(List().GetItemCount(), 0);
            EXPECT_TRUE(ShowsANewMacrosBoxes());
            EXPECT_TRUE(Shown().empty());
            EXPECT_FALSE(Visible(EditorPanel));
        }
    }

    // With no macro shown the boxes show what a new macro starts with whatever is done to them: no edit stores
    // anything or leaves a value of its own, and a box left open when the page changes shows them so again.
    TEST_F(MacroEditTest, WithNoMacroShownTheBoxesKeepANewMacrosValuesAndNoEditStores)
    {
        constexpr int kKeyTabIndex = 1;
        struct Case {
            const char* edit;
            std::function<void()> act;
        };
        // Each of these would store something with a macro shown. They run one after the other on
        // an empty page, so a value left behind by one would show up in the next as well.
        const Case cases[] = {
            { "a play count typed", [&] { Type(PlayCountEdit, L"9"); } },
            { "a play count left open at a page change",
                [&] {
                    ShowMacroTab();
                    ClickOn(PlayCountEdit);
                    // Makes sure that the box is really open for typing when the page changes;
                    // otherwise the case would test nothing.
                    ASSERT_TRUE(Get<DUI::MEdit>(PlayCountEdit).IsEditFocused());
                    m_frame->m_tab_strip->SetSelectItem(kKeyTabIndex);
                    ShowMacroTab();
                } },
            { "another play type", [&] { ChooseRadio(PlayType1Radio); } },
            { "no delays", [&] { ChooseRadio(NoDelayRadio); } },
            { "a fixed delay typed",
                [&] {
                    ChooseRadio(FixedDelayRadio);
                    Type(FixedDelayEdit, L"300");
                } },
            { "a click inserted", [&] { m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, 105); } },
        };
        // The fixture's macro is deleted first, which brings the page into the state under test.
        EXPECT_EQ(Notify(DeleteButton, kDone), 1);
        ASSERT_EQ(List().GetItemCount(), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.edit);
            c.act();
            EXPECT_TRUE(ShowsANewMacrosBoxes());
            EXPECT_TRUE(Shown().empty());
            // The whole list of macros is read, since an edit without a macro could also have made
            // a new one.
            std::vector<MacroRow*> macros;
            EXPECT_TRUE(m_database.ListMacros(macros).Found());
            EXPECT_TRUE(macros.empty()) << "no macro stored";
            FreeRows(macros);
            // Events could be stored under 0, an id for no macro, or under the id of the macro
            // that was just deleted.
            for (int macro : { 0, m_macro })
                EXPECT_TRUE(Stored(macro).empty()) << "no event stored for macro " << macro;
        }
        EXPECT_TRUE(m_frame->messages.empty());

        // Insert says why it inserts nothing, as the record button does, and opens no menu.
        EXPECT_EQ(Notify(InsertButton, kDone), 0);
        EXPECT_EQ(m_frame->messages, (std::vector<std::pair<int, int>> { { NoMacroText, 368 } }));
        EXPECT_EQ(FindWindowW(L"MWindow", L"Menu Window"), nullptr);
    }

    TEST_F(MacroEditTest, ARefillWaitsForTheRecordingAndARecordingStopsWithTheLink)
    {
        const int other = AddStoredMacro(L"Other");
        Notify(RecordButton, kDone);
        Key('A', L"A", false, 1);
        // A refill would load the stored events over the ones being recorded, so it is put off;
        // the added macro stays unseen until then.
        m_frame->RefreshMacroPage();
        EXPECT_EQ(List().GetItemCount(), 1) << "held back while recording";
        // Five stored events and A's press. The release is still missing, as A is held.
        EXPECT_EQ(Shown().size(), 6u) << "the first key has no delay before it";

        // The way a lost link takes. It has to stop the recording, release A, store the events and
        // then catch up on the refill, in that order: a refill before the store would drop what
        // was recorded.
        m_frame->CloseTransientWindows();
        EXPECT_FALSE(m_frame->m_recording);
        EXPECT_EQ(Stored(m_macro).size(), 7u) << "stopped and saved, A released";
        EXPECT_EQ(List().GetItemCount(), 2) << "the refill follows the stop";
        EXPECT_EQ(List().GetItemData(1), other);
    }

    TEST_F(MacroEditTest, ARenameReachesTheMacroChoiceAndTheCurrentProfilesKeys)
    {
        // The same button has the macro in two profiles, so that the rename can be seen to reach
        // one and leave the other.
        for (int profile : { 1, 2 })
            Assign(3, m_macro, profile);
        m_frame->m_profile = 1;
        // The list's text is changed as its own editing does it, and the notification tells the
        // frame to store the name.
        List().SetCurSel(0);
        List().ModifyItemString(0, L"Burst");
        EXPECT_EQ(Notify(MacroListId, DUI::MacroList::NotifyRenamed), 1);
        EXPECT_EQ(StoredMacro(m_macro).name, CString(L"Burst"));
        EXPECT_EQ(Combo().GetItemText(0), CString(L"Burst"));
        KeyRow key;
        ASSERT_TRUE(m_database.GetKey(1, 3, key).Found());
        EXPECT_EQ(key.macro_desc, CString(L"Burst"));
        ASSERT_TRUE(m_database.GetKey(2, 3, key).Found());
        EXPECT_EQ(key.macro_desc, CString(L"Custom 1")) << "other profiles keep theirs";
        // The key page's list and the labels on the mouse's picture show the new name.
        int keyRow = 0;
        // Looks for the row of button 3 and stops at the last row at the latest, so the index
        // stays valid even if the button is missing.
        while (keyRow < static_cast<int>(m_frame->m_default_keys.size()) - 1
            && m_frame->m_key_list->GetItemKeyValue(keyRow) != 3)
            ++keyRow;
        EXPECT_EQ(m_frame->m_key_list->GetItemKeyDesc(keyRow), CString(L"Burst"));
        EXPECT_EQ(m_frame->m_key_callouts->GetItemText(keyRow), CString(L"Burst"));

        // A name a rename does not give brings the stored one back, everywhere it shows, and the page says why.
        for (const wchar_t* refused : { L"", L"   ", L"a\tb", L"0123456789012345678901234567890" }) {
            // Four refused names: empty, blanks alone, one with a tab and one of 31 characters.
            // Each gives the same notice and the result 0.
            m_frame->messages.clear();
            List().ModifyItemString(0, refused);
            EXPECT_EQ(Notify(MacroListId, DUI::MacroList::NotifyRenamed), 0);
            EXPECT_EQ(m_frame->messages, (std::vector<std::pair<int, int>> { { 757, 352 } }))
                << "\"" << platform::ToUtf8(refused) << "\" refused untold";
            EXPECT_EQ(List().GetItemText(0), CString(L"Burst")) << "\"" << platform::ToUtf8(refused) << "\" refused";
            EXPECT_EQ(StoredMacro(m_macro).name, CString(L"Burst"));
            EXPECT_EQ(Combo().GetItemText(0), CString(L"Burst"));
        }
    }

    TEST_F(MacroEditTest, ThePageLooksRightWhileRecordingAndAfter)
    {
        ShowMacroTab();
        // An event is selected, so that the picture shows the editor as well.
        Choose(0);
        ShowMacroTab();
        SavePng("macro_page");
        const CRect panel = m_frame->m_macro_page->GetControl(Panel)->GetRect();
        // The panel's place in the window's usual size. The checks of the larger window below
        // start from it.
        EXPECT_EQ(panel, CRect(230, 80, 1260, 738));
        const CRect list = m_frame->m_macro_page->GetControl(MacroListId)->GetRect();
        const CRect records = m_frame->m_macro_page->GetControl(RecordListId)->GetRect();
        const CRect options = m_frame->m_macro_page->GetControl(OptionsPanel)->GetRect();
        // The three columns stand side by side: macros, events and options, none reaching into the
        // next.
        EXPECT_LT(list.right, records.left);
        EXPECT_LT(records.right, options.left);
        EXPECT_LE(options.right, panel.right);
        // A pixel near the bottom of the list, below the rows, gives the empty background. The
        // same column near the top must differ from it, as a row is drawn there.
        const DWORD background = Pixel(CPoint(records.left + 5, records.bottom - 5));
        EXPECT_NE(Pixel(CPoint(records.left + 5, records.top + 5)), background) << "the first record's row is drawn";

        Notify(RecordButton, kDone);
        Key('B', L"B", false, 1);
        Key('B', L"B", true, 80);
        ShowMacroTab();
        SavePng("macro_page_recording");
        Notify(RecordButton, kDone);
        ShowMacroTab();
        SavePng("macro_page_recorded");
        // Five events, then B's press, the delay of 79 ms and B's release.
        EXPECT_EQ(Records().GetItemCount(), 8);

        // Maximised on a larger screen the page grows with the window's height, and its panel keeps the
        // design's gap to the window's right edge, with the options column reaching into what it gains.
        const int designGap = 1400 - panel.right;
        SetWindowPos(m_frame->GetSafeHwnd(), nullptr, 0, 0, 1920, 1080, SWP_NOZORDER | SWP_NOMOVE);
        ShowMacroTab();
        SavePng("macro_page_1080");
        const CRect widePanel = m_frame->m_macro_page->GetControl(Panel)->GetRect();
        EXPECT_EQ(widePanel.right, 1920 - designGap);
        EXPECT_EQ(m_frame->m_macro_page->GetControl(Caption)->GetRect().right, widePanel.right);
        const CRect wideOptions = m_frame->m_macro_page->GetControl(OptionsPanel)->GetRect();
        // The page scales with the height alone: 1080 over 788 is about 1.37. The width follows
        // the window through the gap at the right.
        const float scale = 1080 / 788.0f;
        // The gap between options and panel grows by the same factor, cut to whole pixels as the
        // layout does.
        EXPECT_EQ(widePanel.right - wideOptions.right,
            static_cast<int>(static_cast<float>(panel.right - options.right) * scale));
        EXPECT_EQ(m_frame->m_macro_page->GetControl(EditorPanel)->GetRect().right, wideOptions.right);
        const CRect wideRecords = m_frame->m_macro_page->GetControl(RecordListId)->GetRect();
        // 358 times the scale is 490.66, cut to 490, less 2 gives 488. A list stretched to the
        // wider window would be far wider.
        EXPECT_EQ(wideRecords.Width(), static_cast<int>(358 * scale) - 2) << "the lists keep their scale";
        // The event list's headers stand over the columns its rows draw, at either size.
        for (int width : { 1400, 1920 }) {
            SetWindowPos(
                m_frame->GetSafeHwnd(), nullptr, 0, 0, width, width == 1400 ? 788 : 1080, SWP_NOZORDER | SWP_NOMOVE);
            using Column = DUI::CRecordList::Column;
            // Each header is compared with the column it belongs to, at its left edge, as the rows
            // draw it.
            const std::pair<UINT, Column> headers[]
                = { { HeaderNumber, Column::Number }, { HeaderEvent, Column::Icon }, { HeaderMore, Column::Text } };
            for (const auto& [header, column] : headers)
                EXPECT_EQ(m_frame->m_macro_page->GetControl(header)->GetRect().left, Records().GetColumnLeft(column))
                    << width << ": header " << header;
        }
        ShowMacroTab();

        // The fixed delay's box wears the edits' skin: enabled as the play count's, disabled its faded face,
        // the field's fill half over the panel behind it.
        const auto fill = [this](UINT id) {
            // Six pixels in from the box's left edge, at half height: inside the frame of the box
            // and left of where its number is expected.
            const CRect box = m_frame->m_macro_page->GetControl(id)->GetRect();
            return Pixel(CPoint(box.left + 6, box.CenterPoint().y));
        };
        ASSERT_FALSE(Enabled(FixedDelayEdit));
        const CRect delay = m_frame->m_macro_page->GetControl(FixedDelayEdit)->GetRect();
        // Three pixels to the left of the box, on the panel. This is the colour that shines
        // through the disabled face.
        const DWORD behind = Pixel(CPoint(delay.left - 3, delay.CenterPoint().y));
        const DWORD disabled = fill(FixedDelayEdit);
        ChooseRadio(FixedDelayRadio);
        ASSERT_TRUE(Enabled(FixedDelayEdit));
        ShowMacroTab();
        const DWORD enabled = fill(FixedDelayEdit);
        EXPECT_EQ(enabled, fill(PlayCountEdit));
        EXPECT_NE(disabled, enabled);
        // Blue, green and red are compared one by one. The disabled fill must be the middle of the
        // enabled fill and the panel: 200 over 100 would give 150, with 2 allowed for rounding.
        for (int shift : { 0, 8, 16 }) {
            const auto channel = [shift](DWORD pixel) { return static_cast<int>((pixel >> shift) & 0xFF); };
            EXPECT_NEAR(channel(disabled), (channel(enabled) + channel(behind)) / 2, 2) << "channel at bit " << shift;
        }
    }

    TEST_F(MacroEditTest, TheMenusOpenWithTheLanguagesTexts)
    {
        // A menu is opened by its own act and compared item by item, each id with the text it must
        // carry; the ids in absent must not be there at all.
        struct MenuCase {
            const char* name;
            std::function<void()> open;
            std::vector<std::pair<UINT, int>> items;
            std::vector<UINT> absent;
        };
        // The same menu ids mean different things in different menus, so they are given for each
        // menu apart. Without a macro the macro menu loses both exports, 102 and 106.
        const MenuCase cases[] = {
            { "insert",
                [&] {
                    Records().SetCurSel(-1);
                    Notify(InsertButton, kDone);
                },
                { { 105, 396 }, { 106, 399 }, { 107, 405 }, { 101, 397 }, { 103, 398 } }, {} },
            { "a macro",
                [&] {
                    List().SetCurSel(0);
                    Notify(MacroListId, DUI::MacroList::NotifyRightReleased);
                },
                { { 101, 26 }, { 102, 27 }, { 105, 410 }, { 106, 411 } }, {} },
            { "a record",
                [&] {
                    Records().SetCurSel(1);
                    Notify(RecordListId, DUI::CRecordList::NotifyRightReleased);
                },
                { { 100, 400 }, { 101, 401 }, { 102, 402 }, { 103, 403 } }, {} },
            // No export without a macro chosen; a backup of every macro still restores.
            { "no macro",
                [&] {
                    List().SetCurSel(-1);
                    Notify(MacroListId, DUI::MacroList::NotifyRightReleased);
                },
                { { 101, 26 }, { 105, 410 } }, { 102, 106 } },
        };
        for (const MenuCase& c : cases) {
            c.open();
            HWND window = FindWindowW(L"MWindow", L"Menu Window");
            ASSERT_NE(window, nullptr) << c.name;
            // The menu keeps a pointer to its object in the window's user data, through which its
            // items are reached.
            auto* menu = reinterpret_cast<DUI::MenuWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            ASSERT_NE(menu, nullptr) << c.name;
            for (auto [id, textId] : c.items) {
                ASSERT_NE(menu->GetItem(id), nullptr) << c.name << " " << id;
                EXPECT_EQ(menu->GetItem(id)->GetTitle(), Text(textId)) << c.name << " " << id;
            }
            for (UINT id : c.absent)
                EXPECT_EQ(menu->GetItem(id), nullptr) << c.name << " " << id;
            // Each menu is closed and awaited before the next one opens, as they share class and
            // title.
            PostMessageW(window, WM_CLOSE, 0, 0);
            ASSERT_TRUE(PumpUntil([] { return FindWindowW(L"MWindow", L"Menu Window") == nullptr; })) << c.name;
        }
    }

    // Assigned macros reach the mouse with the key table; each stored change of their settings or events goes
    // to the keys that play them.
    class AssignedMacroTest : public MacroPageTest {
    protected:
        void SetUp() override
        {
            MacroPageTest::SetUp();
            OpenPage();
            // The profile that Assign writes to unless told otherwise. With another one current,
            // the keys would be stored but not sent.
            m_frame->m_profile = 1;
        }

        // Sends the key table to the mouse and waits for it. With withMacroOf, the button's macro
        // is marked first, so that its events are sent too; without it, the key table goes alone.
        // The mark has to be set before the task is queued.
        void WriteKeys(bool withMacroOf = false, int button = 0)
        {
            if (withMacroOf)
                m_frame->MarkMacroKeyPending(button);
            m_frame->QueueTask(TaskCode::WriteKeys);
            ASSERT_TRUE(RunTasks());
        }

        // Read afresh from the simulated mouse at each call, so a value kept in a variable stays
        // as it was before a change.
        hidsim::MouseKeys Keys() { return m_mouse->GetMouse().Keys(); }

        // The model's database opened again, as a change of the mouse does.
        bool Reopen()
        {
            // The task does the opening, so the result says whether the tasks came to their end.
            m_frame->LoadSelectedDevice();
            m_frame->QueueTask(TaskCode::DeviceArrived);
            return RunTasks();
        }

        // The file of one macro of the name, with the events as items.
        std::string MacroFile(const std::string& name, const std::vector<MacroEventRow>& events)
        {
            // Name and file name are the same, which keeps the files of the cases apart and lets a
            // macro be recognised by its name after the import.
            const std::string path = testing::TempDir() + "/macro-files/" + name + ".xml";
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            // Opened in binary, so that the line ends are written as they are given here.
            std::ofstream file(path, std::ios::binary);
            file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n<macroinfo macro_name=\"" << name
                 << "\" macro_type=\"0\" play_times=\"1\" delay_type=\"1\" delay_time=\"0\"/>\r\n<macroitems>\r\n";
            // The index is the place in the vector and the timestamp is the event's stamp. Each
            // description is "x", so texts that are right after the import were made by the
            // program.
            for (size_t i = 0; i < events.size(); ++i)
                file << "<item desc=\"x\" index=\"" << i << "\" type=\"" << events[i].type << "\" value=\""
                     << events[i].value << "\" timestamp=\"" << events[i].delay_time << "\"/>\r\n";
            file << "</macroitems>\r\n</macro>\r\n";
            return path;
        }

        // Imports the file through the macro list's menu item and shows the macro it added; its id. The boxes of the
        // import are answered.
        int ImportAndShow(const std::string& path)
        {
            // Answers the boxes of the import, which would otherwise wait. It stands outside the
            // inner block so that it covers what follows the choice of the file.
            NoticeWatcher boxes(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
            {
                // Gives the file's path in place of a file dialog. The answer must be set before
                // the import asks for it.
                testing_support::FakePortal portal;
                portal.Answer(0, "file://" + path);
                m_frame->ImportMacro();
            }
            // An import adds its macro at the end of the list, so the last row is the new one.
            ShowMacroOfRow(List().GetItemCount() - 1);
            return ShownMacro();
        }
    };

    using Entry = hidsim::MouseKeys::Entry;

    // Each entry of the mouse's macro slot by its kind and code.
    std::vector<std::pair<int, int>> SlotEntries(const hidsim::Bytes& slot)
    {
        // An entry has four bytes: kind, low and high byte of the delay, and code. The delay is
        // left out, since the callers compare presses and releases. Bytes at the end that make no
        // whole entry are passed over.
        std::vector<std::pair<int, int>> entries;
        for (size_t entry = 0; entry + 3 < slot.size(); entry += 4)
            entries.push_back({ slot[entry], slot[entry + 3] });
        return entries;
    }

    // Each key and button event the event list shows by the kind and code of the entry the mouse plays for it.
    std::vector<std::pair<int, int>> ListedEntries(DUI::CRecordList& records)
    {
        // The counterpart of SlotEntries for the page: delays make no entry of their own, since
        // the mouse keeps them in the entry before. A modifier counts by its bit, another key by
        // its usage number, such as 0x04 for A, and a button by its stored bits.
        std::vector<std::pair<int, int>> entries;
        for (const DUI::RecordItem& record : records.GetRecordItems()) {
            const bool down = record.type == kKeyDownEvent || record.type == kButtonDownEvent;
            if (record.type == kButtonDownEvent || record.type == kButtonUpEvent)
                entries.push_back({ down ? MacroDeviceEntry::kButtonDown : MacroDeviceEntry::kButtonUp, record.value });
            else if (record.type != kDelayEvent && IsMacroModifierKey(record.value))
                entries.push_back({ down ? MacroDeviceEntry::kModifierDown : MacroDeviceEntry::kModifierUp,
                    ModifierToHidBit(record.value) });
            else if (record.type != kDelayEvent)
                entries.push_back({ down ? MacroDeviceEntry::kKeyDown : MacroDeviceEntry::kKeyUp,
                    VirtualKeyToHidUsage(record.value) });
        }
        return entries;
    }

    TEST_F(AssignedMacroTest, ARecordedMacroReachesTheMouseWithItsPlaySettings)
    {
        const int macro = NewMacro();
        Notify(RecordButton, kDone);
        // The delays come to 120, 300 and 80 ms, each different, so that a delay attached to the
        // wrong entry would be seen.
        Key('A', L"A", false, 5000);
        Key('A', L"A", true, 5120);
        Key('B', L"B", false, 5420);
        Key('B', L"B", true, 5500);
        Notify(RecordButton, kDone);
        Type(PlayCountEdit, L"3");
        Assign(4, macro);
        WriteKeys(true, 4);
        ASSERT_TRUE(Keys().Macro(4));
        // Four entries: A down and 120 ms, A up and 300, B down and 80, B up and 1. 300 is 0x012C,
        // written low byte first as 0x2C, 0x01. The last release has no delay behind it and gets
        // 1.
        EXPECT_EQ(*Keys().Macro(4),
            (hidsim::Bytes { 0x30, 120, 0, 0x04, 0xB0, 0x2C, 0x01, 0x04, 0x30, 80, 0, 0x05, 0xB0, 1, 0, 0x05 }));
        EXPECT_EQ(Keys().KeyEntry(4), (Entry { 0x90, 0x25, 0x03 })) << "button 4 plays its macro three times";

        // The change of play type alone: the second byte of the key's entry becomes 0x15 and the
        // count is 0, since this type uses none.
        ChooseRadio(PlayType1Radio);
        Records().SetCurSel(0);
        // Row 0 is A's press. Its release goes with it, and the delay that would then stand first
        // goes too, so that B and its 80 ms are left.
        Notify(DeleteEventButton, kDone);
        // No WriteKeys is needed here: an edit of a macro that a key plays queues its own sending.
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(Keys().KeyEntry(4), (Entry { 0x90, 0x15, 0x00 })) << "the play type goes with the key table";
        ASSERT_TRUE(Keys().Macro(4));
        EXPECT_EQ(*Keys().Macro(4), (hidsim::Bytes { 0x30, 80, 0, 0x05, 0xB0, 1, 0, 0x05 }))
            << "the edited macro goes to the key that plays it: A pressed and released no more";
    }

    // A deleted macro leaves no key playing it: in every profile its keys get back their defaults with the delete,
    // the current profile's reach the mouse at once, and the key page shows them so.
    TEST_F(AssignedMacroTest, DeletingAMacroGivesTheKeysThatPlayItTheirDefaults)
    {
        constexpr int kButton = 3;
        // Finds the button's row on the key page through the model's default keys, whose order the
        // page's list follows.
        const int keyRow = static_cast<int>(std::find_if(m_frame->m_default_keys.begin(), m_frame->m_default_keys.end(),
                                                [](const KeyRow& key) { return key.key_code == kButton; })
            - m_frame->m_default_keys.begin());
        ASSERT_LT(keyRow, static_cast<int>(m_frame->m_default_keys.size())) << "the model has the button";
        DUI::MouseKeyCtrl& keyList = *m_frame->m_key_list;
        // Text and entry of the default are taken before the macro is assigned, since they are
        // what must come back.
        const CString defaultText = keyList.GetItemKeyDesc(keyRow);
        const Entry defaultEntry = Keys().KeyEntry(kButton);
        // Made in this order, so that the macro to be deleted is the newest and therefore the
        // selected one.
        const int kept = NewMacro();
        const int deleted = NewMacro();
        Notify(RecordButton, kDone);
        Key('A', L"A", false, 1);
        Key('A', L"A", true, 2);
        Notify(RecordButton, kDone);
        Assign(kButton, deleted);
        Assign(kButton, deleted, 2);
        Assign(5, kept);
        WriteKeys(true, kButton);
        // A first byte of 0x90 marks a key that plays a macro, as in the entries of the test
        // above.
        ASSERT_EQ(Keys().KeyEntry(kButton).at(0), 0x90);
        m_frame->RefreshKeyPage();
        // The key page is brought onto this button, so that it can be seen to follow the deletion
        // without being chosen again.
        keyList.SetSelectItem(keyRow);
        Notify(KeyPageId::KeyList, kDone);
        ASSERT_NE(keyList.GetItemKeyDesc(keyRow), defaultText);
        ASSERT_EQ(m_frame->m_mouse_function_combo->GetCheck(), 0) << "the macro box shows the key's function";

        ASSERT_EQ(static_cast<int>(List().GetItemData(List().GetCurSel())), deleted);
        EXPECT_EQ(Notify(DeleteButton, kDone), 1);
        // A key without a row has its default, so "not found" is what the deletion must leave for
        // this button in both profiles.
        KeyRow row;
        EXPECT_FALSE(m_database.GetKey(1, kButton, row).Found());
        EXPECT_FALSE(m_database.GetKey(2, kButton, row).Found()) << "another profile's key too";
        EXPECT_TRUE(m_database.GetKey(1, 5, row).Found()) << "a key playing another macro stays";
        EXPECT_EQ(keyList.GetItemKeyDesc(keyRow), defaultText) << "the key page shows the default at once";
        EXPECT_EQ(m_frame->m_mouse_function_combo->GetCheck(), 1);
        // The deletion has queued the sending by itself; running the tasks is enough for the mouse
        // to get the default.
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(Keys().KeyEntry(kButton), defaultEntry) << "sent without another change";
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
    }

    // The entries the mouse gets for the stored macro.
    hidsim::Bytes EntriesOf(ProfileDatabase& database, int macroId)
    {
        // Encodes the stored events with the program's own encoder and lays the entries out as the
        // mouse keeps them. Compared with the mouse's slot it shows whether the last change was
        // sent; that the encoding itself is right is shown by the tests with written-out bytes.
        std::vector<MacroEventRow*> events;
        EXPECT_TRUE(database.ListMacroEvents(macroId, events).Found());
        // The encoding is made before the rows are freed, since it is read from them.
        const MacroEncoding encoding = EncodeMacroForDevice(events);
        FreeRows(events);
        hidsim::Bytes bytes;
        // Kind, low byte and high byte of the delay, then code: 300 ms give 0x2C and 0x01 in the
        // middle.
        for (const MacroDeviceEntry& entry : encoding.entries)
            bytes.insert(bytes.end(),
                { entry.kind, static_cast<std::uint8_t>(entry.delay & 0xFF),
                    static_cast<std::uint8_t>(entry.delay >> 8), entry.code });
        return bytes;
    }

    // A right click on a macro selects it and shows it, its events and its boxes: whatever edit follows lands in that
    // macro, which its key plays, and the macro shown before keeps its own.
    TEST_F(AssignedMacroTest, ARightClickedMacroIsShownAndTakesTheEditThatFollows)
    {
        constexpr int kForward = 4;
        const std::vector<MacroEventRow> played { Event(kKeyDownEvent, 'A', L"\u2193  A", 10),
            Event(kDelayEvent, 120, L"120 ms", 11), Event(kKeyUpEvent, 'A', L"\u2191  A", 10) };
        // Four clicks, eight events, against the three of the other macro: the two cannot be
        // confused by their counts.
        std::vector<MacroEventRow> clicks;
        for (int i = 0; i < 4; ++i) {
            clicks.push_back(Event(kButtonDownEvent, 1, L"\u2193  LB", 20 + i));
            clicks.push_back(Event(kButtonUpEvent, 1, L"\u2191  LB", 20 + i));
        }
        struct Case {
            const char* edit;
            std::function<void()> act;
        };
        const Case cases[] = {
            { "clear events", [&] { Notify(ClearButton, kDone); } },
            { "delete event",
                [&] {
                    Choose(0);
                    Notify(DeleteEventButton, kDone);
                } },
            { "a play count typed", [&] { Type(PlayCountEdit, L"7"); } },
            { "a delay edited",
                [&] {
                    Choose(1);
                    Type(EventValueEdit, L"300");
                } },
            { "an event inserted",
                [&] {
                    Records().SetCurSel(-1);
                    m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, 105);
                } },
        };
        // Finds a macro's row by its id, since rows shift as macros are added and deleted. It
        // gives -1 for an id that is not listed.
        const auto rowOf = [this](int macroId) {
            for (int row = 0; row < List().GetItemCount(); ++row) {
                if (List().GetItemData(row) == macroId)
                    return row;
            }
            return -1;
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.edit);
            const int forward = AddStoredMacro(L"Custom 1", played);
            MacroRow settings = StoredMacro(forward);
            // Counts of 3 and 5 tell in the box and on the mouse which macro was meant.
            settings.play_times = 3;
            EXPECT_TRUE(m_database.UpdateMacro(forward, settings));
            const int other = AddStoredMacro(L"Custom 2", clicks);
            settings = StoredMacro(other);
            settings.play_times = 5;
            EXPECT_TRUE(m_database.UpdateMacro(other, settings));
            Assign(kForward, forward);
            WriteKeys(true, kForward);
            m_frame->RefreshMacroPage();
            const std::vector<std::string> otherEvents = Stored(other);

            // The other macro is shown first, so that an edit after the right click could still go
            // to it if the page had not changed over.
            List().SetCurSel(rowOf(other));
            Notify(MacroListId, DUI::MacroList::NotifyRowReleased);
            ASSERT_EQ(Shown(), otherEvents);
            List().SetCurSel(rowOf(forward));
            Notify(MacroListId, DUI::MacroList::NotifyRightReleased);
            ASSERT_NO_FATAL_FAILURE(CloseMenu());
            EXPECT_EQ(Shown(), Stored(forward)) << "the right-clicked macro is shown";
            EXPECT_EQ(EditText(PlayCountEdit), CString(L"3"));

            // The edit is made right after the right click, with no left click in between.
            c.act();
            ASSERT_TRUE(RunTasks());
            EXPECT_EQ(Stored(other), otherEvents) << "the macro shown before keeps its events";
            EXPECT_EQ(StoredMacro(other).play_times, 5);
            EXPECT_EQ(Shown(), Stored(forward)) << "the edit went to the macro shown";
            EXPECT_EQ(Keys().Macro(kForward), EntriesOf(m_database, forward)) << "and to its key";
            // The third byte of the key's entry is the play count, so the case with 7 typed is
            // checked on the mouse too.
            EXPECT_EQ(Keys().KeyEntry(kForward).at(2), StoredMacro(forward).play_times);

            // Both macros are removed, so that each case begins with its own two.
            ASSERT_TRUE(m_database.DeleteMacro(forward));
            ASSERT_TRUE(m_database.DeleteMacro(other));
        }
        EXPECT_TRUE(m_frame->messages.empty());
    }

    // The event editor is closed or shows the selected event: whatever takes away the event it shows, or selects
    // another, leaves it showing no event that is gone, and the edit that follows changes only the event shown, in
    // the macro shown, in the store and on the mouse.
    TEST_F(AssignedMacroTest, TheEventEditorShowsNoEventThatIsGoneAndItsEditChangesOnlyTheEventShown)
    {
        // Each of the two macros has a button of its own, so the mouse holds both and shows an
        // edit that reached the wrong one.
        constexpr int kOtherKey = 4;
        constexpr int kEditedKey = 5;
        constexpr int kDelayOfA = 1;
        const std::vector<MacroEventRow> otherEvents { Event(kKeyDownEvent, 'B', L"\u2193  B", 20),
            Event(kDelayEvent, 200, L"200 ms", 21), Event(kKeyUpEvent, 'B', L"\u2191  B", 20) };
        const std::vector<MacroEventRow> editedEvents { Event(kKeyDownEvent, 'A', L"\u2193  A", 10),
            Event(kDelayEvent, 120, L"120 ms", 11), Event(kKeyUpEvent, 'A', L"\u2191  A", 10),
            Event(kButtonDownEvent, 2, L"\u2193  RB", 12), Event(kButtonUpEvent, 2, L"\u2191  RB", 12) };
        struct Case {
            const char* step;
            std::function<void()> act;
        };
        // Each case starts with the editor open on the delay of 120 ms and takes that event away,
        // hides it, moves it or selects another.
        const Case cases[] = {
            { "the event deleted", [&] { Notify(DeleteEventButton, kDone); } },
            { "the events cleared", [&] { Notify(ClearButton, kDone); } },
            { "its macro deleted", [&] { Notify(DeleteButton, kDone); } },
            { "another macro chosen",
                [&] {
                    List().SetCurSel(0);
                    Notify(MacroListId, DUI::MacroList::NotifyRowReleased);
                } },
            { "a language switch",
                [&] {
                    CurrentLcid = 2052;
                    m_frame->ApplyLanguage();
                } },
            { "a device change", [&] { m_frame->QueueTask(TaskCode::DeviceArrived); } },
            { "another event right-clicked",
                [&] {
                    Records().SetCurSel(3);
                    Notify(RecordListId, DUI::CRecordList::NotifyRightReleased);
                    CloseMenu();
                } },
            { "another event pressed and released away",
                [&] {
                    HWND window = m_frame->GetSafeHwnd();
                    const CPoint pressed = Records().GetShownRowRect(3).CenterPoint();
                    const CRect list = Records().GetRect();
                    // Forty pixels beyond the list's lower right corner. The press has already
                    // selected the row when the button goes up outside, so the editor must not
                    // stay on the old event.
                    const CPoint away(list.right + 40, list.bottom + 40);
                    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(pressed.x, pressed.y));
                    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pressed.x, pressed.y));
                    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(away.x, away.y));
                    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(away.x, away.y));
                } },
            { "a delay inserted before it",
                [&] { m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, 103); } },
            { "the reset of every setting", [&] { ResetEverySetting(); } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.step);
            // The cases leave different remains: some delete a macro, the reset deletes both. The
            // database is therefore emptied and filled again each time.
            std::vector<MacroRow*> macros;
            EXPECT_TRUE(m_database.ListMacros(macros).Found());
            for (const MacroRow* macro : macros)
                ASSERT_TRUE(m_database.DeleteMacro(macro->macro_id));
            FreeRows(macros);
            const int other = AddStoredMacro(L"Custom 1", otherEvents);
            const int edited = AddStoredMacro(L"Custom 2", editedEvents);
            Assign(kOtherKey, other);
            Assign(kEditedKey, edited);
            WriteKeys(true, kOtherKey);
            WriteKeys(true, kEditedKey);
            m_frame->RefreshMacroPage();
            List().SetCurSel(1);
            Notify(MacroListId, DUI::MacroList::NotifyRowReleased);
            ShowMacroTab();
            // Opens the editor on the delay of 120 ms, which the next line makes sure of, as the
            // case would prove nothing otherwise.
            Choose(kDelayOfA);
            ASSERT_EQ(Get<DUI::MEdit>(EventValueEdit).GetTitle(), CString(L"120"));

            c.act();
            ASSERT_TRUE(RunTasks());
            Paint();
            // Taken before the language is put back, because the word for the kind is compared in
            // the language in force.
            const testing::AssertionResult editor = EditorShowsTheSelection();
            EXPECT_TRUE(editor);
            if (CurrentLcid != 1033) {
                CurrentLcid = 1033;
                m_frame->ApplyLanguage();
            }
            // After a wrong editor the edit below would say nothing more, so the case ends here
            // and the others still run.
            if (!editor)
                continue;
            // Both macros are noted as they are before the edit. The one that is edited is struck
            // out further down, and what is left must be unchanged.
            std::map<int, std::vector<std::string>> untouched;
            for (int macro : { other, edited })
                untouched[macro] = Stored(macro);
            // Closed, it opens on the first event of the macro shown, if there is one.
            if (!Visible(EditorPanel) && Records().GetItemCount() > 0)
                Choose(0);
            if (Visible(EditorPanel)) {
                const int shown = static_cast<int>(List().GetItemData(List().GetCurSel()));
                // Makes the edit and returns what it should lead to, for whatever kind of event is
                // shown by then.
                const std::vector<std::string> expected = EditTheShownEvent();
                EXPECT_EQ(Shown(), expected);
                EXPECT_EQ(Stored(shown), expected) << "stored into the macro shown";
                untouched.erase(shown);
            }
            for (const auto& [macro, events] : untouched)
                EXPECT_EQ(Stored(macro), events) << "macro " << macro << " keeps its events";
            ASSERT_TRUE(RunTasks());
            // A macro that a case deleted has no name any more and is skipped, since its button no
            // longer plays it.
            for (const auto& [key, macro] : { std::pair { kOtherKey, other }, std::pair { kEditedKey, edited } }) {
                if (!StoredMacro(macro).name.IsEmpty()) {
                    EXPECT_EQ(Keys().Macro(key), EntriesOf(m_database, macro)) << "the mouse plays macro " << macro;
                }
            }
        }
        EXPECT_TRUE(m_frame->messages.empty());
    }

    // Changing the key or the button of one event of a pair changes the event it pairs with to the same, in one store:
    // the page, the database and the mouse press and release the new key. A pair recorded (its events stamped apart),
    // read from a file (all stamped 0) or inserted inside a press of its own key alike.
    TEST_F(AssignedMacroTest, AKeyOrButtonChangedInOneEventOfAPairChangesTheOtherToo)
    {
        constexpr int kButton = 4;
        constexpr int kEnter = 0x0D;
        // Press and release have different stamps here, as a recording leaves them. A search for
        // an equal stamp would find no partner.
        const std::vector<MacroEventRow> recorded { Event(kKeyDownEvent, 'A', L"\u2193  A", 1),
            Event(kDelayEvent, 120, L"120 ms", 2), Event(kKeyUpEvent, 'A', L"\u2191  A", 3),
            Event(kDelayEvent, 300, L"300 ms", 4), Event(kKeyDownEvent, 'B', L"\u2193  B", 5),
            Event(kKeyUpEvent, 'B', L"\u2191  B", 6) };
        const std::vector<std::string> enterForA { "2 13 " + kDown + "Enter", "1 120 120 ms", "3 13 " + kUp + "Enter",
            "1 300 300 ms", "2 66 " + kDown + "B", "3 66 " + kUp + "B" };
        // All stamps are 0, as a file may have them. An equal stamp would make partners of the
        // button and the key alike.
        const std::vector<MacroEventRow> fromFile { Event(kButtonDownEvent, 1, L"\u2193  LB", 0),
            Event(kDelayEvent, 50, L"50 ms", 0), Event(kButtonUpEvent, 1, L"\u2191  LB", 0),
            Event(kKeyDownEvent, 'A', L"\u2193  A", 0), Event(kKeyUpEvent, 'A', L"\u2191  A", 0) };
        // A is pressed twice before it is released. The inner pair, rows 1 and 3, carries 9; the
        // outer press and release, rows 0 and 4, carry 1 and 2. The change must stay within the
        // inner pair.
        const std::vector<MacroEventRow> nested { Event(kKeyDownEvent, 'A', L"\u2193  A", 1),
            Event(kKeyDownEvent, 'A', L"\u2193  A", 9), Event(kDelayEvent, 50, L"50 ms", 10),
            Event(kKeyUpEvent, 'A', L"\u2191  A", 9), Event(kKeyUpEvent, 'A', L"\u2191  A", 2) };
        struct Case {
            const char* name;
            std::vector<MacroEventRow> events;
            int chosen;
            // Enter for a key, Forward for a button.
            std::vector<std::string> changed;
        };
        // The recorded pair is edited from both ends and has to give the same list each time.
        const Case cases[] = {
            { "a recorded key's press", recorded, 0, enterForA },
            { "a recorded key's release", recorded, 2, enterForA },
            { "a file's button release", fromFile, 2,
                { "4 16 " + kDown + "Forward", "1 50 50 ms", "5 16 " + kUp + "Forward", "2 65 " + kDown + "A",
                    "3 65 " + kUp + "A" } },
            { "a press inside a press of its key", nested, 1,
                { "2 65 " + kDown + "A", "2 13 " + kDown + "Enter", "1 50 50 ms", "3 13 " + kUp + "Enter",
                    "3 65 " + kUp + "A" } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const int macro = AddStoredMacro(L"Edited", c.events);
            Assign(kButton, macro);
            m_frame->RefreshMacroPage();
            WriteKeys(true, kButton);
            Choose(c.chosen);
            // The editor shows the combo for a button and the field for a key; this tells which
            // way the change has to take.
            if (Visible(EventButtonCombo))
                ChooseForwardButton();
            else
                CaptureEventKey(kEnter, L"Enter");
            ASSERT_TRUE(RunTasks());
            EXPECT_EQ(Shown(), c.changed);
            EXPECT_EQ(Stored(macro), c.changed);
            EXPECT_EQ(Keys().Macro(kButton), EntriesOf(m_database, macro)) << "the mouse plays what the page shows";
            ASSERT_TRUE(m_database.DeleteMacro(macro));
        }
        EXPECT_TRUE(m_frame->messages.empty());
    }

    // Checks the deletion against the key table as a whole: it is sent once more with WriteKeys,
    // and the button must still have its default entry.
    TEST_F(AssignedMacroTest, ADeletedMacrosButtonGetsItsDefaultEntryBack)
    {
        const Entry defaultEntry = Keys().KeyEntry(3);
        const int macro = NewMacro();
        Notify(RecordButton, kDone);
        Key('A', L"A", false, 1);
        Key('A', L"A", true, 2);
        Notify(RecordButton, kDone);
        Assign(3, macro);
        WriteKeys(true, 3);
        ASSERT_EQ(Keys().KeyEntry(3).at(0), 0x90);
        Notify(DeleteButton, kDone);
        WriteKeys();
        EXPECT_EQ(Keys().KeyEntry(3), defaultEntry);
    }

    // A macro that a button of the current profile plays, stored and sent, whose edits are stored while another
    // program holds the database.
    class HeldMacroStoreTest : public AssignedMacroTest {
    protected:
        // The button that plays the macro in these tests. 4 is also the number under which the
        // mouse keeps its slot.
        static constexpr int kButton = 4;
        // A store gives up after this time. It is kept short, so that a test whose hold is meant
        // to outlast the store does not wait long.
        static constexpr int kShortWaitMs = 200;
        static constexpr int kWaitingToStoreTextId = 1083;
        // The name of the stored setting in which the program notes the macro whose recording is
        // not stored yet. It outlives the window, which is how the next start learns of it.
        static constexpr const wchar_t* kUnstoredRecordingValue = L"unstored_recording";
        void SetUp() override
        {
            AssignedMacroTest::SetUp();
            // Read before the macro is assigned, for the case that deletes the macro and expects
            // this entry back.
            m_defaultEntry = Keys().KeyEntry(kButton);
            m_macro = AddStoredMacro(L"Custom 1",
                { Event(kKeyDownEvent, 'A', L"\u2193  A", 10), Event(kDelayEvent, 120, L"120 ms", 11),
                    Event(kKeyUpEvent, 'A', L"\u2191  A", 10) });
            Assign(kButton, m_macro);
            m_frame->RefreshMacroPage();
            WriteKeys(true, kButton);
            // The mouse plays the macro before a test starts, so that a later difference comes
            // from the test.
            ASSERT_TRUE(Keys().Macro(kButton) == EntriesOf(m_database, m_macro));
            // Created after the set-up is done, so that the list of notices starts with those of
            // the test itself.
            m_notices = std::make_unique<NoticeWatcher>();
        }
        void TearDown() override
        {
            m_notices.reset();
            AssignedMacroTest::TearDown();
        }

        // One tap recorded from start to stop, 100 ms long. With recorded delays it adds three
        // events: press, delay and release.
        void Record(int vk, const wchar_t* name)
        {
            Notify(RecordButton, kDone);
            Key(vk, name, false, 1000);
            Key(vk, name, true, 1100);
            Notify(RecordButton, kDone);
        }

        // Q recorded while another program holds the database longer than a store waits: the recording waits.
        std::unique_ptr<HeldDatabase> RecordHeld()
        {
            // The hold begins before the recording, and the object is handed to the caller, who
            // ends it with LetGo. As long as it lives unreleased, the store cannot get through.
            auto held = std::make_unique<HeldDatabase>(m_database.m_path);
            EXPECT_TRUE(held->Holding());
            // The wait is shortened once the hold is in place; the store then gives up within this
            // call, and the recording is left waiting on the page.
            m_database.m_db.SetBusyTimeout(kShortWaitMs);
            Record('Q', L"Q");
            return held;
        }

        // The program started again names the macro whose recording was not kept, once, and forgets it once told.
        void ExpectNamedAtTheNextStart()
        {
            EXPECT_EQ(ReadSettingString(kUnstoredRecordingValue), CString(L"Custom 1"));
            const CString lost = LostMacroChangeText(L"Custom 1");
            // Counts the exact notice. The watcher may hold one from before, so the count must
            // rise and not merely be above zero.
            const auto toldLost = [&] {
                const std::vector<CString> texts = m_notices->Texts();
                return std::count(texts.begin(), texts.end(), lost);
            };
            const auto toldBefore = toldLost();
            // The window is taken down and built again, which stands for the end and the next
            // start of the program. The database and the settings stay as they are.
            m_frame->DestroyWindow();
            m_frame.reset();
            OpenFrame();
            EXPECT_TRUE(PumpUntil([&] { return toldLost() > toldBefore; })) << "named at the next start";
            // The note is removed after the telling, so a third start would say nothing.
            EXPECT_TRUE(PumpUntil([] { return ReadSettingString(kUnstoredRecordingValue).IsEmpty(); }))
                << "forgotten once told";
        }

        // Whether the page shows the macro as it is stored, and the mouse plays it for the button.
        testing::AssertionResult PageStoreAndMouseAgree()
        {
            if (ShownMacro() != m_macro)
                return testing::AssertionFailure() << "another macro shown";
            // The store is the measure: the page and the mouse are each compared with it, and the
            // first thing that disagrees is named. The fixture's macro has to be in row 0, as the
            // name is read there.
            const MacroRow stored = StoredMacro(m_macro);
            const std::pair<const char*, bool> agreements[] = {
                { "the events shown", Shown() == Stored(m_macro) },
                { "the name listed", List().GetItemText(0) == stored.name },
                { "the play count shown", EditText(PlayCountEdit) == NumberText(stored.play_times) },
                { "the macro played", Keys().Macro(kButton) == EntriesOf(m_database, m_macro) },
                { "the play count played", Keys().KeyEntry(kButton).at(2) == stored.play_times },
            };
            for (const auto& [what, agrees] : agreements) {
                if (!agrees)
                    return testing::AssertionFailure() << "not " << what;
            }
            return testing::AssertionSuccess();
        }

        // Formats a number as the edit shows it, for the comparison with the box's text.
        static CString NumberText(int number)
        {
            CString text;
            text.Format(L"%d", number);
            return text;
        }

        int m_macro = 0;
        Entry m_defaultEntry;
        std::unique_ptr<NoticeWatcher> m_notices;
    };

    // Each store of a macro waits for another program's hold with the window answering, and is kept once the hold is
    // let go: the recording, the events, the settings and the name in the store, on the page and in the mouse, a new
    // macro made and the macro deleted with its button's function.
    TEST_F(HeldMacroStoreTest, EachStoreOfAMacroWaitsForAHoldWithTheWindowAnsweringAndIsKeptOnceItIsLetGo)
    {
        constexpr int kLetGoWithinMs = 2000;
        struct Case {
            const char* name;
            std::function<void()> act;
            std::function<testing::AssertionResult()> kept;
        };
        // The check shared by the cases in which the macro goes on existing.
        const auto agree = [this] { return PageStoreAndMouseAgree(); };
        // The cases run in this order on one macro and add up: the recording makes 3 events 6, the
        // deletion of the delay leaves 5, and so on, until the macro is deleted. Each kept looks
        // for its own change and then at the whole.
        const Case cases[] = {
            { "a recording", [&] { Record('Q', L"Q"); },
                [&] {
                    if (Stored(m_macro).size() != 6)
                        return testing::AssertionFailure() << "Q not stored";
                    return agree();
                } },
            { "an event deleted",
                [&] {
                    Choose(1);
                    Notify(DeleteEventButton, kDone);
                },
                [&] {
                    if (Stored(m_macro).size() != 5)
                        return testing::AssertionFailure() << "the delay stored";
                    return agree();
                } },
            { "a play count", [&] { Type(PlayCountEdit, L"3"); },
                [&] {
                    if (StoredMacro(m_macro).play_times != 3)
                        return testing::AssertionFailure() << "the count not stored";
                    return agree();
                } },
            { "a name",
                [&] {
                    List().ModifyItemString(0, L"Burst");
                    Notify(MacroListId, DUI::MacroList::NotifyRenamed);
                },
                [&] {
                    KeyRow key;
                    if (StoredMacro(m_macro).name != L"Burst" || !m_database.GetKey(1, kButton, key).Found()
                        || key.macro_desc != L"Burst")
                        return testing::AssertionFailure() << "the name not stored for the macro and its button";
                    return agree();
                } },
            { "a new macro", [&] { Notify(NewMacroButton, kDone); },
                [&] {
                    std::vector<MacroRow*> macros;
                    EXPECT_TRUE(m_database.ListMacros(macros).Found());
                    const bool stored = macros.size() == 2 && macros[1]->macro_id == ShownMacro();
                    FreeRows(macros);
                    if (!stored || List().GetItemCount() != 2)
                        return testing::AssertionFailure() << "the new macro not stored and listed";
                    // The new macro was selected by its making. The first one is shown again here,
                    // so that the last case deletes it and not the new one.
                    ShowMacroOfRow(0);
                    return agree();
                } },
            { "the macro deleted", [&] { Notify(DeleteButton, kDone); },
                [&] {
                    KeyRow key;
                    if (StoredMacro(m_macro).macro_id != 0 || m_database.GetKey(1, kButton, key).Found())
                        return testing::AssertionFailure() << "the macro or its button's function stored";
                    if (List().GetItemCount() != 1 || Keys().KeyEntry(kButton) != m_defaultEntry)
                        return testing::AssertionFailure() << "the macro listed or played";
                    return testing::AssertionSuccess();
                } },
        };
        // Long enough for the window's answer and the let-go on a busy machine; a store that waits for it on the
        // window's thread gives up first.
        m_database.m_db.SetBusyTimeout(kLetGoWithinMs);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case has a hold of its own, taken before the act, so that the store meets a
            // held database from its first attempt.
            HeldDatabase held(m_database.m_path);
            ASSERT_TRUE(held.Holding());
            // Has to be arranged before the act: the hold ends when the window answers, and it can
            // answer just while the store waits. Were the window stuck in the store, the hold
            // would last and the store fail.
            held.LetGoOnceTheWindowAnswers(m_frame->GetSafeHwnd());
            c.act();
            // Checked right after the act, before messages are pumped again, so the answer must
            // have been given during the store.
            EXPECT_TRUE(held.Answered()) << "the window answered while the store waited";
            ASSERT_TRUE(RunTasks());
            EXPECT_TRUE(c.kept());
            EXPECT_TRUE(databasetest::PendingTasks(m_database).empty()) << "all sent";
        }
        // Puts the usual wait back after the longer one used for the loop.
        m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
        EXPECT_EQ(m_notices->Texts(), std::vector<CString> {}) << "nothing refused";
    }

    // A hold longer than a store waits: the window answers all the while, the refusal is told with its reason, and
    // the page, the store and the mouse stay on the macro as it was, for every store of a macro but a recording's, a
    // file's import among them. Once the hold is let go the same edits are stored.
    TEST_F(HeldMacroStoreTest, AStoreOfAMacroThatAHoldOutlastsIsToldAndLeavesPageStoreAndMouseAsTheyWere)
    {
        // The longest time one answer of the window may take. It is an eighth of the store's wait
        // below, so a window held up by the store could not pass.
        constexpr auto kAnswerWithin = std::chrono::milliseconds(100);
        constexpr int kBusyWaitMs = 800;
        const std::vector<std::string> events = Stored(m_macro);
        // What the store held before the first refused change: its events, its count of 1, its
        // name and no second macro. The page and the mouse must still agree with it.
        const auto asBefore = [&]() -> testing::AssertionResult {
            if (Stored(m_macro) != events || StoredMacro(m_macro).play_times != 1
                || StoredMacro(m_macro).name != L"Custom 1" || List().GetItemCount() != 1)
                return testing::AssertionFailure() << "the store changed";
            return PageStoreAndMouseAgree();
        };
        {
            HeldDatabase held(m_database.m_path);
            ASSERT_TRUE(held.Holding());
            m_database.m_db.SetBusyTimeout(kBusyWaitMs);
            // The time is taken around the act, to show that the store really waited and did not
            // fail at once.
            const auto start = std::chrono::steady_clock::now();
            // Asks the window for an answer over and over while the store waits. It is stopped
            // right after the act, so that it measures that time and no more.
            AnswerProbe probe(m_frame->GetSafeHwnd());
            Choose(1);
            Notify(DeleteEventButton, kDone);
            const auto waited = std::chrono::steady_clock::now() - start;
            probe.Stop();
            EXPECT_GE(waited, std::chrono::milliseconds(kBusyWaitMs)) << "the store waited for the other program";
            EXPECT_TRUE(probe.AnsweredThroughout(waited, kAnswerWithin));
            ASSERT_TRUE(PumpUntil([&] { return !m_notices->Texts().empty(); }));
            const std::string told = platform::ToUtf8(m_notices->Texts()[0].GetString());
            // The notice names the database file, what failed and why, in the words the person
            // reads.
            for (const char* word : { "db/VX1_data1.db", "could not be written", "being used by another process" })
                EXPECT_NE(told.find(word), std::string::npos) << told;
            // The hold is ended before the comparison, because reading the store needs the
            // database too.
            held.LetGo();
            ASSERT_TRUE(RunTasks());
            EXPECT_TRUE(asBefore()) << "an event deleted";

            const std::pair<const char*, std::function<void()>> others[] = {
                { "a play count", [&] { Type(PlayCountEdit, L"3"); } },
                { "a name",
                    [&] {
                        List().ModifyItemString(0, L"Burst");
                        Notify(MacroListId, DUI::MacroList::NotifyRenamed);
                    } },
                { "a new macro", [&] { Notify(NewMacroButton, kDone); } },
                { "the macro deleted", [&] { Notify(DeleteButton, kDone); } },
            };
            // Each change meets a hold of its own and has to leave the same state. Nothing is
            // restored in between, so a change that got through would also fail the ones after it.
            for (const auto& [what, act] : others) {
                HeldDatabase again(m_database.m_path);
                ASSERT_TRUE(again.Holding()) << what;
                act();
                again.LetGo();
                ASSERT_TRUE(RunTasks());
                EXPECT_TRUE(asBefore()) << what;
            }
        }
        {
            SCOPED_TRACE("a file imported");
            // A longer wait than above, so that a window held up by the import stands out clearly
            // from the time one answer may take.
            constexpr auto kImportWaitMs = std::chrono::milliseconds(2000);
            const std::string path = testing::TempDir() + "/held-import.xml";
            std::ofstream(path, std::ios::binary)
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n<macroinfo macro_name=\"Imported\" "
                   "macro_type=\"0\" play_times=\"1\" delay_type=\"1\" delay_time=\"0\"/>\r\n<macroitems>\r\n"
                   "<item desc=\"\" index=\"0\" type=\"2\" value=\"66\" timestamp=\"1\"/>\r\n"
                   "<item desc=\"\" index=\"1\" type=\"3\" value=\"66\" timestamp=\"1\"/>\r\n"
                   "</macroitems>\r\n</macro>\r\n";
            // The boxes of the import are answered, so that the call returns; their texts are kept
            // for the check below.
            NoticeWatcher boxes(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
            testing_support::FakePortal portal;
            portal.Answer(0, "file://" + path);
            HeldDatabase held(m_database.m_path);
            ASSERT_TRUE(held.Holding());
            m_database.m_db.SetBusyTimeout(static_cast<int>(kImportWaitMs.count()));
            AnswerProbe probe(m_frame->GetSafeHwnd());
            m_frame->ImportMacro();
            probe.Stop();
            // A window held by the store gives one answer as long as the store's wait.
            EXPECT_TRUE(probe.AnsweredThroughout(kImportWaitMs, kAnswerWithin));
            // One box, with the text for an import that failed. A second one would mean that the
            // person is told twice.
            ASSERT_EQ(boxes.Texts().size(), 1u);
            EXPECT_GE(boxes.Texts()[0].Find(Text(433)), 0) << platform::ToUtf8(boxes.Texts()[0].GetString());
            held.LetGo();
            ASSERT_TRUE(RunTasks());
            EXPECT_TRUE(asBefore());
        }
        m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
        // The same kind of changes again, with the database free: they are stored, so the refusals
        // have left nothing locked.
        Record('Q', L"Q");
        Type(PlayCountEdit, L"3");
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(Stored(m_macro).size(), 6u);
        EXPECT_EQ(StoredMacro(m_macro).play_times, 3);
        EXPECT_TRUE(PageStoreAndMouseAgree());
    }

    // A recording a hold outlasts is kept: the page shows what was recorded, locked and saying that it waits, and
    // stores it once the hold is let go; nothing tells it as not kept.
    TEST_F(HeldMacroStoreTest, ARecordingAHoldOutlastsWaitsOnThePageAndIsStoredOnceTheHoldEnds)
    {
        // The stored events before the recording, to count what it adds; the store itself is still
        // held when the page is read.
        const std::vector<std::string> before = Stored(m_macro);
        const std::unique_ptr<HeldDatabase> held = RecordHeld();
        const std::vector<std::string> recorded = Shown();
        EXPECT_EQ(recorded.size(), before.size() + 3) << "the key, its delay and its release";
        // The record button says that the recording waits, in place of its usual start or stop.
        EXPECT_EQ(Get<DUI::MControlFont>(RecordButton).GetTitle(), Text(kWaitingToStoreTextId));
        // The lock is as during a recording, but includes the record button: a second recording
        // could not be kept beside the one that waits.
        for (UINT id : { RecordButton, MacroListId, RecordListId, DeleteEventButton, PlayCountRadio })
            EXPECT_FALSE(Enabled(id)) << "the page waits for the store: " << id;
        EXPECT_EQ(ReadSettingString(kUnstoredRecordingValue), CString(L"Custom 1")) << "named, should the program end";
        // Another refill of the page waits for the recording's store.
        m_frame->RefreshMacroPage();
        // The refill is asked for while the recording exists on the page alone. Loading the stored
        // events now would lose it.
        EXPECT_EQ(Shown(), recorded);

        held->LetGo();
        // The record button becomes usable again when the store has succeeded, which makes it the
        // sign to wait for.
        ASSERT_TRUE(PumpUntil([&] { return Enabled(RecordButton); }));
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(Stored(m_macro), recorded);
        EXPECT_EQ(Get<DUI::MControlFont>(RecordButton).GetTitle(), Text(StartRecordingText));
        EXPECT_TRUE(Enabled(MacroListId));
        EXPECT_TRUE(PageStoreAndMouseAgree());
        // The note for the next start is cleared once the recording is stored; otherwise it would
        // be reported as lost.
        EXPECT_TRUE(ReadSettingString(kUnstoredRecordingValue).IsEmpty());
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty()) << "sent";
        m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
        EXPECT_EQ(m_notices->Texts(), std::vector<CString> {}) << "nothing told as not kept";
    }

    // The session's end while a store of a macro waits for another program's hold: the end waits for the store,
    // which gives up at once, and the person hears which macro's change was not kept before the program ends; a
    // recording's is named again at the next start.
    TEST_F(HeldMacroStoreTest, AMacroChangeCutShortByTheSessionsEndIsSaidBeforeTheProgramEnds)
    {
        const std::vector<std::string> events = Stored(m_macro);
        HeldDatabase held(m_database.m_path);
        ASSERT_TRUE(held.Holding());
        // The end is posted before the recording starts, so that it is handled in the middle of
        // the store, while messages are pumped.
        PostMessageW(m_frame->GetSafeHwnd(), DeviceMainDlg::WM_APPEXIT, 0, DeviceMainDlg::kAppExitCode);
        ::testing::internal::CaptureStderr();
        Record('Q', L"Q");
        // Looked at as soon as the recording returns. An exit code present by then would mean that
        // the program ended with the store still at work.
        const bool endedBeforeTheStop = !m_frame->exitCodes.empty();
        // The end that was put off has to come after all, without being asked for again.
        ASSERT_TRUE(PumpUntil([&] { return !m_frame->exitCodes.empty(); }));
        const std::string said = ::testing::internal::GetCapturedStderr();
        held.LetGo();
        EXPECT_FALSE(endedBeforeTheStop) << "the program ends after the store gave up";
        // The message goes to the error output, as no notice window could be read any more while
        // the program ends.
        EXPECT_NE(said.find("The change of the macro \"Custom 1\" was not kept"), std::string::npos) << said;
        EXPECT_EQ(m_frame->exitCodes, std::vector<UINT> { 0 });
        EXPECT_EQ(Stored(m_macro), events);
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
        // The recording is the one change that is remembered across the end, because it cannot
        // simply be typed again.
        ExpectNamedAtTheNextStart();
    }

    // The session's end while a read waits for another program's hold, as a macro is chosen: the end waits for the
    // read, which gives up at once; the program never ends while the read is still running on the database.
    TEST_F(HeldMacroStoreTest, TheSessionsEndWhileAReadWaitsComesOnceTheReadHasEnded)
    {
        HeldDatabase held(m_database.m_path);
        ASSERT_TRUE(held.Holding());
        // Posted first, so the request is waiting when the read of the macro starts to pump
        // messages.
        PostMessageW(m_frame->GetSafeHwnd(), DeviceMainDlg::WM_APPEXIT, 0, DeviceMainDlg::kAppExitCode);
        // Choosing a macro reads its events, which the hold keeps waiting.
        ShowMacroOfRow(0);
        const bool endedDuringTheRead = !m_frame->exitCodes.empty();
        ASSERT_TRUE(PumpUntil([&] { return !m_frame->exitCodes.empty(); }));
        held.LetGo();
        EXPECT_FALSE(endedDuringTheRead) << "the program ended while the read was running";
        EXPECT_EQ(m_frame->exitCodes, std::vector<UINT> { 0 });
    }

    // The session's end while a recording waits for another program to let the database go: the recording is not
    // kept, which is said before the program ends and named at the next start.
    TEST_F(HeldMacroStoreTest, ARecordingThatWaitsWhenTheSessionEndsIsNamedAtTheNextStart)
    {
        const std::vector<std::string> events = Stored(m_macro);
        // Unlike in the test of the store cut short, the store has given up here already, and the
        // recording sits on the page, waiting for another attempt.
        const std::unique_ptr<HeldDatabase> held = RecordHeld();
        ASSERT_FALSE(Enabled(RecordButton)) << "the recording waits";
        ::testing::internal::CaptureStderr();
        // The end comes while nothing is being stored; there is no running store to wait for, but
        // still a recording to report.
        PostMessageW(m_frame->GetSafeHwnd(), DeviceMainDlg::WM_APPEXIT, 0, DeviceMainDlg::kAppExitCode);
        ASSERT_TRUE(PumpUntil([&] { return !m_frame->exitCodes.empty(); }));
        const std::string said = ::testing::internal::GetCapturedStderr();
        held->LetGo();
        EXPECT_NE(said.find("The change of the macro \"Custom 1\" was not kept"), std::string::npos) << said;
        EXPECT_EQ(Stored(m_macro), events);
        // The database is free again by now, and the next start tells of the loss from the note
        // alone.
        ExpectNamedAtTheNextStart();
    }

    // Whether a button plays the macro is read with the change: keys that could not be read fail the store, told,
    // rather than pass for no button, which would leave the mouse playing the macro as it was.
    TEST_F(HeldMacroStoreTest, KeysThatCouldNotBeReadNeverPassForNoButtonPlayingTheMacro)
    {
        const std::vector<std::string> events = Stored(m_macro);
        // Without its table, the question which buttons play the macro fails. The events
        // themselves could still be written, which is just what must not happen here.
        ASSERT_EQ(m_database.m_db.Execute("ALTER TABLE t_key_macro_data RENAME TO t_keys_aside", nullptr, nullptr), 0);
        Choose(1);
        Notify(DeleteEventButton, kDone);
        // The table is put back at once, because the checks below read the keys and the mouse's
        // state again.
        ASSERT_EQ(m_database.m_db.Execute("ALTER TABLE t_keys_aside RENAME TO t_key_macro_data", nullptr, nullptr), 0);
        ASSERT_TRUE(PumpUntil([&] { return !m_notices->Texts().empty(); }));
        const std::string told = platform::ToUtf8(m_notices->Texts()[0].GetString());
        // The notice must name both the failed write and the table behind it.
        for (const char* word : { "could not be written", "t_key_macro_data" })
            EXPECT_NE(told.find(word), std::string::npos) << told;
        ASSERT_TRUE(RunTasks());
        // The change was taken back as a whole, since the deletion and the reading of the keys
        // belong to one store.
        EXPECT_EQ(Stored(m_macro), events);
        EXPECT_TRUE(PageStoreAndMouseAgree());
    }

    // A macro whose events could not be read is never sent as one without them: the mouse keeps what it plays and the
    // reason is told; the events read again reach the mouse.
    TEST_F(HeldMacroStoreTest, AMacroWhoseEventsCouldNotBeReadIsNeverSentWithoutThem)
    {
        // A copy of the slot as the mouse has it before the read fails.
        const std::optional<hidsim::Bytes> played = Keys().Macro(kButton);
        ASSERT_TRUE(played);
        // Takes the events' table away under its name, so that reading a macro's events gives an
        // error and not an empty list. The two must not be treated alike.
        ASSERT_EQ(m_database.m_db.Execute("ALTER TABLE t_macrorecord RENAME TO t_events_aside", nullptr, nullptr), 0);
        WriteKeys(true, kButton);
        ASSERT_EQ(m_database.m_db.Execute("ALTER TABLE t_events_aside RENAME TO t_macrorecord", nullptr, nullptr), 0);
        // An empty macro sent in its place would have changed the slot.
        EXPECT_TRUE(Keys().Macro(kButton) == played) << "the mouse plays the macro as it did";
        ASSERT_TRUE(PumpUntil([&] { return !m_notices->Texts().empty(); }));
        const std::string told = platform::ToUtf8(m_notices->Texts()[0].GetString());
        for (const char* word : { "could not be read", "t_macrorecord" })
            EXPECT_NE(told.find(word), std::string::npos) << told;
        // With the table back, the same request goes through, so the failure has not taken the
        // button out of later sendings.
        WriteKeys(true, kButton);
        EXPECT_TRUE(PageStoreAndMouseAgree());
    }

    // The mouse waits only after a key or button: a recording puts no delay before the macro's first, whatever its
    // delays, and the page shows the waits the mouse plays.
    TEST_F(AssignedMacroTest, ARecordingBeginsWithItsFirstKeyAsTheMousePlaysIt)
    {
        constexpr int kButton = 4;
        // The number the mouse uses for M. It differs from the virtual key code 77 that the list
        // shows.
        constexpr std::uint8_t kUsageOfM = 0x10;
        struct Case {
            const char* name;
            UINT delayRadio;
            std::vector<MacroEventRow> stored;
            std::vector<std::string> shown;
            hidsim::Bytes played;
        };
        // Each case gives the list and the bytes side by side: 300 ms are 0x2C, 0x01 in the entry
        // of the press, and the last release carries 1. In the third case A's release, which had
        // no delay, gets the 300 ms recorded before M.
        const Case cases[] = {
            { "a fixed delay of 300 ms", FixedDelayRadio, {},
                { "2 77 " + kDown + "M", "1 300 300 ms", "3 77 " + kUp + "M" },
                { 0x30, 0x2C, 0x01, kUsageOfM, 0xB0, 1, 0, kUsageOfM } },
            { "recorded delays", RealDelayRadio, {}, { "2 77 " + kDown + "M", "1 120 120 ms", "3 77 " + kUp + "M" },
                { 0x30, 120, 0, kUsageOfM, 0xB0, 1, 0, kUsageOfM } },
            // The wait before the first key recorded follows the macro's last event.
            { "a fixed delay after the macro's events", FixedDelayRadio,
                { Event(kKeyDownEvent, 'A', L"\u2193  A", 1), Event(kKeyUpEvent, 'A', L"\u2191  A", 1) },
                { "2 65 " + kDown + "A", "3 65 " + kUp + "A", "1 300 300 ms", "2 77 " + kDown + "M", "1 300 300 ms",
                    "3 77 " + kUp + "M" },
                { 0x30, 1, 0, 0x04, 0xB0, 0x2C, 0x01, 0x04, 0x30, 0x2C, 0x01, kUsageOfM, 0xB0, 1, 0, kUsageOfM } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const int macro = AddStoredMacro(L"Recorded", c.stored);
            m_frame->RefreshMacroPage();
            ChooseRadio(c.delayRadio);
            // Typed in the case with recorded delays too, where the number must have no effect:
            // the delay there is 5120 - 5000 = 120 ms.
            Type(FixedDelayEdit, L"300");
            Notify(RecordButton, kDone);
            Key('M', L"M", false, 5000);
            Key('M', L"M", true, 5120);
            // Checked before the stop as well, so a leading delay may not even show for a moment.
            EXPECT_EQ(Shown(), c.shown) << "while it records";
            Notify(RecordButton, kDone);
            Assign(kButton, macro);
            WriteKeys(true, kButton);
            EXPECT_EQ(Shown(), c.shown);
            EXPECT_EQ(Stored(macro), c.shown);
            ASSERT_TRUE(Keys().Macro(kButton));
            EXPECT_EQ(*Keys().Macro(kButton), c.played);
            ASSERT_TRUE(m_database.DeleteMacro(macro));
        }
        EXPECT_TRUE(m_frame->messages.empty());
    }

    // An edit never leaves a wait before the macro's first key or button, which the mouse would not make: deleting the
    // event that began the macro drops the delays that followed it, and a move or an inserted delay that would put
    // one first is refused with a word. The page, the store and the mouse agree after each.
    TEST_F(AssignedMacroTest, AnEditLeavesNoWaitBeforeTheFirstEvent)
    {
        constexpr int kButton = 4;
        constexpr LPARAM kMoveTop = 100;
        // Here 103 moves a record to the bottom, and below it inserts a delay: the two menus count
        // their items separately, and the message tells which one is meant.
        constexpr LPARAM kMoveBottom = 103;
        constexpr LPARAM kInsertDelay = 103;
        // Rows 1, 2 and 4 are delays, 0 and 3 belong to A, 5 and 6 to the left button. Deleting A
        // leaves all three delays in front of the button.
        const std::vector<MacroEventRow> events { Event(kKeyDownEvent, 'A', L"\u2193  A", 10),
            Event(kDelayEvent, 100, L"100 ms", 11), Event(kDelayEvent, 20, L"20 ms", 12),
            Event(kKeyUpEvent, 'A', L"\u2191  A", 10), Event(kDelayEvent, 50, L"50 ms", 13),
            Event(kButtonDownEvent, 1, L"\u2193  LB", 14), Event(kButtonUpEvent, 1, L"\u2191  LB", 14) };
        const auto select = [this](int record) { Records().SetCurSel(record); };
        struct Case {
            const char* name;
            std::function<void()> act;
            // The events left, by their place in the macro before the edit; whether the edit was refused.
            std::vector<size_t> left;
            bool refused;
        };
        const std::vector<size_t> all { 0, 1, 2, 3, 4, 5, 6 };
        // The first case mends the list silently: rows 0 and 3 go, and the delays 1, 2 and 4 with
        // them, leaving 5 and 6. The refused ones keep the macro whole. The last shows that moving
        // to the top is possible for a press.
        const Case cases[] = {
            { "the first event deleted, with its release",
                [&] {
                    select(0);
                    Notify(DeleteEventButton, kDone);
                },
                { 5, 6 }, false },
            { "the first key moved down",
                [&] {
                    select(0);
                    Notify(MoveDownButton, kDone);
                },
                all, true },
            { "the first key moved to the bottom",
                [&] {
                    select(0);
                    m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDLISTMENU, 0, kMoveBottom);
                },
                all, true },
            { "a delay moved up to the top",
                [&] {
                    select(1);
                    Notify(MoveUpButton, kDone);
                },
                all, true },
            { "a delay moved to the top",
                [&] {
                    select(4);
                    m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDLISTMENU, 0, kMoveTop);
                },
                all, true },
            { "a delay inserted before the first event",
                [&] {
                    select(0);
                    m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, kInsertDelay);
                },
                all, true },
            { "a delay inserted into a macro without events",
                [&] {
                    Notify(ClearButton, kDone);
                    select(-1);
                    m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, kInsertDelay);
                },
                {}, true },
            { "a press moved to the top",
                [&] {
                    select(5);
                    m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDLISTMENU, 0, kMoveTop);
                },
                { 5, 0, 1, 2, 3, 4, 6 }, false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const int macro = AddStoredMacro(L"Edited", events);
            Assign(kButton, macro);
            m_frame->RefreshMacroPage();
            WriteKeys(true, kButton);
            const std::vector<std::string> start = Shown();
            m_frame->messages.clear();
            c.act();
            ASSERT_TRUE(RunTasks());
            std::vector<std::string> expected;
            // Builds the expected list from the places that are left, in the order given, so that
            // a move is written as the new order.
            for (size_t event : c.left)
                expected.push_back(start.at(event));
            EXPECT_EQ(Shown(), expected);
            EXPECT_EQ(Stored(macro), expected);
            using Messages = std::vector<std::pair<int, int>>;
            // The refusals share one notice; an edit that drops delays itself says nothing.
            const Messages told = c.refused ? Messages { { LeadingDelayText, EventsCaptionText } } : Messages {};
            EXPECT_EQ(m_frame->messages, told);
            EXPECT_EQ(Keys().Macro(kButton), EntriesOf(m_database, macro)) << "the mouse plays the macro shown";
            ASSERT_TRUE(m_database.DeleteMacro(macro));
        }
    }

    // What the mouse's macro slot leaves pressed when played through: a key by its usage, a modifier or a button by
    // its bit. Empty when every press is released after it.
    std::string HeldAfterPlaying(const hidsim::Bytes& slot)
    {
        // Plays the entries through in order and keeps a list of what is down. A press of
        // something that is down adds nothing, and a release of something that is up takes nothing
        // away.
        std::vector<std::pair<int, int>> held;
        for (size_t entry = 0; entry + 3 < slot.size(); entry += 4) {
            const int kind = slot[entry];
            const int code = slot[entry + 3];
            // The top bit of the kind marks a release: 0x30 presses a key and 0xB0 releases it.
            const bool down = (kind & 0x80) == 0;
            const int releaseKind = kind | 0x80;
            // A key of the kind 0x30 is one number, such as 0x04 for A. The other kinds hold bits,
            // several of which may be set at once.
            const bool byBits = (kind & 0x7F) != 0x30;
            for (int bit = 0; bit < 8; ++bit) {
                // For bits, each set bit is a part of its own, so that a code of 3 presses two
                // buttons that may be released apart. For a key the whole code counts once, on the
                // first pass.
                const int part = byBits ? (code & (1 << bit)) : (bit == 0 ? code : 0);
                if (part == 0)
                    continue;
                // Press and release are brought to the same mark by using the release's kind for
                // both; a modifier and a button with equal bits still stay apart.
                const std::pair<int, int> key { releaseKind, part };
                const auto found = std::find(held.begin(), held.end(), key);
                if (down && found == held.end())
                    held.push_back(key);
                else if (!down && found != held.end())
                    held.erase(found);
            }
        }
        // What is left, as kind and code. The empty text is the wanted result, and a failure names
        // what would stay pressed.
        std::string left;
        for (const auto& [kind, code] : held)
            left += (left.empty() ? "" : " ") + std::to_string(kind) + "/" + std::to_string(code);
        return left;
    }

    // One table of edit sequences, checked after every step: the stored events release every key and button they
    // press after the press, the page shows what is stored, and the mouse's macro slot plays the same and leaves
    // nothing pressed. Recording and its stops with keys held, moves up and down, deletions, insertions, the
    // recording's limit and imports alike.
    TEST_F(AssignedMacroTest, EveryEditSequenceLeavesEveryPressReleasedInTheStoreAndOnTheMouse)
    {
        constexpr int kButton = 4;
        // 173 is the key that mutes the sound, one the mouse's macros cannot play. A recording
        // leaves it out and a capture of it is refused.
        constexpr int kVolumeMute = 173;
        constexpr LPARAM kMoveTop = 100;
        constexpr LPARAM kMoveBottom = 103;
        constexpr LPARAM kInsertLeftClick = 105;
        const std::string folder = testing::TempDir() + "/macro-sequences";
        std::filesystem::create_directories(folder);
        const auto press = [this](int vk, const wchar_t* name, DWORD at) { Key(vk, name, false, at); };
        const auto release = [this](int vk, const wchar_t* name, DWORD at) { Key(vk, name, true, at); };
        const auto record = [this] { Notify(RecordButton, kDone); };
        const auto select = [this](int record) { Records().SetCurSel(record); };
        // Sends a choice from the menu of a record, which acts on the selected one.
        const auto menu = [this](LPARAM item) { m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDLISTMENU, 0, item); };
        // Imports the items and then shows, assigns and marks the new macro, so that the checks
        // after the step find it on the mouse like any other. The sending is queued here and done
        // when the step's tasks run.
        const auto importFile = [&](const std::string& name, const std::string& items) {
            const std::string path = folder + "/" + name;
            std::ofstream(path, std::ios::binary)
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n<macroinfo macro_name=\"" << name
                << "\" macro_type=\"0\" play_times=\"1\" delay_type=\"1\" delay_time=\"0\"/>\r\n<macroitems>\r\n"
                << items << "</macroitems>\r\n</macro>\r\n";
            NoticeWatcher boxes(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
            testing_support::FakePortal portal;
            portal.Answer(0, "file://" + path);
            m_frame->ImportMacro();
            // The imported macro is shown and played.
            const int row = List().GetItemCount() - 1;
            List().SetCurSel(row);
            Notify(MacroListId, DUI::MacroList::NotifyRowReleased);
            Assign(kButton, ShownMacro());
            m_frame->MarkMacroKeyPending(kButton);
            m_frame->QueueTask(TaskCode::WriteKeys);
        };
        // One item of a file. Its description names another key and has the arrow in the wrong
        // place, so the texts expected at the end cannot have come from the file.
        const auto item = [](int index, int type, int value) {
            return "<item desc=\"B \xE2\x86\x93\" index=\"" + std::to_string(index) + "\" type=\""
                + std::to_string(type) + "\" value=\"" + std::to_string(value) + "\" timestamp=\"0\"/>\r\n";
        };
        struct Step {
            const char* what;
            std::function<void()> act;
        };
        struct Case {
            const char* name;
            std::vector<MacroEventRow> stored;
            std::vector<Step> steps;
            // The events at the end, and the notices on the way.
            std::vector<std::string> last;
            std::vector<std::pair<int, int>> told;
        };
        // Fourteen taps, 28 events: two below the recording's limit, as in the test of the limits.
        std::vector<MacroEventRow> nearTheLimit;
        for (int i = 0; i < 14; ++i) {
            nearTheLimit.push_back(Event(kKeyDownEvent, 'Z', L"\u2193  Z", 2 * i));
            nearTheLimit.push_back(Event(kKeyUpEvent, 'Z', L"\u2191  Z", 2 * i + 1));
        }
        // One tap of B with a delay inside, the starting point of most of the moves below.
        const std::vector<MacroEventRow> tapOfB { Event(kKeyDownEvent, 'B', L"\u2193  B", 1),
            Event(kDelayEvent, 50, L"50 ms", 2), Event(kKeyUpEvent, 'B', L"\u2191  B", 1) };
        // In the recordings, what is still held is released at the stop, the last pressed first: A
        // goes up before Shift. The same order shows in the imported file, where the right button
        // goes up before Shift.
        const Case cases[] = {
            { "a recording stopped with Shift and A held", {},
                { { "record", record }, { "Shift pressed", [&] { press(VK_LSHIFT, L"Shift", 1000); } },
                    { "A pressed", [&] { press('A', L"A", 1010); } },
                    { "a mute pressed", [&] { press(kVolumeMute, L"Mute", 1015); } }, { "stopped", record } },
                { "2 160 " + kDown + "Shift", "2 65 " + kDown + "A", "3 65 " + kUp + "A", "3 160 " + kUp + "Shift" },
                {} },
            { "a recording left with its page, A held", {},
                { { "record", record }, { "A pressed", [&] { press('A', L"A", 1000); } },
                    { "the page left", [&] { m_frame->EndRecordingWithPage(); } },
                    { "A released in no recording", [&] { release('A', L"A", 1100); } } },
                { "2 65 " + kDown + "A", "3 65 " + kUp + "A" }, {} },
            { "a recording ended by the link, B held", {},
                { { "record", record }, { "B pressed", [&] { press('B', L"B", 1000); } },
                    { "the link went", [&] { m_frame->CloseTransientWindows(); } } },
                { "2 66 " + kDown + "B", "3 66 " + kUp + "B" }, {} },
            { "a recording at its limit with a key held", nearTheLimit,
                { { "record", record }, { "A pressed", [&] { press('A', L"A", 1000); } },
                    { "B pressed past the limit", [&] { press('B', L"B", 1010); } },
                    { "A released after the stop", [&] { release('A', L"A", 1020); } } },
                { "2 65 " + kDown + "A", "3 65 " + kUp + "A" }, { { RecordingLimitText, EventsCaptionText } } },
            { "a release moved up twice, then deleted", tapOfB,
                { { "B's release chosen and moved up",
                      [&] {
                          select(2);
                          Notify(MoveUpButton, kDone);
                      } },
                    { "and up again, above its press", [&] { Notify(MoveUpButton, kDone); } },
                    { "deleted",
                        [&] {
                            select(1);
                            Notify(DeleteEventButton, kDone);
                        } } },
                {}, { { PressLeftHeldText, EventsCaptionText } } },
            { "a press moved down below its release, and to the bottom", tapOfB,
                { { "B's press moved down, past the delay",
                      [&] {
                          select(0);
                          Notify(MoveDownButton, kDone);
                      } },
                    { "the delay moved down",
                        [&] {
                            select(1);
                            Notify(MoveDownButton, kDone);
                        } },
                    { "B's press moved down below its release",
                        [&] {
                            select(0);
                            Notify(MoveDownButton, kDone);
                        } },
                    { "B's press to the bottom",
                        [&] {
                            select(0);
                            menu(kMoveBottom);
                        } },
                    { "B's release to the top",
                        [&] {
                            select(1);
                            menu(kMoveTop);
                        } } },
                { "2 66 " + kDown + "B", "3 66 " + kUp + "B", "1 50 50 ms" },
                { { LeadingDelayText, EventsCaptionText }, { PressLeftHeldText, EventsCaptionText },
                    { PressLeftHeldText, EventsCaptionText }, { PressLeftHeldText, EventsCaptionText } } },
            { "a click inserted inside a key, the key's press deleted", tapOfB,
                { { "a click after B's press",
                      [&] {
                          select(0);
                          m_frame->OnWindowMessage(DeviceMainDlg::WM_RECORDINSERTMENU, 0, kInsertLeftClick);
                      } },
                    { "B's press deleted",
                        [&] {
                            select(0);
                            Notify(DeleteEventButton, kDone);
                        } } },
                { "4 1 " + kDown + "LB", "1 50 50 ms", "5 1 " + kUp + "LB", "1 50 50 ms" }, {} },
            { "a key no mouse plays captured into a pair", tapOfB,
                { { "B's release chosen", [&] { Choose(2); } },
                    { "mute captured", [&] { CaptureEventKey(kVolumeMute, L"Mute"); } } },
                { "2 66 " + kDown + "B", "1 50 50 ms", "3 66 " + kUp + "B" },
                { { UnplayableKeyText, EventsCaptionText } } },
            { "a file whose Shift and button are never released", {},
                { { "imported",
                    [&] {
                        importFile("held.xml",
                            item(0, kKeyDownEvent, VK_LSHIFT) + item(1, kButtonDownEvent, 2) + item(2, kDelayEvent, 30)
                                + item(3, kKeyDownEvent, 'C') + item(4, kKeyUpEvent, 'C'));
                    } } },
                { "2 160 " + kDown + "Shift", "4 2 " + kDown + "RB", "1 30 30 ms", "2 67 " + kDown + "C",
                    "3 67 " + kUp + "C", "5 2 " + kUp + "RB", "3 160 " + kUp + "Shift" },
                {} },
            { "a key's pair captured into the key of the pair around it",
                { Event(kKeyDownEvent, 'A', L"\u2193  A", 1), Event(kKeyDownEvent, 'B', L"\u2193  B", 2),
                    Event(kDelayEvent, 50, L"50 ms", 3), Event(kKeyUpEvent, 'B', L"\u2191  B", 2),
                    Event(kKeyUpEvent, 'A', L"\u2191  A", 1) },
                { { "B's press chosen", [&] { Choose(1); } },
                    { "A captured, a second release of A after the first", [&] { CaptureEventKey('A', L"A"); } } },
                { "2 65 " + kDown + "A", "2 66 " + kDown + "B", "1 50 50 ms", "3 66 " + kUp + "B",
                    "3 65 " + kUp + "A" },
                { { ReleaseNotDownText, EventsCaptionText } } },
            { "a file whose release comes first", {},
                { { "imported",
                    [&] { importFile("first.xml", item(0, kKeyUpEvent, 'D') + item(1, kKeyDownEvent, 'D')); } } },
                { "2 68 " + kDown + "D", "3 68 " + kUp + "D" }, {} },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const int macro = AddStoredMacro(L"Sequence", c.stored);
            Assign(kButton, macro);
            m_frame->RefreshMacroPage();
            List().SetCurSel(List().GetItemCount() - 1);
            Notify(MacroListId, DUI::MacroList::NotifyRowReleased);
            // No delays are recorded, so the lists expected from the recordings hold presses and
            // releases alone.
            ChooseRadio(NoDelayRadio);
            WriteKeys(true, kButton);
            m_frame->messages.clear();
            for (const Step& step : c.steps) {
                SCOPED_TRACE(step.what);
                step.act();
                // The mouse is looked at after each step, so the sending that the step queued has
                // to be done first.
                ASSERT_TRUE(RunTasks());
                const int shown = ShownMacro();
                std::vector<MacroEventRow*> rows;
                EXPECT_TRUE(m_database.ListMacroEvents(shown, rows).Found());
                // The program's own search for presses without a later release. HeldAfterPlaying
                // checks the same on the bytes, without using that code.
                const std::vector<size_t> held = PressesLeftHeld(rows);
                FreeRows(rows);
                EXPECT_TRUE(held.empty()) << "a stored press without its release after it";
                // During a recording the list is ahead of the store, so page, store and mouse are
                // compared once it has stopped. The stored events are checked in either state.
                if (!m_frame->m_recording) {
                    EXPECT_EQ(Shown(), Stored(shown)) << "the page shows what is stored";
                    ASSERT_TRUE(Keys().Macro(kButton));
                    EXPECT_EQ(*Keys().Macro(kButton), EntriesOf(m_database, shown)) << "the mouse plays what is shown";
                    EXPECT_EQ(ListedEntries(Records()), SlotEntries(*Keys().Macro(kButton)))
                        << "the list shows one entry of the mouse's for each key and button event";
                    EXPECT_EQ(HeldAfterPlaying(*Keys().Macro(kButton)), "") << "the mouse leaves it pressed";
                }
            }
            EXPECT_FALSE(m_frame->m_recording);
            // The macro whose events are compared depends on the case: after an import it is the
            // one shown, not the one made above. At the limit the 28 events from before are cut
            // off, to compare what was added.
            std::vector<std::string> last = Stored(macro);
            if (std::string(c.name).starts_with("a file"))
                last = Stored(ShownMacro());
            else if (std::string(c.name).find("limit") != std::string::npos)
                last.erase(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(nearTheLimit.size()));
            EXPECT_EQ(last, c.last);
            // The notices of all steps of the case together, in order. A step that is refused
            // without a word, or told twice, fails here.
            EXPECT_EQ(m_frame->messages, c.told);
            // Removes the macros of the case, among them an imported one, whose id is not known
            // here.
            std::vector<MacroRow*> macros;
            EXPECT_TRUE(m_database.ListMacros(macros).Found());
            for (const MacroRow* stored : macros)
                ASSERT_TRUE(m_database.DeleteMacro(stored->macro_id));
            FreeRows(macros);
        }
    }

    // Macros an earlier version stored otherwise than the mouse plays them (delays first, keys it cannot play, a key
    // or a button left pressed) are mended once, as their database opens: stored and shown as the mouse plays them, in
    // the program's words, told once by name, and sent again to the key that plays one. Refilling the page changes
    // nothing stored.
    TEST_F(AssignedMacroTest, MacrosStoredOtherwiseThanTheMousePlaysAreMendedOnceAsTheirDatabaseOpens)
    {
        constexpr int kButton = 4;
        constexpr int kVolumeMute = 173;
        // The model's database opened again, as a change of the mouse does.
        const auto reopen = [this] {
            m_frame->LoadSelectedDevice();
            m_frame->QueueTask(TaskCode::DeviceArrived);
            return RunTasks();
        };
        // What the notice says was done, by the texts of each kind.
        constexpr int kUnplayable = 872;
        // The texts for the repairs a macro may need: delays in front dropped, releases without a
        // press dropped, missing releases added.
        constexpr int kLeading = 873;
        constexpr int kUnpressed = 874;
        constexpr int kAdded = 875;
        // Told lists the repairs in the order the notice gives them, so that a repair that was
        // made but not told, or the other way round, shows up.
        struct Case {
            const wchar_t* name;
            std::vector<MacroEventRow> stored;
            std::vector<std::string> mended;
            std::vector<int> told;
        };
        // The first cases need one repair each; muting at the start needs two, since dropping that
        // key leaves its delay in front. In the last, A's lone release is dropped and one is added
        // after its press.
        const Case cases[] = {
            { L"Delays first",
                { Event(kDelayEvent, 300, L"300 ms", 1), Event(kDelayEvent, 20, L"20 ms", 2),
                    Event(kKeyDownEvent, 'M', L"B \u2193", 3), Event(kDelayEvent, 300, L"300 ms", 4),
                    Event(kKeyUpEvent, 'M', L"B \u2191", 3) },
                { "2 77 " + kDown + "M", "1 300 300 ms", "3 77 " + kUp + "M" }, { kLeading } },
            { L"Delays only", { Event(kDelayEvent, 50, L"50 ms", 5) }, {}, { kLeading } },
            { L"Mute first",
                { Event(kKeyDownEvent, kVolumeMute, L"", 6), Event(kDelayEvent, 2000, L"2000 ms", 7),
                    Event(kKeyUpEvent, kVolumeMute, L"", 6), Event(kButtonDownEvent, 1, L"", 8),
                    Event(kButtonUpEvent, 1, L"", 8) },
                { "4 1 " + kDown + "LB", "5 1 " + kUp + "LB" }, { kUnplayable, kLeading } },
            { L"Mute inside",
                { Event(kKeyDownEvent, 'C', L"", 14), Event(kKeyDownEvent, kVolumeMute, L"", 15),
                    Event(kKeyUpEvent, kVolumeMute, L"", 15), Event(kKeyUpEvent, 'C', L"", 14) },
                { "2 67 " + kDown + "C", "3 67 " + kUp + "C" }, { kUnplayable } },
            { L"Shift held",
                { Event(kKeyDownEvent, VK_LSHIFT, L"\u2193  Shift", 9), Event(kKeyDownEvent, 'B', L"\u2193  B", 10),
                    Event(kKeyUpEvent, 'B', L"\u2191  B", 11) },
                { "2 160 " + kDown + "Shift", "2 66 " + kDown + "B", "3 66 " + kUp + "B", "3 160 " + kUp + "Shift" },
                { kAdded } },
            { L"D never pressed",
                { Event(kKeyUpEvent, 'D', L"\u2191  D", 16), Event(kKeyDownEvent, 'E', L"\u2193  E", 17),
                    Event(kKeyUpEvent, 'E', L"\u2191  E", 18) },
                { "2 69 " + kDown + "E", "3 69 " + kUp + "E" }, { kUnpressed } },
            { L"A release first",
                { Event(kKeyUpEvent, 'A', L"\u2191  A", 12), Event(kKeyDownEvent, 'A', L"\u2193  A", 13) },
                { "2 65 " + kDown + "A", "3 65 " + kUp + "A" }, { kUnpressed, kAdded } },
        };
        // The macro that needs no repair, as the page should show it: with the program's texts for
        // its codes.
        const std::vector<std::string> played { "2 65 " + kDown + "A", "1 5 5 ms", "3 65 " + kUp + "A" };
        // Played as stored, with texts that name another key, or none.
        const int kept = AddStoredMacro(L"Played",
            { Event(kKeyDownEvent, 'A', L"B \u2193", 20), Event(kDelayEvent, 5, L"5 s", 21),
                Event(kKeyUpEvent, 'A', L"", 20) });
        // The same macro as stored, with its odd texts kept. substr(0, 3) takes the arrow alone,
        // which is three bytes long in UTF-8.
        const std::vector<std::string> keptTexts { "2 65 B " + kDown.substr(0, 3), "1 5 5 s", "3 65 " };
        std::vector<int> ids;
        for (const Case& c : cases)
            ids.push_back(AddStoredMacro(c.name, c.stored));
        // The last macro is given to the button, so that the mend has a key to send it to.
        Assign(kButton, ids.back());
        // Marks the database as one of an earlier version. This is what makes the next opening
        // look for macros to mend.
        ASSERT_TRUE(m_database.SetDataVersion(2));

        // The notice comes with the opening, so the watcher is in place before it.
        NoticeWatcher notices;
        ASSERT_TRUE(reopen());
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(Stored(ids[i]), cases[i].mended) << platform::ToUtf8(cases[i].name);
        // Its texts differ from the program's, but the mouse gets the right codes from it. It is
        // therefore neither rewritten nor named in the notice.
        EXPECT_EQ(Stored(kept), keptTexts) << "a macro the mouse plays as stored stays";
        ASSERT_TRUE(PumpUntil([&] { return notices.Texts().size() == 1; }));
        const CString told = notices.Texts().at(0);
        // Each macro on a line of its own, named with what was done to it, and only that.
        CString toldOfAll = Text(StoredMacrosMendedText);
        // Builds the notice as the program should: a line for each macro, with its name and its
        // repairs. Two repairs are joined through Text(877), so the macro that needs a second one
        // tests that as well.
        for (const Case& c : cases) {
            CString done;
            for (const int kind : c.told)
                done = done.IsEmpty() ? Text(kind) : FillPlaces(Text(877), done, Text(kind));
            toldOfAll += L"\n" + FillPlaces(Text(876), Text(125) + L": \"" + c.name + L"\"", done);
        }
        EXPECT_EQ(platform::ToUtf8(told.GetString()), platform::ToUtf8(toldOfAll.GetString()));
        ASSERT_TRUE(RunTasks());
        ASSERT_TRUE(Keys().Macro(kButton));
        EXPECT_EQ(*Keys().Macro(kButton), EntriesOf(m_database, ids.back())) << "the mended macro reaches its key";
        // Press and release of A with the shortest delay in each. Nothing but the opening had to
        // happen for the mouse to get this.
        EXPECT_EQ(*Keys().Macro(kButton), (hidsim::Bytes { 0x30, 1, 0, 0x04, 0xB0, 1, 0, 0x04 }));

        // Shown in the program's words for the codes the mouse gets, whatever texts are stored.
        List().SetCurSel(0);
        Notify(MacroListId, DUI::MacroList::NotifyRowReleased);
        // The list shows the texts made from type and value, although the store keeps "B ↓" for A.
        // The person sees what the mouse plays.
        EXPECT_EQ(Shown(), played);
        // Shown as stored, and refilled or opened again, left as it is.
        List().SetCurSel(1);
        Notify(MacroListId, DUI::MacroList::NotifyRowReleased);
        EXPECT_EQ(Shown(), cases[0].mended);
        ASSERT_TRUE(ReplaceStoredEvents(ids[0], cases[0].stored));
        m_frame->RefreshMacroPage();
        ASSERT_TRUE(reopen());
        // The unmended events were put back by hand after the mend. The database counts as current
        // by then, so the opening leaves them, and the count shows that nothing was dropped.
        EXPECT_EQ(Stored(ids[0]).size(), cases[0].stored.size()) << "mended once, not at every opening";
        EXPECT_EQ(notices.Texts().size(), 1u) << "told once";
    }

    // A stored event in the program's words, with its time stamp.
    MacroEventRow Described(int type, int value, int stamp = 0)
    {
        // Takes the text from the program's own function, so that a macro made of these is already
        // in the words a mend or an import would store, and comes back unchanged.
        MacroEventRow event;
        event.type = type;
        event.value = value;
        event.delay_time = stamp;
        event.desc = MacroEventText(type, value);
        return event;
    }

    // What the event list shows of a macro is what the mouse's slot holds, one entry for each key and button event,
    // also where a file or an earlier version gave a key pressed again while it was down, or released more often than
    // pressed: a key or a button is down or up, so a press of one already down presses nothing more and one release
    // lets it go.
    TEST_F(AssignedMacroTest, TheEventListShowsWhatTheMousesSlotHoldsWherePressesAndReleasesDoNotPair)
    {
        constexpr int kButton = 4;
        // A hundred presses of one key without a release between them or after: the mouse would
        // hold the key at the end.
        std::vector<MacroEventRow> hundredPresses;
        for (int press = 0; press < 100; ++press)
            hundredPresses.push_back(Described(kKeyDownEvent, 'A', press));
        struct Case {
            const char* name;
            std::vector<MacroEventRow> events;
            // The event list's rows, which the mouse's entries are.
            size_t shown;
        };
        // Pressed twice and released twice gives 3, as the second release has nothing left to let
        // go. A hundred presses get one release, 101 rows. The value 3 holds two buttons at once;
        // one is released in the macro, the other by the mend.
        const Case cases[] = {
            { "A twice, released once",
                { Described(kKeyDownEvent, 'A'), Described(kKeyDownEvent, 'A'), Described(kKeyUpEvent, 'A') }, 3 },
            { "A a hundred times", hundredPresses, 101 },
            { "Shift twice, released once",
                { Described(kKeyDownEvent, VK_LSHIFT), Described(kDelayEvent, 30), Described(kKeyDownEvent, VK_LSHIFT),
                    Described(kKeyUpEvent, VK_LSHIFT) },
                4 },
            { "A twice, released twice",
                { Described(kKeyDownEvent, 'A'), Described(kKeyDownEvent, 'A'), Described(kKeyUpEvent, 'A'),
                    Described(kKeyUpEvent, 'A') },
                3 },
            { "Two buttons, one released", { Described(kButtonDownEvent, 3), Described(kButtonUpEvent, 1) }, 3 },
        };
        NoticeWatcher notices;
        // Both ways by which such a macro can come in are tried with the same table, and both must
        // lead to the same rows.
        for (const bool imported : { true, false }) {
            std::vector<int> ids;
            for (const Case& c : cases) {
                if (imported)
                    ids.push_back(ImportAndShow(MacroFile(c.name, c.events)));
                else
                    ids.push_back(AddStoredMacro(CString(platform::FromUtf8(c.name).c_str()), c.events));
            }
            // The macros are stored first and mended by the opening; the import in the other round
            // mends them one by one as they are read.
            if (!imported) {
                // An earlier version's macros, mended as their database opens.
                ASSERT_TRUE(m_database.SetDataVersion(2));
                ASSERT_TRUE(Reopen());
            }
            for (size_t i = 0; i < std::size(cases); ++i) {
                SCOPED_TRACE(std::string(imported ? "imported: " : "mended: ") + cases[i].name);
                // The macros of this round are the last in the list, so the row is counted from
                // its end: with 10 rows and 5 macros, case 0 is row 5.
                ShowMacroOfRow(List().GetItemCount() - static_cast<int>(ids.size()) + static_cast<int>(i));
                ASSERT_EQ(ShownMacro(), ids[i]);
                Assign(kButton, ids[i]);
                WriteKeys(true, kButton);
                ASSERT_TRUE(Keys().Macro(kButton));
                // Compares the list with the slot entry for entry, by kind and code. The number of
                // rows is checked apart, because it includes the delays, which are no entries.
                EXPECT_EQ(ListedEntries(Records()), SlotEntries(*Keys().Macro(kButton)));
                EXPECT_EQ(static_cast<size_t>(Records().GetItemCount()), cases[i].shown);
                EXPECT_EQ(HeldAfterPlaying(*Keys().Macro(kButton)), "");
                EXPECT_EQ(Shown(), Stored(ids[i]));
            }
            std::vector<MacroRow*> macros;
            EXPECT_TRUE(m_database.ListMacros(macros).Found());
            for (const MacroRow* stored : macros)
                ASSERT_TRUE(m_database.DeleteMacro(stored->macro_id));
            FreeRows(macros);
            m_frame->RefreshMacroPage();
        }
    }

    // A macro's name, settings and events as stored, its ids left out.
    std::vector<std::string> Whole(ProfileDatabase& database, int macroId)
    {
        // Gives a macro as lines that can be compared after it went through a file: first the name
        // and settings, then the events with their stamps, which Line leaves out. The ids are not
        // among them, as an import gives new ones.
        MacroRow macro;
        EXPECT_FALSE(database.GetMacro(macroId, macro).Failed());
        std::vector<std::string> lines { platform::ToUtf8(macro.name.GetString()) + " "
            + std::to_string(macro.play_type) + " " + std::to_string(macro.play_times) + " "
            + std::to_string(macro.delay_type) + " " + std::to_string(macro.delay_time) };
        std::vector<MacroEventRow*> events;
        EXPECT_TRUE(database.ListMacroEvents(macroId, events).Found());
        for (const MacroEventRow* event : events)
            lines.push_back(std::to_string(event->type) + " " + std::to_string(event->value) + " "
                + std::to_string(event->delay_time) + " " + platform::ToUtf8(event->desc.GetString()));
        FreeRows(events);
        return lines;
    }

    // Every macro the program stores comes back whole through "Export all" and "Import all", and through the export
    // and the import of each alone: those the page's import mended and those the one-time mend of an earlier version's
    // database mended, at the limits of what a macro holds (the most key and button events the mouse plays, the most
    // delays) and past the list's events, where a release was added. A mend gives a macro only what the mouse plays of
    // it anyway, so the limits count what it stores as they counted what it was given.
    TEST_F(AssignedMacroTest, EveryMacroTheProgramStoresComesBackWholeThroughItsExportAndImport)
    {
        // Taps of X with a delay after each, then B pressed and never released: 200 events, B's release added.
        std::vector<MacroEventRow> heldAtTheEnd;
        // 49 taps of four events make 196; B's press and three delays bring them to 200.
        for (int tap = 0; tap < 49; ++tap) {
            heldAtTheEnd.push_back(Described(kKeyDownEvent, 'X', tap));
            heldAtTheEnd.push_back(Described(kDelayEvent, 10, 1000 + tap));
            heldAtTheEnd.push_back(Described(kKeyUpEvent, 'X', tap));
            heldAtTheEnd.push_back(Described(kDelayEvent, 20, 2000 + tap));
        }
        heldAtTheEnd.push_back(Described(kKeyDownEvent, 'B', 3000));
        for (int delay = 0; delay < 3; ++delay)
            heldAtTheEnd.push_back(Described(kDelayEvent, 5, 3001 + delay));
        // Guards the count the case relies on: the release that is added makes 201, one more than
        // the list itself would take.
        ASSERT_EQ(heldAtTheEnd.size(), 200u);
        // The most entries the mouse plays, the last a release added, and the most delays a macro holds.
        std::vector<MacroEventRow> mostOfAll;
        // One press less than the mouse's entries, each with two delays. The added release uses
        // the last entry, and the events come to 301.
        for (int press = 0; press < kMaxMacroEntries - 1; ++press) {
            mostOfAll.push_back(Described(kKeyDownEvent, 'A', press));
            mostOfAll.push_back(Described(kDelayEvent, 7, 1000 + press));
            mostOfAll.push_back(Described(kDelayEvent, 8, 2000 + press));
        }
        ASSERT_EQ(mostOfAll.size(), 300u);
        // The delays are at their own limit at the same time, so the macro could not hold one more
        // of either.
        ASSERT_EQ(std::ranges::count(mostOfAll, kDelayEvent, &MacroEventRow::type), MostMacroDelays);
        // Shift held over clicks of both buttons at once, one released; a release of what was never pressed first.
        const std::vector<MacroEventRow> unpaired { Described(kKeyUpEvent, 'C', 1),
            Described(kKeyDownEvent, VK_LSHIFT, 2), Described(kButtonDownEvent, 3, 3), Described(kDelayEvent, 40, 4),
            Described(kButtonUpEvent, 1, 3), Described(kKeyDownEvent, VK_LSHIFT, 5) };
        // As the page leaves a macro at the list's events: taps of the mouse's whole entries, a delay in each.
        std::vector<MacroEventRow> listFull;
        // A quarter of the list's events as taps of four fills the list exactly, with nothing to
        // repair.
        for (int tap = 0; tap < MostMacroEvents / 4; ++tap) {
            listFull.push_back(Described(kKeyDownEvent, 'D', tap));
            listFull.push_back(Described(kDelayEvent, 50, 1000 + tap));
            listFull.push_back(Described(kKeyUpEvent, 'D', tap));
            listFull.push_back(Described(kDelayEvent, 60, 2000 + tap));
        }
        struct Made {
            const char* name;
            std::vector<MacroEventRow> events;
            // Stored by an earlier version and mended as the database opens, rather than imported.
            bool earlier;
            // The events stored.
            size_t stored;
        };
        // The same four macros, once as an earlier version's and once as files. Of the six
        // unpaired events one lone release is dropped and two releases are added, which makes 7.
        // The halves must keep the same order, as they are compared with each other below.
        const Made made[] = {
            { "earlier-held-at-the-end", heldAtTheEnd, true, 201 },
            { "earlier-most-of-all", mostOfAll, true, 301 },
            { "earlier-unpaired", unpaired, true, 7 },
            { "earlier-list-full", listFull, true, 200 },
            { "imported-held-at-the-end", heldAtTheEnd, false, 201 },
            { "imported-most-of-all", mostOfAll, false, 301 },
            { "imported-unpaired", unpaired, false, 7 },
            { "imported-list-full", listFull, false, 200 },
        };
        NoticeWatcher notices;
        std::vector<int> ids;
        // Those of the earlier version are stored first, since they have to be there when the
        // database opens. The ids then run as the table does, which the indexes below depend on.
        for (const Made& m : made) {
            if (m.earlier)
                ids.push_back(AddStoredMacro(CString(platform::FromUtf8(m.name).c_str()), m.events));
        }
        ASSERT_TRUE(m_database.SetDataVersion(2));
        ASSERT_TRUE(Reopen());
        // The mend is done and told before the imports start, so its notice cannot be mistaken for
        // one of theirs.
        ASSERT_TRUE(PumpUntil([&] { return notices.Texts().size() == 1; })) << "the mend is told";
        for (const Made& m : made) {
            if (!m.earlier)
                ids.push_back(ImportAndShow(MacroFile(m.name, m.events)));
        }
        std::vector<std::vector<std::string>> stored;
        // Keeps each macro as it was first stored. One line more than its events is expected, for
        // the line with name and settings.
        for (size_t i = 0; i < std::size(made); ++i) {
            stored.push_back(Whole(m_database, ids[i]));
            EXPECT_EQ(stored.back().size(), made[i].stored + 1) << made[i].name;
        }
        // Compares case i with case i + 4. The first line is skipped, since the names differ by
        // design.
        for (size_t i = 0; i < std::size(made) / 2; ++i)
            EXPECT_EQ(std::vector(stored[i].begin() + 1, stored[i].end()),
                std::vector(stored[i + std::size(made) / 2].begin() + 1, stored[i + std::size(made) / 2].end()))
                << made[i].name << ": the mend of an earlier version stores the events an import does";
        ShowMacroOfRow(0);

        const std::string folder = testing::TempDir() + "/macro-files";
        // Imports a file and returns the ids of the macros it added. They are taken from the rows
        // after the former last one. The result of the import and the new count are checked on the
        // way.
        const auto importAgain = [&](bool all, const std::string& file, size_t macros) {
            const int before = List().GetItemCount();
            NoticeWatcher boxes(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
            {
                testing_support::FakePortal portal;
                portal.Answer(0, "file://" + folder + "/" + file);
                EXPECT_TRUE(all ? m_frame->ImportAllMacros() : m_frame->ImportMacro());
            }
            // What the program has written itself must need no repair when read again, so no box
            // may show.
            EXPECT_EQ(boxes.Texts(), std::vector<CString> {}) << "taken as it is, and nothing to mend";
            EXPECT_EQ(List().GetItemCount(), before + static_cast<int>(macros));
            std::vector<int> added;
            for (int row = before; row < List().GetItemCount(); ++row)
                added.push_back(static_cast<int>(List().GetItemData(row)));
            return added;
        };
        {
            // Exports the macros to one file. A portal object serves one choice of a file, and the
            // block ends it before the next one is made.
            testing_support::FakePortal portal;
            portal.Answer(0, "file://" + folder + "/every.xml");
            ASSERT_TRUE(m_frame->ExportAllMacros());
        }
        const std::vector<int> again = importAgain(true, "every.xml", std::size(made));
        ASSERT_EQ(again.size(), std::size(made));
        for (size_t i = 0; i < std::size(made); ++i)
            EXPECT_EQ(Whole(m_database, again[i]), stored[i]) << made[i].name << ", all of them";

        // Each macro is shown before its export, as the export takes the one selected. The rows of
        // the first macros stay the same, because imports add theirs at the end.
        for (size_t i = 0; i < std::size(made); ++i) {
            ShowMacroOfRow(static_cast<int>(i));
            ASSERT_EQ(ShownMacro(), ids[i]);
            const std::string file = std::string(made[i].name) + "-alone.xml";
            {
                testing_support::FakePortal portal;
                portal.Answer(0, "file://" + folder + "/" + file);
                ASSERT_TRUE(m_frame->ExportMacro());
            }
            // The file is read back at once, while the macro it came from is still there; the copy
            // gets an id of its own and is compared with the original's lines.
            const std::vector<int> alone = importAgain(false, file, 1);
            ASSERT_EQ(alone.size(), 1u);
            EXPECT_EQ(Whole(m_database, alone[0]), stored[i]) << made[i].name << ", alone";
        }
    }

    // A backup of every macro restores into an empty list: the right button's menu there offers "Import all" beside
    // "Import". Each macro comes back whole, its settings and events as they were.
    TEST_F(AssignedMacroTest, ABackupOfEveryMacroRestoresIntoTheEmptyListFromItsMenu)
    {
        // The places of the items in the two forms of the macro menu, counted from 1. Without a
        // macro the menu has just the two imports, so "Import all" is the second there.
        constexpr int kExportAllItem = 4;
        constexpr int kImportAllItemWithoutMacro = 2;
        const int keys = AddStoredMacro(L"Keys",
            { Described(kKeyDownEvent, 'A', 1), Described(kDelayEvent, 120, 2), Described(kKeyUpEvent, 'A', 1) });
        MacroRow settings = StoredMacro(keys);
        // The first macro gets settings that differ from a new one's, so that a restore which
        // brought back the events alone would fail.
        settings.delay_type = 2;
        settings.delay_time = 250;
        settings.play_type = 1;
        ASSERT_TRUE(m_database.UpdateMacro(keys, settings));
        const int clicks = AddStoredMacro(L"Clicks",
            { Described(kButtonDownEvent, 1, 3), Described(kDelayEvent, 30, 4), Described(kButtonUpEvent, 1, 3) });
        m_frame->RefreshMacroPage();
        ShowMacroTab();
        ASSERT_EQ(List().GetItemCount(), 2);
        // Taken before the macros are deleted, as there is nothing left to read afterwards.
        const std::vector<std::vector<std::string>> before { Whole(m_database, keys), Whole(m_database, clicks) };

        const std::string folder = testing::TempDir() + "/macro-backup";
        std::filesystem::create_directories(folder);
        const std::string backup = folder + "/every.xml";
        // Removes the file of an earlier run. The wait below is for the file to appear, and an old
        // one would end it too soon.
        std::filesystem::remove(backup);
        {
            testing_support::FakePortal portal;
            portal.Answer(0, "file://" + backup);
            // The item is taken from the menu with the pointer and the keys, as a person does, so
            // the menu's own way to the export is tested.
            ASSERT_NO_FATAL_FAILURE(PickFromMacroMenu(List().GetShownRowRect(0).CenterPoint(), kExportAllItem));
            ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(backup); })) << "the backup is written";
        }
        // Row 0 twice: after the first deletion the second macro has moved up into it.
        for (int macro = 0; macro < 2; ++macro) {
            ShowMacroOfRow(0);
            ASSERT_EQ(Notify(DeleteButton, kDone), 1);
        }
        ASSERT_EQ(List().GetItemCount(), 0);
        std::vector<MacroRow*> left;
        EXPECT_TRUE(m_database.ListMacros(left).Found());
        EXPECT_TRUE(left.empty());
        FreeRows(left);

        NoticeWatcher boxes(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
        {
            testing_support::FakePortal portal;
            portal.Answer(0, "file://" + backup);
            // The list has just become empty and is painted so before the click.
            Paint();
            // The middle of the list has no row now, so the menu opens in its form without a
            // macro.
            ASSERT_NO_FATAL_FAILURE(PickFromMacroMenu(List().GetRect().CenterPoint(), kImportAllItemWithoutMacro));
            // Ends with the two macros or with a box. A refusal then fails on the next check with
            // its text, and not by a wait that runs out.
            ASSERT_TRUE(PumpUntil([&] { return List().GetItemCount() == 2 || !boxes.Texts().empty(); }));
        }
        EXPECT_EQ(boxes.Texts(), std::vector<CString> {}) << "taken without a word";
        ASSERT_EQ(List().GetItemCount(), 2);
        EXPECT_EQ(List().GetItemText(0), CString(L"Keys"));
        EXPECT_EQ(List().GetItemText(1), CString(L"Clicks"));
        EXPECT_EQ(Combo().GetItemCount(), 2) << "the key page's macro choice offers them again";
        // The macros come back in the order they were in, so each row is compared with the macro
        // that stood there.
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(Whole(m_database, static_cast<int>(List().GetItemData(row))), before[static_cast<size_t>(row)])
                << row;
    }

    // The delay choice is how a recording takes its delays, and the page says so over it in each language: a choice
    // made after a recording is stored with the macro and taken by the next recording, while the mouse plays the
    // delays the event list shows.
    TEST_F(AssignedMacroTest, TheDelayChoiceIsTheRecordingsAndTheMousePlaysTheDelaysTheListShows)
    {
        // The word that has to appear in the caption, in English and in Chinese. The caption is
        // searched for it, so its wording may otherwise change.
        const std::pair<int, const wchar_t*> saysRecording[] = { { 1033, L"recording" }, { 2052, L"录制" } };
        for (const auto& [language, word] : saysRecording) {
            CurrentLcid = language;
            m_frame->ApplyLanguage();
            const CString caption = Get<DUI::MControlFont>(DelayCaption).GetTitle();
            EXPECT_GE(caption.Find(word), 0) << language << ": " << platform::ToUtf8(caption.GetString());
        }
        // Back to English, since the lines expected below are compared with the texts of keys in
        // that language.
        CurrentLcid = 1033;
        m_frame->ApplyLanguage();

        const int macro = NewMacro();
        ASSERT_TRUE(Checked(RealDelayRadio));
        Notify(RecordButton, kDone);
        // The pauses are 149, 153, 158, 140 and 150 ms. None is a round number or equal to
        // another, so a fixed delay or a mix-up would be seen.
        Key('A', L"A", false, 1000);
        Key('A', L"A", true, 1149);
        Key('B', L"B", false, 1302);
        Key('B', L"B", true, 1460);
        Key('C', L"C", false, 1600);
        Key('C', L"C", true, 1750);
        Notify(RecordButton, kDone);
        // The change comes after the stop, when the events are stored. It changes the macro's
        // setting and leaves the recorded delays.
        ChooseRadio(FixedDelayRadio);
        Type(FixedDelayEdit, L"250");
        EXPECT_EQ(StoredMacro(macro).delay_type, 2);
        EXPECT_EQ(StoredMacro(macro).delay_time, 250);
        Assign(4, macro);
        WriteKeys(true, 4);

        const std::vector<std::string> recorded { "2 65 " + kDown + "A", "1 149 149 ms", "3 65 " + kUp + "A",
            "1 153 153 ms", "2 66 " + kDown + "B", "1 158 158 ms", "3 66 " + kUp + "B", "1 140 140 ms",
            "2 67 " + kDown + "C", "1 150 150 ms", "3 67 " + kUp + "C" };
        EXPECT_EQ(Shown(), recorded);
        EXPECT_EQ(Stored(macro), recorded);
        ASSERT_TRUE(Keys().Macro(4));
        // Six entries, each with the delay that follows it in the list; the last release has none
        // and gets 1. The fixed 250 ms appears nowhere, although it is the stored choice by now.
        EXPECT_EQ(*Keys().Macro(4),
            (hidsim::Bytes { 0x30, 149, 0, 0x04, 0xB0, 153, 0, 0x04, 0x30, 158, 0, 0x05, 0xB0, 140, 0, 0x05, 0x30, 150,
                0, 0x06, 0xB0, 1, 0, 0x06 }))
            << "the mouse waits the delays the list shows";

        // The second recording is made with the fixed delay still chosen. D is held for 4000 ms,
        // which has to be ignored.
        Notify(RecordButton, kDone);
        Key('D', L"D", false, 5000);
        Key('D', L"D", true, 9000);
        Notify(RecordButton, kDone);
        ASSERT_TRUE(RunTasks());
        std::vector<std::string> withD = recorded;
        // Two delays of 250 ms: one between C's release and D, as the macro already has events,
        // and one within D.
        withD.insert(withD.end(), { "1 250 250 ms", "2 68 " + kDown + "D", "1 250 250 ms", "3 68 " + kUp + "D" });
        EXPECT_EQ(Shown(), withD) << "the next recording takes the fixed delay";
        EXPECT_EQ(Stored(macro), withD);
        const std::optional<hidsim::Bytes> slot = Keys().Macro(4);
        ASSERT_TRUE(slot);
        ASSERT_GE(slot->size(), 12u);
        // The last three entries. C's release had a delay of 1 before and now carries 250; D's
        // press carries the other 250, and D's release is the new end with 1.
        EXPECT_EQ(hidsim::Bytes(slot->end() - 12, slot->end()),
            (hidsim::Bytes { 0xB0, 250, 0, 0x06, 0x30, 250, 0, 0x07, 0xB0, 1, 0, 0x07 }))
            << "C waits 250 ms before D, and D's press 250 ms before its release";
    }

}
}
