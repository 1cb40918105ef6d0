// The stage editor and the DPI slider on one page, the slider's steps setting the selected stage's
// value as the performance page does: what a step leaves to repaint, and that the page painted
// step by step looks as the page painted whole.
#include "platform/base/tests/WaitDeadline.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/MTabLayout.h"
#include "ui/core/ControlCodes.h"
#include "ui/device/DPIControl.h"
#include "ui/device/tests/DeviceTestSupport.h"

#include <functional>
#include <vector>

namespace {

using DUI::DPIControl;
using DUI::DPISlider;
using namespace devicetest;

constexpr UINT StagesId = 113;
constexpr UINT SliderId = 114;
constexpr int DpiPerStep = 50;
const CRect PageRect(0, 0, 980, 230);
const CRect StagesRect(20, 20, 950, 100);
const CRect SliderRect(20, 120, 950, 200);

// The page's owner: a slider step becomes the selected stage's value.
class PageOwner : public DUI::MObject {
public:
    explicit PageOwner(coretest::TestDialog& dialog)
        : m_dialog(dialog)
    {
    }
    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override
    {
        if (id == SliderId && stages && slider)
            stages->SetDPIValue(stages->GetSelectItem(), slider->GetProgress() * DpiPerStep);
        return m_dialog.OnBaseMessage(id, code, wParam, lParam);
    }
    LRESULT OnControlUpdate(CRect rect, int flag, DUI::MControl* control) override
    {
        return m_dialog.OnControlUpdate(rect, flag, control);
    }

    DPIControl* stages = nullptr;
    DPISlider* slider = nullptr;

private:
    coretest::TestDialog& m_dialog;
};

class StageRowRepaintTest : public DeviceWindowTest {
protected:
    CRect WindowRect() const override { return CRect(0, 0, PageRect.Width(), PageRect.Height()); }
    void SetUp() override
    {
        DeviceWindowTest::SetUp();
        dialog.manager.AddTempFont(L"Arial", L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
        page = Add(new DUI::MTabLayout(&owner, 105, PageRect, 1));
        // The slider lies on a plate; the cards on the window's own background, which a paint
        // fills only inside its rectangle.
        OnPage(new coretest::Probe(page, 106, CRect(10, 110, 970, 220), RGB(40, 44, 60), 0));
        owner.stages = OnPage(new DPIControl(page, StagesId, StagesRect, 1, 0));
        owner.slider = OnPage(new DPISlider(page, SliderId, SliderRect, 1, 1));
        const std::pair<int, int> placeholders[] = { { 800, 0x0009F1 }, { 1600, 0xEF6B00 }, { 2400, 0x4CF500 },
            { 3200, 0x20A3FF }, { 6400, 0xFFFF00 }, { 26000, 0xC9018F } };
        for (auto [value, color] : placeholders)
            owner.stages->AddItem(value, color);
        owner.stages->SetSelectItem(2);
        owner.slider->SetBkgImage(background.c_str());
        owner.slider->SetImage(IconName, 1);
        owner.slider->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        owner.slider->SetProgress(2400 / DpiPerStep);
        Paint();
    }
    template <typename Control> Control* OnPage(Control* control)
    {
        page->AddControl(control);
        control->SetManager(&dialog.manager);
        return control;
    }
    CRect CardOnWindow(int index) const
    {
        CRect card = owner.stages->GetCardRect(index);
        card.OffsetRect(StagesRect.TopLeft());
        return card;
    }
    // Runs the change with nothing left to paint before it, and answers what it left to paint.
    CRect DirtyAfter(const std::function<void()>& change)
    {
        UpdateWindow(window);
        Pump(&dialog);
        change();
        RECT dirty {};
        GetUpdateRect(window, &dirty, FALSE);
        UpdateWindow(window);
        Pump(&dialog);
        return CRect(dirty);
    }
    // The pointer's own messages only: the paint they ask for is still pending afterwards.
    void MovePointer(POINT point)
    {
        // A message that never comes back (a modal loop nobody ends) ends the test program with this place.
        const testing_support::WaitDeadline stuck;
        display_->MoveMouse(point);
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (dialog.PreTranslateMessage(&message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The page drawn from the images its controls keep, against the page with every image taken again.
    void ExpectLooksAsPaintedWhole(const char* screenshot)
    {
        Paint();
        SaveWindowPng(screenshot);
        const std::vector<DWORD> kept = Pixels();
        page->SetUpdate(0, 0);
        Paint();
        const std::vector<DWORD> whole = Pixels();
        size_t differing = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            differing += kept[i] != whole[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << screenshot;
    }
    std::vector<DWORD> Pixels()
    {
        std::vector<DWORD> pixels;
        for (int y = 0; y < PageRect.Height(); ++y)
            for (int x = 0; x < PageRect.Width(); ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    }

    PageOwner owner { dialog };
    DUI::MTabLayout* page = nullptr;
};

TEST_F(StageRowRepaintTest, AStageChangeRepaintsItsCardOnly)
{
    EXPECT_EQ(DirtyAfter([&] { owner.stages->SetDPIValue(4, 5000); }), CardOnWindow(4));
    EXPECT_EQ(DirtyAfter([&] { owner.stages->SetDPIColorValue(1, 0x00FF00); }), CardOnWindow(1));
    EXPECT_EQ(DirtyAfter([&] { owner.stages->SetDPIValue(6, 5000); }), CRect()) << "no such stage";
    EXPECT_EQ(DirtyAfter([&] { owner.slider->SetProgress(10); }), SliderRect);
    EXPECT_EQ(owner.stages->GetDPIValue(4), 5000);
    ExpectLooksAsPaintedWhole("dpi-stage-change.png");
}

// Each step of a drag repaints the slider and the selected stage's card; the page then looks as
// it does painted whole.
TEST_F(StageRowRepaintTest, ADragStepRepaintsTheSliderAndTheSelectedCard)
{
    CRect expected = SliderRect;
    const CRect card = CardOnWindow(2);
    expected.UnionRect(&expected, &card);
    // The thumb's middle: 80 pixels into the slider its 756-pixel track starts, 56 down.
    const int thumbX = SliderRect.left + 80 + (2400 / DpiPerStep - 1) * 756 / 519;
    POINT point = Screen(window, thumbX, SliderRect.top + 56);
    display_->MoveMouse(point);
    display_->PressButton(platform::MouseButton::Left, point);
    Pump(&dialog);
    int moved = 0;
    for (int step = 0; step < 8; ++step) {
        const int before = owner.slider->GetProgress();
        point.x += 7;
        const CRect dirty = DirtyAfter([&] { MovePointer(point); });
        if (owner.slider->GetProgress() == before)
            continue;
        ++moved;
        EXPECT_EQ(dirty, expected) << "step " << step;
        EXPECT_EQ(owner.stages->GetDPIValue(2), owner.slider->GetProgress() * DpiPerStep);
    }
    EXPECT_GE(moved, 6) << "the thumb follows the pointer";
    display_->ReleaseButton(platform::MouseButton::Left, point);
    Pump(&dialog);
    EXPECT_NE(owner.stages->GetDPIValue(2), 2400);
    ExpectLooksAsPaintedWhole("dpi-stage-drag.png");
}

}
