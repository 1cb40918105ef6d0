#include "app/dialogs/DPIMsgDlg.h"
#include "app/dialogs/tests/DialogTestSupport.h"
#include "platform/window/tests/HelperThread.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/MProgress.h"
#include "ui/controls/MText.h"

#include <mutex>
#include <vector>

namespace {

using dialogtest::DialogTest;

// Records the threads its window was shown or hidden on.
class RecordingPopup : public DPIMsgDlg {
public:
    int ShowWindow(int show) override
    {
        {
            std::lock_guard guard(lock);
            threads.push_back(GetCurrentThreadId());
        }
        return DPIMsgDlg::ShowWindow(show);
    }
    std::mutex lock;
    std::vector<DWORD> threads;
};

// Where the pop-up sits for a work area: two pixels in from its bottom-right corner.
CRect CornerOf(RECT work) { return CRect(work.right - 302, work.bottom - 132, work.right - 2, work.bottom - 2); }

class DPIMsgDlgTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        owner = ownerDialog.Open(CRect(0, 0, 1400, 788));
        SetActiveWindow(owner);
        ASSERT_NE(popup.CreateHidden(owner), nullptr);
        window = popup.GetSafeHwnd();
        Pump(&ownerDialog);
    }
    void TearDown() override
    {
        popup.DestroyWindow();
        ownerDialog.DestroyWindow();
        DialogTest::TearDown();
    }
    CRect Bounds()
    {
        RECT bounds {};
        GetWindowRect(window, &bounds);
        return CRect(bounds);
    }
    CString ValueText() { return static_cast<DUI::MText*>(popup.GetControl(DPIMsgDlg::kValueId))->GetTitle(); }
    DUI::MProgress* Bar() { return static_cast<DUI::MProgress*>(popup.GetControl(DPIMsgDlg::kProgressId)); }

    coretest::TestDialog ownerDialog;
    HWND owner = nullptr;
    RecordingPopup popup;
    HWND window = nullptr;
};

TEST_F(DPIMsgDlgTest, StartsHiddenAsANoticeInTheWorkAreasCorner)
{
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(display_->IsNotification(window));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    EXPECT_EQ(exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE),
        static_cast<DWORD>(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE));
    EXPECT_EQ(Bounds(), CornerOf({ 0, 0, 1920, 1040 }));
    EXPECT_EQ(popup.GetLastDpi(), 0);
    struct Case {
        UINT id;
        CRect rect;
    };
    const Case cases[] = {
        { DPIMsgDlg::kCloseId, CRect(264, 10, 294, 40) },
        { DPIMsgDlg::kValueId, CRect(10, 30, 170, 80) },
        { DPIMsgDlg::kUnitId, CRect(170, 50, 310, 80) },
        { DPIMsgDlg::kProgressId, CRect(10, 80, 280, 100) },
    };
    for (const Case& c : cases) {
        DUI::MControl* control = popup.GetControl(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->GetRect(), c.rect) << c.id;
    }
    EXPECT_EQ(static_cast<DUI::MText*>(popup.GetControl(DPIMsgDlg::kUnitId))->GetTitle(), CString(L"DPI"));
    EXPECT_EQ(popup.GetControl(DPIMsgDlg::kCloseId)->GetTooltip(), CString(L"Close"));
    EXPECT_EQ(Bar()->GetMaxProgress(), DPIMsgDlg::kFullBarDpi);
}

TEST_F(DPIMsgDlgTest, TwoValuesOneAndAHalfSecondsApartKeepItUpUntilTwoSecondsAfterTheLast)
{
    EXPECT_NE(popup.ShowDpi(800), 0u);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(ValueText(), CString(L"800"));
    EXPECT_EQ(GetActiveWindow(), owner) << "a notice leaves the activation where it is";
    Advance(1500);
    popup.ShowDpi(1600);
    EXPECT_EQ(ValueText(), CString(L"1600"));
    EXPECT_EQ(Bar()->GetProgress(), 1600);
    UpdateWindow(window);
    SavePng(window, "dpi-popup.png");
    Advance(500);
    EXPECT_TRUE(IsWindowVisible(window)) << "two seconds after the first value";
    Advance(1499);
    EXPECT_TRUE(IsWindowVisible(window));
    Advance(1);
    EXPECT_FALSE(IsWindowVisible(window)) << "two seconds after the last value";
    EXPECT_EQ(popup.GetLastDpi(), 1600);
}

TEST_F(DPIMsgDlgTest, ValuesBeyondTheBarShowInFullWithAFullBar)
{
    popup.ShowDpi(26000);
    EXPECT_EQ(ValueText(), CString(L"26000"));
    EXPECT_EQ(Bar()->GetProgress(), DPIMsgDlg::kFullBarDpi);
    UpdateWindow(window);
    SavePng(window, "dpi-popup-26000.png");
    const DWORD background = display_->PixelAt(window, 150, 115);
    auto drawnIn = [&](CRect area) {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (display_->PixelAt(window, x, y) != background)
                    return true;
        return false;
    };
    EXPECT_TRUE(drawnIn(CRect(275, 80, 280, 100))) << "the bar reaches its right end";
}

TEST_F(DPIMsgDlgTest, CloseButtonHidesItAndTheTimerThenChangesNothing)
{
    popup.ShowDpi(3200);
    UpdateWindow(window);
    ClickAt(window, CPoint(279, 25));
    Pump();
    EXPECT_FALSE(IsWindowVisible(window));
    Advance(DPIMsgDlg::kShownMs);
    EXPECT_FALSE(IsWindowVisible(window));
    popup.ShowDpi(400);
    EXPECT_TRUE(IsWindowVisible(window)) << "the next value shows it again";
}

TEST_F(DPIMsgDlgTest, FollowsTheWorkAreaOfTheMoment)
{
    const RECT leftBar { 60, 0, 1920, 1080 };
    display_->SetMonitors({ { { 0, 0, 1920, 1080 }, leftBar, true } });
    popup.ShowDpi(800);
    EXPECT_EQ(Bounds(), CornerOf(leftBar));
    const RECT topBar { 0, 48, 1920, 1080 };
    display_->SetMonitors({ { { 0, 0, 1920, 1080 }, topBar, true } });
    popup.ShowDpi(1600);
    EXPECT_EQ(Bounds(), CornerOf(topBar));
}

TEST_F(DPIMsgDlgTest, AValueFromAnotherThreadIsShownOnTheWindowsThread)
{
    popup.threads.clear();
    UINT result = 0;
    testing_support::HelperThread("shows a value", [&] { result = popup.ShowDpi(12345); }).Join();
    EXPECT_NE(result, 0u);
    EXPECT_EQ(ValueText(), CString(L"12345"));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(popup.threads, std::vector<DWORD> { GetCurrentThreadId() });
    Advance(DPIMsgDlg::kShownMs);
    EXPECT_FALSE(IsWindowVisible(window)) << "its timer is the window's";
}

}
