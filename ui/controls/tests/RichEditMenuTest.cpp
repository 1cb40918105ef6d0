// The rich edit's context menu: what it offers, greyed where it can do nothing, and what a choice does.
#include "ui/controls/CLogonEdit.h"
#include "ui/controls/CSpinButton.h"
#include "ui/controls/MEditEx.h"
#include "ui/controls/tests/RichEditTestSupport.h"

#include <functional>

namespace {

using DUI::MRichEdit;

// Sent to the helper window to start the user's part. It lies in the WM_APP range, so no system
// message can be mistaken for it.
constexpr UINT kAct = WM_APP + 7;
constexpr wchar_t kHelperClass[] = L"RichEditMenuHelper";

// The menu's rows, from the top: Undo, Redo, a separator, Cut, Copy, Paste, Clear, a separator, Select All.
enum Row { Undo, Redo, Cut, Copy, Paste, Clear, SelectAll };
// The middle of each row, in pixels below the menu's top edge, indexed by Row. Rows are 24 apart,
// and a separator adds 9 more: 37 to 70 and 142 to 175. The order must match the enum.
constexpr int kRowY[] = { 13, 37, 70, 94, 118, 142, 175 };
// In enum order, so Greyed reports rows from the top down. The expected lists are compared as
// vectors and must keep that order too.
const std::vector<Row> kAllRows = { Undo, Redo, Cut, Copy, Paste, Clear, SelectAll };

// An open menu runs its own message loop, and the call that opened it does not return until it
// closes. The test therefore acts from inside that loop: a hidden helper window receives a posted
// message there, waits for a timer and then runs the action given to Request.
class RichEditMenuTest : public richedittest::RichEditWindowTest {
protected:
    void SetUp() override
    {
        RichEditWindowTest::SetUp();
        edit = Place(new MRichEdit(&dialog, 7, CRect(20, 20, 220, 60), L"", 1, 1));
        edit->SetControlTitle(L"hello world");
        Paint();
        WNDCLASSW helperClass {};
        helperClass.lpfnWndProc = HelperProc;
        helperClass.lpszClassName = kHelperClass;
        // Nothing here unregisters the class, so in a later test of the same process this call
        // fails and the first registration stays in use. The result is therefore not checked.
        RegisterClassW(&helperClass);
        helper = CreateWindowExW(0, kHelperClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(helper);
        RichEditWindowTest::TearDown();
    }

    // A window procedure has no object, so the display and the action reach it through the static
    // members that Request fills. The work comes in two steps: kAct starts a timer, and WM_TIMER
    // finds the menu and plays the action.
    static LRESULT HelperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kAct) {
            // Once the menu has been drawn: a timer comes after its paint.
            SetTimer(window, 1, 1, nullptr);
            // Moves the display's clock past the timer's delay; real time need not pass. Windows
            // raises a delay of 1 ms to 10, and 20 covers that as well.
            s_display->AdvanceClock(20);
            return 0;
        }
        if (message == WM_TIMER) {
            // A window timer repeats until it is killed. Without this the action could play a
            // second time in the same menu.
            KillTimer(window, wParam);
            // #32768 is the system's window class for popup menus, so this finds the menu without
            // the control having to expose it.
            HWND menu = FindWindowW(L"#32768", nullptr);
            RECT bounds {};
            GetWindowRect(menu, &bounds);
            if (s_inMenu)
                s_inMenu(menu, bounds);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // Asks the window for a context menu at the screen point (-1, -1: from the keyboard) while the action plays
    // the user in the open menu; returns the answer and runs what the choice posted.
    LRESULT Request(POINT screen, std::function<void(HWND menu, RECT bounds)> action)
    {
        s_display = display_;
        s_inMenu = std::move(action);
        // Has to be posted before the send below, which blocks while the menu is open. The message
        // waits in the queue until the menu's own loop fetches it.
        PostMessageW(helper, kAct, 0, 0);
        // The coordinates travel as 16-bit words, so (-1, -1) becomes an lParam of all ones, the
        // mark of a request from the keyboard.
        const LRESULT answer = SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
            MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        // The action usually captures the caller's locals by reference, so it must not stay
        // callable after this request.
        s_inMenu = nullptr;
        MSG stale;
        // If no menu opened, kAct is still in the queue. It is removed without being dispatched,
        // so it cannot set off a timer in the next request's menu.
        while (PeekMessageW(&stale, helper, 0, 0, PM_REMOVE)) { }
        Pump(&dialog);
        return answer;
    }
    POINT OnEdit() { return Screen(window, 60, 40); }
    void SaveMenu(HWND menu, const char* name)
    {
        platform::Framebuffer frame = display_->FramebufferOf(menu);
        // The surface draws from the frame's own pixels without copying them, so the frame has to
        // outlive it.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            frame.pixels, CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.stride);
        cairo_surface_write_to_png(surface, controltest::BesideTheProgram(name).c_str());
        cairo_surface_destroy(surface);
    }

    // The rows drawn in grey: no ink darker than the grey text colour.
    std::vector<Row> Greyed(HWND menu)
    {
        std::vector<Row> greyed;
        for (Row row : kAllRows) {
            // Starts at white and falls to the smallest colour channel found in a box 58 wide and
            // 14 high around the row's middle. One black pixel brings it to 0 and the row counts
            // as enabled; if nothing is darker than 0x80, say, it stays at or above 0x60 and the
            // row counts as grey.
            DWORD darkest = 0xFF;
            for (int y = kRowY[row] - 7; y < kRowY[row] + 7; ++y) {
                for (int x = 12; x < 70; ++x) {
                    const DWORD pixel = display_->PixelAt(menu, x, y);
                    darkest = std::min({ darkest, pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF });
                }
            }
            if (darkest >= 0x60)
                greyed.push_back(row);
        }
        return greyed;
    }
    void Choose(RECT bounds, Row row)
    {
        // The menu's bounds are in screen coordinates, which is what the click takes. 30 pixels
        // from the left edge lies within the labels.
        display_->Click(platform::MouseButton::Left, POINT { bounds.left + 30, bounds.top + kRowY[row] });
    }
    // Looks at the menu, then chooses the row.
    std::function<void(HWND, RECT)> ExpectGreyedThenChoose(std::vector<Row> greyed, Row choice)
    {
        // The lists are captured by value, because the returned function runs after this call's
        // parameters are gone.
        return [this, greyed, choice](HWND menu, RECT bounds) {
            EXPECT_EQ(Greyed(menu), greyed);
            Choose(bounds, choice);
        };
    }
    long SelectionStart()
    {
        long start = 0;
        long end = 0;
        edit->GetSel(start, end);
        return start;
    }
    long SelectionEnd()
    {
        long start = 0;
        long end = 0;
        edit->GetSel(start, end);
        return end;
    }

    MRichEdit* edit = nullptr;
    HWND helper = nullptr;
    static inline platform::HeadlessDisplay* s_display = nullptr;
    static inline std::function<void(HWND, RECT)> s_inMenu;
};

// The requests form a chain, each one relying on the text, selection, clipboard and undo state the
// last one left. Select All, Cut, Undo, Redo and Paste lead back to "hello world", and a new
// selection then serves Copy and Clear.
TEST_F(RichEditMenuTest, EachChoiceIsCarriedOutAndOnlyWhatCanBeDoneIsOffered)
{
    edit->SetControlFocus(1);
    bool shown = false;
    EXPECT_EQ(Request(OnEdit(),
                  [&](HWND menu, RECT bounds) {
                      shown = true;
                      EXPECT_EQ(bounds.left, OnEdit().x) << "at the point";
                      EXPECT_EQ(bounds.top, OnEdit().y);
                      SaveMenu(menu, "richedit_menu_headless.png");
                      // Paste and Select All are missing from the list, so both have to be drawn
                      // as enabled.
                      EXPECT_EQ(Greyed(menu), (std::vector<Row> { Undo, Redo, Cut, Copy, Clear }))
                          << "nothing selected and nothing to undo";
                      Choose(bounds, SelectAll);
                  }),
        0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(SelectionStart(), 0);
    EXPECT_EQ(SelectionEnd(), 11);

    Request(OnEdit(), ExpectGreyedThenChoose({ Undo, Redo }, Cut));
    EXPECT_EQ(Title(edit), L"");
    EXPECT_EQ(Clipboard(), L"hello world");
    Request(OnEdit(), ExpectGreyedThenChoose({ Redo, Cut, Copy, Clear }, Undo));
    EXPECT_EQ(Title(edit), L"hello world");
    // The undone cut is selected again.
    Request(OnEdit(), ExpectGreyedThenChoose({ Undo }, Redo));
    EXPECT_EQ(Title(edit), L"");
    // Undo and Redo do not touch the clipboard, so it still holds the cut text and Paste can
    // restore it.
    Request(OnEdit(), ExpectGreyedThenChoose({ Redo, Cut, Copy, Clear }, Paste));
    EXPECT_EQ(Title(edit), L"hello world");
    edit->SetSel(0, 5);
    // The paste was a new edit: it can be undone, and nothing is left to redo. Copy changes none
    // of this, so the next request expects the same grey row.
    Request(OnEdit(), ExpectGreyedThenChoose({ Redo }, Copy));
    EXPECT_EQ(Clipboard(), L"hello");
    Request(OnEdit(), ExpectGreyedThenChoose({ Redo }, Clear));
    EXPECT_EQ(Title(edit), L"") << "Clear empties the whole field";
}

// The menu's choices come back as the commands 101 to 107, which other windows may send too: each number does its
// own edit, on "hello world" with "hello" selected.
TEST_F(RichEditMenuTest, EachEditCommandNumberDoesItsEdit)
{
    struct Case {
        UINT id;
        const char* name;
        // Runs once the text and selection are in place, for commands that need an earlier edit.
        // An empty function is skipped.
        std::function<void()> before;
        std::wstring title;
        std::wstring clipboard;
        long selectionEnd;
    };
    // Undo and redo need a step to work on: "bye" replaces "hello", and undoing that restores the
    // text with its selection up to 5. Paste ends at 16, the length of "on the clipboard".
    const Case cases[] = {
        { 101, "undo", [&] { edit->ReplaceSel(L"bye", 1); }, L"hello world", L"on the clipboard", 5 },
        { 102, "cut", {}, L" world", L"hello", 0 },
        { 103, "copy", {}, L"hello world", L"hello", 5 },
        { 104, "paste", {}, L"on the clipboard world", L"on the clipboard", 16 },
        { 105, "clear", {}, L"", L"on the clipboard", 0 },
        { 106, "select all", {}, L"hello world", L"on the clipboard", 11 },
        { 107, "redo",
            [&] {
                edit->ReplaceSel(L"bye", 1);
                edit->Undo();
            },
            L"bye world", L"on the clipboard", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetControlTitle(L"hello world");
        // Setting the title must not leave a step behind, or the undo case could take back more
        // than its own replacement.
        edit->EmptyUndoBuffer();
        edit->SetControlFocus(1);
        // Filled again for each case, since cut and copy overwrite it.
        SetClipboard(L"on the clipboard");
        edit->SetSel(0, 5);
        if (c.before)
            c.before();
        SendMessageW(window, WM_COMMAND, c.id, 0);
        Pump(&dialog);
        EXPECT_EQ(Title(edit), c.title);
        EXPECT_EQ(Clipboard(), c.clipboard);
        EXPECT_EQ(SelectionEnd(), c.selectionEnd);
    }
}

// Copy is grey at first because nothing is selected, not because the field is read-only. Once
// Select All has run it drops out of the grey list, while the rows that would change the text stay
// in it.
TEST_F(RichEditMenuTest, AReadOnlyFieldOffersOnlySelectAllAndCopy)
{
    edit->SetReadOnly(1);
    edit->SetControlFocus(1);
    Request(OnEdit(), ExpectGreyedThenChoose({ Undo, Redo, Cut, Copy, Paste, Clear }, SelectAll));
    EXPECT_EQ(SelectionEnd(), 11);
    Request(OnEdit(), ExpectGreyedThenChoose({ Undo, Redo, Cut, Paste, Clear }, Copy));
    EXPECT_EQ(Clipboard(), L"hello world");
    EXPECT_EQ(Title(edit), L"hello world");
}

TEST_F(RichEditMenuTest, TheFieldsBuiltOnTheRichEditShowTheSameMenu)
{
    edit->SetVisible(0);
    // The rectangles lie one below the other without overlapping, so a point inside one field
    // cannot belong to another.
    const std::pair<const char*, MRichEdit*> fields[] = {
        { "MEditEx", Place(new DUI::MEditEx(&dialog, 8, CRect(20, 80, 220, 110), L"", 1, 1)) },
        { "CLogonEdit", Place(new DUI::CLogonEdit(&dialog, 9, CRect(20, 120, 220, 160), L"", 1, 1)) },
        { "CSpinButton", Place(new DUI::CSpinButton(&dialog, 10, CRect(20, 170, 220, 200), 1, 1)) },
    };
    for (const auto& [name, field] : fields) {
        SCOPED_TRACE(name);
        field->SetControlTitle(L"42");
        field->SetControlFocus(1);
        const CRect place = field->GetRect();
        Request(Screen(window, place.left + 10, place.CenterPoint().y),
            ExpectGreyedThenChoose({ Undo, Redo, Cut, Copy, Clear }, SelectAll));
        // Starting from -1 shows that GetSel really wrote both values: "42" selected whole gives 0
        // and 2.
        long start = -1;
        long end = -1;
        field->GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 2);
        field->SetControlFocus(0);
    }
}

// From the keyboard the field with the focus shows the menu at its caret; elsewhere nothing opens.
TEST_F(RichEditMenuTest, WhereTheMenuOpens)
{
    bool shown = false;
    // Escape closes a menu that opens where none should. Without it the request would never
    // return, and the test would hang instead of failing.
    auto escape = [&](HWND, RECT) {
        shown = true;
        display_->PressKey(VK_ESCAPE);
    };
    EXPECT_EQ(Request(Screen(window, 300, 200), escape), 0);
    EXPECT_FALSE(shown) << "a point beside the field";
    EXPECT_EQ(Request(POINT { -1, -1 }, escape), 0);
    EXPECT_FALSE(shown) << "from the keyboard without the focus";

    ClickAt(60, 40);
    edit->SetSel(3, 3);
    // GetCaretPos answers in client coordinates, while the menu's bounds are in screen
    // coordinates, hence the conversion before they are compared.
    POINT caret {};
    ASSERT_TRUE(GetCaretPos(&caret));
    ClientToScreen(window, &caret);
    EXPECT_EQ(Request(POINT { -1, -1 },
                  [&](HWND, RECT bounds) {
                      shown = true;
                      EXPECT_EQ(bounds.left, caret.x);
                      EXPECT_EQ(bounds.top, caret.y);
                      display_->PressKey(VK_ESCAPE);
                  }),
        0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(FindWindowW(L"#32768", nullptr), nullptr);
}

}
