#include "ui/controls/MEdit.h"
#include "ui/controls/CEditWnd.h"
#include "ui/core/MPanel.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

using coretest::CoreWindowTest;
using coretest::TestDialog;
using DUI::MEdit;

class MEditTest : public CoreWindowTest {
protected:
    void SetUp() override
    {
        CoreWindowTest::SetUp();
        window_ = dialog_.Open(CRect(100, 80, 500, 380));
        ASSERT_NE(window_, nullptr);
        edit_ = dynamic_cast<MEdit*>(
            dialog_.manager.CreateControl(&dialog_, L"MEdit", 4, CRect(20, 20, 220, 50), L"Name", 1, 1));
        ASSERT_NE(edit_, nullptr);
        Pump();
        dialog_.notifications.clear();
    }
    void TearDown() override
    {
        dialog_.DestroyWindow();
        CoreWindowTest::TearDown();
    }
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const auto& entry : dialog_.notifications) {
            if (entry.id == 4)
                codes.push_back(entry.code);
        }
        return codes;
    }
    int Count(UINT code) const
    {
        auto codes = Codes();
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }
    void ClickAt(int x, int y)
    {
        display_->Click(platform::MouseButton::Left, Screen(window_, x, y));
        Pump();
    }
    void Type(UINT key)
    {
        display_->PressKey(key);
        Pump();
    }
    HWND Native() const { return edit_->GetEditWindow() ? edit_->GetEditWindow()->GetSafeHwnd() : nullptr; }

    TestDialog dialog_;
    HWND window_ = nullptr;
    MEdit* edit_ = nullptr;
};

TEST_F(MEditTest, NewEditShowsItsTipAndHasNoText)
{
    EXPECT_EQ(edit_->GetTipInfo(), L"Name");
    EXPECT_EQ(edit_->GetEditText(), L"");
    EXPECT_EQ(edit_->GetPassWordChar(), 0x25CF);
    EXPECT_EQ(edit_->GetLimitText(), 120);
    EXPECT_TRUE(edit_->IsTabStop());
    EXPECT_EQ(Native(), nullptr) << "the native edit exists only from the first activation";
}

TEST_F(MEditTest, TextBandFollowsTheFontSize)
{
    struct Case {
        int fontSize;
        int top;
        int height;
    };
    for (Case c : { Case { 10, 8, 14 }, Case { 12, 6, 18 }, Case { 14, 5, 20 } }) {
        edit_->SetFontWidth(c.fontSize);
        CRect band = edit_->GetTextRect();
        EXPECT_EQ(band.top - 20, c.top) << c.fontSize;
        EXPECT_EQ(band.Height(), c.height) << c.fontSize;
        EXPECT_EQ(band.left, 26);
        EXPECT_EQ(band.right, 214);
    }
    edit_->EnableMultLine(1);
    EXPECT_EQ(edit_->GetTextRect(), CRect(26, 25, 214, 45));
}

TEST_F(MEditTest, ClickTypeAndLeaveCommitsTheText)
{
    ClickAt(60, 35);
    HWND native = Native();
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(IsWindowVisible(native));
    EXPECT_EQ(GetFocus(), native);
    EXPECT_EQ(edit_->GetState(), 1);
    EXPECT_EQ(edit_->IsEditFocused(), 1);
    auto codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 30u) >= 1, true);
    EXPECT_EQ(Count(1), 1);
    EXPECT_EQ(Count(2), 1);

    dialog_.updates.clear();
    Type('A');
    EXPECT_EQ(dialog_.updates, (std::vector<CRect> { CRect(20, 20, 220, 50) })) << "one repaint of the edit per key";
    Type('B');
    EXPECT_EQ(edit_->GetEditText(), L"ab");
    EXPECT_EQ(Count(26), 2);

    edit_->SetControlFocus(0);
    EXPECT_FALSE(IsWindowVisible(native));
    EXPECT_EQ(edit_->GetEditText(), L"ab");
    EXPECT_EQ(edit_->GetTitleEx(), L"ab");
    EXPECT_GE(Count(29), 1);
    EXPECT_EQ(Native(), native) << "the hidden window stays for the next activation";
}

// A listener that starts something as the edit opens (a key capture) has it running before a person can see the
// edit or type into it, and one opening is told once: a click into the open edit does not open it again. On a
// page the edit sits in a container, which gives it the focus before passing it the press.
TEST_F(MEditTest, TheOpeningIsToldOnceBeforeAnythingOfTheEditShowsOrTakesKeys)
{
    auto* page = dynamic_cast<DUI::MPanel*>(
        dialog_.manager.CreateControl(&dialog_, L"MTabLayout", 5, CRect(10, 90, 300, 200), L"", 1, 1));
    ASSERT_NE(page, nullptr);
    auto* held = dynamic_cast<MEdit*>(page->CreateControl(L"MEdit", 6, CRect(20, 100, 220, 130), L"Key", 1, 1));
    ASSERT_NE(held, nullptr);
    Pump();
    struct Opening {
        bool takesKeys;
        int presents;
    };
    for (MEdit* edit : std::initializer_list<MEdit*> { edit_, held }) {
        const auto native = [edit] { return edit->GetEditWindow() ? edit->GetEditWindow()->GetSafeHwnd() : nullptr; };
        std::vector<Opening> openings;
        dialog_.onNotification = [&](const coretest::Notification& notification) {
            if (notification.id == edit->GetControlID() && notification.code == 30)
                openings.push_back({ native() && IsWindowVisible(native()) && GetFocus() == native(),
                    display_->PresentCount(window_) });
        };
        const CPoint inside = edit->GetRect().CenterPoint();
        display_->MoveMouse(Screen(window_, inside.x, inside.y));
        Pump();
        for (size_t opened = 1; opened <= 2; ++opened) {
            const int presentsBefore = display_->PresentCount(window_);
            ClickAt(inside.x, inside.y);
            ASSERT_EQ(openings.size(), opened) << edit->GetControlID();
            EXPECT_FALSE(openings.back().takesKeys) << edit->GetControlID();
            EXPECT_EQ(openings.back().presents, presentsBefore)
                << edit->GetControlID() << ": nothing new showed yet, not even the caret";
            EXPECT_EQ(GetFocus(), native()) << "then the edit takes the keys";

            ClickAt(inside.x + 20, inside.y);
            EXPECT_EQ(openings.size(), opened) << edit->GetControlID() << ": a click into the open edit";
            edit->SetControlFocus(0);
            Pump();
        }
        dialog_.onNotification = nullptr;
    }
}

TEST_F(MEditTest, CharacterInputOffIgnoresTyping)
{
    edit_->EnableCharMessage(0);
    edit_->SetEditText(L"x");
    ClickAt(60, 35);
    Type('A');
    EXPECT_EQ(edit_->GetEditText(), L"x");
    EXPECT_EQ(Count(26), 0);
}

// Enter keeps what was typed and Escape brings back what the edit showed before; either ends the typing. A field
// waiting for a key (no character input) takes both keys as it takes any other.
TEST_F(MEditTest, EnterKeepsTheTypingAndEscapeDropsIt)
{
    struct Case {
        const char* name;
        UINT key;
        int characters;
        const wchar_t* kept;
        bool ended;
    };
    const Case cases[] = {
        { "Enter", VK_RETURN, 1, L"xab", true },
        { "Escape", VK_ESCAPE, 1, L"x", true },
        { "Enter in a key capture", VK_RETURN, 0, L"x", false },
        { "Escape in a key capture", VK_ESCAPE, 0, L"x", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit_->SetControlFocus(0);
        edit_->SetTitle(L"x");
        edit_->EnableCharMessage(c.characters);
        ClickAt(60, 35);
        HWND native = Native();
        ASSERT_NE(native, nullptr);
        ASSERT_EQ(GetFocus(), native);
        Type('A');
        Type('B');
        dialog_.notifications.clear();
        Type(c.key);
        EXPECT_EQ(edit_->GetEditText(), c.kept);
        EXPECT_EQ(IsWindowVisible(native) == FALSE, c.ended);
        EXPECT_EQ(GetFocus() != native, c.ended);
        EXPECT_EQ(Count(29) > 0, c.ended) << "the owner hears the end";
        if (c.key == VK_ESCAPE && c.ended) {
            EXPECT_EQ(Count(26), 1) << "and the text changed back";
        }
        EXPECT_EQ(edit_->GetTitleEx(), c.kept);
    }
}

// However the typing ends, the owner hears it once, the keyboard goes back to the window, and nothing typed after it
// (nor a key that was on its way to the edit as it closed) types into the hidden edit. On a page the edit sits in a
// container, where Tab leaves it for no other control.
TEST_F(MEditTest, EveryWayTheTypingEndsIsToldOnceAndNothingTypedAfterItReachesTheEdit)
{
    auto* page = dynamic_cast<DUI::MPanel*>(
        dialog_.manager.CreateControl(&dialog_, L"MTabLayout", 5, CRect(10, 90, 300, 200), L"", 1, 1));
    ASSERT_NE(page, nullptr);
    auto* held = dynamic_cast<MEdit*>(page->CreateControl(L"MEdit", 6, CRect(20, 100, 220, 130), L"", 1, 1));
    ASSERT_NE(held, nullptr);
    Pump();
    const auto type = [this](UINT key) {
        display_->PressKey(key);
        Pump(&dialog_);
    };
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        { "Enter", [&] { type(VK_RETURN); } },
        { "Tab", [&] { type(VK_TAB); } },
        { "a click elsewhere", [&] { ClickAt(250, 180); } },
        { "another application",
            [&] {
                display_->ActivateOtherApplication();
                Pump(&dialog_);
            } },
    };
    for (MEdit* edit : std::initializer_list<MEdit*> { edit_, held }) {
        const auto told = [&](UINT code) {
            return std::count_if(
                dialog_.notifications.begin(), dialog_.notifications.end(), [&](const coretest::Notification& note) {
                    return note.id == edit->GetControlID() && note.code == code;
                });
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " from edit " + std::to_string(edit->GetControlID()));
            SetForegroundWindow(window_);
            Pump(&dialog_);
            edit->SetTitle(L"1");
            const CPoint inside = edit->GetRect().CenterPoint();
            ClickAt(inside.x, inside.y);
            HWND native = edit->GetEditWindow() ? edit->GetEditWindow()->GetSafeHwnd() : nullptr;
            ASSERT_NE(native, nullptr);
            ASSERT_EQ(GetFocus(), native);
            type('2');
            dialog_.notifications.clear();
            c.end();
            EXPECT_EQ(told(29), 1);
            EXPECT_FALSE(IsWindowVisible(native));
            EXPECT_NE(GetFocus(), native) << "the keyboard went back to the window";
            EXPECT_EQ(edit->GetTitleEx(), L"12");
            type('3');
            PostMessageW(native, WM_CHAR, '4', 0);
            Pump(&dialog_);
            EXPECT_EQ(edit->GetTitleEx(), L"12") << "nothing typed after the end reaches the edit";
            EXPECT_EQ(told(26), 0);
        }
    }
}

TEST_F(MEditTest, PasswordNumberAndLimitReachTheNativeEdit)
{
    edit_->EnablePassWord(1);
    edit_->SetNumberOnly(1);
    edit_->SetLimitText(3);
    ClickAt(60, 35);
    HWND native = Native();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(SendMessageW(native, EM_GETPASSWORDCHAR, 0, 0), 0x25CF);
    EXPECT_TRUE(GetWindowLongW(native, GWL_STYLE) & ES_NUMBER);
    for (UINT key : { UINT('1'), UINT('A'), UINT('2'), UINT('3'), UINT('4') })
        Type(key);
    EXPECT_EQ(edit_->GetEditText(), L"123");
}

// Opened by a click or again by the focus, an edit that selects on opening is typed over; another one types after
// its text.
TEST_F(MEditTest, AnEditThatSelectsOnOpeningIsTypedOverEachTimeItOpens)
{
    struct Case {
        int selectOnOpen;
        const wchar_t* firstTyped;
        const wchar_t* againTyped;
    };
    for (const Case& c : { Case { 1, L"7", L"8" }, Case { 0, L"457", L"457" } }) {
        SCOPED_TRACE(c.selectOnOpen);
        edit_->SetControlFocus(0);
        edit_->EnableSelectOnOpen(c.selectOnOpen);
        edit_->SetNumberOnly(1);
        edit_->SetLimitText(3);
        edit_->SetTitle(L"45");
        ClickAt(60, 35);
        Type('7');
        EXPECT_EQ(std::wstring(edit_->GetEditText().GetString()), c.firstTyped);
        edit_->SetControlFocus(0);
        edit_->SetControlFocus(1);
        Type('8');
        EXPECT_EQ(std::wstring(edit_->GetEditText().GetString()), c.againTyped);
    }
}

TEST_F(MEditTest, ReleaseOutsideAfterPressSendsNoClick)
{
    display_->PressButton(platform::MouseButton::Left, Screen(window_, 60, 35));
    Pump();
    display_->ReleaseButton(platform::MouseButton::Left, Screen(window_, 300, 200));
    Pump();
    EXPECT_EQ(edit_->GetState(), 0);
    EXPECT_EQ(Count(1), 1);
    EXPECT_EQ(Count(2), 0);
}

TEST_F(MEditTest, RectangleChangeWhileEditingCommitsAndDropsTheNativeEdit)
{
    ClickAt(60, 35);
    Type('Z');
    ASSERT_NE(Native(), nullptr);
    dialog_.notifications.clear();
    edit_->SetControlRect(CRect(20, 60, 220, 90));
    EXPECT_EQ(Native(), nullptr);
    EXPECT_EQ(edit_->GetTitleEx(), L"z");
    EXPECT_GE(Count(29), 1);
    ClickAt(60, 75);
    ASSERT_NE(Native(), nullptr);
    RECT bounds {};
    GetWindowRect(Native(), &bounds);
    EXPECT_EQ(bounds.left - Screen(window_, 0, 0).x, 26);
}

TEST_F(MEditTest, ReadOnlyAndDisabledEditsNeverOpen)
{
    edit_->SetReadOnly(1);
    ClickAt(60, 35);
    EXPECT_EQ(Native(), nullptr);
    EXPECT_EQ(Count(1), 1);
    EXPECT_EQ(Count(2), 1);
    edit_->SetReadOnly(0);
    edit_->SetControlEnabled(0);
    EXPECT_EQ(edit_->GetState(), 3);
    ClickAt(60, 35);
    EXPECT_EQ(Native(), nullptr);
}

}

namespace {

TEST_F(MEditTest, TitleChangesReachTheLiveEditAndReadingTheTitleCommits)
{
    ClickAt(60, 35);
    HWND native = Native();
    ASSERT_NE(native, nullptr);
    edit_->SetControlTitle(L"set");
    wchar_t shown[16] {};
    GetWindowTextW(native, shown, 16);
    EXPECT_STREQ(shown, L"set");
    Type(VK_END);
    Type('X');
    EXPECT_EQ(edit_->GetControlTitle(), L"setx");
    EXPECT_FALSE(IsWindowVisible(native)) << "reading the title ends the editing";
    EXPECT_EQ(edit_->IsEditFocused(), 0);
}

TEST_F(MEditTest, SpaceOnAFocusedEditActsAsAClick)
{
    EXPECT_EQ(edit_->OnControlKeyDown(0x20, 1, 0), 0) << "not focused";
    ClickAt(60, 35);
    dialog_.notifications.clear();
    EXPECT_EQ(edit_->OnControlKeyDown(0x20, 1, 0), 1);
    EXPECT_EQ(Codes(), (std::vector<UINT> { 1, 2 }));
}

}
