/*
 * Shows message boxes on the headless display and checks their results, layout, focus and drawing.
 * A box shown through ShowMessageBox blocks its caller, so a test first queues a step that runs
 * inside the modal loop; the step looks at the box and closes it, and the result then comes back
 * from the blocked call. What a step sees is stored in the fixture or in the test's locals and
 * checked after the box is gone. One test creates its boxes directly, without a loop, to look at
 * their controls. The chain fixture lets a step open a further box, so that loops nest.
 */
#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/DPIMsgDlg.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/dialogs/tests/DialogTestSupport.h"
#include "platform/base/tests/WaitDeadline.h"
#include "ui/controls/MRichEdit.h"
#include "ui/controls/MText.h"

#include <functional>
#include <ostream>
#include <string>

namespace {

using dialogtest::OwnedDialogTest;

// Client rectangles of the box's buttons (430 x 230).
const CRect kOnlyButton(60, 180, 370, 216);
// The pair lies symmetrically in the 430 pixel width: 95 pixels are left on either side, with a
// gap of 40 between the buttons.
const CRect kLeftButton(95, 180, 195, 216);
const CRect kRightButton(235, 180, 335, 216);
// Ends at row 180, where the buttons begin; the bottom is exclusive, so a scan for text does not
// take in the buttons' titles.
const CRect kTextArea(20, 50, 410, 180);

// The ways to end a box that Run can act out.
enum class Close { LeftButton, RightButton, FromOutside, ByTheWindowManager, Enter, Escape };

// Keeps what the tests share: finding the box, and running it through one full showing with a
// chosen close.
class MessageBoxTest : public OwnedDialogTest {
protected:
    // All boxes have this window name, so it is of use only while a single box is open; the chain
    // test searches by text instead.
    HWND FindBox() { return FindWindowW(nullptr, CUIMessageBox::kWindowName); }
    // Shows a box and, once its modal loop runs, lets inspect look at it before it is closed.
    UINT Run(const wchar_t* text, int type, Close close, const std::function<void(HWND)>& inspect = {})
    {
        // Queued before the box is shown, because ShowMessageBox does not return until the box has
        // closed.
        step->Queue([this, type, close, inspect] {
            HWND box = FindBox();
            ASSERT_NE(box, nullptr);
            UpdateWindow(box);
            // Has to be noted here, inside the loop, since the owner is enabled again by the time
            // Run returns.
            ownerEnabled = IsWindowEnabled(owner);
            if (inspect)
                inspect(box);
            switch (close) {
            case Close::LeftButton:
                // Any type other than two buttons clicks the place of the single button.
                ClickAt(box, (type == CUIMessageBox::kTwoButtons ? kLeftButton : kOnlyButton).CenterPoint());
                break;
            case Close::RightButton:
                ClickAt(box, kRightButton.CenterPoint());
                break;
            case Close::FromOutside:
                // The 9 is an arbitrary mark: it comes back as the box's result, which shows that
                // wParam is passed through.
                PostMessageW(box, WM_CLOSE, 9, 0);
                break;
            case Close::ByTheWindowManager:
                display_->RequestClose(box);
                break;
            case Close::Enter:
                // Keys go to the display and not to a given window, so these two closes work only
                // if the box has the keyboard focus.
                display_->PressKey(VK_RETURN);
                break;
            case Close::Escape:
                display_->PressKey(VK_ESCAPE);
                break;
            }
        });
        // Declared before the blocking call so that it covers the whole time the box is up.
        const testing_support::WaitDeadline stuck(
            "the box \"" + platform::ToUtf8(text) + "\" to close", testing_support::kStuckLimit);
        return ShowMessageBox(owner, text, L"Caption", type);
    }

    BOOL ownerEnabled = TRUE;
};

TEST_F(MessageBoxTest, ResultNamesTheButtonOrTheCloseThatEndedIt)
{
    struct Case {
        const char* name;
        int type;
        Close close;
        UINT result;
    };
    // Enter answers as the left button and Escape as the right one. With a single button both give
    // 1, there being no Cancel to answer, and a close by the window manager counts as Cancel, 2.
    const Case cases[] = {
        { "one button", CUIMessageBox::kOneButton, Close::LeftButton, 1 },
        { "two buttons, left", CUIMessageBox::kTwoButtons, Close::LeftButton, 1 },
        { "two buttons, right", CUIMessageBox::kTwoButtons, Close::RightButton, 2 },
        { "no button, closed from outside", 7, Close::FromOutside, 9 },
        { "one button, closed from outside", CUIMessageBox::kOneButton, Close::FromOutside, 9 },
        { "window manager close, as Cancel", CUIMessageBox::kTwoButtons, Close::ByTheWindowManager, 2 },
        { "one button, Enter", CUIMessageBox::kOneButton, Close::Enter, 1 },
        { "one button, Escape", CUIMessageBox::kOneButton, Close::Escape, 1 },
        { "two buttons, Enter", CUIMessageBox::kTwoButtons, Close::Enter, 1 },
        { "two buttons, Escape", CUIMessageBox::kTwoButtons, Close::Escape, 2 },
    };
    for (const Case& c : cases) {
        // Reset each time, so that a FALSE left by the case before cannot pass for this one.
        ownerEnabled = TRUE;
        EXPECT_EQ(Run(L"Message", c.type, c.close), c.result) << c.name;
        EXPECT_FALSE(ownerEnabled) << c.name << ": the owner is disabled while the box runs";
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
        EXPECT_EQ(FindBox(), nullptr) << c.name << ": the box is gone";
    }
}

// What a box of a chain saw once it showed: whether it had the activation and the keyboard focus, and the button
// its key answered.
struct Answered {
    // The defaults match neither expected answer, so a step that never ran shows up as a failure.
    bool focused = false;
    UINT result = 0;
    friend bool operator==(const Answered&, const Answered&) = default;
};

// GoogleTest finds this by its name and uses it in failure messages in place of the raw bytes.
void PrintTo(const Answered& answered, std::ostream* out)
{
    *out << (answered.focused ? "focused" : "without the focus") << ", answered " << answered.result;
}

class MessageBoxChainTest : public MessageBoxTest {
protected:
    // Shows a two-button box with the text; once its loop runs, meanwhile runs (another box, a desktop's change),
    // then the box is looked at and answered with the key as a person gives it.
    Answered ShowAndAnswer(const wchar_t* text, UINT key, const std::function<void()>& meanwhile = {})
    {
        // The step may hold a reference to this local because the call below blocks until the box
        // is answered, and so outlives the step.
        Answered answered;
        step->Queue([this, text, key, meanwhile, &answered] {
            // This may call ShowAndAnswer again, which runs a second modal loop inside this step.
            // The box is therefore looked up and checked only after that one has returned.
            if (meanwhile)
                meanwhile();
            HWND box = BoxWithText(text);
            // Activation and focus are both required; a box that was not found counts as not
            // focused.
            answered.focused = box && GetActiveWindow() == box && GetFocus() == box;
            display_->PressKey(key);
        });
        const testing_support::WaitDeadline stuck(
            "the box \"" + platform::ToUtf8(text) + "\" to take its key", testing_support::kStuckLimit);
        answered.result = ShowMessageBox(owner, text, L"Caption", CUIMessageBox::kTwoButtons);
        return answered;
    }

    // Finds a box by its message, as several with the same window name can be open together. The
    // enumeration runs to its end and the last match wins, so boxes open at the same time need
    // different texts.
    static HWND BoxWithText(const wchar_t* text)
    {
        struct Search {
            const wchar_t* text;
            HWND found;
        } search { text, nullptr };
        EnumWindows(
            [](HWND window, LPARAM parameter) {
                auto* wanted = reinterpret_cast<Search*>(parameter);
                // The enumeration passes every top-level window, the owner and the step window
                // among them; the cast gives null for all that are not message boxes.
                auto* box = dynamic_cast<CUIMessageBox*>(DUI::MWindow::FromHandle(window));
                // The unchecked cast holds for short messages, whose text control is an MText. A
                // message long enough to scroll has an MRichEdit here, so such texts must not be
                // used with this search.
                auto* shown = box ? static_cast<DUI::MText*>(box->GetControl(CUIMessageBox::kTextId)) : nullptr;
                if (shown && shown->GetTitle() == wanted->text)
                    wanted->found = window;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
};

// Every box has the keyboard focus when it shows, whatever box closed before it, so that Enter and Escape answer
// it: one after the other, one shown while another waits (a notice over the import's box), one whose owner the
// desktop's window manager gives the focus meanwhile, and one under which the DPI pop-up is made, shown and hidden
// (both as at a start that tells a notice).
TEST_F(MessageBoxChainTest, EveryBoxTakesTheFocusAndTheKeys)
{
    // Enter gives 1 and Escape gives 2, each with the focus in place.
    const Answered yes { true, 1 };
    const Answered no { true, 2 };
    EXPECT_EQ(ShowAndAnswer(L"first", VK_RETURN), yes);
    EXPECT_EQ(ShowAndAnswer(L"second", VK_ESCAPE), no) << "after another box";

    Answered over;
    // The inner box opens over the waiting one and is closed with Enter. The lower box must then
    // have the focus back, or its Escape would go elsewhere.
    EXPECT_EQ(ShowAndAnswer(L"below", VK_ESCAPE, [&] { over = ShowAndAnswer(L"over", VK_RETURN); }), no)
        << "once the box over it closed";
    EXPECT_EQ(over, yes);
    EXPECT_TRUE(IsWindowEnabled(owner));

    // The owner is disabled at this moment, yet the desktop can still hand it the focus; the box
    // has to take it back before the key comes.
    EXPECT_EQ(ShowAndAnswer(L"owner focused", VK_RETURN, [&] { display_->ActivateByUser(owner); }), yes)
        << "after the desktop gave the owner the focus";
    EXPECT_EQ(ShowAndAnswer(L"pop-up made", VK_ESCAPE,
                  [&] {
                      DPIMsgDlg popup;
                      popup.CreateHidden(owner);
                      popup.DestroyWindow();
                  }),
        no)
        << "after the DPI pop-up was made, shown and hidden";
    // With the last box closed, the activation is back at the owner.
    EXPECT_EQ(GetActiveWindow(), owner);
}

// The lines of text the area shows whole: the bands of rows with text pixels, less one cut by an edge.
int LinesShown(const std::pair<int, int>& area, const std::function<bool(int)>& rowHasText)
{
    // For rows 10 to 20 with text in 10-11, 13-15 and 18-19 the result is 1: the first band
    // touches the top edge and the last one the bottom, so either may be cut.
    int lines = 0;
    for (int y = area.first; y < area.second; ++y) {
        if (!rowHasText(y))
            continue;
        const int top = y;
        // Runs to the first row without text. The outer loop's own step then passes over that row,
        // which is known to be empty.
        while (y < area.second && rowHasText(y))
            ++y;
        lines += top > area.first && y < area.second;
    }
    return lines;
}

// A message longer than the box holds makes the box taller, up to the work area of a 1366 x 768 screen, its
// buttons at the bottom; one longer still scrolls, from its first line down to its last with the wheel.
TEST_F(MessageBoxTest, BoxGrowsWithItsMessageAndAMessageTallerThanTheScreenScrolls)
{
    const RECT work { 0, 0, 1366, 728 };
    display_->SetMonitors({ { { 0, 0, 1366, 768 }, work, true } });
    const auto lines = [](int count) {
        CString text = L"First line";
        for (int line = 2; line <= count; ++line)
            text.AppendFormat(L"\nLine %d", line);
        return text;
    };
    // What one look at a box yields. The place is in screen coordinates, the two control
    // rectangles are in the box's own.
    struct Seen {
        CRect place;
        CRect text;
        CRect ok;
        int lines = 0;
    };
    const auto look = [&](HWND box, Seen& seen) {
        GetWindowRect(box, &seen.place);
        auto* dialog = dynamic_cast<CUIMessageBox*>(DUI::MWindow::FromHandle(box));
        ASSERT_NE(dialog, nullptr);
        // Null when the message scrolls, as its control is then an MRichEdit; the line count stays
        // 0 in that case.
        auto* text = dynamic_cast<DUI::MText*>(dialog->GetControl(CUIMessageBox::kTextId));
        seen.text = dialog->GetControl(CUIMessageBox::kTextId)->GetRect();
        seen.ok = dialog->GetControl(CUIMessageBox::kOkId)->GetRect();
        seen.lines = text
            ? LinesShown({ seen.text.top, seen.text.bottom },
                [&](int y) { return TextRows(box, CRect(seen.text.left, y, seen.text.right, y + 1)).first >= 0; })
            : 0;
    };
    Seen eight;
    Run(lines(8), CUIMessageBox::kOneButton, Close::Enter, [&](HWND box) { look(box, eight); });
    EXPECT_GT(eight.place.Height(), CUIMessageBox::kHeight);
    EXPECT_LT(eight.place.Height(), work.bottom);
    EXPECT_EQ(eight.lines, 8) << "a label shows all eight lines";
    // The same 14 pixels as in the box of normal height, where the button ends at 216 of 230.
    EXPECT_EQ(eight.ok.bottom, eight.place.Height() - 14) << "the button stays at the bottom";

    Seen sixty;
    CPoint first;
    CPoint last;
    CPoint lastScrolled;
    const CString text = lines(60);
    Run(text, CUIMessageBox::kOneButton, Close::Enter, [&](HWND box) {
        look(box, sixty);
        SavePng(box, "message-box-scrolling.png");
        auto* dialog = dynamic_cast<CUIMessageBox*>(DUI::MWindow::FromHandle(box));
        auto* scrolling = dynamic_cast<DUI::MRichEdit*>(dialog->GetControl(CUIMessageBox::kTextId));
        ASSERT_NE(scrolling, nullptr) << "the message scrolls";
        // The control gives its line breaks as a carriage return and a line feed, while the
        // message has line feeds alone, so they are made alike before the comparison.
        CString shown = scrolling->GetTitle();
        shown.Replace(L"\r\n", L"\n");
        EXPECT_EQ(shown, text) << "its paragraphs are the message's lines";
        // Taken from the control's own title and not from the changed copy, because the position
        // is asked of the control, and its text is longer by the carriage returns.
        const unsigned end = static_cast<unsigned>(scrolling->GetTitle().GetLength()) - 1;
        first = scrolling->PosFromChar(0);
        last = scrolling->PosFromChar(end);
        const POINT over = Screen(box, sixty.text.CenterPoint().x, sixty.text.CenterPoint().y);
        display_->MoveMouse(over);
        // One notch down for each line of the message. Turns beyond the end must leave the last
        // line in view, which the checks after the run confirm.
        for (int turn = 0; turn < 60; ++turn)
            display_->Wheel(over, -WHEEL_DELTA);
        // Wheel messages still queued have to be served before the position is read.
        Pump();
        lastScrolled = scrolling->PosFromChar(end);
    });
    EXPECT_EQ(sixty.place.Height(), work.bottom) << "as tall as the work area";
    EXPECT_GE(first.y, sixty.text.top) << "the first line shows first";
    EXPECT_GT(last.y, sixty.text.bottom) << "the last line is below";
    // The position must be more than 16 pixels above the lower edge, so that the last line has
    // room to show and does not merely touch the area.
    EXPECT_LT(lastScrolled.y, sixty.text.bottom - 16) << "the wheel brings the last line into view";
    EXPECT_GE(lastScrolled.y, sixty.text.top);
}

// The boxes are created without a modal loop, so their controls can be read directly and each box
// is destroyed by the test itself.
TEST_F(MessageBoxTest, ButtonsCaptionAndTextFollowTheType)
{
    struct Case {
        int type;
        std::vector<std::pair<UINT, std::wstring>> buttons;
    };
    const Case cases[] = {
        { CUIMessageBox::kOneButton, { { CUIMessageBox::kOkId, L"OK" } } },
        { CUIMessageBox::kTwoButtons, { { CUIMessageBox::kOkId, L"OK" }, { CUIMessageBox::kCancelId, L"Cancel" } } },
        { 1, {} },
    };
    for (const Case& c : cases) {
        CUIMessageBox box(nullptr, L"Title");
        HWND window = box.CreateMessageBox(owner, c.type);
        ASSERT_NE(window, nullptr);
        // All bits of the mask must be set together; other style bits may be there as well.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & 0x96000000u, 0x96000000u);
        EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_EQ(box.GetControl(CUIMessageBox::kCaptionId)->GetRect(), CRect(20, 15, 410, 45));
        EXPECT_EQ(static_cast<DUI::MText*>(box.GetControl(CUIMessageBox::kCaptionId))->GetTitle(), CString(L"Title"));
        EXPECT_EQ(static_cast<DUI::MText*>(box.GetControl(CUIMessageBox::kTextId))->GetTitle(), CString(L""))
            << "a null text is empty";
        EXPECT_EQ(box.GetControl(CUIMessageBox::kTextId)->GetRect(), kTextArea);
        // Counts both possible buttons, so that one too many is noticed too; the loop below looks
        // only at the expected ones.
        size_t buttons = 0;
        for (UINT id : { CUIMessageBox::kOkId, CUIMessageBox::kCancelId })
            buttons += box.GetControl(id) != nullptr;
        EXPECT_EQ(buttons, c.buttons.size()) << "type " << c.type;
        for (const auto& [id, title] : c.buttons) {
            auto* button = static_cast<DUI::MControlFont*>(box.GetControl(id));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetTitle(), CString(title.c_str()));
            const CRect expected = c.type == CUIMessageBox::kOneButton ? kOnlyButton
                : id == CUIMessageBox::kOkId                           ? kLeftButton
                                                                       : kRightButton;
            EXPECT_EQ(button->GetRect(), expected) << "type " << c.type << " button " << id;
        }
        // Neither message may end the box or answer anything but 0.
        EXPECT_EQ(box.OnMessage(CUIMessageBox::kOkId, 1, 0, 0), 0) << "a press alone does nothing";
        EXPECT_EQ(box.OnMessage(CUIMessageBox::kTextId, 2, 0, 0), 0);
        box.DestroyWindow();
    }
}

TEST_F(MessageBoxTest, BoxIsCentredOverItsOwnerAndDrawsItsButtons)
{
    // Filled in while the box is up and checked afterwards, when its window no longer exists.
    RECT bounds {};
    DWORD background = 0;
    DWORD left = 0;
    DWORD right = 0;
    DWORD between = 0;
    Run(L"Delete the macro?", CUIMessageBox::kTwoButtons, Close::RightButton, [&](HWND box) {
        GetWindowRect(box, &bounds);
        SavePng(box, "message-box.png");
        // A point high in the text area, above the single line of text that is centred around row
        // 115, so it shows the bare background.
        background = display_->PixelAt(box, 215, 60);
        // The two samples lie just inside opposite corners, at (99, 183) and (331, 212), away from
        // the titles in the middle of the buttons.
        left = display_->PixelAt(box, kLeftButton.left + 4, kLeftButton.top + 3);
        right = display_->PixelAt(box, kRightButton.right - 4, kRightButton.bottom - 4);
        // The middle of the gap, which runs from 195 to 235, at half the buttons' height.
        between = display_->PixelAt(box, 215, 198);
    });
    // The owner spans 300 to 1300 and 200 to 800, so its centre is (800, 500). Half of 430 by 230
    // around it gives 585 to 1015 and 385 to 615.
    EXPECT_EQ(CRect(bounds), CRect(585, 385, 1015, 615)) << "centred over the owner";
    EXPECT_NE(left, background) << "the left button is drawn";
    EXPECT_NE(right, background) << "the right button is drawn";
    EXPECT_EQ(between, background) << "nothing between the buttons";
}

TEST_F(MessageBoxTest, LongMessageWrapsAndStaysCentredBetweenCaptionAndButtons)
{
    std::pair<int, int> shortRows;
    std::pair<int, int> longRows;
    Run(L"Short", CUIMessageBox::kOneButton, Close::LeftButton,
        [&](HWND box) { shortRows = TextRows(box, kTextArea); });
    Run(L"This message is far too long for one line of the box, so it wraps over several lines that stay "
        L"centred between the caption and the button.",
        CUIMessageBox::kOneButton, Close::LeftButton, [&](HWND box) {
            longRows = TextRows(box, kTextArea);
            SavePng(box, "message-box-long.png");
        });
    // TextRows gives -1 when it finds no text; the sums below would make no sense then, so the
    // test stops here.
    ASSERT_GE(shortRows.first, 0);
    ASSERT_GE(longRows.first, 0);
    const int shortHeight = shortRows.second - shortRows.first;
    const int longHeight = longRows.second - longRows.first;
    // The short message gives the height of one line, so the long one has to cover more than twice
    // that.
    EXPECT_GT(longHeight, 2 * shortHeight) << "several lines";
    // Row 115, from (50 + 180) / 2. The 6 pixels of tolerance allow for letters that do not fill
    // their line evenly above and below.
    const int middle = (kTextArea.top + kTextArea.bottom) / 2;
    EXPECT_NEAR((shortRows.first + shortRows.second) / 2, middle, 6);
    EXPECT_NEAR((longRows.first + longRows.second) / 2, middle, 6);
}

}
