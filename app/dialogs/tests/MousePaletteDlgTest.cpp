/*
 * Drives the colour dialog with clicks and key presses on a test display, then reads the result
 * back from the edit boxes, the palette control, the dialog's colour and the painted preview.
 * Tests that look inside the dialog create its window themselves and pump messages after each
 * input. Tests that need the colour handed to the caller queue a step first and then call
 * ShowMousePaletteDlg, because that call returns only once the dialog has closed and the step has
 * to run inside its loop. Positions are relative to the dialog's window and are written out as
 * numbers, so a change of layout has to be made here too.
 */
#include "app/dialogs/MousePaletteDlg.h"
#include "app/dialogs/ShowMousePaletteDlg.h"
#include "app/dialogs/tests/DialogTestSupport.h"
#include "ui/controls/CColorButton.h"
#include "ui/controls/CEditWnd.h"
#include "ui/controls/MEdit.h"
#include "ui/device/MPalette.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using dialogtest::OwnedDialogTest;
using dialogtest::StepWindow;

// A COLORREF holds blue in its high byte and red in its low one, so 0x0000FF is pure red and
// 0xFF0000 pure blue.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
// Follows from the owner's size given in the fixture's constructor: a 330 by 320 window centred in
// 1400 by 788 starts at (1400 - 330) / 2 = 535 and (788 - 320) / 2 = 234.
const CRect kWindow(535, 234, 865, 554);

CPoint Centre(CRect rect) { return rect.CenterPoint(); }
// Swatches are 26 pixels square and start 35 pixels apart: index 1 spans x 65 to 91, and the last,
// index 7, spans 275 to 301.
CRect SwatchRect(int index) { return CRect(30 + 35 * index, 230, 56 + 35 * index, 256); }
// Channels count 0 red, 1 green, 2 blue, one row of 30 pixels each: the green box is at y 150 to
// 175.
CRect EditRect(int channel) { return CRect(240, 120 + 30 * channel, 300, 145 + 30 * channel); }
const CRect kCloseRect(280, 15, 310, 45);
const CRect kOkRect(210, 270, 310, 300);

class MousePaletteDlgTest : public OwnedDialogTest {
protected:
    MousePaletteDlgTest()
        : OwnedDialogTest(CRect(0, 0, 1400, 788))
    {
    }
    // Creates the dialog at the origin and centres it afterwards, without running its modal loop.
    // The caller therefore has to pump for every later input and destroy the window itself.
    // UpdateWindow paints at once, so pixels can be read as soon as this returns.
    HWND Open(MousePaletteDlg& dialog)
    {
        HWND window = dialog.Create(owner, MousePaletteDlg::kWindowName, 0x96000000, 0,
            CRect(0, 0, MousePaletteDlg::kWidth, MousePaletteDlg::kHeight));
        dialog.CenterWindow(nullptr);
        UpdateWindow(window);
        Pump();
        return window;
    }
    std::wstring EditText(MousePaletteDlg& dialog, int channel)
    {
        // Adding the channel to the red box's id works only while the three edit ids are
        // consecutive in the order red, green, blue. The cast is unchecked, so the id must belong
        // to an MEdit.
        return static_cast<DUI::MEdit*>(dialog.GetControl(MousePaletteDlg::kRedEditId + channel))->GetEditText().Str();
    }
    std::vector<std::wstring> Edits(MousePaletteDlg& dialog)
    {
        return { EditText(dialog, 0), EditText(dialog, 1), EditText(dialog, 2) };
    }
    DUI::MPalette* Palette(MousePaletteDlg& dialog)
    {
        return static_cast<DUI::MPalette*>(dialog.GetControl(MousePaletteDlg::kPaletteId));
    }
    // Pumps after the click, so its effects can be checked on return. Queued steps use ClickAt
    // alone where the dialog's own loop is to take the click.
    void Click(HWND window, CPoint point)
    {
        ClickAt(window, point);
        Pump();
    }
    void Type(const std::wstring& keys)
    {
        // Each character is sent as a virtual key code, which matches the character only for
        // digits and capital letters. Pumping after every key lets the box handle one before the
        // next arrives.
        for (wchar_t key : keys) {
            display_->PressKey(key);
            Pump();
        }
    }
    // The preview's fill, nearly opaque over the window's background.
    COLORREF PreviewOf(HWND window)
    {
        // The point (255, 85) is the centre of the preview's rectangle, 210 to 300 by 60 to 110. A
        // pixel carries red in bits 16 to 23, the reverse of a COLORREF, so the channels are taken
        // apart and put together again.
        const DWORD pixel = display_->PixelAt(window, 255, 85);
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    // Equal channel by channel within a few steps: the preview's alpha, the palette's own coarser scale.
    static bool Near(COLORREF a, COLORREF b)
    {
        // A difference of 3 still passes: 252 counts as 255, 251 does not.
        auto close = [](int x, int y) { return std::abs(x - y) <= 3; };
        return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b))
            && close(GetBValue(a), GetBValue(b));
    }
};

TEST_F(MousePaletteDlgTest, StartsFromTheStagesColourWithEveryControlInPlace)
{
    MousePaletteDlg dialog(kRed);
    HWND window = Open(dialog);
    ASSERT_NE(window, nullptr);
    RECT bounds {};
    GetWindowRect(window, &bounds);
    EXPECT_EQ(CRect(bounds), kWindow) << "centred over the owner";
    struct Case {
        UINT id;
        CRect rect;
    };
    std::vector<Case> cases = {
        { MousePaletteDlg::kCloseId, kCloseRect },
        { MousePaletteDlg::kPaletteId, CRect(30, 60, 200, 220) },
        { MousePaletteDlg::kPreviewId, CRect(210, 60, 300, 110) },
        { MousePaletteDlg::kOkId, kOkRect },
    };
    // Labels and edits share the same three rows, and their ids run on from the red one's.
    for (int channel = 0; channel < 3; ++channel) {
        cases.push_back(
            { MousePaletteDlg::kRedLabelId + channel, CRect(210, 120 + 30 * channel, 240, 145 + 30 * channel) });
        cases.push_back({ MousePaletteDlg::kRedEditId + channel, EditRect(channel) });
    }
    for (int i = 0; i < 8; ++i)
        cases.push_back({ MousePaletteDlg::kFirstSwatchId + i, SwatchRect(i) });
    for (const Case& c : cases) {
        DUI::MControl* control = dialog.GetControl(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->GetRect(), c.rect) << c.id;
    }
    const wchar_t* labels[] = { L"R:", L"G:", L"B:" };
    for (int channel = 0; channel < 3; ++channel) {
        auto* label = static_cast<DUI::MControlFont*>(dialog.GetControl(MousePaletteDlg::kRedLabelId + channel));
        EXPECT_EQ(label->GetTitle(), CString(labels[channel]));
        auto* edit = static_cast<DUI::MEdit*>(dialog.GetControl(MousePaletteDlg::kRedEditId + channel));
        EXPECT_TRUE(edit->IsNumberOnly());
        // Four characters are one more than 255 needs, which lets a number such as 1234 be typed
        // whole and then brought down to 255.
        EXPECT_EQ(edit->GetLimitText(), 4);
        EXPECT_EQ(edit->GetEditBKColor(), 0x535837u);
    }
    for (int i = 0; i < 8; ++i) {
        auto* swatch = static_cast<DUI::CColorButton*>(dialog.GetControl(MousePaletteDlg::kFirstSwatchId + i));
        EXPECT_EQ(swatch->GetColor(), MousePaletteDlg::kSwatchColors[i]) << i;
        EXPECT_EQ(swatch->GetGroupName(), CString(MousePaletteDlg::kSwatchGroup));
    }
    EXPECT_EQ(static_cast<DUI::MControlFont*>(dialog.GetControl(MousePaletteDlg::kOkId))->GetTitle(), CString(L"OK"));
    EXPECT_EQ(dialog.GetColor(), kRed);
    // Compared exactly, unlike the mixed colours in other tests, since the palette can hold pure
    // red without rounding.
    EXPECT_EQ(Palette(dialog)->GetSelectColor(), kRed);
    EXPECT_EQ(Edits(dialog), (std::vector<std::wstring> { L"255", L"0", L"0" }));
    EXPECT_TRUE(Near(PreviewOf(window), kRed));
    SavePng(window, "colour-dialog.png");
    dialog.DestroyWindow();
}

// A number typed past 255 is kept as 255, and the dialog says what was typed for its opener to tell.
TEST_F(MousePaletteDlgTest, TypedChannelsAreKeptWithinAByteAndApplied)
{
    // One box to type into, the keys, the text the box then shows, and the report of channels
    // brought down to 255, which stays empty when the number fitted.
    struct Case {
        int channel;
        std::wstring keys;
        std::wstring shown;
        std::vector<MousePaletteDlg::KeptChannel> kept;
    };
    // 256 is the smallest number that is cut. In "9A" the letter is refused while the 9 before it
    // stays, and a refused letter is not reported as a kept channel.
    const Case cases[] = {
        { 0, L"300", L"255", { { 0, L"300", 255 } } },
        { 1, L"12", L"12", {} },
        { 2, L"9A", L"9", {} },
        { 0, L"1234", L"255", { { 0, L"1234", 255 } } },
        { 2, L"256", L"255", { { 2, L"256", 255 } } },
    };
    for (const Case& c : cases) {
        MousePaletteDlg dialog(0x000000);
        HWND window = Open(dialog);
        Click(window, Centre(EditRect(c.channel)));
        // Three backspaces empty a box holding any channel value, as none has more than three
        // digits. This one holds "0", so the presses beyond the first find nothing to delete.
        for (int i = 0; i < 3; ++i)
            Type(std::wstring(1, static_cast<wchar_t>(VK_BACK)));
        Type(c.keys);
        EXPECT_EQ(EditText(dialog, c.channel), c.shown) << c.keys;
        EXPECT_EQ(dialog.KeptChannels(), c.kept) << c.keys;
        const BYTE value = static_cast<BYTE>(std::stoi(c.shown));
        // The other two channels are expected to stay 0, so a value landing in the wrong box
        // fails: 12 typed into green must give RGB(0, 12, 0).
        BYTE expected[3] = { 0, 0, 0 };
        expected[c.channel] = value;
        const COLORREF color = RGB(expected[0], expected[1], expected[2]);
        EXPECT_EQ(dialog.GetColor(), color) << c.keys;
        EXPECT_TRUE(Near(Palette(dialog)->GetSelectColor(), color)) << c.keys;
        // The preview's pixels change only when the window paints, so the repaint has to come
        // before they are read.
        UpdateWindow(window);
        EXPECT_TRUE(Near(PreviewOf(window), color)) << c.keys;
        dialog.DestroyWindow();
    }
}

// The dialog opens with the red box taking the keyboard, its number selected: digits typed before any click land there.
TEST_F(MousePaletteDlgTest, OpensWithTheRedBoxTakingWhatIsTyped)
{
    MousePaletteDlg dialog(RGB(40, 50, 60));
    HWND window = Open(dialog);
    auto* red = static_cast<DUI::MEdit*>(dialog.GetControl(MousePaletteDlg::kRedEditId));
    ASSERT_NE(red->GetEditWindow(), nullptr);
    // The focus is on the edit's own child window, not on the dialog's window.
    EXPECT_EQ(GetFocus(), red->GetEditWindow()->GetSafeHwnd());
    // The selected 40 is replaced as a whole; without the selection the digits would be added to
    // it.
    Type(L"200");
    EXPECT_EQ(Edits(dialog), (std::vector<std::wstring> { L"200", L"50", L"60" }));
    EXPECT_EQ(dialog.GetColor(), RGB(200, 50, 60));
    UpdateWindow(window);
    EXPECT_TRUE(Near(PreviewOf(window), RGB(200, 50, 60)));
    dialog.DestroyWindow();
}

// A click into a box types over its number, the box the dialog opened with as any other, until something is typed.
TEST_F(MousePaletteDlgTest, AClickIntoABoxTypesOverItsNumberTheBoxTheDialogOpenedWithToo)
{
    for (int channel = 0; channel < 3; ++channel) {
        SCOPED_TRACE(channel);
        // The dialog object is made inside ShowMousePaletteDlg, so the step finds its window by
        // title. Capturing by reference is sound because the step runs during the call below,
        // while channel is still alive. A failed ASSERT leaves only the lambda, not the test.
        step->Queue([&] {
            HWND window = FindWindowW(nullptr, MousePaletteDlg::kWindowName);
            ASSERT_NE(window, nullptr);
            UpdateWindow(window);
            // The click and the key are the dialog's own loop's to take, as a person's are.
            ClickAt(window, Centre(EditRect(channel)));
            display_->PressKey('8');
            ClickAt(window, Centre(kOkRect));
        });
        // Green, for example, must come back as RGB(40, 8, 60). Had the 8 been added to the 50
        // instead, the channel would hold a larger number.
        BYTE expected[3] = { 40, 50, 60 };
        expected[channel] = 8;
        EXPECT_EQ(ShowMousePaletteDlg(owner, RGB(40, 50, 60)), RGB(expected[0], expected[1], expected[2]));
    }
}

// The typed value stays whichever key ends the typing: Enter, or Tab on to the next box.
TEST_F(MousePaletteDlgTest, EnterAndTabBothKeepTheTypedValue)
{
    for (const wchar_t key : { static_cast<wchar_t>(VK_RETURN), static_cast<wchar_t>(VK_TAB) }) {
        SCOPED_TRACE(key == VK_TAB ? "Tab" : "Enter");
        MousePaletteDlg dialog(0x000000);
        HWND window = Open(dialog);
        Click(window, Centre(EditRect(1)));
        for (int i = 0; i < 3; ++i)
            Type(std::wstring(1, static_cast<wchar_t>(VK_BACK)));
        Type(L"12");
        Type(std::wstring(1, key));
        // Tab moves on to the blue box, which must still read 0 although it has been entered.
        EXPECT_EQ(Edits(dialog), (std::vector<std::wstring> { L"0", L"12", L"0" }));
        EXPECT_EQ(dialog.GetColor(), RGB(0, 12, 0));
        UpdateWindow(window);
        EXPECT_TRUE(Near(PreviewOf(window), RGB(0, 12, 0)));
        dialog.DestroyWindow();
    }
}

// An emptied box holds no number, nor does one of only the characters it refuses: the colour keeps its channel, and
// the box shows it again once it is left.
TEST_F(MousePaletteDlgTest, AnEmptiedBoxKeepsItsChannelAndShowsItAgainWhenLeft)
{
    for (const wchar_t key : { static_cast<wchar_t>(VK_RETURN), static_cast<wchar_t>(VK_TAB) }) {
        // With the empty string Type sends nothing, so the box is simply left empty. The A is a
        // key the box receives but does not take, which must end the same way.
        for (const std::wstring typed : { L"", L"A" }) {
            SCOPED_TRACE(std::string(key == VK_TAB ? "Tab" : "Enter") + (typed.empty() ? ", emptied" : ", refused"));
            MousePaletteDlg dialog(RGB(40, 50, 60));
            HWND window = Open(dialog);
            Click(window, Centre(EditRect(1)));
            for (int i = 0; i < 3; ++i)
                Type(std::wstring(1, static_cast<wchar_t>(VK_BACK)));
            Type(typed);
            EXPECT_EQ(EditText(dialog, 1), L"");
            EXPECT_EQ(dialog.GetColor(), RGB(40, 50, 60)) << "while the box is empty";
            Type(std::wstring(1, key));
            // Leaving the box writes the colour's 50 back into it, so the text and the colour
            // agree again.
            EXPECT_EQ(Edits(dialog), (std::vector<std::wstring> { L"40", L"50", L"60" }));
            EXPECT_EQ(dialog.GetColor(), RGB(40, 50, 60));
            // Nothing was typed past 255, so restoring the number must not be reported as a value
            // brought down.
            EXPECT_EQ(dialog.KeptChannels(), std::vector<MousePaletteDlg::KeptChannel> {});
            dialog.DestroyWindow();
        }
    }
}

TEST_F(MousePaletteDlgTest, ASwatchSetsTheEditsThePaletteAndThePreview)
{
    MousePaletteDlg dialog(kRed);
    HWND window = Open(dialog);
    Click(window, Centre(SwatchRect(1)));
    EXPECT_EQ(dialog.GetColor(), kBlue);
    EXPECT_EQ(Edits(dialog), (std::vector<std::wstring> { L"0", L"0", L"255" }));
    EXPECT_EQ(Palette(dialog)->GetSelectColor(), kBlue);
    // Blue lies at 240 degrees on the hue circle. The hue is checked apart from the colour, as it
    // is what places the thumb.
    EXPECT_EQ(Palette(dialog)->GetHue(), 240) << "the thumbs at blue";
    UpdateWindow(window);
    EXPECT_TRUE(Near(PreviewOf(window), kBlue));
    // The swatches form one group: picking index 1 must leave every other one unchecked.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(static_cast<DUI::CColorButton*>(dialog.GetControl(MousePaletteDlg::kFirstSwatchId + i))->GetCheck(),
            i == 1 ? 1 : 0)
            << i;
    SavePng(window, "colour-dialog-blue.png");
    dialog.DestroyWindow();
}

// Colours that the palette's own scale cannot hold exactly open as they are: OK alone changes nothing.
TEST_F(MousePaletteDlgTest, OpensAtExactlyItsColourSoThatOkAloneKeepsIt)
{
    for (const COLORREF start : { RGB(255, 45, 85), RGB(37, 201, 163), RGB(1, 2, 3) }) {
        SCOPED_TRACE(testing::Message() << std::hex << start);
        {
            // The inner block ends this dialog before the second half, which looks a window up by
            // the same title and must find the one ShowMousePaletteDlg opens.
            MousePaletteDlg dialog(start);
            HWND window = Open(dialog);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(dialog.GetColor(), start);
            EXPECT_EQ(Edits(dialog),
                (std::vector<std::wstring> { std::to_wstring(GetRValue(start)), std::to_wstring(GetGValue(start)),
                    std::to_wstring(GetBValue(start)) }));
            // Only the palette is allowed a few steps of difference. The dialog's colour and the
            // boxes above are compared exactly, so the dialog must not take its colour back from
            // the palette on opening.
            EXPECT_TRUE(Near(Palette(dialog)->GetSelectColor(), start)) << "the thumbs at the colour";
            EXPECT_TRUE(Near(PreviewOf(window), start));
            dialog.DestroyWindow();
        }
        step->Queue([&] {
            HWND window = FindWindowW(nullptr, MousePaletteDlg::kWindowName);
            ASSERT_NE(window, nullptr);
            UpdateWindow(window);
            ClickAt(window, Centre(kOkRect));
        });
        EXPECT_EQ(ShowMousePaletteDlg(owner, start), start);
    }
}

TEST_F(MousePaletteDlgTest, ShowsItsCaption)
{
    MousePaletteDlg dialog(kRed);
    HWND window = Open(dialog);
    ASSERT_NE(window, nullptr);
    auto* caption = static_cast<DUI::MControlFont*>(dialog.GetControl(MousePaletteDlg::kCaptionId));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetTitle(), CString(L"Indicator colour"));
    EXPECT_EQ(caption->GetRect(), CRect(60, 15, 270, 45));
    const std::pair<int, int> rows = TextRows(window, caption->GetRect());
    // 15 is the top of the caption's rectangle, so the first row of text has to lie at or below
    // it.
    EXPECT_GE(rows.first, 15) << "the caption is drawn";
    dialog.DestroyWindow();
}

TEST_F(MousePaletteDlgTest, OnlyOkKeepsTheColour)
{
    // A swatch of -1 means none is clicked. The expected colour is what the call returns: the
    // chosen one after OK or Enter, 0 after any way of cancelling.
    struct Case {
        const char* name;
        int swatch;
        std::function<void(HWND)> close;
        COLORREF color;
    };
    const Case cases[] = {
        { "OK", 1, [&](HWND w) { ClickAt(w, Centre(kOkRect)); }, kBlue },
        { "close button", 1, [&](HWND w) { ClickAt(w, Centre(kCloseRect)); }, 0 },
        { "window manager", 1, [&](HWND w) { display_->RequestClose(w); }, 0 },
        { "OK without a change", -1, [&](HWND w) { ClickAt(w, Centre(kOkRect)); }, kRed },
        { "Enter", 1, [&](HWND) { display_->PressKey(VK_RETURN); }, kBlue },
        { "Escape", 1, [&](HWND) { display_->PressKey(VK_ESCAPE); }, 0 },
        // Escape in a box being typed in cancels the dialog as well, with what was typed.
        { "Escape in the box the dialog opens with", -1,
            [&](HWND) {
                // Type pumps, so both digits are in the box before Escape is pressed. Escape
                // itself is left for the dialog's loop to handle.
                Type(L"77");
                display_->PressKey(VK_ESCAPE);
            },
            0 },
        { "Escape in a box clicked into", -1,
            [&](HWND w) {
                Click(w, Centre(EditRect(1)));
                Type(L"12");
                display_->PressKey(VK_ESCAPE);
            },
            0 },
    };
    for (const Case& c : cases) {
        step->Queue([&] {
            HWND window = FindWindowW(nullptr, MousePaletteDlg::kWindowName);
            ASSERT_NE(window, nullptr);
            UpdateWindow(window);
            // Click pumps, so the swatch's colour is already set when the closing action follows.
            if (c.swatch >= 0)
                Click(window, Centre(SwatchRect(c.swatch)));
            c.close(window);
            // Once the dialog's loop has done all the close led to, the dialog has gone; one left open fails here,
            // and the window manager's close ends its loop.
            step->QueueWhenIdle([&, window] {
                ADD_FAILURE() << c.name << " left the dialog open";
                display_->RequestClose(window);
            });
            // Moves the display's clock on by the idle delay, so that the check above falls due
            // without the test really waiting.
            display_->AdvanceClock(StepWindow::kIdleAfterMs);
        });
        EXPECT_EQ(ShowMousePaletteDlg(owner, kRed), c.color) << c.name;
        // When the dialog closes as it should, the idle check has not run. It has to be dropped
        // here, or it could run in the next case's loop and report a failure for this one.
        step->CancelIdleCheck();
        EXPECT_EQ(FindWindowW(nullptr, MousePaletteDlg::kWindowName), nullptr) << c.name;
    }
}

}
