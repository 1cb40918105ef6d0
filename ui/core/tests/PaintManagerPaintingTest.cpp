/*
 * Checks what a window of coloured controls shows, which areas it repaints and which cached
 * renderings it keeps, by reading pixels back from the test display. The fixture opens a 300 × 200
 * dialog, hands probes to its paint manager and paints once, so a test that calls Build starts
 * from a finished frame. Tests then change a control, inspect the pending area, caches or render
 * counts, and paint again. Pending areas have to be read before Paint, which uses them up. Probe
 * colours are COLORREF values while pixels read as 0xAARRGGBB, so RGB(255, 0, 0) is expected as
 * 0xFFFF0000.
 */
#include "ui/core/tests/PaintManagerTestSupport.h"

namespace {

using coretest::CoreWindowTest;
using coretest::Probe;
using coretest::TestDialog;
using DUI::MControl;
using DUI::PaintManager;

// Three overlapping controls: a lies under b, c stands apart, d is hidden over a.
class PaintManagerPaintingTest : public CoreWindowTest {
protected:
    // The layered flag is set before the window is opened, and d is hidden before the first Paint,
    // so d has no rendering at all when a test begins.
    void Build(bool layered = false)
    {
        dialog.manager.SetLayeredWindow(layered ? 1 : 0);
        window = dialog.Open(CRect(100, 100, 400, 300));
        a = Add(1, CRect(10, 10, 110, 60), RGB(255, 0, 0));
        b = Add(2, CRect(60, 40, 160, 90), RGB(0, 255, 0));
        c = Add(3, CRect(200, 10, 260, 60), RGB(0, 0, 255));
        d = Add(4, CRect(20, 20, 40, 40), RGB(255, 255, 0));
        d->SetVisible(0, 0);
        Paint();
    }
    // The pointer returned is for access only: the probe is handed to the manager, and nothing in
    // this fixture deletes it.
    Probe* Add(UINT id, CRect rect, COLORREF color)
    {
        auto* probe = new Probe(&dialog, id, rect, color);
        dialog.manager.AddControl(1, probe);
        return probe;
    }
    void Paint()
    {
        UpdateWindow(window);
        Pump(&dialog);
    }
    // Passing FALSE asks for no background erase, and reading the rectangle does not validate it,
    // so the same area is still pending for the next Paint. With nothing pending the result is an
    // empty rectangle.
    CRect PendingUpdate()
    {
        CRect rect;
        GetUpdateRect(window, &rect, FALSE);
        return rect;
    }
    // The window is destroyed while the base fixture is still set up; the base is torn down last.
    void TearDown() override
    {
        dialog.DestroyWindow();
        CoreWindowTest::TearDown();
    }

    TestDialog dialog;
    HWND window = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;
    Probe* c = nullptr;
    Probe* d = nullptr;
};

TEST_F(PaintManagerPaintingTest, ShowsTheFrameTheFillAndTheControls)
{
    Build();
    // Both fills carry alpha 254 (premultiplied here); the back fill lies over the border fill.
    EXPECT_EQ(display_->PixelAt(window, 0, 0), 0xFEFE4A00u) << "border colour";
    EXPECT_EQ(display_->PixelAt(window, 299, 199), 0xFEFE4A00u);
    // One pixel in from the edge the two fills overlap: alpha 254 over alpha 254 leaves 254 + 254
    // × 1/255, which rounds to 255, hence FF here and FE on the border.
    EXPECT_EQ(display_->PixelAt(window, 1, 1), 0xFF070B11u) << "back colour";
    EXPECT_EQ(display_->PixelAt(window, 15, 15), 0xFFFF0000u);
    // The point (100, 50) lies in both a (up to 110, 60) and b (from 60, 40), so its colour shows
    // which was drawn last.
    EXPECT_EQ(display_->PixelAt(window, 100, 50), 0xFF00FF00u) << "b is drawn over a";
    EXPECT_EQ(display_->PixelAt(window, 230, 30), 0xFF0000FFu);
    EXPECT_EQ(display_->PixelAt(window, 30, 30), 0xFFFF0000u) << "hidden d is not drawn";
}

// One repaint request and its outcome. The requester is a letter from 'a' to 'c'; flag 0 reports a
// change of state and 1 a change of content; rebuilt lists, in alphabetical order, the letters of
// the controls whose cached image is dropped.
struct RepaintCase {
    const char* name;
    char requester;
    int flag;
    CRect expectedInvalid;
    std::string rebuilt;
};

class RepaintRuleTest : public PaintManagerPaintingTest, public ::testing::WithParamInterface<RepaintCase> { };

// Which cached images a repaint request throws away, and which area it invalidates.
TEST_P(RepaintRuleTest, RebuildsTheRequesterForContentAndLaterOverlappingControls)
{
    Build();
    Probe* probes[] = { a, b, c };
    // The letter becomes an index: 'c' - 'a' is 2, which picks c. Only 'a' to 'c' are in range of
    // the array.
    Probe* requester = probes[GetParam().requester - 'a'];
    EXPECT_FALSE(d->GetUpdate()) << "the hidden control was never drawn";
    requester->UpdateControl(GetParam().flag, 0);
    // No messages are pumped between the request and these checks, as a paint would empty the
    // pending area and fill the caches again.
    EXPECT_EQ(PendingUpdate(), GetParam().expectedInvalid);
    std::string rebuilt;
    for (int i = 0; i < 3; ++i) {
        // GetUpdate returning false means that the control has no valid cached image and must
        // render at the next paint.
        if (!probes[i]->GetUpdate())
            rebuilt += static_cast<char>('a' + i);
    }
    EXPECT_EQ(rebuilt, GetParam().rebuilt);
}

// A request by a also covers b, which overlaps it and is drawn later: (10, 10, 110, 60) joined
// with (60, 40, 160, 90) gives (10, 10, 160, 90). A request by b leaves a alone, since a is drawn
// earlier. With flag 0 the requester keeps its own image, so a's state change rebuilds only b.
const RepaintCase RepaintCases[] = {
    { "StateOfALoneControl", 'c', 0, CRect(200, 10, 260, 60), "" },
    { "ContentOfALoneControl", 'c', 1, CRect(200, 10, 260, 60), "c" },
    { "StateUnderALaterControl", 'a', 0, CRect(10, 10, 160, 90), "b" },
    { "ContentUnderALaterControl", 'a', 1, CRect(10, 10, 160, 90), "ab" },
    { "TheLastDrawnTouchesNoOther", 'b', 1, CRect(60, 40, 160, 90), "b" },
};

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rules, RepaintRuleTest, ::testing::ValuesIn(RepaintCases),
    [](const ::testing::TestParamInfo<RepaintCase>& info) { return std::string(info.param.name); });

TEST_F(PaintManagerPaintingTest, StateRepaintDrawsFromTheCacheAndContentRepaintRendersAgain)
{
    Build();
    int before = c->Renders();
    c->UpdateControl(0, 0);
    Paint();
    EXPECT_EQ(c->Renders(), before);
    // Setting the field requests no repaint; the UpdateControl call with flag 1 is what makes the
    // new colour reach the window.
    c->color = RGB(0, 128, 0);
    c->UpdateControl(1, 0);
    Paint();
    EXPECT_EQ(c->Renders(), before + 1);
    EXPECT_EQ(display_->PixelAt(window, 230, 30), 0xFF008000u);
}

// A hidden control keeps no pixels, nor do the controls inside it; shown again, everything is drawn anew.
TEST_F(PaintManagerPaintingTest, HidingFreesTheCachedRenderingsInsideAndShowingDrawsThemAgain)
{
    Build();
    // The child lies wholly inside c, so (220, 30) shows the child while (250, 50) shows c itself.
    auto* inner = new Probe(&dialog, 5, CRect(210, 20, 230, 40), RGB(255, 0, 255));
    // The child goes into c and not into the manager's own list, so the test hands it the manager
    // directly.
    inner->SetManager(&dialog.manager);
    c->AddControl(inner);
    dialog.manager.Invalidate();
    Paint();
    ASSERT_NE(c->GetMemDC(), nullptr);
    ASSERT_NE(inner->GetMemDC(), nullptr);
    EXPECT_EQ(display_->PixelAt(window, 220, 30), 0xFFFF00FFu);
    const int outerRenders = c->Renders();
    const int innerRenders = inner->Renders();

    c->SetVisible(0);
    // Checked before Paint: the renderings are released by SetVisible itself, not by the next
    // paint.
    EXPECT_EQ(c->GetMemDC(), nullptr);
    EXPECT_EQ(inner->GetMemDC(), nullptr);
    Paint();
    EXPECT_EQ(display_->PixelAt(window, 220, 30), 0xFF070B11u) << "the back colour where the control was";

    c->SetVisible(1);
    Paint();
    // Exactly one more rendering each: the images were really lost, and showing the parent does
    // not render anything twice.
    EXPECT_EQ(c->Renders(), outerRenders + 1);
    EXPECT_EQ(inner->Renders(), innerRenders + 1);
    EXPECT_EQ(display_->PixelAt(window, 250, 50), 0xFF0000FFu);
    EXPECT_EQ(display_->PixelAt(window, 220, 30), 0xFFFF00FFu);
}

// The frame kept from paint to paint holds what the window shows: a paint draws nothing outside the region it
// renews, so that what lies there (a and b, the fills) is still in the frame for the paints to come.
TEST_F(PaintManagerPaintingTest, APaintLeavesTheFrameOutsideTheRegionItRenewsAsTheWindowShowsIt)
{
    // Notes the bitmap selected into the device context that the manager draws through, which
    // gives the test a handle on the frame itself.
    struct FrameReader : Probe {
        using Probe::Probe;
        void DrawControl(HDC& dc, CRect update) override
        {
            Probe::DrawControl(dc, update);
            frame = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
        }
        HBITMAP frame = nullptr;
    };
    Build();
    auto* reader = new FrameReader(&dialog, 5, CRect(200, 100, 260, 150), RGB(255, 0, 255));
    dialog.manager.AddControl(1, reader);
    dialog.manager.Invalidate();
    Paint();
    // Cleared so that a handle found after the next Paint proves that this paint drew the reader.
    reader->frame = nullptr;
    reader->UpdateControl(1, 0);
    // Only the reader's own rectangle is pending, so correct pixels elsewhere in the frame must
    // have survived from earlier paints.
    ASSERT_EQ(PendingUpdate(), reader->GetRect());
    Paint();
    ASSERT_NE(reader->frame, nullptr);

    BITMAP info {};
    ASSERT_EQ(GetObjectW(reader->frame, sizeof(info), &info), static_cast<int>(sizeof(info)));
    // The indexing below relies on this size: a row is 300 pixels, so (x, y) is at y * 300 + x,
    // for instance 15 * 300 + 15 = 4515.
    ASSERT_EQ(info.bmWidth, 300);
    ASSERT_EQ(info.bmHeight, 200);
    const auto* frame = static_cast<const DWORD*>(info.bmBits);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame[15 * 300 + 15], 0xFFFF0000u) << "a";
    EXPECT_EQ(frame[50 * 300 + 100], 0xFF00FF00u) << "b";
    EXPECT_EQ(frame[1 * 300 + 1], 0xFF070B11u) << "the back fill";
    // Differences are counted so that a failure gives one message instead of up to 60,000.
    int differing = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x)
            differing += frame[y * 300 + x] != display_->PixelAt(window, x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "pixels of the frame unlike the window's";
}

TEST_F(PaintManagerPaintingTest, SettersRepaintOnlyOnChange)
{
    Build();
    dialog.updates.clear();
    // These five calls pass values the control already has, so none may add to the recorded
    // updates.
    c->SetVisible(1);
    c->SetEnabled(1);
    c->SetAlignment(0);
    c->SetFontWidth(20);
    c->SetTextColor(Gdiplus::Color(0xFF123456));
    EXPECT_TRUE(dialog.updates.empty());
    // The alignment and the hiding make two updates, and the move while hidden adds none. Showing
    // the control and moving it back make four.
    c->SetAlignment(1);
    c->SetVisible(0);
    c->SetRect(CRect(200, 100, 260, 150));
    EXPECT_EQ(dialog.updates.size(), 2u) << "a hidden control's move requests nothing";
    c->SetVisible(1);
    c->SetRect(CRect(200, 10, 260, 60));
    // This has to stop the test on failure, because back() on an empty list is undefined.
    ASSERT_EQ(dialog.updates.size(), 4u);
    EXPECT_EQ(dialog.updates.back(), CRect(200, 10, 260, 150)) << "union of old and new";
}

TEST_F(PaintManagerPaintingTest, LayeredWindowKeepsUntouchedPixelsTransparentAndMakesDrawingOpaque)
{
    struct Texted : Probe {
        using Probe::Probe;
        // Does not call the base drawing, so no fill lies behind the text. GDI text output does
        // not set alpha in a 32-bit bitmap, so opaque glyph pixels depend on the manager.
        void DrawControl(HDC& dc, CRect) override
        {
            CRect rect = m_rect;
            SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, RGB(255, 255, 255));
            DrawTextW(dc, L"XXXX", -1, &rect, DT_LEFT | DT_TOP);
        }
    };
    dialog.manager.SetLayeredWindow(1);
    dialog.manager.SetBackColor(0, 0);
    window = dialog.Open(CRect(100, 100, 400, 300));
    dialog.manager.LoadBKImage(L"missing.png");
    auto* text = new Texted(&dialog, 5, CRect(10, 10, 200, 60), 0);
    dialog.manager.AddControl(1, text);
    dialog.manager.Invalidate();
    Paint();
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED);
    auto framebuffer = display_->FramebufferOf(window);
    ASSERT_NE(framebuffer.pixels, nullptr);
    int opaqueText = 0;
    for (int y = 10; y < 40; ++y) {
        for (int x = 10; x < 80; ++x) {
            DWORD pixel = display_->PixelAt(window, x, y);
            // Only pixels with some colour count as text. The limit of 10 is loose because the
            // number of glyph pixels depends on the font.
            if ((pixel & 0x00FFFFFF) != 0)
                opaqueText += (pixel >> 24) == 0xFF;
        }
    }
    EXPECT_GT(opaqueText, 10);
    EXPECT_EQ(display_->PixelAt(window, 0, 150) >> 24, 0xFEu) << "the frame keeps alpha 254";
}

class EmptyFrameTest : public PaintManagerPaintingTest, public ::testing::WithParamInterface<bool> { };

// The fills carry alpha 254: drawn over the last frame's pixels they would come out opaque.
TEST_P(EmptyFrameTest, EveryPaintStartsFromEmptyPixels)
{
    Build(GetParam());
    // The repeated size paints again at unchanged dimensions; the last one makes the frame grow.
    for (const CSize size : { CSize(300, 200), CSize(300, 200), CSize(320, 210) }) {
        SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        // A SetWindowPos that changes no size need not cause a paint, so the whole window is
        // invalidated explicitly.
        InvalidateRect(window, nullptr, FALSE);
        Paint();
        EXPECT_EQ(display_->PixelAt(window, 0, 0), 0xFEFE4A00u);
        EXPECT_EQ(display_->PixelAt(window, size.cx - 1, size.cy - 1), 0xFEFE4A00u);
        EXPECT_EQ(display_->PixelAt(window, 1, 1), 0xFF070B11u);
        EXPECT_EQ(display_->PixelAt(window, 15, 15), 0xFFFF0000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EmptyFrameTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Layered" : "Plain"; });

TEST_F(PaintManagerPaintingTest, MinimisedWindowPaintsNothing)
{
    Build();
    ShowWindow(window, SW_MINIMIZE);
    // The handler is called directly, not through a paint message, and must report 1 for the
    // minimised window.
    EXPECT_EQ(dialog.manager.OnPaint(), 1);
}

TEST_F(PaintManagerPaintingTest, BannerIsDrawnOverTheControls)
{
    Build();
    dialog.manager.SetMessage(L"Saved", CRect(20, 100, 280, 180), 16);
    Paint();
    EXPECT_EQ(display_->PixelAt(window, 40, 140), 0xFF141414u);
    EXPECT_EQ(display_->PixelAt(window, 20, 140) & 0x00FFFFFF, 0x006D6D6Du);
    int white = 0;
    // Any byte will do to tell white from the dark 0x14 banner fill; the lowest one, blue, is
    // compared.
    for (int x = 100; x < 200; ++x)
        for (int y = 120; y < 160; ++y)
            white += (display_->PixelAt(window, x, y) & 0xFF) > 0xC0;
    EXPECT_GT(white, 10) << "white text in the middle";
}

TEST_F(PaintManagerPaintingTest, GeneratedBitmapHoldsTheControl)
{
    Build();
    // The area is given in window coordinates here, (200, 10, 260, 60), whereas GetDropBitmap
    // below takes one that starts at the control's own corner. Either way pixel 0 is c's top left.
    HBITMAP bitmap = dialog.manager.GenerateBitmap(c, c->GetRect(), 0);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info {};
    GetObjectW(bitmap, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 60);
    EXPECT_EQ(info.bmHeight, 50);
    auto* pixels = static_cast<DWORD*>(info.bmBits);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[25 * 60 + 30] & 0x00FFFFFF, 0x000000FFu);
    // The caller owns the bitmap. Its bmBits pointer dies with it, so the pixels are read first.
    DeleteObject(bitmap);
    HBITMAP part = dialog.manager.GetDropBitmap(c, CRect(0, 0, 60, 50), 0);
    ASSERT_NE(part, nullptr);
    GetObjectW(part, sizeof(info), &info);
    EXPECT_EQ(static_cast<DWORD*>(info.bmBits)[0] & 0x00FFFFFF, 0x000000FFu);
    DeleteObject(part);
}

}
