/*
 * Checks an edit box that opens over a row of a dialog and writes what is typed back into the
 * row's title. Each test starts with one row and an editor that has no window yet; ShowEdit
 * creates the window, and pumped key presses then reach the title and the dialog's notification
 * list. An editor that was shown is deleted along with its window, so editor_ can turn null in the
 * middle of a test.
 */
#include "ui/core/CEditWindow.h"
#include "PaintManagerTestSupport.h"

namespace {

using coretest::CoreWindowTest;
using coretest::Probe;
using coretest::TestDialog;
using DUI::CEditWindow;

// Has to match the code the dialog receives for a title change, or TitleChanges counts nothing.
constexpr UINT TitleChanged = 26;

class CEditWindowTest : public CoreWindowTest {
protected:
    void SetUp() override
    {
        CoreWindowTest::SetUp();
        window_ = dialog_.Open(CRect(100, 80, 500, 380));
        ASSERT_NE(window_, nullptr);
        row_ = new Probe(&dialog_, 5, CRect(10, 40, 210, 70), 0x202020);
        row_->SetTitle(L"row");
        dialog_.manager.AddControl(1, row_);
        editor_ = new CEditWindow;
        // The editor gets the address of this pointer and nulls it when its window is destroyed;
        // TearDown relies on that to avoid a second delete.
        editor_->SetOwnerPointer(&editor_);
    }
    void TearDown() override
    {
        // A shown editor deletes itself with its window; one never shown has no window to do it.
        if (editor_ && editor_->GetSafeHwnd())
            editor_->DestroyWindow();
        else
            delete editor_;
        // The editor goes first, while the dialog and its row still exist.
        dialog_.DestroyWindow();
        CoreWindowTest::TearDown();
    }
    int TitleChanges() const
    {
        int count = 0;
        for (const auto& entry : dialog_.notifications)
            count += entry.id == 5 && entry.code == TitleChanged;
        return count;
    }
    std::wstring EditText() const
    {
        CString text;
        editor_->GetWindowTextW(text);
        return text.GetString();
    }
    void Type(UINT key)
    {
        display_->PressKey(key);
        Pump();
    }

    TestDialog dialog_;
    HWND window_ = nullptr;
    Probe* row_ = nullptr;
    CEditWindow* editor_ = nullptr;
};

TEST_F(CEditWindowTest, EditsTheOwnersTitleInAChildOverItsTextLine)
{
    editor_->ShowEdit(row_, CRect());
    HWND edit = editor_->GetSafeHwnd();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetParent(edit), window_);
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & WS_CHILD);
    RECT bounds {};
    GetWindowRect(edit, &bounds);
    POINT origin = Screen(window_, 0, 0);
    int fontSize = row_->GetFontWidth();
    // The row spans x 10 to 210 and the editor stays 6 pixels inside on both sides. Its height is
    // the font size plus 2, centred in the row's 30 pixels: a size of 12 would give a height of 14
    // and a top of 48.
    EXPECT_EQ(bounds.left - origin.x, 16);
    EXPECT_EQ(bounds.right - origin.x, 204);
    EXPECT_EQ(bounds.top - origin.y, 40 + (30 - fontSize - 2) / 2);
    EXPECT_EQ(bounds.bottom - bounds.top, fontSize + 2);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(EditText(), L"row");
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);

    // The whole title is selected, so the first key replaces "row" with "a" and the second makes
    // "ab", one notification each.
    Type('A');
    Type('B');
    EXPECT_EQ(row_->GetTitle(), L"ab");
    EXPECT_EQ(TitleChanges(), 2);
}

TEST_F(CEditWindowTest, RetypingTheSelectedCharacterSendsNoChange)
{
    row_->SetTitle(L"q");
    editor_->ShowEdit(row_, CRect());
    // The key replaces the selected q with another q, so the text stays equal and nothing is sent.
    Type('Q');
    EXPECT_EQ(row_->GetTitle(), L"q");
    EXPECT_EQ(TitleChanges(), 0);
}

TEST_F(CEditWindowTest, ChangesBeforeShowEditAreIgnored)
{
    // Without a row to write to, the commit returns 0 and notifies no one.
    EXPECT_EQ(editor_->CommitText(), 0);
    EXPECT_EQ(TitleChanges(), 0);
}

TEST_F(CEditWindowTest, DestroyingTheWindowClearsTheOwnersPointer)
{
    editor_->ShowEdit(row_, CRect());
    ASSERT_NE(editor_, nullptr);
    editor_->DestroyWindow();
    EXPECT_EQ(editor_, nullptr);
    EXPECT_EQ(row_->GetTitle(), L"row");
}

TEST_F(CEditWindowTest, LayeredOwnerGetsATopLevelPopupAtTheRowsScreenPosition)
{
    dialog_.manager.SetLayeredWindow(1);
    editor_->ShowEdit(row_, CRect(20, 45, 180, 65));
    HWND edit = editor_->GetSafeHwnd();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & WS_POPUP);
    EXPECT_FALSE(GetWindowLongW(edit, GWL_STYLE) & WS_CHILD);
    RECT bounds {};
    GetWindowRect(edit, &bounds);
    RECT owner {};
    GetWindowRect(window_, &owner);
    // A popup is placed in screen coordinates, so the rectangle given relative to the owner is
    // shifted by the owner's origin.
    EXPECT_EQ(bounds.left, owner.left + 20);
    EXPECT_EQ(bounds.top, owner.top + 45);
    dialog_.manager.SetLayeredWindow(0);
}

TEST_F(CEditWindowTest, PasswordEditShowsABulletAndColourQueriesUseTheColours)
{
    editor_->SetPassword(1);
    editor_->SetColors(0xFFFFFF, 0x050505);
    editor_->ShowEdit(row_, CRect());
    HWND edit = editor_->GetSafeHwnd();
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0x25CF);
    HDC dc = GetDC(edit);
    // The colour queries go to the edit itself with 0x2000 added to the message; the edit and
    // static forms must return the same brush.
    LRESULT brush
        = SendMessageW(edit, WM_CTLCOLOREDIT + 0x2000, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
    EXPECT_NE(brush, 0);
    EXPECT_EQ(GetTextColor(dc), 0x050505u);
    EXPECT_EQ(SendMessageW(edit, WM_CTLCOLORSTATIC + 0x2000, reinterpret_cast<WPARAM>(dc), 0), brush);
    // With -1 as the first colour the query answers 0 instead of a brush.
    editor_->SetColors(static_cast<COLORREF>(-1), 0);
    EXPECT_EQ(SendMessageW(edit, WM_CTLCOLOREDIT + 0x2000, reinterpret_cast<WPARAM>(dc), 0), 0);
    ReleaseDC(edit, dc);
}

}
