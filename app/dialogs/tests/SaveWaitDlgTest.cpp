/*
 * Follows the save notice through its life on a clock that the tests move by hand. ShowSaveNotice
 * fills the fixture's notice pointer and blocks in a modal loop, so a step queued beforehand does
 * the looking and moves the clock until the notice closes itself. The pointer keeps the closed
 * notice, and a later call replaces it. A call made while a notice is showing leaves that one
 * alone.
 */
#include "app/dialogs/SaveWaitDlg.h"
#include "app/dialogs/ShowSaveNotice.h"
#include "app/dialogs/tests/DialogTestSupport.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MProgress.h"
#include "ui/controls/MText.h"

#include <memory>
#include <vector>

namespace {

using dialogtest::OwnedDialogTest;

class SaveWaitDlgTest : public OwnedDialogTest {
protected:
    void TearDown() override
    {
        // The notice must go before the base class takes down what it stands on; as a member it
        // would otherwise live until the fixture itself is destroyed, which comes after TearDown.
        notice.reset();
        OwnedDialogTest::TearDown();
    }
    // Gives null for an unknown id and for a control of another type. Usable only once
    // ShowSaveNotice has filled notice.
    template <typename Control> Control* Get(UINT id) { return dynamic_cast<Control*>(notice->GetControl(id)); }

    std::unique_ptr<SaveWaitDlg> notice;
};

TEST_F(SaveWaitDlgTest, FillsItsBarThenSaysSavedAndClosesItselfAfterTwoSeconds)
{
    HWND window = nullptr;
    std::vector<int> bar;
    std::vector<CString> texts;
    bool openAtTheLastMoment = false;
    // notice is still null here. The step reads it only when the loop inside ShowSaveNotice runs
    // it.
    step->Queue([&] {
        window = notice->GetSafeHwnd();
        ASSERT_NE(window, nullptr);
        RECT bounds {};
        GetWindowRect(window, &bounds);
        // The owner's centre is (800, 500) and the notice is 500 by 200, so it reaches 250 to
        // either side and 100 up and down.
        EXPECT_EQ(CRect(bounds), CRect(550, 400, 1050, 600)) << "centred over the owner";
        EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        EXPECT_FALSE(IsWindowEnabled(owner)) << "modal";
        auto* logo = Get<DUI::MPicture>(SaveWaitDlg::kLogoId);
        auto* text = Get<DUI::MText>(SaveWaitDlg::kTextId);
        auto* progress = Get<DUI::MProgress>(SaveWaitDlg::kProgressId);
        ASSERT_TRUE(logo && text && progress);
        EXPECT_EQ(logo->GetRect(), CRect(10, 10, 160, 46)) << "at the logo's own size";
        EXPECT_EQ(text->GetRect(), CRect(10, 100, 490, 130));
        EXPECT_EQ(progress->GetRect(), CRect(10, 130, 480, 150));
        EXPECT_EQ(text->GetTextColor().GetValue(), DUI::Manager::m_select_color.GetValue());
        EXPECT_EQ(text->GetFontWidth(), 20);
        EXPECT_EQ(progress->GetMaxProgress(), 100);
        EXPECT_EQ(progress->GetProgress(), 0);
        UpdateWindow(window);
        SavePng(window, "save-notice.png");
        // Ten milliseconds add 10 to the value. The tenth tick brings it to 100 with the text
        // still "Saving..."; the eleventh brings it to 110, which changes the text while the bar
        // stays at its maximum of 100.
        for (int tick = 1; tick <= 11; ++tick) {
            Advance(10);
            bar.push_back(progress->GetProgress());
            texts.push_back(text->GetTitle());
        }
        UpdateWindow(window);
        SavePng(window, "save-notice-saved.png");
        // The loop above has used 110 ms. This stops 1 ms short of kOpenMs: for 2000 it advances
        // 1889 and reaches 1999, where the window must still be open.
        Advance(SaveWaitDlg::kOpenMs - 110 - 1);
        openAtTheLastMoment = IsWindow(window);
        // The window's own loop takes the close.
        display_->AdvanceClock(1);
    });
    ShowSaveNotice(notice, owner);
    EXPECT_EQ(bar, (std::vector<int> { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100 }));
    ASSERT_EQ(texts.size(), 11u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(texts[i], CString(L"Saving...")) << "tick " << i + 1;
    EXPECT_EQ(texts[10], CString(L"Saved")) << "once the value passes 100";
    // The notice's own value is not held to the bar's maximum, and it can still be read after the
    // window has closed.
    EXPECT_EQ(notice->GetProgressValue(), 110);
    EXPECT_TRUE(openAtTheLastMoment);
    EXPECT_FALSE(IsWindow(window)) << "closed at two seconds";
    EXPECT_TRUE(IsWindowEnabled(owner));
    ASSERT_NE(notice, nullptr) << "the closed notice is kept";
}

TEST_F(SaveWaitDlgTest, ANewNoticeReplacesTheLastOne)
{
    HWND first = nullptr;
    step->Queue([&] {
        first = notice->GetSafeHwnd();
        display_->AdvanceClock(SaveWaitDlg::kOpenMs);
    });
    // The first notice is closed when this returns, but its object stays in the pointer, so the
    // second call starts with an old notice to replace.
    ShowSaveNotice(notice, owner);
    ASSERT_NE(first, nullptr);

    int notices = 0;
    // Starts at a value no notice has, so a step that never ran cannot pass for an empty bar.
    int startValue = -1;
    CString startText;
    HWND second = nullptr;
    step->Queue([&] {
        second = notice->GetSafeHwnd();
        notices = CountWindows(SaveWaitDlg::kWindowName);
        startValue = notice->GetProgressValue();
        startText = Get<DUI::MText>(SaveWaitDlg::kTextId)->GetTitle();
        display_->AdvanceClock(SaveWaitDlg::kOpenMs);
    });
    ShowSaveNotice(notice, owner);
    EXPECT_NE(second, nullptr);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(notices, 1) << "at most one notice at a time";
    EXPECT_EQ(startValue, 0) << "a new notice starts empty";
    EXPECT_EQ(startText, CString(L"Saving..."));
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(SaveWaitDlgTest, ANoticeAskedForWhileOneShowsLeavesThatOneShowing)
{
    SaveWaitDlg* first = nullptr;
    int notices = 0;
    bool stillFirst = false;
    step->Queue([&] {
        first = notice.get();
        // Closes whichever notice's loop runs next.
        step->Queue([&] { display_->AdvanceClock(SaveWaitDlg::kOpenMs); });
        // Called from inside the first notice's loop. If it wrongly opened another notice, the
        // step queued just above would close that one and the test would fail instead of hanging.
        ShowSaveNotice(notice, owner);
        notices = CountWindows(SaveWaitDlg::kWindowName);
        stillFirst = notice.get() == first && IsWindow(first->GetSafeHwnd());
    });
    ShowSaveNotice(notice, owner);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(stillFirst) << "the running notice is neither replaced nor deleted";
    // The object must also have survived until the outer call returned; the next check reads
    // through first.
    EXPECT_EQ(notice.get(), first);
    EXPECT_EQ(first->GetSafeHwnd(), nullptr) << "closed by itself";
    EXPECT_TRUE(IsWindowEnabled(owner));
}

}
