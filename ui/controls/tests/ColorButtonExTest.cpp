/*
 * Exercises a colour swatch that carries a number and can open an editor over it. The fixture
 * makes one swatch and clears the start-up notifications; the tests then press, type or move the
 * focus and compare the notification codes, the title and the editor window. Presses go straight
 * to the control's handlers, while keys go through the test display and depend on the focus.
 * Messages are pumped after both, so that queued work is done before anything is checked.
 */
#include "ui/controls/ColorButtonEx.h"
#include "ui/controls/ValueEditWnd.h"
#include "ui/controls/tests/ControlTestSupport.h"

#include <algorithm>

namespace {

using controltest::ControlWindowTest;
using DUI::ColorButtonEx;

class ColorButtonExTest : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        swatch = Make(9, CRect(20, 20, 120, 50), L"7");
        Pump(&dialog);
        // Creating and pumping may already have sent something; the tests count from an empty
        // list.
        dialog.notifications.clear();
    }
    ColorButtonEx* Make(UINT id, CRect rect, const wchar_t* title)
    {
        // The swatches made here share one group, which is what lets a check on one of them
        // uncheck the others.
        auto* made = Add(new ColorButtonEx(&dialog, id, rect, title, 1, 1));
        made->SetShowEdit(1);
        made->SetGroupName(L"stages");
        return made;
    }
    // Joins the codes sent by one control in the order they came, so "30,2" also checks the order
    // and "" means that nothing was sent.
    std::string CodesOf(UINT id)
    {
        std::string codes;
        for (const coretest::Notification& notification : dialog.notifications) {
            if (notification.id == id)
                codes += (codes.empty() ? "" : ",") + std::to_string(notification.code);
        }
        return codes;
    }
    // Only x matters to the callers: with the swatch at 20 to 120, 25 hits the colour strip and 60
    // the number, whose text starts at 42.
    void PressAt(ColorButtonEx* target, int x)
    {
        CPoint point(x, target->GetRect().CenterPoint().y);
        target->OnControlLButtonDown(0, point);
        target->OnControlLButtonUp(0, point);
        Pump(&dialog);
    }
    void Type(UINT key)
    {
        display_->PressKey(key);
        Pump(&dialog);
    }
    // Null until the editor is first made; a hidden editor still has its handle, so use
    // EditorShown to ask whether it is open.
    HWND Editor(ColorButtonEx* target) const
    {
        return target->GetEditWindow() ? target->GetEditWindow()->GetSafeHwnd() : nullptr;
    }
    bool EditorShown(ColorButtonEx* target) const
    {
        HWND editor = Editor(target);
        return editor && IsWindowVisible(editor);
    }

    ColorButtonEx* swatch = nullptr;
};

TEST_F(ColorButtonExTest, StartsAsTheSwatchOfANumber)
{
    EXPECT_TRUE(swatch->IsClass(L"ColorButtonEx"));
    EXPECT_TRUE(swatch->IsTabStop());
    EXPECT_EQ(swatch->GetValue(), 7);
    // These are COLORREF values with blue in the high byte: 0x6D553F is red 3F, green 55, blue 6D,
    // which a pixel shows as 0x3F556D.
    EXPECT_EQ(swatch->GetEditBKColor(), 0x6D553Fu);
    EXPECT_EQ(swatch->GetEditTextColor(), 0xEFD3B8u);
    EXPECT_EQ(swatch->GetTextFont(), L"Arial") << "showing the editor takes the number's face";
    int size = swatch->GetFontWidth();
    // The text box is size + 6 high, centred in the 30-pixel swatch and moved down 2. With a size
    // of 14 it would run from 27 to 47.
    int top = 20 + (30 - size - 6) / 2 + 2;
    EXPECT_EQ(swatch->GetTextRect(), CRect(42, top, 118, top + size + 6)) << "right of the strip, moved 2 down";
    EXPECT_EQ(Editor(swatch), nullptr) << "made on first use";
}

TEST_F(ColorButtonExTest, PressOnTheColourStripChecksWithoutEditing)
{
    PressAt(swatch, 25);
    EXPECT_EQ(CodesOf(9), "2");
    EXPECT_EQ(swatch->GetCheck(), 1);
    EXPECT_EQ(Editor(swatch), nullptr);
}

TEST_F(ColorButtonExTest, PressOnTheNumberOpensTheEditorWithTheCaretAtTheEnd)
{
    PressAt(swatch, 60);
    // Opening the editor sends 30 before the click sends 2.
    EXPECT_EQ(CodesOf(9), "30,2");
    ASSERT_TRUE(EditorShown(swatch));
    EXPECT_EQ(GetFocus(), Editor(swatch));
    EXPECT_TRUE(GetWindowLongW(Editor(swatch), GWL_STYLE) & ES_NUMBER);
    dialog.notifications.clear();
    Type('2');
    EXPECT_EQ(swatch->GetEditText(), L"72");
    EXPECT_EQ(swatch->GetTitleEx(), L"72") << "the title follows the typing";
    EXPECT_EQ(swatch->GetValue(), 72);
    EXPECT_EQ(CodesOf(9), "26");
    // The A is dropped by the number style, 3, 4 and 5 fill the editor up to five digits, and 6 no
    // longer fits.
    for (UINT key : { UINT('A'), UINT('3'), UINT('4'), UINT('5'), UINT('6') })
        Type(key);
    EXPECT_EQ(swatch->GetEditText(), L"72345") << "digits only, five at most";
    EXPECT_EQ(swatch->GetValue(), 72345);
}

TEST_F(ColorButtonExTest, LosingTheFocusClosesTheEditorAndKeepsTheNumber)
{
    PressAt(swatch, 60);
    Type('5');
    dialog.notifications.clear();
    swatch->SetControlFocus(0);
    EXPECT_FALSE(EditorShown(swatch));
    EXPECT_NE(Editor(swatch), nullptr) << "the hidden editor stays for the next time";
    EXPECT_EQ(swatch->GetTitleEx(), L"75");
    EXPECT_NE(CodesOf(9).find("29"), std::string::npos);
    swatch->SetControlFocus(1);
    EXPECT_TRUE(EditorShown(swatch)) << "the focus opens it again";
}

TEST_F(ColorButtonExTest, WithoutShowEditTheEditorNeverOpens)
{
    swatch->SetShowEdit(0);
    PressAt(swatch, 60);
    // Forgets the repaints of the press, so that the two counted below belong to the two focus
    // changes.
    dialog.updates.clear();
    EXPECT_EQ(swatch->SetControlFocus(1), 1);
    EXPECT_EQ(swatch->SetControlFocus(0), 1);
    EXPECT_EQ(Editor(swatch), nullptr);
    EXPECT_EQ(CodesOf(9), "2");
    EXPECT_EQ(dialog.updates.size(), 2u) << "focus changes only redraw";
}

TEST_F(ColorButtonExTest, SetValueReachesTheOpenEditorWithoutNotifying)
{
    swatch->SetValue(7);
    swatch->GetValue();
    dialog.updates.clear();
    swatch->SetValue(7);
    EXPECT_TRUE(dialog.updates.empty()) << "the same value does nothing";
    PressAt(swatch, 60);
    dialog.notifications.clear();
    // Typing sends 26 for a changed text; a value set by code must reach title and editor without
    // it.
    swatch->SetValue(250);
    Pump(&dialog);
    EXPECT_EQ(swatch->GetTitleEx(), L"250");
    EXPECT_EQ(swatch->GetEditText(), L"250");
    EXPECT_EQ(CodesOf(9), "");
}

TEST_F(ColorButtonExTest, TitlesThatAreNotNumbersReadAsZero)
{
    // Reading skips leading blanks, takes a sign and stops at the first other character, so "
    // -12x" gives -12. A number too large for an int stops at 2147483647.
    for (auto [text, value] : { std::pair { L"abc", 0 }, std::pair { L"  -12x", -12 }, std::pair { L"", 0 },
             std::pair { L"99999999999", 2147483647 } }) {
        swatch->SetEditText(text);
        EXPECT_EQ(swatch->GetValue(), value) << CString(text).GetString();
    }
    swatch->SetEditText(nullptr);
    // The last text of the loop is still there, which is how the ignored null shows.
    EXPECT_EQ(swatch->GetTitleEx(), L"99999999999") << "a null text changes nothing";
}

TEST_F(ColorButtonExTest, CheckingOneSwatchClosesTheOthersEditors)
{
    ColorButtonEx* second = Make(10, CRect(20, 60, 120, 90), L"3");
    ColorButtonEx* third = Make(11, CRect(20, 100, 120, 130), L"4");
    PressAt(second, 60);
    ASSERT_TRUE(EditorShown(second));
    dialog.notifications.clear();
    // Pressing the strip of the third checks it without opening its own editor, so the 29 below
    // can only stem from closing the second.
    PressAt(third, 25);
    EXPECT_FALSE(EditorShown(second));
    EXPECT_EQ(second->GetCheck(), 0);
    EXPECT_EQ(third->GetCheck(), 1);
    EXPECT_NE(CodesOf(10).find("29"), std::string::npos) << "the closed editor reports the end of editing";
    EXPECT_EQ(CodesOf(9), "") << "a member without an open editor is unchecked silently";
}

TEST_F(ColorButtonExTest, DisabledSwatchShowsTheDisabledCell)
{
    swatch->SetColor(Gdiplus::Color(0xFF00FF00));
    Paint();
    EXPECT_EQ(Pixel(22, 35), 0xFF00FF00u) << "the colour strip";
    // Column 38 lies between the colour strip and the text at 42, so no digit can cover the cell
    // colour.
    EXPECT_EQ(Pixel(38, 22), 0xFF0F1620u) << "the normal cell";
    swatch->SetCheck(1);
    Paint();
    EXPECT_EQ(Pixel(38, 22), 0xFF3F556Du) << "the checked cell";
    swatch->SetEnabled(0);
    // The swatch is still checked here; the disabled frame wins over the checked one.
    EXPECT_EQ(swatch->GetFrame(), 3);
    Paint();
    EXPECT_EQ(Pixel(38, 22), 0xFF808080u);
    PressAt(swatch, 60);
    EXPECT_EQ(Editor(swatch), nullptr) << "a disabled swatch never edits";
}

TEST_F(ColorButtonExTest, DeletingTheSwatchWhileEditingLeavesNoEditorBehind)
{
    PressAt(swatch, 60);
    // The handle is kept apart because the swatch cannot be asked for it once it is removed.
    HWND editor = Editor(swatch);
    ASSERT_NE(editor, nullptr);
    dialog.manager.RemoveControl(swatch);
    swatch = nullptr;
    Pump(&dialog);
    EXPECT_FALSE(IsWindow(editor)) << "the editor goes with its swatch";
    // No expectation follows: the key and the paint merely have to get through without reaching
    // the removed swatch or its editor.
    Type('1');
    Paint();
}

TEST_F(ColorButtonExTest, ClosingTheWindowFirstClearsTheSwatchsEditor)
{
    PressAt(swatch, 60);
    ASSERT_NE(Editor(swatch), nullptr);
    // The editor is destroyed behind the swatch's back. The swatch must drop its pointer and
    // answer GetEditText from its own number.
    DestroyWindow(Editor(swatch));
    EXPECT_EQ(swatch->GetEditWindow(), nullptr);
    EXPECT_EQ(swatch->GetEditText(), L"7");
}

}

namespace {

TEST_F(ColorButtonExTest, EditorDrawsLightDigitsOnTheSwatchsEditColour)
{
    swatch->SetRect(CRect(20, 20, 160, 50));
    PressAt(swatch, 60);
    Type('4');
    UpdateWindow(window);
    Pump(&dialog);
    SaveWindowPng("color_button_ex_editing.png");
    CRect text = swatch->GetTextRect();
    int background = 0;
    int digits = 0;
    for (int y = text.top; y < text.bottom; ++y) {
        for (int x = text.left; x < text.right; ++x) {
            DWORD pixel = Pixel(x, y) & 0xFFFFFF;
            // Exact match for the background, since flat areas are not smoothed.
            background += pixel == 0x3F556D;
            // Smoothed digits vary in colour, so a threshold is used: the full text colour
            // 0xB8D3EF passes with blue EF and red B8, the background 0x3F556D fails on both.
            digits += (pixel & 0xFF) > 0xB0 && ((pixel >> 16) & 0xFF) > 0x90;
        }
    }
    EXPECT_GT(background, text.Width() * text.Height() / 2) << "the editor's own background";
    EXPECT_GT(digits, 5) << "the typed digits in the light text colour";
}

}
