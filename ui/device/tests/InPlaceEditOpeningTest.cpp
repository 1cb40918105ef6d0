// Every in-place edit opens one way however it is opened: by one click, a double click, a triple click. The presses
// that go on with the click that opened it land on the open edit and leave the caret where the opening put it, after
// the text, so that a digit typed goes after it.
#include "ui/controls/CEditWnd.h"
#include "ui/controls/CNumberEditWnd.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/NumberEdit.h"
#include "ui/core/CEditWindow.h"
#include "ui/core/NativeEditWindow.h"
#include "ui/device/MacroList.h"
#include "ui/device/tests/WidgetTestSupport.h"

#include <functional>
#include <string>

namespace {

using namespace devicetest;

class InPlaceEditOpeningTest : public WidgetWindowTest {
protected:
    CRect WindowRect() const override { return CRect(0, 0, 640, 420); }
};

TEST_F(InPlaceEditOpeningTest, TheCaretGoesAfterTheTextHoweverTheEditIsOpened)
{
    auto* number = Add(new DUI::MEdit(&dialog, 4, CRect(20, 20, 220, 50), L"", 1, 1));
    number->SetNumberOnly(1);
    number->SetAlignment(1);
    auto* field = Add(new DUI::NumberEdit(&dialog, 9, CRect(20, 80, 120, 110), 1));
    field->SetImage(StripName, 4);
    auto* names = Add(new DUI::MacroList(&dialog, 153, CRect(260, 20, 520, 308), 1));
    names->SetImage(twoFrames.c_str(), 2);
    names->SetFont(DUI::Manager::GetFontName(), 14, Gdiplus::FontStyleRegular);
    names->EnableShowEdit(1);
    names->AddString(L"Macro", 100, -1);
    Pump(&dialog);
    const auto nativeOf = [](DUI::NativeEditWindow* edit) { return edit ? edit->GetSafeHwnd() : nullptr; };
    struct Box {
        const char* name;
        std::function<void()> fill;
        // Left of the text, inside the edit that opens: a press of its own there puts the caret before the text.
        CPoint beforeText;
        // The presses the box takes to open: one, or two for a list's row.
        int opening;
        std::function<HWND()> native;
        std::function<CString()> text;
        const wchar_t* typed;
    };
    const Box boxes[] = {
        { "a skinned edit of digits", [&] { number->SetTitle(L"1"); }, CPoint(40, 35), 1,
            [&] { return nativeOf(number->GetEditWindow()); }, [&] { return number->GetEditText(); }, L"15" },
        { "a number field", [&] { field->SetTitle(L"1"); }, CPoint(62, 95), 1,
            [&] { return nativeOf(field->GetEditWindow()); }, [&] { return field->GetEditText(); }, L"15" },
        { "a list's row", [&] { names->ModifyItemString(0, L"Macro"); }, CPoint(300, 38), 2,
            [&] { return nativeOf(names->GetEditWindow()); },
            [&] {
                CString text;
                if (DUI::CEditWindow* edit = names->GetEditWindow())
                    edit->GetWindowTextW(text);
                return text;
            },
            L"Macro5" },
    };
    for (const Box& box : boxes) {
        for (const int presses : { box.opening, box.opening + 1, box.opening + 2 }) {
            SCOPED_TRACE(std::string(box.name) + ", " + std::to_string(presses) + " presses");
            box.fill();
            for (int press = 0; press < presses; ++press)
                ClickAt(box.beforeText);
            ASSERT_NE(box.native(), nullptr);
            ASSERT_TRUE(IsWindowVisible(box.native())) << "the edit is open";
            EXPECT_EQ(GetFocus(), box.native());
            DWORD start = 0;
            DWORD end = 0;
            ::SendMessageW(box.native(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            const auto length = static_cast<DWORD>(box.text().GetLength());
            EXPECT_EQ(start, length);
            EXPECT_EQ(end, length);
            Type('5');
            EXPECT_EQ(std::wstring(box.text().GetString()), box.typed);
            Type(VK_ESCAPE);
            SetFocus(window);
            ASSERT_TRUE(display_->AdvanceClock(GetDoubleClickTime()));
            Pump(&dialog);
        }
    }
}

// Only the presses of the click that opened the edit are its own: a click of its own in the open edit, later, puts
// the caret where it is pressed, as in any edit.
TEST_F(InPlaceEditOpeningTest, AClickOfItsOwnInTheOpenEditPutsTheCaretWhereItIsPressed)
{
    auto* number = Add(new DUI::MEdit(&dialog, 4, CRect(20, 20, 220, 50), L"", 1, 1));
    number->SetNumberOnly(1);
    number->SetAlignment(1);
    number->SetTitle(L"1");
    Pump(&dialog);
    ClickAt(CPoint(40, 35));
    ASSERT_TRUE(display_->AdvanceClock(GetDoubleClickTime()));
    ClickAt(CPoint(40, 35));
    Type('5');
    EXPECT_EQ(std::wstring(number->GetEditText().GetString()), L"51");
}

}
