/*
 * Tests two number fields that share the base NumberEditBase: where their step buttons and text
 * lie, how stepping and typing change the value, and which notifications the dialog gets. The
 * fixture's Create builds either twin at one fixed place, adds it to the test dialog and drops the
 * notifications raised on the way. A test then drives the field by clicks, keys or direct calls
 * and reads the title, the native edit window, painted pixels or Notes. Reading order matters:
 * GetTitle closes an open edit, while GetTitleEx and GetEditText leave it open for more typing.
 */
#include "ui/controls/NumberEdit.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CNumberEditWnd.h"
#include "ui/controls/NumberEdit2.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/core/MPanel.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

// googletest finds PrintTo through the namespace of the argument's type, so it stands in the
// global namespace beside CRect; in the unnamed namespace below, that lookup would miss it. A
// failed comparison of rectangles then shows the four edges.
inline void PrintTo(const CRect& rect, std::ostream* out)
{
    *out << "(" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom << ")";
}

namespace {

using controltest::ControlWindowTest;
using DUI::NumberEditBase;

// The expected notifications spell this id out as text, as in "9:29", so a new value here means
// changing those strings too.
constexpr UINT FieldId = 9;

// A number edit of 100 x 30 at (40, 40) with the test strip as its frame.
class NumberEditTest : public ControlWindowTest {
protected:
    NumberEditBase* Create(bool second, const wchar_t* title)
    {
        // The two classes give two unrelated pointer types, and the conditional operator needs one
        // common type, hence the casts to the base.
        NumberEditBase* field = second
            ? static_cast<NumberEditBase*>(new DUI::NumberEdit2(&dialog, FieldId, CRect(40, 40, 140, 70), 1))
            : static_cast<NumberEditBase*>(new DUI::NumberEdit(&dialog, FieldId, CRect(40, 40, 140, 70), 1));
        Add(field);
        field->SetImage(StripName, 4);
        field->SetTitle(title);
        Pump(&dialog);
        // Cleared last, after the pump, so that a test sees only the notifications of its own
        // actions.
        dialog.notifications.clear();
        return field;
    }
    // The notifications as "id:code".
    std::vector<std::string> Notes()
    {
        std::vector<std::string> notes;
        for (const coretest::Notification& note : dialog.notifications)
            notes.push_back(std::to_string(note.id) + ":" + std::to_string(note.code));
        // Reading empties the record, so each call tells only what came since the one before.
        // Tests also call Notes without using the result, to discard what opening or typing
        // raised.
        dialog.notifications.clear();
        return notes;
    }
    static POINT CentreOf(DUI::MControl* control)
    {
        CPoint centre = control->GetRect().CenterPoint();
        return { centre.x, centre.y };
    }
    // Null while the field has no edit window: a disabled field that was only clicked never gets
    // one, and a destroyed window is forgotten by the field.
    static HWND Native(NumberEditBase* field)
    {
        return field->GetEditWindow() ? field->GetEditWindow()->GetSafeHwnd() : nullptr;
    }
};

TEST_F(NumberEditTest, StepButtonsSitWhereEachTwinPutsThem)
{
    // The field spans (40, 40)-(140, 70), so its middle is y = 55. The first twin's buttons are 15
    // square and start 7 above it, at 48: plus ends 17 in from the left at 57, minus starts 17 in
    // from the right at 123. The text fills the 57 to 123 between them. Moving the field 60 down
    // moves the plus from 48 to 108.
    NumberEditBase* first = Create(false, L"5");
    EXPECT_EQ(first->GetStepUpButton()->GetRect(), CRect(42, 48, 57, 63));
    EXPECT_EQ(first->GetStepDownButton()->GetRect(), CRect(123, 48, 138, 63));
    EXPECT_EQ(first->GetEditBKColor(), 0x604E3Au);
    EXPECT_EQ(first->GetTextRect(), CRect(57, 45, 123, 65));
    first->SetControlRect(CRect(40, 100, 140, 130));
    EXPECT_EQ(first->GetStepUpButton()->GetRect(), CRect(42, 108, 57, 123));
    // Cleared after the real move, so that only the second call with the same rectangle is
    // measured.
    dialog.updates.clear();
    first->SetControlRect(CRect(40, 100, 140, 130));
    EXPECT_TRUE(dialog.updates.empty()) << "the same rectangle changes nothing";

    NumberEditBase* second = Create(true, L"5");
    // The second twin stacks 10-pixel buttons at its right end, 3 in from 140: up covers 45 to 55
    // and down 55 to 65, meeting at the middle.
    EXPECT_EQ(second->GetStepUpButton()->GetRect(), CRect(127, 45, 137, 55));
    EXPECT_EQ(second->GetStepDownButton()->GetRect(), CRect(127, 55, 137, 65));
    EXPECT_EQ(second->GetEditBKColor(), 0x535837u);
    EXPECT_EQ(second->GetStepUpButton()->GetControlID(), NumberEditBase::StepUpId);
    EXPECT_EQ(second->GetStepDownButton()->GetControlID(), NumberEditBase::StepDownId);
}

// At the draw scale of its page (a 1024 x 600 screen, the design size, maximised on 2560 x 1440) each step button is
// as large as its image is drawn and where the twin puts it, at that scale: the image shows whole, its edges at the
// button's edges and its glyph in its middle, the edit's text stays between the buttons, and a press on the drawn
// plus steps the value.
TEST_F(NumberEditTest, StepButtonsShowWholeAtTheFieldsScale)
{
    for (float scale : { 0.7f, 1.0f, 1.79f }) {
        // Adding a half before the cut rounds to the nearest pixel. Each length is rounded by
        // itself, so sums must be built as the field builds them: at 1.79 the plus starts at(17) -
        // at(15) = 30 - 27 = 3 in, while at(2) alone would give 4.
        const auto at = [scale](int length) { return static_cast<int>(static_cast<float>(length) * scale + 0.5f); };
        for (bool second : { false, true }) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << (second ? ", second twin" : ", first twin"));
            // The last round may have left the pointer on a button. It is moved outside the field,
            // which starts at (40, 40), so that hovering does not alter the painted image.
            display_->MoveMouse(Screen(window, 5, 5));
            NumberEditBase* field = Create(second, L"5");
            field->SetDrawScale(scale);
            const CRect place(40, 40, 40 + at(100), 40 + at(30));
            field->SetRect(place);
            Paint();
            // At 1.79 the field is 179 x 54, so it spans (40, 40)-(219, 94) and the middle is 67.
            // The first twin's plus is then (43, 54)-(70, 81), and its minus starts at 219 - 30 =
            // 189.
            const int middle = place.top + place.Height() / 2;
            // Plus and minus 15 pixels square at either end, 7 above the middle, ending 17 in, where the text begins;
            // the arrows 10 square, 3 in from the right end, one above the middle and one below it.
            const CSize side = second ? CSize(at(10), at(10)) : CSize(at(15), at(15));
            const CRect up = second ? CRect(CPoint(place.right - at(3) - side.cx, middle - side.cy), side)
                                    : CRect(CPoint(place.left + at(17) - side.cx, middle - at(7)), side);
            const CRect down = second ? CRect(CPoint(place.right - at(3) - side.cx, middle), side)
                                      : CRect(CPoint(place.right - at(17), middle - at(7)), side);
            EXPECT_EQ(field->GetStepUpButton()->GetRect(), up);
            EXPECT_EQ(field->GetStepDownButton()->GetRect(), down);
            for (const CRect& drawn : { up, down }) {
                const CPoint centre = drawn.CenterPoint();
                // The middle of each side is sampled. Right and bottom lie one past the last pixel
                // of a rectangle, hence the - 1. A pixel in the colour of the field's own first
                // frame means that the field shows through where the button should be.
                for (const CPoint edge : { CPoint(drawn.left, centre.y), CPoint(drawn.right - 1, centre.y),
                         CPoint(centre.x, drawn.top), CPoint(centre.x, drawn.bottom - 1) })
                    EXPECT_NE(Pixel(edge.x, edge.y), controltest::FrameColors[0])
                        << "the button's image ends before its edge at (" << edge.x << ", " << edge.y << ")";
                // The glyphs' ink is light grey on the dark button.
                const auto ink = [](DWORD pixel) {
                    // All three colour channels must reach 0x50, so a pixel that is bright in one
                    // colour only does not pass for ink.
                    return ((pixel >> 16) & 0xFF) >= 0x50 && ((pixel >> 8) & 0xFF) >= 0x50 && (pixel & 0xFF) >= 0x50;
                };
                bool glyph = false;
                // A quarter is left off at each side, so an edge or border cannot count as the
                // glyph. For a 15-pixel button 15 / 4 = 3, which leaves the middle 9 x 9 pixels.
                for (int y = drawn.top + drawn.Height() / 4; y < drawn.bottom - drawn.Height() / 4; ++y)
                    for (int x = drawn.left + drawn.Width() / 4; x < drawn.right - drawn.Width() / 4; ++x)
                        glyph = glyph || ink(Pixel(x, y));
                EXPECT_TRUE(glyph) << "no glyph in the middle of " << testing::PrintToString(drawn);
            }
            const CRect text = field->GetTextRect();
            EXPECT_EQ(text.left, second ? place.left + at(17) : up.right);
            EXPECT_EQ(text.right, place.right - at(17));
            EXPECT_LE(text.right, down.left);
            // The plus takes 5 to 6. The edit is then opened on purpose before the minus takes 6
            // back to 5, which shows that the open edit does not cover the button.
            if (!second) {
                ClickAt({ up.CenterPoint().x, up.CenterPoint().y });
                EXPECT_EQ(field->GetTitleEx(), L"6") << "a press on the drawn plus";
                field->ShowEdit();
                ClickAt({ down.CenterPoint().x, down.CenterPoint().y });
                EXPECT_EQ(field->GetTitleEx(), L"5") << "a press on the drawn minus beside the open edit";
            }
            // The next round builds a field with the same id at the same place, so this one has to
            // go first.
            dialog.manager.RemoveControl(field);
        }
    }
}

TEST_F(NumberEditTest, StepButtonsKeepTheValueWithinItsRange)
{
    struct Case {
        bool second;
        const wchar_t* start;
        bool up;
        const wchar_t* after;
    };
    // The first twin runs from 0 to 20, the second from 1 to 20. Text that is no number counts as
    // 0, so "abc" steps up to 1. A step up from beyond the range lands on 20, but a step down is
    // held only at the lower end: 25 becomes 24, not 20. A number too long for an integer also
    // ends at 20.
    const Case cases[] = {
        { false, L"20", true, L"20" },
        { false, L"0", false, L"0" },
        { true, L"0", false, L"1" },
        { true, L"1", false, L"1" },
        { false, L"abc", true, L"1" },
        { false, L"25", true, L"20" },
        { false, L"25", false, L"24" },
        { true, L"19", true, L"20" },
        { false, L"99999999999999999999", true, L"20" },
    };
    for (const Case& c : cases) {
        NumberEditBase* field = Create(c.second, c.start);
        DUI::CImageButton* button = c.up ? field->GetStepUpButton() : field->GetStepDownButton();
        ClickAt(CentreOf(button));
        // The values are plain ASCII, so narrowing the trace character by character for the test's
        // message loses nothing.
        std::wstring trace = std::wstring(c.start) + (c.up ? L" up" : L" down") + (c.second ? L" (2)" : L"");
        EXPECT_EQ(field->GetTitleEx(), c.after) << std::string(trace.begin(), trace.end());
        // The button reports its press in any case; the field adds its own code 2 only when the
        // value really changed. So "20" up yields the button's note alone, and "19" up yields
        // both, the button's first.
        std::vector<std::string> expected { std::to_string(button->GetControlID()) + ":1" };
        if (std::wstring(c.start) != c.after)
            expected.push_back(std::to_string(FieldId) + ":2");
        EXPECT_EQ(Notes(), expected) << std::string(trace.begin(), trace.end());
        dialog.manager.RemoveControl(field);
    }
}

TEST_F(NumberEditTest, TypingTakesAtMostTwoDigits)
{
    NumberEditBase* field = Create(false, L"12");
    // Between the step buttons, in the text part from x = 57 to 123, where a click opens the edit.
    ClickAt({ 90, 55 });
    HWND native = Native(field);
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(IsWindowVisible(native));
    EXPECT_EQ(GetFocus(), native);
    wchar_t className[32] {};
    GetClassNameW(native, className, 32);
    EXPECT_STREQ(className, L"CNumberEditWnd");
    auto notes = Notes();
    // Opening may raise other notifications too, so the test searches for the one it needs instead
    // of comparing the whole list.
    EXPECT_NE(std::find(notes.begin(), notes.end(), "9:30"), notes.end());

    struct Step {
        UINT key;
        const wchar_t* text;
        bool changed;
    };
    // The steps build on one another: with "12" the field is full and refuses the 3, backspace
    // leaves "1", the 7 fits again as "17", and a letter is refused. Code 26 comes only for the
    // two keys that changed the text.
    for (Step step : { Step { '3', L"12", false }, Step { VK_BACK, L"1", true }, Step { '7', L"17", true },
             Step { 'A', L"17", false } }) {
        Type(step.key);
        EXPECT_EQ(field->GetEditText(), step.text) << step.key;
        EXPECT_EQ(field->GetTitleEx(), step.text) << step.key;
        EXPECT_EQ(Notes(), step.changed ? std::vector<std::string> { "9:26" } : std::vector<std::string> {})
            << step.key;
    }

    // GetTitle ends the typing as a side effect, unlike the GetTitleEx used in the loop, so it
    // comes after the last key.
    EXPECT_EQ(field->GetTitle(), L"17");
    EXPECT_FALSE(IsWindowVisible(native)) << "reading the title closes the edit";
    notes = Notes();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "9:29"), notes.end());

    field->SetControlFocus(1);
    EXPECT_TRUE(IsWindowVisible(native)) << "the same window shows again";
    // Setting the title while the edit is open must also reach the native window, not just the
    // stored title.
    field->SetTitle(L"4");
    wchar_t shown[8] {};
    GetWindowTextW(native, shown, 8);
    EXPECT_STREQ(shown, L"4");
    // The window is destroyed from outside the field, which must notice and drop its pointer
    // instead of keeping one to a dead window.
    DestroyWindow(native);
    EXPECT_EQ(field->GetEditWindow(), nullptr);
}

// Enter keeps the typed number and Escape brings back the one shown when the edit opened; either closes the edit
// as a click elsewhere does, and the field hears it closed.
TEST_F(NumberEditTest, EnterKeepsTheTypedNumberAndEscapeTakesItBack)
{
    struct Case {
        UINT key;
        const wchar_t* title;
        POINT click; // apart from the other case's, so that the two clicks are no double click
    };
    NumberEditBase* field = Create(false, L"12");
    for (Case test : { Case { VK_RETURN, L"17", { 90, 55 } }, Case { VK_ESCAPE, L"12", { 60, 55 } } }) {
        SCOPED_TRACE(test.key);
        // The Enter round leaves "17" behind, so both rounds set the same start again.
        field->SetTitle(L"12");
        ClickAt(test.click);
        HWND native = Native(field);
        ASSERT_NE(native, nullptr);
        ASSERT_EQ(GetFocus(), native);
        // Backspace comes first because two digits are the limit: "12" becomes "1", then "17".
        for (UINT key : { UINT(VK_BACK), UINT('7') })
            Type(key);
        ASSERT_EQ(field->GetEditText(), L"17");
        Notes();
        Type(test.key);
        EXPECT_FALSE(IsWindowVisible(native)) << "the edit closed";
        EXPECT_NE(GetFocus(), native);
        const std::vector<std::string> notes = Notes();
        EXPECT_NE(std::find(notes.begin(), notes.end(), "9:29"), notes.end());
        EXPECT_EQ(field->GetEditText(), test.title);
        EXPECT_EQ(field->GetTitle(), test.title);
    }
}

// However the typing ends (Enter, Tab, Escape, a click elsewhere, reading the title, another application taking the
// keyboard), the edit closes and the field tells it once: its owner takes one change as one. Nothing typed after it
// types into the hidden edit.
TEST_F(NumberEditTest, EveryWayTheTypingEndsIsToldOnce)
{
    NumberEditBase* field = Create(false, L"12");
    // A second control, clear of the field, that the "click elsewhere" case can press.
    auto* other = Add(new coretest::Probe(&dialog, 8, CRect(10, 150, 100, 190), RGB(20, 20, 20)));
    struct Case {
        const char* what;
        // The lambdas capture the field, the other control and the fixture by reference and run
        // later in this test, while all of them still exist.
        std::function<void()> end;
        const wchar_t* title;
    };
    const Case cases[] = {
        { "Enter", [&] { Type(VK_RETURN); }, L"17" },
        { "Tab", [&] { Type(VK_TAB); }, L"17" },
        { "Escape", [&] { Type(VK_ESCAPE); }, L"12" },
        { "a click elsewhere", [&] { ClickAt(CentreOf(other)); }, L"17" },
        { "reading the title", [&] { field->GetTitle(); }, L"17" },
        { "another application",
            [&] {
                display_->ActivateOtherApplication();
                Pump(&dialog);
            },
            L"17" },
    };
    // Apart from each other, so that two clicks in a row are no double click.
    const POINT opening[] = { { 90, 55 }, { 60, 55 } };
    int turn = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        field->SetTitle(L"12");
        // The case with the other application leaves this window in the background. Bringing it
        // forward in every round keeps the cases independent of their order.
        SetForegroundWindow(window);
        Pump(&dialog);
        ClickAt(opening[turn++ % 2]);
        HWND native = Native(field);
        ASSERT_NE(native, nullptr);
        ASSERT_TRUE(IsWindowVisible(native));
        for (UINT key : { UINT(VK_BACK), UINT('7') })
            Type(key);
        Notes();
        test.end();
        Pump(&dialog);
        const std::vector<std::string> notes = Notes();
        // Exactly one: ending the typing can both close the edit and take the focus from it, and
        // the two together must not report the end twice.
        EXPECT_EQ(std::count(notes.begin(), notes.end(), "9:29"), 1) << testing::PrintToString(notes);
        // Checked before GetTitle, which would itself close an edit still open and so hide a
        // failure.
        EXPECT_FALSE(IsWindowVisible(native)) << "the edit closed";
        EXPECT_EQ(field->GetTitle(), test.title);
        // Nothing typed after the end, nor a key on its way to the edit as it closed, types into the hidden edit.
        EXPECT_NE(GetFocus(), native);
        Type('3');
        // Posted straight to the hidden window, this character does not depend on the focus, so
        // having moved the focus away is not enough to stop it.
        PostMessageW(native, WM_CHAR, '4', 0);
        Pump(&dialog);
        EXPECT_EQ(field->GetTitle(), test.title);
    }
}

TEST_F(NumberEditTest, SecondTwinEditsUnderItsOwnClassAndColours)
{
    NumberEditBase* field = Create(true, L"3");
    field->ShowEdit();
    HWND native = Native(field);
    ASSERT_NE(native, nullptr);
    wchar_t className[32] {};
    GetClassNameW(native, className, 32);
    EXPECT_STREQ(className, L"CNumberEditWnd2");
    HDC dc = CreateCompatibleDC(nullptr);
    // A non-zero answer is the brush for the edit's background, and the text colour is set in the
    // device context passed in. A memory context is enough to read it back.
    EXPECT_NE(SendMessageW(native, WM_CTLCOLOREDIT + 0x2000, reinterpret_cast<WPARAM>(dc), 0), 0);
    EXPECT_EQ(GetTextColor(dc), 0x050505u);
    field->SetEditBKColor(0xFFFFFFFF);
    EXPECT_EQ(SendMessageW(native, WM_CTLCOLOREDIT + 0x2000, reinterpret_cast<WPARAM>(dc), 0), 0)
        << "-1 leaves the colours to the edit";
    DeleteDC(dc);
}

TEST_F(NumberEditTest, DisabledFieldShowsItsLastFrameAndIgnoresClicks)
{
    NumberEditBase* field = Create(false, L"7");
    Paint();
    // Just inside the field's corner and above the plus, which starts at y = 48, so the pixel
    // shows the field's own frame. State 3 picks the fourth frame of the strip.
    EXPECT_EQ(Pixel(43, 43), controltest::FrameColors[0]);
    field->SetControlEnabled(0);
    EXPECT_EQ(field->GetState(), 3);
    Paint();
    EXPECT_EQ(Pixel(43, 43), controltest::FrameColors[3]);
    ClickAt(CentreOf(field->GetStepUpButton()));
    ClickAt({ 90, 55 });
    EXPECT_EQ(field->GetTitleEx(), L"7");
    EXPECT_EQ(Native(field), nullptr);
    EXPECT_EQ(field->SetControlFocus(1), 0);
    // The search for ":2" also matches codes such as 26 and 29, so changes by typing and the
    // closing of an edit are ruled out along with the click.
    for (const std::string& note : Notes())
        EXPECT_EQ(note.find(":2"), std::string::npos) << note;
}

TEST_F(NumberEditTest, SpaceActsAsAClickWhileFocused)
{
    NumberEditBase* field = Create(false, L"7");
    EXPECT_EQ(field->OnControlKeyDown(VK_SPACE, 0, 0), 0) << "not focused";
    field->SetControlFocus(1);
    // Taking the focus opens the edit and raises its own notifications; they are dropped so that
    // the space bar's pair stands alone.
    Notes();
    EXPECT_EQ(field->OnControlKeyDown(VK_SPACE, 0, 0), 1);
    EXPECT_EQ(Notes(), (std::vector<std::string> { "9:1", "9:2" }));
    EXPECT_EQ(field->OnControlKeyDown(VK_SPACE, 0, 2), 0);
}

TEST_F(NumberEditTest, OnlyThePanelFactoryKnowsThem)
{
    auto* panel = Add(new DUI::MPanel(&dialog, 39, CRect(0, 0, 300, 300), 1));
    for (const wchar_t* name : { L"NumberEdit", L"NumberEdit2" }) {
        // The panel builds both classes by name, while the dialog's manager answers null for the
        // same names below.
        DUI::MControl* made = panel->CreateControl(name, 40, CRect(0, 0, 80, 30), L"", 1, 0);
        EXPECT_NE(dynamic_cast<NumberEditBase*>(made), nullptr);
        EXPECT_EQ(dialog.manager.CreateControl(&dialog, name, 41, CRect(0, 0, 80, 30), L"", 1, 1), nullptr);
    }
}

}
