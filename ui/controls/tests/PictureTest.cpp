/*
 * Tests the picture controls: MPicture's show modes, the button-like CPhotoFrame, the sliding
 * CSliderPicture and the animated CGifPicture. Images come from a shared strip of four coloured
 * frames or from GIFs written by the fixture, so one pixel tells which frame was drawn where. Time
 * is never waited for: Steps calls the timer handler directly, and animation is counted in ticks.
 * Most checks follow one path: add a control, set its image and mode, step or send mouse events,
 * then Paint and compare a pixel, a return value or the number of updates the dialog recorded.
 */
#include "ui/controls/CGifPicture.h"
#include "ui/controls/CPhotoFrame.h"
#include "ui/controls/CSliderPicture.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/core/MPanel.h"

namespace {

using controltest::ControlWindowTest;
using controltest::FrameColors;
using DUI::CGifPicture;
using DUI::CPhotoFrame;
using DUI::CSliderPicture;
using DUI::MPicture;

// The colour expected inside a sliding picture where the picture has not arrived yet.
constexpr DWORD Uncovered = 0xFFF2F2F2;
// Indexed by palette number, alpha in the top byte. The tests give GIF frame n the colour n + 1,
// so the expected pixel is GifColors[frame + 1].
constexpr DWORD GifColors[4] = { 0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF };

class PictureTest : public ControlWindowTest {
protected:
    void Steps(DUI::MControl* control, int count)
    {
        for (int i = 0; i < count; ++i)
            control->OnTimer();
    }
    // A GIF of full frames in the palette colours given by index, with delays in hundredths of a second.
    std::wstring WriteGif(const std::vector<std::pair<GifPixelType, int>>& frames)
    {
        std::vector<testimages::GifFrame> gifFrames;
        for (auto [color, delay] : frames) {
            // One palette index fills all 8 x 8 = 64 pixels, so any point of the drawn picture
            // identifies the frame. The pair { 2, 20 } gives a green frame with a delay of 200 ms.
            testimages::GifFrame frame { 0, 0, 8, 8, std::vector<GifPixelType>(64, color) };
            frame.delay = delay;
            gifFrames.push_back(frame);
        }
        // The process id keeps test processes running side by side apart, and the counter keeps
        // the files of one test apart.
        std::wstring name = L"picture_" + std::to_wstring(getpid()) + L"_" + std::to_wstring(++gifs) + L".gif";
        WriteSkin(name, testimages::Gif(8, 8, gifFrames));
        return name;
    }
    // googletest builds a new fixture for each test, so this starts again at 0 every time.
    int gifs = 0;
};

TEST_F(PictureTest, ShowModeChangesOnlyWhenTheModeOrANineSliceCornerDiffers)
{
    struct Case {
        const char* name;
        int mode;
        int corner;
        int newMode;
        int newCorner;
        int result;
        int keptCorner;
    };
    // The corner counts only in mode 3, the nine-slice one. In mode 2 a new corner of 7 is ignored
    // and 4 stays, with result 0; in mode 3 the same change is taken and returns 1.
    const Case cases[] = {
        { "SameStretch", 2, 4, 2, 7, 0, 4 },
        { "SameNineSliceNewCorner", 3, 10, 3, 7, 1, 7 },
        { "SameNineSliceSameCorner", 3, 10, 3, 10, 0, 10 },
        { "OtherMode", 0, 4, 1, 9, 1, 9 },
    };
    for (const Case& entry : cases) {
        auto* picture = Add(new MPicture(&dialog, 5, CRect(20, 20, 80, 70), 1, 1));
        picture->SetShowMode(entry.mode, entry.corner);
        dialog.updates.clear();
        EXPECT_EQ(picture->SetShowMode(entry.newMode, entry.newCorner), entry.result) << entry.name;
        EXPECT_EQ(picture->GetCorner(), entry.keptCorner) << entry.name;
        // The result doubles as the expected number of repaints: one for a real change, none
        // otherwise.
        EXPECT_EQ(dialog.updates.size(), static_cast<size_t>(entry.result)) << entry.name;
        dialog.manager.RemoveControl(picture);
    }
    auto* picture = Add(new MPicture(&dialog, 5, CRect(20, 20, 80, 70), 1, 1));
    // The call with four margins has no mode argument and switches the picture to mode 4 by
    // itself.
    EXPECT_EQ(picture->SetShowModeMID(1, 2, 3, 4), 1);
    EXPECT_EQ(picture->GetShowMode(), 4);
}

TEST_F(PictureTest, EachShowModeDrawsTheFirstFrameOfTheStrip)
{
    struct Case {
        const char* name;
        int mode;
        CPoint point;
        DWORD color;
    };
    // A 60 x 50 control at (20, 20) with the 4-frame strip of 20 x 20 frames.
    const Case cases[] = {
        { "NaturalCentredVertically", 0, { 25, 20 + 15 + 2 }, FrameColors[0] },
        { "NaturalLeavesTheRest", 0, { 20 + 25, 20 + 25 }, 0 },
        { "NaturalAboveIsEmpty", 0, { 25, 20 + 13 }, 0 },
        { "TiledToTheCorner", 1, { 20 + 58, 20 + 48 }, FrameColors[0] },
        { "Stretched", 2, { 20 + 58, 20 + 48 }, FrameColors[0] },
        { "NineSlice", 3, { 20 + 30, 20 + 25 }, FrameColors[0] },
        { "NineSliceMargins", 4, { 20 + 30, 20 + 25 }, FrameColors[0] },
        { "SourcePart", 5, { 20 + 30, 20 + 25 }, FrameColors[1] },
    };
    Paint();
    // Sampled before any picture is added, at a point that the pictures will later cover.
    DWORD background = Pixel(20 + 25, 20 + 25);
    for (const Case& entry : cases) {
        auto* picture = Add(new MPicture(&dialog, 5, CRect(20, 20, 80, 70), 1, 1));
        ASSERT_EQ(picture->SetImage(StripName, 4), 1);
        EXPECT_EQ(picture->GetImageSize(), CSize(20, 20));
        if (entry.mode == 4)
            picture->SetShowModeMID(3, 3, 3, 3);
        else
            picture->SetShowMode(entry.mode, 4);
        // Set in every mode, though only mode 5 follows it: (20, 0)-(40, 20) is the strip's second
        // frame, hence FrameColors[1], while the other modes keep drawing the first.
        picture->SetCustomRect(CRect(20, 0, 40, 20));
        Paint();
        EXPECT_EQ(Pixel(entry.point.x, entry.point.y), entry.color ? entry.color : background) << entry.name;
        dialog.manager.RemoveControl(picture);
    }
}

TEST_F(PictureTest, TiledImageLargerThanTheControlIsCutNotScaled)
{
    auto* picture = Add(new MPicture(&dialog, 5, CRect(20, 20, 80, 30), 1, 1));
    // With a count of 1 the whole 80 x 20 strip is one image, larger than the 60 x 10 control.
    // Cut, x = 45 and x = 59 both fall in the third frame, 40 to 59. Scaled to 60 wide, x = 45
    // would show the strip's x = 60, which is the fourth frame.
    ASSERT_EQ(picture->SetImage(StripName, 1), 1);
    picture->SetShowMode(1, 4);
    Paint();
    EXPECT_EQ(Pixel(20 + 5, 25), FrameColors[0]);
    EXPECT_EQ(Pixel(20 + 45, 25), FrameColors[2]);
    EXPECT_EQ(Pixel(20 + 59, 29), FrameColors[2]);
}

TEST_F(PictureTest, MissingImageLeavesOnlyTheBackgroundAndACountBelowOneIsOne)
{
    auto* picture = Add(new MPicture(&dialog, 5, CRect(20, 20, 80, 70), 1, 1));
    // Counts of 0 and -2 act as 1, so the image size is the full strip, 80 x 20, and not a quarter
    // of it.
    ASSERT_EQ(picture->SetImage(StripName, 0), 1);
    EXPECT_EQ(picture->GetImageSize(), CSize(80, 20)) << "one frame";
    EXPECT_EQ(picture->GetFrameCount(), 1);
    ASSERT_EQ(picture->SetImage(StripName, -2), 1);
    EXPECT_EQ(picture->GetImageSize(), CSize(80, 20));
    Paint();
    dialog.updates.clear();
    // A failed load drops the old image and repaints once. CGifPicture differs here: it keeps its
    // image when a file is missing.
    EXPECT_EQ(picture->SetImage(L"no_such_picture.png", 1), 0);
    EXPECT_EQ(picture->GetImage(), nullptr);
    EXPECT_EQ(dialog.updates.size(), 1u) << "repainted without its image";
    Paint();
    // Taken outside the control, which ends at (80, 70), and compared with a point inside it.
    DWORD background = Pixel(100, 100);
    EXPECT_EQ(Pixel(25, 40), background);
    EXPECT_EQ(picture->SetImage(404u, CString(L"PNG"), 1), 0);
}

TEST_F(PictureTest, PhotoFrameReportsPressesAndClicksLikeAButton)
{
    struct Case {
        const char* name;
        std::vector<std::pair<char, CPoint>> events;
        std::string codes;
        int state;
    };
    const CPoint in(30, 30), out(200, 200);
    // Code 1 comes with the press, code 2 only when the button is released inside. The states are
    // 0 at rest, 1 under the pointer and 2 pressed; a press holds state 2 even with the pointer
    // outside, until the release settles it to 1 or 0.
    const Case cases[] = {
        { "DownInsideUpInside", { { 'D', in }, { 'U', in } }, "1,2", 1 },
        { "DownInsideMoveOutUpOutside", { { 'D', in }, { 'M', out }, { 'U', out } }, "1", 0 },
        { "HoverAndLeave", { { 'M', in }, { 'M', out } }, "", 0 },
        { "DownOutside", { { 'D', out } }, "", 0 },
        { "PressedKeepsItsLookWhileMoving", { { 'D', in }, { 'M', out } }, "1", 2 },
    };
    for (const Case& entry : cases) {
        auto* photo = Add(new CPhotoFrame(&dialog, 5, CRect(20, 20, 80, 70), 1, 1));
        for (auto [kind, point] : entry.events) {
            if (kind == 'D')
                photo->OnControlLButtonDown(0, point);
            else if (kind == 'U')
                photo->OnControlLButtonUp(0, point);
            else
                photo->OnControlMouseMove(0, point);
        }
        EXPECT_EQ(Codes(), entry.codes) << entry.name;
        EXPECT_EQ(photo->GetState(), entry.state) << entry.name;
        dialog.manager.RemoveControl(photo);
    }
    // A disabled frame answers 0 to both events and reports nothing.
    auto* disabled = Add(new CPhotoFrame(&dialog, 6, CRect(20, 20, 80, 70), 1, 0));
    EXPECT_EQ(disabled->OnControlLButtonDown(0, in), 0);
    EXPECT_EQ(disabled->OnControlMouseMove(0, in), 0);
    EXPECT_EQ(Codes(), "");
}

TEST_F(PictureTest, PhotoFrameShowsTheStripFrameOfItsStateOverTheFrameImage)
{
    auto* photo = Add(new CPhotoFrame(&dialog, 5, CRect(20, 20, 80, 70), 1, 1));
    ASSERT_EQ(photo->SetPhotoFrame(IconName, 1), 1);
    photo->SetShowMode(2, 4);
    Paint();
    // The point (50, 45) is the middle of the control, where the frame image is white. With no
    // strip set, a change of state leaves that pixel as it is.
    EXPECT_EQ(Pixel(50, 45), 0xFFFFFFFFu) << "the frame image alone";
    photo->OnControlMouseMove(0, CPoint(30, 30));
    Paint();
    EXPECT_EQ(Pixel(50, 45), 0xFFFFFFFFu) << "every state holds the frame image";

    // Frames wide enough for the overlay's 12-pixel corners.
    const std::wstring overlay = L"photo_strip_" + std::to_wstring(getpid()) + L".png";
    // Frames of 30 pixels leave 30 - 2 * 12 = 6 between the corners, so a middle part remains to
    // fill the centre.
    WriteSkin(overlay, testimages::Png(controltest::Strip(FrameColors, 4, 30)));
    ASSERT_EQ(photo->SetImage(overlay.c_str(), 4), 1);
    // The earlier move left the pointer state at 1; moving outside brings it back to 0, where the
    // loop starts.
    photo->OnControlMouseMove(0, CPoint(200, 200));
    photo->SetUpdate(0, 0);
    // The events add up from one round to the next: nothing keeps state 0, the move gives 1, and
    // the press on top of it gives 2. The empty string matches neither letter.
    const char* steps[] = { "", "M", "D" };
    for (int state = 0; state < 3; ++state) {
        if (*steps[state] == 'M')
            photo->OnControlMouseMove(0, CPoint(30, 30));
        if (*steps[state] == 'D')
            photo->OnControlLButtonDown(0, CPoint(30, 30));
        Paint();
        EXPECT_EQ(Pixel(50, 45), FrameColors[state]) << state;
    }
    EXPECT_EQ(photo->SetPhotoFrame(L"no_such_frame.png", 1), 0);
}

TEST_F(PictureTest, SlidingPictureComesDownFromTheTopInAHundredSteps)
{
    // The control is 100 high, from y = 300 to 400, and moves one pixel a step: the position
    // starts at its top, is 399 after 99 steps and ends at 400 with the hundredth.
    auto* slide = Add(new CSliderPicture(&dialog, 5, CRect(0, 300, 200, 400), 1, 1));
    EXPECT_TRUE(slide->IsRunTimer());
    EXPECT_EQ(slide->SetRun(1, CSliderPicture::FromTop), 1);
    EXPECT_EQ(slide->GetPosition(), 300);
    Steps(slide, 99);
    EXPECT_EQ(slide->GetPosition(), 399);
    EXPECT_TRUE(slide->IsRunning());
    Steps(slide, 1);
    EXPECT_EQ(slide->GetPosition(), 400);
    EXPECT_FALSE(slide->IsRunning());
    // A timer tick after the end does nothing more.
    EXPECT_EQ(slide->OnControlTimer(), 0);
}

TEST_F(PictureTest, NarrowSlidingPicturesStillMoveAndFinish)
{
    struct Case {
        const char* name;
        CRect rect;
        int mode;
        int steps;
        int end;
    };
    // The steps fit a hundredth of the length, rounded down but at least 1: 250 wide moves 2 a
    // step and needs 125 steps, while 50 wide would get 0 and moves 1. From the left the position
    // is the width shown, so it ends at 50; from the top or right it is a coordinate, ending at
    // the bottom edge 40 or the left edge 10.
    const Case cases[] = {
        { "FromLeft", { 10, 10, 60, 40 }, CSliderPicture::FromLeft, 50, 50 },
        { "FromTop", { 10, 10, 60, 40 }, CSliderPicture::FromTop, 30, 40 },
        { "FromRight", { 10, 10, 40, 40 }, CSliderPicture::FromRight, 30, 10 },
        { "WideFromLeft", { 0, 0, 250, 10 }, CSliderPicture::FromLeft, 125, 250 },
    };
    for (const Case& entry : cases) {
        auto* slide = Add(new CSliderPicture(&dialog, 5, entry.rect, 1, 1));
        slide->SetRun(1, entry.mode);
        // Stopping one step short pins the end to the exact step, not merely to some step before
        // it.
        Steps(slide, entry.steps - 1);
        EXPECT_TRUE(slide->IsRunning()) << entry.name;
        Steps(slide, 1);
        EXPECT_FALSE(slide->IsRunning()) << entry.name;
        EXPECT_EQ(slide->GetPosition(), entry.end) << entry.name;
        dialog.manager.RemoveControl(slide);
    }
}

TEST_F(PictureTest, SlidingPictureShowsItsRightPartFirstAndHidesWhenDone)
{
    auto* slide = Add(new CSliderPicture(&dialog, 5, CRect(20, 20, 100, 40), 1, 1));
    // The control is 80 x 20, just the size of the strip, so stretching changes nothing and each
    // strip frame takes 20 pixels. After 20 steps the picture's last 20 pixels, the fourth frame,
    // lie at the control's left edge, x 20 to 39, and x = 45 is still uncovered.
    ASSERT_EQ(slide->SetImage(StripName, 1), 1);
    slide->SetShowMode(2, 4);
    slide->SetRun(1, CSliderPicture::FromLeft);
    Steps(slide, 20);
    Paint();
    EXPECT_EQ(Pixel(20 + 5, 30), FrameColors[3]) << "the picture's right quarter";
    EXPECT_EQ(Pixel(20 + 19, 30), FrameColors[3]);
    EXPECT_EQ(Pixel(20 + 25, 30), Uncovered);
    Steps(slide, 60);
    EXPECT_FALSE(slide->IsRunning());
    Paint();
    // The last step only stops the run. The control hides itself during the next paint, so a
    // second paint is needed before the place shows neither the picture nor the uncovered colour.
    EXPECT_FALSE(slide->IsVisible()) << "gone at the first paint after the slide";
    Paint();
    EXPECT_NE(Pixel(20 + 5, 30), FrameColors[0]);
    EXPECT_NE(Pixel(20 + 5, 30), Uncovered);
}

TEST_F(PictureTest, HiddenOrDisabledSlidingPictureDoesNothing)
{
    auto* slide = Add(new CSliderPicture(&dialog, 5, CRect(20, 20, 100, 40), 1, 1));
    // From the right the position starts at the right edge, 100. It must still be 100 after ten
    // ticks while hidden.
    slide->SetRun(1, CSliderPicture::FromRight);
    slide->SetVisible(0);
    dialog.updates.clear();
    Steps(slide, 10);
    EXPECT_EQ(slide->GetPosition(), 100);
    EXPECT_TRUE(dialog.updates.empty());
    slide->SetEnabled(0);
    // Once disabled, SetRun changes nothing: it neither stops the run nor resets the position for
    // the new direction, and returns the flag still set from before.
    EXPECT_EQ(slide->SetRun(0, CSliderPicture::FromLeft), 1) << "disabled: the running flag is reported";
    EXPECT_EQ(slide->GetPosition(), 100);
}

TEST_F(PictureTest, GifFramesRunInOrderFiveTicksEach)
{
    std::wstring gif = WriteGif({ { 1, 10 }, { 2, 20 }, { 3, 30 } });
    auto* picture = Add(new CGifPicture(&dialog, 5, CRect(20, 20, 60, 60), 1, 1));
    ASSERT_EQ(picture->SetImage(gif.c_str(), 1), 1);
    EXPECT_EQ(picture->GetGifFrameCount(), 3);
    EXPECT_EQ(picture->IsAnimate(), 1);
    // The delays the file carries are decoded with the frames.
    Gdiplus::Image* image = picture->GetImage();
    UINT size = image->GetPropertyItemSize(Gdiplus::PropertyTagFrameDelay);
    ASSERT_GT(size, 0u);
    // GDI+ writes the property's header and its data into one block, and item->value points into
    // that block, so the buffer must outlive the use of delays.
    std::vector<BYTE> buffer(size);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    ASSERT_EQ(image->GetPropertyItem(Gdiplus::PropertyTagFrameDelay, size, item), Gdiplus::Ok);
    const auto* delays = static_cast<const ULONG*>(item->value);
    EXPECT_EQ(std::vector<ULONG>(delays, delays + 3), (std::vector<ULONG> { 10, 20, 30 }));

    EXPECT_TRUE(picture->IsRunTimer());
    EXPECT_EQ(picture->SetRunState(1, 0), 1);
    std::string seen;
    // The paint comes before the tick of the same round, so ticks 0, 5, 10, 15 and 20 see frames
    // 0, 1, 2, 0 and 1. The file's different delays of 10, 20 and 30 do not alter the pace of five
    // ticks a frame.
    for (int tick = 0; tick <= 20; ++tick) {
        if (tick % 5 == 0) {
            Paint();
            seen += std::to_string(picture->GetCurrentFrame());
            EXPECT_EQ(Pixel(40, 40), GifColors[picture->GetCurrentFrame() + 1]) << tick;
        }
        EXPECT_EQ(picture->OnControlTimer(), 0);
    }
    EXPECT_EQ(seen, "01201");
}

TEST_F(PictureTest, GifFrameBeyondTheImageStaysAndAHiddenGifCostsNothing)
{
    std::wstring gif = WriteGif({ { 1, 10 }, { 2, 10 } });
    auto* picture = Add(new CGifPicture(&dialog, 5, CRect(20, 20, 60, 60), 1, 1));
    ASSERT_EQ(picture->SetImage(gif.c_str(), 1), 1);
    picture->SetRunState(1, 1);
    Paint();
    EXPECT_EQ(Pixel(40, 40), GifColors[2]);
    // The GIF has frames 0 and 1, so 2 lies past the end. The call still returns 1 and the number
    // is kept, but ticks neither advance it nor repaint, and painting shows frame 1, the last one
    // really selected.
    EXPECT_EQ(picture->SetRunState(1, 2), 1);
    dialog.updates.clear();
    Steps(picture, 20);
    EXPECT_EQ(picture->GetCurrentFrame(), 2);
    EXPECT_TRUE(dialog.updates.empty());
    Paint();
    EXPECT_EQ(Pixel(40, 40), GifColors[2]) << "the last selected frame stays";

    picture->SetRunState(1, 0);
    // Running from a valid frame but hidden: the ticks must leave it at frame 0 and ask for no
    // repaint.
    picture->SetVisible(0);
    dialog.updates.clear();
    Steps(picture, 20);
    EXPECT_EQ(picture->GetCurrentFrame(), 0);
    EXPECT_TRUE(dialog.updates.empty());
}

TEST_F(PictureTest, SingleFrameGifDoesNotAnimateAndAMissingFileKeepsTheImage)
{
    std::wstring single = WriteGif({ { 3, 10 } });
    auto* picture = Add(new CGifPicture(&dialog, 5, CRect(20, 20, 60, 60), 1, 1));
    ASSERT_EQ(picture->SetImage(single.c_str(), 1), 1);
    EXPECT_EQ(picture->GetGifFrameCount(), 1);
    EXPECT_EQ(picture->IsAnimate(), 0);
    // With a single frame there is nothing to run, so the call returns 0, yet the picture is still
    // drawn.
    EXPECT_EQ(picture->SetRunState(1, 0), 0);
    Paint();
    EXPECT_EQ(Pixel(40, 40), GifColors[3]);
    EXPECT_EQ(picture->SetImage(L"no_such.gif", 1), 0);
    EXPECT_NE(picture->GetImage(), nullptr);
}

TEST_F(PictureTest, GifAnimatesWhileThePointerIsOverItWhenAskedTo)
{
    std::wstring gif = WriteGif({ { 1, 10 }, { 2, 10 }, { 3, 10 } });
    auto* picture = Add(new CGifPicture(&dialog, 5, CRect(20, 20, 60, 60), 1, 1));
    picture->SetImage(gif.c_str(), 1);
    // Moving onto the picture starts it only after SetMouseMoveActive(true), so the same move is
    // made before and after. Leaving it stops the run and goes back to frame 0, here from frame 1
    // after five ticks.
    picture->OnControlMouseMove(0, CPoint(30, 30));
    EXPECT_FALSE(picture->IsRunning()) << "hover animation is off";
    picture->SetMouseMoveActive(true);
    picture->OnControlMouseMove(0, CPoint(30, 30));
    EXPECT_TRUE(picture->IsRunning());
    Steps(picture, 5);
    EXPECT_EQ(picture->GetCurrentFrame(), 1);
    EXPECT_EQ(picture->OnControlMouseMove(0, CPoint(200, 200)), 0);
    EXPECT_FALSE(picture->IsRunning());
    EXPECT_EQ(picture->GetCurrentFrame(), 0);
}

TEST_F(PictureTest, BothFactoriesBuildThePictures)
{
    DUI::MPanel panel(&dialog, 9, CRect(0, 0, 200, 200), 1);
    // The last two arguments are visible and enabled. The manager gets 1, 0 and the panel 0, 1, so
    // each factory is seen to pass on a different one. Names match by case: "mpicture" builds
    // nothing.
    for (const wchar_t* name : { L"MPicture", L"CPhotoFrame", L"CSliderPicture", L"CGifPicture" }) {
        DUI::MControl* top = dialog.manager.CreateControl(&dialog, name, 40, CRect(0, 0, 10, 10), L"", 1, 0);
        ASSERT_NE(top, nullptr) << name;
        EXPECT_FALSE(top->IsEnabled());
        DUI::MControl* inPanel = panel.CreateControl(name, 41, CRect(0, 0, 10, 10), L"", 0, 1);
        ASSERT_NE(inPanel, nullptr) << name;
        EXPECT_FALSE(inPanel->IsVisible());
    }
    EXPECT_EQ(dialog.manager.CreateControl(&dialog, L"mpicture", 42, CRect(0, 0, 10, 10), L"", 1, 1), nullptr);
}

}
