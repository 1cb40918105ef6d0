/*
 * Checks three slider controls against a dialog on a test display: how a point becomes a value,
 * how a value places the thumb, and what the owner is told. The parameterised tests build sliders
 * directly and call them; several others add a slider to the dialog's manager and send pointer
 * input through the display, pumping messages before looking at the result. The dialog records the
 * notifications it receives, and a test clears that record just before the action it measures. The
 * timer tests also set back the slider's last step time, so no test has to wait for a drag step to
 * fall due.
 */
#include "platform/window/tests/HelperThread.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/MSlider.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <cairo.h>

#include <filesystem>
#include <memory>

namespace {

using coretest::CoreWindowTest;
using coretest::TestDialog;
using DUI::DPISlider;
using DUI::LightSlider;
using DUI::MSlider;
using platform::MouseButton;

// The new value travels in wParam as an absolute number, not as an offset from the minimum: a
// slider from 1 to 520 reports 520 at its far end, where SetProgress returns 519.
constexpr UINT ValueChanged = 8;
constexpr UINT Released = 2;

// Opens the protected geometry to the tests.
template <class Slider> class Open : public Slider {
public:
    using Slider::Slider;
    // The base is a template parameter, so its members are found only when named through this.
    CRect Thumb() const { return this->m_thumbRect; }
    int TrackLeft() const { return this->m_trackLeft; }
    int TrackRight() const { return this->m_trackRight; }
    int State() const { return this->m_state; }
    // The drag step reads the real tick count: the last step is moved back instead of waiting.
    void AgeLastStep(DWORD milliseconds) { this->m_lastStep -= milliseconds; }
};

// Holds the dialog and its window for one test. Input helpers take window coordinates, turn them
// into screen points and pump, so the slider has handled the event before the next line of the
// test runs.
class SliderTest : public CoreWindowTest {
protected:
    void TearDown() override
    {
        // A test that fails before the dialog opens has no window to destroy.
        if (window)
            dialog.DestroyWindow();
        CoreWindowTest::TearDown();
    }
    // The assertion macro needs a function returning void, so the handle is left in the window
    // member rather than returned.
    void OpenDialog()
    {
        window = dialog.Open(CRect(100, 100, 1100, 400));
        ASSERT_NE(window, nullptr);
    }
    // Registers the slider with the manager, which is what lets pointer input sent to the window
    // reach it, and pumps so that messages caused by adding it are out of the way. The caller gets
    // back its own concrete type, with the opened geometry.
    template <class Slider> Slider* Add(Slider* slider)
    {
        dialog.manager.AddControl(1, slider);
        Pump(&dialog);
        return slider;
    }
    // Keeps the order of arrival, so a test can check a sequence of changes by index while
    // ignoring notifications with other codes.
    std::vector<coretest::Notification> Codes(UINT code) const
    {
        std::vector<coretest::Notification> found;
        for (const auto& n : dialog.notifications)
            if (n.code == code)
                found.push_back(n);
        return found;
    }
    void Press(int x, int y) { display_->PressButton(MouseButton::Left, Screen(window, x, y)), Pump(&dialog); }
    void Release(int x, int y) { display_->ReleaseButton(MouseButton::Left, Screen(window, x, y)), Pump(&dialog); }
    void Move(int x, int y) { display_->MoveMouse(Screen(window, x, y)), Pump(&dialog); }

    TestDialog dialog;
    HWND window = nullptr;
};

// One point on the track and the value it must give. The distance may be negative or lie past the
// track's end, which checks the clamping.
struct PointCase {
    const char* kind;
    int minimum;
    int maximum;
    int dx; // from the track's left end
    int expected; // GetProgress afterwards
};

// GoogleTest finds this overload through the type's namespace and names the case by its values in
// a failure instead of dumping its bytes.
void PrintTo(const PointCase& c, std::ostream* out)
{
    *out << c.kind << " " << c.minimum << ".." << c.maximum << " at +" << c.dx;
}

// SliderTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class SliderPointTest : public SliderTest, public ::testing::WithParamInterface<PointCase> { };

// Every slider starts one value off the expected one so that each case is a change.
TEST_P(SliderPointTest, PointMapsToValue)
{
    const PointCase& c = GetParam();
    OpenDialog();
    std::unique_ptr<DUI::SliderControl> slider;
    int trackLeft = 0;
    // Takes a generic pointer because the three sliders have different types. The track's left end
    // is read here, before the slider is stored under its common base, which does not offer
    // TrackLeft.
    auto make = [&](auto* made) {
        trackLeft = made->TrackLeft();
        slider.reset(made);
    };
    // Copied into a string so that the comparisons below look at characters, not at pointer
    // values.
    std::string kind = c.kind;
    if (kind == "DPISlider")
        make(new Open<DPISlider>(&dialog, 5, CRect(10, 10, 930, 80), 1, 1));
    else if (kind == "LightSlider")
        make(new Open<LightSlider>(&dialog, 5, CRect(10, 10, 210, 50), 1, 1));
    else
        make(new Open<MSlider>(&dialog, 5, CRect(10, 10, 210, 50), 1, 1));
    slider->SetMinProgress(c.minimum);
    slider->SetMaxProgress(c.maximum);
    // Starting from one end of the range guarantees a change: an expected 10 in 0..10 starts at 0,
    // and an expected 9 starts at 10. Without a change the single notification checked below would
    // not be sent.
    slider->SetProgress(c.expected == c.maximum ? c.minimum : c.maximum);
    dialog.notifications.clear();
    // The slider is not in the manager, so the point goes straight to it and no message has to be
    // pumped.
    slider->MoveThumbPos(CPoint(trackLeft + c.dx, 30));
    EXPECT_EQ(slider->GetProgress(), c.expected);
    ASSERT_EQ(dialog.notifications.size(), 1u);
    EXPECT_EQ(dialog.notifications[0].code, ValueChanged);
    EXPECT_EQ(dialog.notifications[0].wParam, WPARAM(c.expected));
}

// MSlider scales over its 200 pixels and rounds down: 19 × 10 / 200 gives 0, 20 gives 1 and 199
// gives 9, so 10 needs the very end. LightSlider cuts the same width into five equal fields of 40
// pixels for 0..4, so 159 is still 3 and 160 is already 4. DPISlider has 519 steps on 756 pixels:
// 378 × 519 / 756 gives 259, plus the minimum 1 makes 260. Points outside the track take the
// nearer end.
INSTANTIATE_TEST_SUITE_P(Tables, SliderPointTest,
    ::testing::Values(PointCase { "MSlider", 0, 10, 0, 0 }, PointCase { "MSlider", 0, 10, 19, 0 },
        PointCase { "MSlider", 0, 10, 20, 1 }, PointCase { "MSlider", 0, 10, 199, 9 },
        PointCase { "MSlider", 0, 10, 200, 10 }, PointCase { "MSlider", 0, 10, 260, 10 },
        PointCase { "MSlider", 0, 10, -30, 0 }, PointCase { "MSlider", 50, 150, 100, 100 },
        PointCase { "LightSlider", 0, 4, 0, 0 }, PointCase { "LightSlider", 0, 4, 39, 0 },
        PointCase { "LightSlider", 0, 4, 40, 1 }, PointCase { "LightSlider", 0, 4, 79, 1 },
        PointCase { "LightSlider", 0, 4, 80, 2 }, PointCase { "LightSlider", 0, 4, 159, 3 },
        PointCase { "LightSlider", 0, 4, 160, 4 }, PointCase { "LightSlider", 0, 4, 200, 4 },
        PointCase { "DPISlider", 1, 520, 0, 1 }, PointCase { "DPISlider", 1, 520, 2, 2 },
        PointCase { "DPISlider", 1, 520, 378, 260 }, PointCase { "DPISlider", 1, 520, 755, 519 },
        PointCase { "DPISlider", 1, 520, 756, 520 }, PointCase { "DPISlider", 1, 520, 900, 520 }));

// A value handed to SetProgress, with the offset from the minimum it must return and the thumb
// centre that follows from that offset.
struct ValueCase {
    const char* kind;
    int value;
    int stored; // relative value kept
    int thumbCentre; // from the track's left end
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.kind << " value " << c.value; }

class SliderValueTest : public SliderTest, public ::testing::WithParamInterface<ValueCase> { };

TEST_P(SliderValueTest, ValueMapsToThumb)
{
    const ValueCase& c = GetParam();
    OpenDialog();
    dialog.notifications.clear();
    if (std::string(c.kind) == "DPISlider") {
        Open<DPISlider> slider(&dialog, 5, CRect(10, 10, 930, 80), 1, 1);
        // Leaves offset 1 behind. A value below the minimum is ignored, so the case with value 0
        // must still find this offset, while a clamp to the minimum would give 0.
        slider.SetProgress(2);
        EXPECT_EQ(slider.SetProgress(c.value), c.stored);
        EXPECT_EQ(slider.GetProgress(), 1 + c.stored);
        EXPECT_EQ(slider.Thumb().CenterPoint().x - slider.TrackLeft(), c.thumbCentre);
        // The thumb hangs 50 pixels below the control's top at scale 1 and is 13 high, whatever
        // the value.
        EXPECT_EQ(slider.Thumb().top, 10 + 50);
        EXPECT_EQ(slider.Thumb().Height(), 13);
    } else {
        Open<MSlider> slider(&dialog, 5, CRect(10, 10, 210, 50), 1, 1);
        // The same for MSlider: the case with value -1 must find the 1 set here.
        slider.SetProgress(1);
        EXPECT_EQ(slider.SetProgress(c.value), c.stored);
        EXPECT_EQ(slider.Thumb().CenterPoint().x - slider.TrackLeft(), c.thumbCentre);
        // The thumb is as high as the control, 50 - 10 = 40, and 20 wide, so it reaches 10 pixels
        // to either side of its centre.
        EXPECT_EQ(slider.Thumb().Width(), 20);
        EXPECT_EQ(slider.Thumb().Height(), 40);
    }
    EXPECT_TRUE(dialog.notifications.empty()) << "SetProgress never notifies";
}

// The two ends are treated differently: 25 is cut to the maximum 10, but -1 leaves the earlier 1
// in place, with the centre at 1 × 200 / 10 = 20. For DPISlider, 260 is offset 259 and stands at
// 259 × 756 / 519 = 377, rounded down.
INSTANTIATE_TEST_SUITE_P(Tables, SliderValueTest,
    ::testing::Values(ValueCase { "MSlider", 0, 0, 0 }, ValueCase { "MSlider", 5, 5, 100 },
        ValueCase { "MSlider", 10, 10, 200 }, ValueCase { "MSlider", 25, 10, 200 }, ValueCase { "MSlider", -1, 1, 20 },
        ValueCase { "DPISlider", 1, 0, 0 }, ValueCase { "DPISlider", 260, 259, 259 * 756 / 519 },
        ValueCase { "DPISlider", 520, 519, 756 }, ValueCase { "DPISlider", 600, 519, 756 },
        ValueCase { "DPISlider", 0, 1, 1 * 756 / 519 }));

// A maximum not above the minimum is outside the supported range; it must still never divide by zero.
TEST_F(SliderTest, EmptyOrInvertedRangeStaysAtZero)
{
    OpenDialog();
    // With the minimum at 5, the first maximum leaves an empty range and the second an inverted
    // one. In both, the offset stays 0 and GetProgress gives the minimum.
    for (int maximum : { 5, 2 }) {
        auto* slider = Add(new Open<LightSlider>(&dialog, 5, CRect(10, 10, 210, 50), 1, 1));
        slider->SetMinProgress(5);
        slider->SetMaxProgress(maximum);
        EXPECT_EQ(slider->SetProgress(9), 0);
        EXPECT_EQ(slider->MoveThumbPos(CPoint(150, 30)), 0);
        EXPECT_EQ(slider->GetProgress(), 5);
        // Painting places the thumb from the same range, so a full repaint is run while the range
        // is still empty or inverted.
        dialog.manager.Invalidate();
        UpdateWindow(window);
        Pump(&dialog);
        // Taken out before the next round adds another slider with the same id and rectangle.
        dialog.manager.RemoveControl(slider);
    }
}

TEST_F(SliderTest, PressOnTrackJumpsAndReleaseNotifies)
{
    OpenDialog();
    auto* slider = Add(new Open<MSlider>(&dialog, 7, CRect(10, 10, 210, 50), 1, 1));
    // Starts in the middle so that the press at the left end is a change.
    slider->SetProgress(5);
    dialog.notifications.clear();
    Press(10, 30);
    EXPECT_EQ(slider->GetProgress(), 0);
    Release(10, 30);
    // The pointer is 199 pixels along the track: 199 × 10 / 200 rounds down to 9, one short of the
    // maximum.
    Press(209, 30);
    EXPECT_EQ(slider->GetProgress(), 9);
    Release(209, 30);
    // Two presses make two changes; the releases at the same points add none, only their own code.
    auto changes = Codes(ValueChanged);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].id, 7u);
    EXPECT_EQ(changes[0].wParam, 0u);
    EXPECT_EQ(changes[1].wParam, 9u);
    EXPECT_EQ(Codes(Released).size(), 2u);

    // A release sends notification 2 even when the value did not move; a disabled slider stays silent.
    dialog.notifications.clear();
    // Called without a press before it, so the value cannot have moved and only the release code
    // is expected.
    slider->OnControlLButtonUp(0, CPoint(100, 30));
    EXPECT_EQ(Codes(Released).size(), 1u);
    EXPECT_TRUE(Codes(ValueChanged).empty());
    slider->SetEnabled(0);
    dialog.notifications.clear();
    // The handlers are called directly, which shows that the slider itself refuses the input when
    // disabled. The zero result says it was not handled.
    EXPECT_EQ(slider->OnControlLButtonDown(0, CPoint(50, 30)), 0);
    EXPECT_EQ(slider->OnControlLButtonUp(0, CPoint(50, 30)), 0);
    EXPECT_TRUE(dialog.notifications.empty());
    EXPECT_EQ(slider->GetProgress(), 9);
}

TEST_F(SliderTest, DraggingTheThumbFollowsThePointer)
{
    OpenDialog();
    auto* slider = Add(new Open<MSlider>(&dialog, 7, CRect(10, 10, 210, 50), 1, 1));
    slider->SetProgress(5);
    // Value 5 puts the thumb's centre at 10 + 100 = 110, so it covers 100 to 120: this point is on
    // it, and 60 is on the bare track.
    Move(110, 30);
    EXPECT_EQ(slider->State(), 1) << "pointer over the thumb";
    Move(60, 30);
    EXPECT_EQ(slider->State(), 0);
    Move(110, 30);
    dialog.notifications.clear();
    // The press lands on the thumb's centre, which already stands for 5. It starts the drag
    // without a change, so the three moves below account for the three notifications.
    Press(110, 30);
    EXPECT_EQ(slider->State(), 2);
    // The distances 140, 160 and 199 give 7, 8 and 9, one change for each move.
    Move(150, 30);
    Move(170, 30);
    Move(209, 30);
    EXPECT_EQ(slider->GetProgress(), 9);
    Release(209, 30);
    // The thumb now stands around 190 and ends at 200, so the pointer at 209 is beside it and the
    // state falls back to 0, not to 1.
    EXPECT_EQ(slider->State(), 0);
    auto changes = Codes(ValueChanged);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].wParam, 7u);
    EXPECT_EQ(changes[1].wParam, 8u);
    EXPECT_EQ(changes[2].wParam, 9u);
    EXPECT_EQ(Codes(Released).size(), 1u);
}

// A held thumb follows a pointer outside the window through the timer, at most every 60 ms.
TEST_F(SliderTest, DragStepsOnTheTimer)
{
    OpenDialog();
    auto* slider = Add(new Open<DPISlider>(&dialog, 9, CRect(10, 10, 930, 80), 1, 1));
    // The minimum puts the thumb at the track's left end, so a step to the far end is plain to
    // see.
    slider->SetProgress(1);
    EXPECT_EQ(slider->OnControlTimer(), 0) << "not tracking";
    CPoint thumb = slider->Thumb().CenterPoint();
    dialog.notifications.clear();
    EXPECT_EQ(slider->OnControlLButtonDown(0, thumb), 1);
    // The window is 1000 pixels wide, so this point lies outside it. No messages are pumped here,
    // which leaves the timer call as the only thing that can move the thumb.
    display_->MoveMouse(Screen(window, 1010, 30));
    // The result tells whether a drag is being tracked, not whether a step was made: it is 1 here
    // although the value stays.
    EXPECT_EQ(slider->OnControlTimer(), 1);
    EXPECT_EQ(slider->GetProgress(), 1) << "too early for a step";
    // Just over the 60 ms limit. The pointer is far past the 756-pixel track, so the step ends at
    // the maximum, 520.
    slider->AgeLastStep(61);
    EXPECT_EQ(slider->OnControlTimer(), 1);
    EXPECT_EQ(slider->GetProgress(), 520);
    EXPECT_EQ(Codes(ValueChanged).size(), 1u);
    slider->OnControlLButtonUp(0, CPoint(1010, 30));
    // A step taken now would show: this point is 10 pixels along the track and would give 1 + 10 ×
    // 519 / 756 = 7 instead of 520.
    display_->MoveMouse(Screen(window, 100, 30));
    slider->AgeLastStep(100);
    EXPECT_EQ(slider->OnControlTimer(), 0) << "tracking ends with the release";
    EXPECT_EQ(slider->GetProgress(), 520);
}

// The multimedia timer ticks on a thread of its own: the step it triggers moves the thumb and reaches
// the owner on the window's thread.
TEST_F(SliderTest, DragStepsFromTheTimerThreadReachTheOwnerOnTheWindowThread)
{
    OpenDialog();
    auto* slider = Add(new Open<DPISlider>(&dialog, 9, CRect(10, 10, 930, 80), 1, 1));
    slider->SetProgress(1);
    slider->AddMTimer();
    dialog.manager.SetMTimer(1000000);
    // The test makes the ticks itself by handing this id to OnMTimer from helper threads; a zero
    // id would mean that no timer was set.
    const UINT timer = dialog.manager.GetMTimerId();
    ASSERT_NE(timer, 0u);
    EXPECT_EQ(slider->OnControlLButtonDown(0, slider->Thumb().CenterPoint()), 1);
    display_->MoveMouse(Screen(window, 1010, 30));
    dialog.notifications.clear();
    // Both ticks come before any message is pumped, so the second one meets a step that is still
    // waiting.
    for (int tick = 0; tick < 2; ++tick) {
        slider->AgeLastStep(61);
        // Joining at once keeps the tick from overlapping with the next change of the last step
        // time or with the checks below.
        testing_support::HelperThread("ticks the slider's timer", [&] { dialog.manager.OnMTimer(timer); }).Join();
    }
    EXPECT_TRUE(dialog.notifications.empty()) << "nothing reached the owner on the timer's thread";
    EXPECT_EQ(slider->GetProgress(), 1);
    // The window's thread takes the posted step only here; until now neither the value nor the
    // notifications have moved.
    Pump(&dialog);
    ASSERT_EQ(Codes(ValueChanged).size(), 1u) << "one step for the steps posted before the window took them";
    EXPECT_EQ(Codes(ValueChanged)[0].wParam, 520u);
    EXPECT_EQ(slider->GetProgress(), 520);

    slider->OnControlLButtonUp(0, CPoint(1010, 30));
    slider->AgeLastStep(100);
    testing_support::HelperThread("ticks the slider's timer late", [&] { dialog.manager.OnMTimer(timer); }).Join();
    Pump(&dialog);
    EXPECT_EQ(Codes(ValueChanged).size(), 1u) << "no step after the release";
}

// The track runs under the scaled tick marks; the thumb stands at its value for the scale and rectangle given,
// in whichever order a layout gives them.
TEST_F(SliderTest, TheDpiThumbStandsAtItsValueForTheScaleWhateverTheOrderOfLayout)
{
    OpenDialog();
    const CRect design(10, 10, 930, 80);
    const CRect larger(10, 10, 1250, 90);
    constexpr float kMaximised = 1.34f;
    Open<DPISlider> fresh(&dialog, 5, design, 1, 1);
    fresh.SetProgress(260);
    const CRect atDesign = fresh.Thumb();

    // The same scale and rectangle are given in opposite orders to two sliders. A thumb placed
    // from only one of the two new settings would leave them apart.
    Open<DPISlider> scaledFirst(&dialog, 6, design, 1, 1);
    scaledFirst.SetProgress(260);
    scaledFirst.SetScaleValue(kMaximised);
    scaledFirst.SetControlRect(larger);
    Open<DPISlider> placedFirst(&dialog, 7, design, 1, 1);
    placedFirst.SetProgress(260);
    placedFirst.SetControlRect(larger);
    placedFirst.SetScaleValue(kMaximised);
    EXPECT_EQ(placedFirst.Thumb(), scaledFirst.Thumb());
    // Ticks from trunc(80 × s), 18 pixels apart, trunc(43 × s) of them: the value's share of that span.
    const int trackLeft = 10 + static_cast<int>(80 * kMaximised);
    // At 1.34 the track starts at 10 + 107 = 117. There are 57 ticks, which leave 56 gaps of 18
    // pixels, or 1008 in all, so value 260 stands at 117 + 259 × 1008 / 519 = 620. At scale 1 the
    // same sum gives the 756 pixels used in the tables above.
    const int trackWidth = 18 * (static_cast<int>(43 * kMaximised) - 1);
    EXPECT_EQ(placedFirst.TrackLeft(), trackLeft);
    EXPECT_EQ(placedFirst.Thumb().CenterPoint().x, trackLeft + 259 * trackWidth / 519);
    EXPECT_EQ(placedFirst.Thumb().top, 10 + static_cast<int>(50 * kMaximised));

    // Going back must leave no rounding behind: the thumb has to equal the one of a slider that
    // was never scaled.
    placedFirst.SetControlRect(design);
    placedFirst.SetScaleValue(1.0f);
    EXPECT_EQ(placedFirst.Thumb(), atDesign) << "back at the design size, as a fresh one";
}

TEST_F(SliderTest, WheelOverTheDpiSliderIsTakenAndIgnored)
{
    OpenDialog();
    auto* dpi = Add(new Open<DPISlider>(&dialog, 9, CRect(10, 10, 930, 80), 1, 1));
    auto* plain = Add(new Open<MSlider>(&dialog, 7, CRect(10, 100, 210, 140), 1, 1));
    // Both values lie inside their ranges, so a wheel step in either direction would show.
    dpi->SetProgress(100);
    plain->SetProgress(3);
    // 1 means the slider has taken the wheel event, 0 that it has left it; neither changes the
    // value.
    EXPECT_EQ(dpi->OnControlScroll(0, 0, CPoint(400, 40)), 1);
    EXPECT_EQ(plain->OnControlScroll(0, 0, CPoint(100, 120)), 0);
    dialog.notifications.clear();
    // The same is tried through the display, with one turn in each direction, to cover the way
    // from the window to the control.
    display_->Wheel(Screen(window, 400, 40), -120);
    display_->Wheel(Screen(window, 100, 120), 120);
    Pump(&dialog);
    EXPECT_EQ(dpi->GetProgress(), 100);
    EXPECT_EQ(plain->GetProgress(), 3);
    EXPECT_TRUE(Codes(ValueChanged).empty());
}

TEST_F(SliderTest, CreatedByClassName)
{
    OpenDialog();
    for (const wchar_t* name : { L"MSlider", L"LightSlider", L"DPISlider" }) {
        DUI::MControl* control = dialog.manager.CreateControl(&dialog, name, 3, CRect(0, 0, 100, 20), L"", 1, 1);
        ASSERT_NE(control, nullptr);
        // The name is both the key for creation and the class the control answers to, so the two
        // must agree for these three sliders.
        EXPECT_TRUE(control->IsClass(name));
        EXPECT_EQ(control->GetManager(), &dialog.manager);
        dialog.manager.RemoveControl(control);
    }
}

// Draws the three sliders and keeps the picture in the build folder for a look.
TEST_F(SliderTest, RendersTrackThumbAndText)
{
    OpenDialog();
    auto* plain = Add(new Open<MSlider>(&dialog, 1, CRect(20, 20, 320, 80), 1, 1));
    auto* light = Add(new Open<LightSlider>(&dialog, 2, CRect(20, 100, 320, 160), 1, 1));
    auto* dpi = Add(new Open<DPISlider>(&dialog, 3, CRect(20, 180, 960, 260), 1, 1));
    plain->SetFont(L"DejaVu Sans", 14, Gdiplus::FontStyleRegular);
    plain->SetMaxProgress(100);
    plain->SetShowText(1);
    plain->SetProgress(40);
    light->SetMaxProgress(4);
    light->SetProgress(3);
    dpi->SetFont(L"DejaVu Sans", 12, Gdiplus::FontStyleRegular);
    dpi->SetProgress(200);
    // The backdrop is drawn straight into the window first; the manager then paints the sliders
    // over it.
    RECT all { 0, 0, 1000, 300 };
    HDC dc = GetDC(window);
    HBRUSH back = CreateSolidBrush(RGB(90, 90, 100));
    FillRect(dc, &all, back);
    DeleteObject(back);
    ReleaseDC(window, dc);
    dialog.manager.Invalidate();
    UpdateWindow(window);
    Pump(&dialog);

    // The selection colour runs up to the thumb and the grey track goes on after it.
    DWORD select = DUI::Manager::GetSelectColor().GetValue() & 0xFFFFFF;
    // Compares the three colour channels one by one and lets them differ by up to 40, so blending
    // and shading do not fail the test.
    auto near = [](DWORD a, DWORD b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 40)
                return false;
        return true;
    };
    CRect thumb = plain->Thumb();
    // With 40 of 100 on a 300-pixel track the thumb's centre is near 140. The points 60 and 280
    // therefore lie well to its left and right, and 50 is the middle of the slider's height.
    EXPECT_TRUE(near(display_->PixelAt(window, thumb.CenterPoint().x, 50) & 0xFFFFFF, select));
    EXPECT_TRUE(near(display_->PixelAt(window, 60, 50) & 0xFFFFFF, select));
    EXPECT_TRUE(near(display_->PixelAt(window, 280, 50) & 0xFFFFFF, 0x202020));

    auto framebuffer = display_->FramebufferOf(window);
    ASSERT_NE(framebuffer.pixels, nullptr);
    // The surface works on the display's own pixels without copying them, so it is used and
    // destroyed here while the framebuffer still stands. Destroying it does not free the pixels.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        framebuffer.pixels, CAIRO_FORMAT_RGB24, framebuffer.width, framebuffer.height, framebuffer.stride);
    // The link leads to the running program, so the picture lands beside it whatever the working
    // directory is.
    cairo_surface_write_to_png(
        surface, (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "sliders.png").c_str());
    cairo_surface_destroy(surface);
}

}
