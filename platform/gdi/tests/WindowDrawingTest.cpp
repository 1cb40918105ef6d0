/*
 * Draws into windows with GDI and GDI+ and compares the resulting framebuffer pixels with expected
 * colours, on a headless display with two monitors. The usual path is to make a window, pump its
 * messages, clear the framebuffer to zero, draw or invalidate, and then read pixels back by window
 * coordinates. Present counts taken before and after a step show when drawing reaches the display.
 * Other tests cover update regions, layered windows, region queries and window shapes, along with
 * the lifetime of window DCs and the ownership of regions.
 */
#include "platform/gdi/Gdi.h"

#include "GdiTestSupport.h"
#include "platform/base/WinError.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/window/tests/WindowTestSupport.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Framebuffer pixels are 0xAARRGGBB, whereas a GDI COLORREF keeps red in its low byte. RGB(255, 0,
// 0) is 0x000000FF as a COLORREF but must read back as kRed.
constexpr DWORD kBlue = 0xFF0000FFu;
constexpr DWORD kGreen = 0xFF00FF00u;
constexpr DWORD kRed = 0xFFFF0000u;

// Right and bottom are exclusive, as in GDI: for { 60, 10, 80, 30 } the column 60 is inside and
// the column 80 is not.
bool Inside(const RECT& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Windows on a headless display with two monitors, GDI+ running.
class WindowDrawingTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The base fixture comes up before GDI+ and TearDown also runs it first, so GDI+ outlasts
        // whatever the base cleans up.
        WindowTest::SetUp();
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        Gdiplus::GdiplusShutdown(token_);
    }
    std::vector<platform::MonitorDescription> Monitors() override
    {
        // The first monitor is the primary one, with a work area 40 pixels shorter than its 900.
        // The second adjoins it at x = 1600 and has a different size, so a measurement taken from
        // the wrong monitor shows.
        return { { { 0, 0, 1600, 900 }, { 0, 0, 1600, 860 }, true },
            { { 1600, 0, 2880, 1024 }, { 1600, 0, 2880, 1024 }, false } };
    }

    // Zero marks a pixel as untouched: the scene and the fills here use opaque colours, so their
    // alpha is 0xFF. A child draws into its parent's framebuffer, so tests with children clear the
    // parent.
    void ClearFramebuffer(HWND window)
    {
        platform::Framebuffer pixels = display_->FramebufferOf(window);
        std::memset(pixels.pixels, 0, static_cast<size_t>(pixels.stride) * pixels.height);
    }

    // Filled in by GdiplusStartup and handed back to GdiplusShutdown.
    ULONG_PTR token_ = 0;
};

// Blue everywhere, the letter W in black at the lower left and a GDI+ green square at the upper right.
void PaintScene(HWND window)
{
    PAINTSTRUCT paint;
    // BeginPaint clips the DC to the update region and validates that region. The full-size
    // drawing below therefore reaches only the part that was waiting.
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    EXPECT_TRUE(FillRect(dc, &client, blue));
    DeleteObject(blue);
    SetTextColor(dc, RGB(0, 0, 0));
    // With the default opaque mode the text background would overwrite the blue, and a test
    // counting non-blue pixels as ink would count that background too.
    SetBkMode(dc, TRANSPARENT);
    RECT text { 0, 40, 30, 70 };
    EXPECT_GT(DrawTextW(dc, L"W", -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE), 0);
    // GDI+ draws on the same DC, so its square has to obey the same update clip as the GDI calls
    // before it.
    Gdiplus::Graphics graphics(dc);
    Gdiplus::SolidBrush green(Gdiplus::Color(255, 0, 255, 0));
    EXPECT_EQ(graphics.FillRectangle(&green, 60, 10, 20, 20), Gdiplus::Ok);
    EndPaint(window, &paint);
}

TEST_F(WindowDrawingTest, PaintingReachesTheFramebufferOnlyInsideTheUpdateArea)
{
    Recorder& recorder = NewRecorder();
    recorder.handler = [](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // An empty optional declines the message, so the handler answers nothing but WM_PAINT.
        if (message != WM_PAINT)
            return std::nullopt;
        PaintScene(window);
        return 0;
    };
    // The popup has no border or caption, so its client area is the whole 100 × 80 window and
    // framebuffer coordinates equal client coordinates.
    HWND window = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 10, 10, 110, 90 });
    // Creating a visible window may already present something, so the test compares against this
    // count and not against zero.
    const int presents = display_->PresentCount(window);
    Pump();
    EXPECT_GT(display_->PresentCount(window), presents) << "EndPaint presents what was drawn";

    const RECT text { 0, 40, 30, 70 };
    const RECT square { 60, 10, 80, 30 };
    // Glyph shapes depend on the font and its smoothing, so pixels in the text rectangle are
    // counted and not compared one by one. More than 10 of its 900 must differ from blue.
    int inked = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            const DWORD pixel = display_->PixelAt(window, x, y);
            if (Inside(square, x, y))
                ASSERT_EQ(pixel, kGreen) << x << "," << y;
            else if (Inside(text, x, y))
                inked += pixel != kBlue;
            else
                ASSERT_EQ(pixel, kBlue) << x << "," << y;
        }
    }
    EXPECT_GT(inked, 10) << "the letter shows";

    // A partial repaint changes nothing outside the update area, whatever the handler draws.
    ClearFramebuffer(window);
    // This area cuts through the green square. Columns 60 to 69 in rows 10 to 29 turn green and
    // the rest of the area turns blue, while column 70 stays 0 although PaintScene fills the
    // square up to column 79. The area also misses the letter, so exact colours can be expected.
    const RECT update { 50, 0, 70, 30 };
    InvalidateRect(window, &update, FALSE);
    Pump();
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            const DWORD expected = !Inside(update, x, y) ? 0 : Inside(square, x, y) ? kGreen : kBlue;
            ASSERT_EQ(display_->PixelAt(window, x, y), expected) << x << "," << y;
        }
    }
}

// The rectangles of the window's update region, as GetRegionData lists them.
std::vector<RECT> UpdateParts(HWND window, int* kind)
{
    // GetUpdateRgn writes into an existing region, so an empty one is made first. Passing FALSE
    // asks for no background erase.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    *kind = GetUpdateRgn(window, region, FALSE);
    // The first call has no buffer and returns the byte count needed; the second fills a buffer of
    // that size. An empty region still needs the header, so the header can be read below even when
    // there are no rectangles.
    std::vector<BYTE> bytes(GetRegionData(region, 0, nullptr));
    EXPECT_EQ(GetRegionData(region, static_cast<DWORD>(bytes.size()), reinterpret_cast<RGNDATA*>(bytes.data())),
        bytes.size());
    DeleteObject(region);
    const auto* data = reinterpret_cast<const RGNDATA*>(bytes.data());
    // nRgnSize counts the bytes of the rectangles without the header.
    EXPECT_EQ(data->rdh.nRgnSize, data->rdh.nCount * sizeof(RECT));
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    // The rectangles are copied out because the byte buffer ends with this function.
    return std::vector<RECT>(rects, rects + data->rdh.nCount);
}

// Overlapping parts would be counted twice. The sum equals the number of covered pixels only when
// the parts are disjoint, which is what the caller uses it to prove.
long long AreaOf(const std::vector<RECT>& parts)
{
    long long area = 0;
    for (const RECT& part : parts)
        area += static_cast<long long>(part.right - part.left) * (part.bottom - part.top);
    return area;
}

TEST_F(WindowDrawingTest, TheUpdateRegionKeepsFarApartChangesApartAndThePaintDrawsOnlyThem)
{
    Recorder& recorder = NewRecorder();
    recorder.handler = [](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        PaintScene(window);
        return 0;
    };
    HWND window = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 10, 10, 110, 90 });
    Pump();
    ClearFramebuffer(window);

    // The first two are 100 pixels each. The third shares the 5 × 5 corner from (5, 5) to (10, 10)
    // with the first, so it adds 100 - 25 = 75 and the total is 275. A bounding box would cover
    // 100 × 80 = 8000.
    const RECT left { 0, 0, 10, 10 };
    const RECT right { 90, 70, 100, 80 };
    const RECT overlapping { 5, 5, 15, 15 };
    InvalidateRect(window, &left, FALSE);
    InvalidateRect(window, &right, FALSE);
    InvalidateRect(window, &overlapping, FALSE);
    int kind = 0;
    std::vector<RECT> parts = UpdateParts(window, &kind);
    EXPECT_EQ(kind, COMPLEXREGION);
    EXPECT_EQ(AreaOf(parts), 100 + 100 + 75) << "each pixel once, not the box around all";
    RECT box {};
    GetUpdateRect(window, &box, FALSE);
    const RECT around { 0, 0, 100, 80 };
    EXPECT_TRUE(EqualRect(&box, &around)) << "GetUpdateRect gives the box around the region";

    // Validating a part leaves the rest waiting.
    ValidateRect(window, &right);
    parts = UpdateParts(window, &kind);
    // Removing the right corner takes 100 from 275 and leaves the two overlapping squares.
    EXPECT_EQ(AreaOf(parts), 175);
    // The corner is put back so that the paint below has to serve both ends of the window.
    InvalidateRect(window, &right, FALSE);

    // How the two overlapping squares are cut into rectangles is up to the region code, so the
    // number is read and not assumed. It has to be read before Pump, because painting empties the
    // region.
    const size_t waiting = UpdateParts(window, &kind).size();
    const int presents = display_->PresentCount(window);
    Pump();
    EXPECT_EQ(static_cast<size_t>(display_->PresentCount(window) - presents), waiting)
        << "each rectangle of the region presented, and nothing else";
    parts = UpdateParts(window, &kind);
    EXPECT_EQ(kind, NULLREGION);
    EXPECT_TRUE(parts.empty());
    const RECT square { 60, 10, 80, 30 };
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool updated = Inside(left, x, y) || Inside(right, x, y) || Inside(overlapping, x, y);
            // The three areas miss both the letter and the green square, so updated pixels come
            // out blue and the others keep the 0 from clearing.
            const DWORD expected = !updated ? 0 : Inside(square, x, y) ? kGreen : kBlue;
            ASSERT_EQ(display_->PixelAt(window, x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(WindowDrawingTest, RegionDataOfAnEmptyOrUnknownRegion)
{
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    // RGNDATA is the header plus a small buffer, so it has room for an empty region, whose data is
    // the header alone.
    RGNDATA data {};
    EXPECT_EQ(GetRegionData(empty, 0, nullptr), sizeof(RGNDATAHEADER));
    EXPECT_EQ(GetRegionData(empty, sizeof(data), &data), sizeof(RGNDATAHEADER));
    EXPECT_EQ(data.rdh.nCount, 0u);
    EXPECT_EQ(data.rdh.iType, RDH_RECTANGLES);
    DeleteObject(empty);
    // The value is no region handle. The result is 0, unlike the header size an empty region
    // gives.
    EXPECT_EQ(GetRegionData(reinterpret_cast<HRGN>(0x1234), 0, nullptr), 0u);
    EXPECT_EQ(GetUpdateRgn(nullptr, empty, FALSE), ERROR) << "the region is gone, and so is the window";
}

TEST_F(WindowDrawingTest, ChildDCsDrawAtTheChildsPlaceAndOnlyThere)
{
    Recorder& recorder = NewRecorder();
    HWND parent = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 100, 100, 300, 300 });
    // The child is 50 × 50 at (20, 30) in the parent. Its one-pixel border takes a pixel from each
    // side, which leaves the client area checked below.
    HWND child = MakeWindow(&recorder, WS_CHILD | WS_VISIBLE | WS_BORDER, { 20, 30, 70, 80 }, parent);
    Pump();
    ClearFramebuffer(parent);

    HDC dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), OBJ_DC);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The rectangle overshoots the child on all four sides, so the DC's clip alone decides where
    // red ends up.
    RECT everything { -50, -50, 500, 500 };
    EXPECT_TRUE(FillRect(dc, &everything, red));
    // Counted after the fill and before the release, so the one extra present belongs to
    // ReleaseDC. It is counted on the parent, whose framebuffer holds the child's pixels.
    const int presents = display_->PresentCount(parent);
    EXPECT_EQ(ReleaseDC(child, dc), 1);
    EXPECT_EQ(display_->PresentCount(parent), presents + 1);
    // The client area of the bordered child: 48 × 48 from (21, 31).
    const RECT client { 21, 31, 69, 79 };
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(display_->PixelAt(parent, x, y), Inside(client, x, y) ? kRed : 0u) << x << "," << y;
    }

    // The window DC includes the border.
    dc = GetWindowDC(child);
    // In the window DC the origin is the outer corner of the border, which is (20, 30) in the
    // parent. The client DC could not reach that pixel.
    RECT corner { 0, 0, 1, 1 };
    EXPECT_TRUE(FillRect(dc, &corner, red));
    ReleaseDC(child, dc);
    EXPECT_EQ(display_->PixelAt(parent, 20, 30), kRed);
    DeleteObject(red);

    // Reading back, memory DCs made from a window DC, and the blending calls all work on it.
    dc = GetDC(child);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // The client area is 48 wide and high, so a 4 × 4 copy from (46, 46) gets two columns and two
    // rows of real pixels. Index 0 is (46, 46) and index 5 is (47, 47), both red; index 15 is (49,
    // 49), which lies outside and stays 0.
    EXPECT_TRUE(BitBlt(memory, 0, 0, 4, 4, dc, 46, 46, SRCCOPY));
    BITMAPINFO info {};
    // The negative height asks for rows from the top down, so read[0] is the top left pixel.
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), 4, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    DWORD read[16] {};
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 4, read, &info, DIB_RGB_COLORS), 4);
    EXPECT_EQ(read[0], kRed);
    EXPECT_EQ(read[5], kRed);
    EXPECT_EQ(read[15], 0u) << "beyond the child's client area";

    gditest::PixelDC half(2, 2);
    half.Fill(0x80000080u, 2); // premultiplied half-transparent blue
    // Source over the red client area: red keeps 255 × (255 - 128) / 255 = 127, and blue is the
    // premultiplied 128 with nothing added. The pixel is client (0, 0), read back at (21, 31) in
    // the parent.
    EXPECT_TRUE(AlphaBlend(dc, 0, 0, 2, 2, half.dc(), 0, 0, 2, 2, { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA }));
    // Vertex colours have 16 bits per channel, so 0xFF00 is full green. Both ends have the same
    // colour, which makes the expected pixel exact. Client (10, 0) is (31, 31) in the parent.
    TRIVERTEX vertices[2] { { 10, 0, 0, 0xFF00, 0, 0xFF00 }, { 12, 1, 0, 0xFF00, 0, 0xFF00 } };
    GRADIENT_RECT mesh { 0, 1 };
    EXPECT_TRUE(GradientFill(dc, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_H));
    // The text colour is still the default black here, so RestoreDC must bring back RGB(0, 0, 0)
    // after the change.
    const int saved = SaveDC(dc);
    EXPECT_GT(saved, 0);
    SetTextColor(dc, RGB(1, 2, 3));
    EXPECT_TRUE(RestoreDC(dc, saved));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    // The refused call must leave the DC usable, as it is still released on the next line.
    EXPECT_FALSE(DeleteDC(dc)) << "a window DC goes back with ReleaseDC";
    ReleaseDC(child, dc);
    const DWORD blended = display_->PixelAt(parent, 21, 31);
    EXPECT_EQ(gditest::Channel(blended, 16), 127);
    EXPECT_EQ(gditest::Channel(blended, 0), 128);
    EXPECT_EQ(display_->PixelAt(parent, 31, 31), kGreen);

    // The bitmap is taken out of the memory DC first, since GDI does not delete a bitmap that is
    // selected into a DC.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// An in-place editor (a child window) over a list the parent draws: however the parent paints its
// whole client area, the editor's pixels stay when the parent has WS_CLIPCHILDREN; a hidden child's
// place is painted over.
TEST_F(WindowDrawingTest, AParentWithClipChildrenPaintsAroundItsVisibleChildren)
{
    constexpr const wchar_t* kWhiteClass = L"ClippingWhiteWindow";
    WNDCLASSW white {};
    white.lpfnWndProc = DefWindowProcW;
    // A class background may be a system colour index plus one in place of a brush handle. The one
    // is added so that index 0 differs from a null brush.
    white.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1));
    white.lpszClassName = kWhiteClass;
    ASSERT_NE(RegisterClassW(&white), 0);
    constexpr DWORD kWhite = 0xFFFFFFFFu;
    // Releasing the DC is part of each drawing step, because that is when a window DC presents its
    // pixels.
    auto withDC = [](HWND window, auto paint) {
        HDC dc = GetDC(window);
        paint(dc);
        ReleaseDC(window, dc);
    };
    // One way of covering the parent's whole client area, with the colour it must leave there. The
    // parent's class varies because the background case needs a class that has a brush.
    struct Painter {
        const char* name;
        const wchar_t* parentClass;
        std::function<void(HWND)> paint;
        DWORD color;
    };
    const Painter painters[] = {
        { "GDI", RecordingClass,
            [&](HWND window) {
                withDC(window, [](HDC dc) {
                    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
                    const RECT everything { -10, -10, 300, 300 };
                    EXPECT_TRUE(FillRect(dc, &everything, red));
                    DeleteObject(red);
                });
            },
            kRed },
        { "GDI+ with its clip reset under a transformation", RecordingClass,
            [&](HWND window) {
                withDC(window, [](HDC dc) {
                    Gdiplus::Graphics graphics(dc);
                    Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
                    // The shift by 10 and the rectangle's start at -10 cancel out, so the fill
                    // begins at the client origin. Neither the transformation nor the reset clip
                    // may open up the child's place.
                    graphics.TranslateTransform(10, 10);
                    EXPECT_EQ(graphics.ResetClip(), Gdiplus::Ok);
                    EXPECT_EQ(graphics.FillRectangle(&red, -10, -10, 300, 300), Gdiplus::Ok);
                });
            },
            kRed },
        { "GDI+ with its clip replaced", RecordingClass,
            [&](HWND window) {
                withDC(window, [](HDC dc) {
                    Gdiplus::Graphics graphics(dc);
                    Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
                    // Replacing the clip discards what GDI+ had before, yet the exclusion of
                    // children must survive because it belongs to the window DC.
                    EXPECT_EQ(
                        graphics.SetClip(Gdiplus::Rect(0, 0, 300, 300), Gdiplus::CombineModeReplace), Gdiplus::Ok);
                    EXPECT_EQ(graphics.FillRectangle(&red, 0, 0, 300, 300), Gdiplus::Ok);
                });
            },
            kRed },
        { "the class background", kWhiteClass,
            [](HWND window) {
                // TRUE asks for the background to be erased, and UpdateWindow delivers the paint
                // at once, so the pixels can be checked without another Pump.
                InvalidateRect(window, nullptr, TRUE);
                UpdateWindow(window);
            },
            kWhite },
    };
    // Both children are 50 × 20. The second is created without WS_VISIBLE, so its place must take
    // the parent's colour in either mode.
    const RECT editor { 20, 30, 70, 50 };
    const RECT hidden { 100, 30, 150, 50 };
    for (const Painter& painter : painters) {
        for (bool clipChildren : { true, false }) {
            SCOPED_TRACE(std::string(painter.name) + (clipChildren ? ", clipping children" : ", not clipping"));
            Recorder& recorder = NewRecorder();
            const DWORD style = WS_POPUP | WS_VISIBLE | (clipChildren ? WS_CLIPCHILDREN : 0);
            HWND parent = MakeWindow(&recorder, style, { 0, 0, 200, 80 }, nullptr, 0, painter.parentClass);
            HWND child = MakeWindow(&recorder, WS_CHILD | WS_VISIBLE, editor, parent);
            MakeWindow(&recorder, WS_CHILD, hidden, parent);
            Pump();
            // Pending paints are finished before clearing. The child then draws green and the
            // parent paints last, so green that remains was left alone by the parent.
            ClearFramebuffer(parent);
            withDC(child, [](HDC dc) {
                HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
                const RECT everything { 0, 0, 100, 100 };
                FillRect(dc, &everything, green);
                DeleteObject(green);
            });
            painter.paint(parent);
            for (int y = 0; y < 80; ++y) {
                for (int x = 0; x < 200; ++x) {
                    // With WS_CLIPCHILDREN the editor stays green, for example at (20, 30), while
                    // (100, 30) under the hidden child gets the painter's colour. Without the
                    // style the parent covers both.
                    const DWORD expected = clipChildren && Inside(editor, x, y) ? kGreen : painter.color;
                    ASSERT_EQ(display_->PixelAt(parent, x, y), expected) << x << "," << y;
                }
            }
            // Destroying the parent destroys its children too. No window of the white class is
            // then left to keep it from being unregistered after the loops.
            DestroyWindow(parent);
        }
    }
    UnregisterClassW(kWhiteClass, nullptr);
}

TEST_F(WindowDrawingTest, AHeldWindowDCFollowsTheWindowAndDiesWithIt)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 0, 0, 20, 20 });
    Pump();
    HDC dc = GetDC(window);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // Larger than the window before and after the resize, so each fill is limited by the window's
    // current size.
    RECT rect { 0, 0, 100, 100 };
    EXPECT_TRUE(FillRect(dc, &rect, green));
    // A resize gives the window new pixels; the DC draws into those.
    SetWindowPos(window, nullptr, 0, 0, 60, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(FillRect(dc, &rect, green));
    // The last pixel of the 60 × 50 window, well outside the old 20 × 20. A DC still tied to the
    // old pixels or clip would not reach it.
    EXPECT_EQ(display_->PixelAt(window, 59, 49), kGreen);

    DestroyWindow(window);
    // The DC was never released, so this failure comes from the window's end and not from
    // ReleaseDC.
    EXPECT_FALSE(FillRect(dc, &rect, green));
    DeleteObject(green);
}

TEST_F(WindowDrawingTest, AReleasedWindowDCIsRefused)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 0, 0, 20, 20 });
    Pump();
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    // Selecting works while the DC is held, so the null result from the same call further down can
    // only come from the release.
    EXPECT_NE(SelectObject(dc, brush), nullptr);
    ReleaseDC(window, dc);

    RECT rect { 0, 0, 5, 5 };
    EXPECT_FALSE(FillRect(dc, &rect, brush));
    EXPECT_EQ(SelectObject(dc, brush), nullptr);
    // The refused calls report failure through their own return values: 0 for numbers, null for
    // handles and FALSE for drawing.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 0);
    EXPECT_EQ(SaveDC(dc), 0);
    EXPECT_EQ(CreateCompatibleDC(dc), nullptr);
    EXPECT_FALSE(ExtTextOutW(dc, 0, 0, 0, nullptr, L"x", 1, nullptr));
    Gdiplus::Graphics graphics(dc);
    // A constructor has no return value, so the Graphics object keeps the failure as its last
    // status.
    EXPECT_NE(graphics.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(display_->PixelAt(window, 1, 1), 0u);
    DeleteObject(brush);
}

TEST_F(WindowDrawingTest, ScreenAndWindowDCsMeasureThePrimaryMonitor)
{
    Recorder& recorder = NewRecorder();
    // The window lies entirely on the second monitor, which is 1280 × 1024. The DCs must still
    // report the primary monitor's 1600 × 900.
    HWND window = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 1700, 0, 1750, 50 });
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    HDC dc = GetDC(window);
    HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    for (HDC each : { screen, dc, display }) {
        EXPECT_EQ(GetDeviceCaps(each, HORZRES), 1600);
        EXPECT_EQ(GetDeviceCaps(each, VERTRES), 900);
        EXPECT_EQ(GetDeviceCaps(each, LOGPIXELSX), 96);
        EXPECT_EQ(GetDeviceCaps(each, LOGPIXELSY), 96);
        EXPECT_EQ(GetDeviceCaps(each, BITSPIXEL), 32);
    }
    // The DC from CreateDCW is ended with DeleteDC. Those from GetDC go back with ReleaseDC and
    // the same window, which is null for the screen.
    DeleteDC(display);
    ReleaseDC(window, dc);

    // The screen DC serves as the reference for memory DCs and reads bitmaps, but has no pixels of its own.
    HDC memory = CreateCompatibleDC(screen);
    ASSERT_NE(memory, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
    ASSERT_NE(bitmap, nullptr);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // Without a buffer and with a zero bit count, the call only describes the bitmap in the header
    // and copies no pixels.
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS), 2);
    RECT rect { 0, 0, 1, 1 };
    EXPECT_FALSE(FillRect(screen, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST_F(WindowDrawingTest, UpdateLayeredWindowShowsTheSourcePixels)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 0, 0, 10, 10 }, nullptr, WS_EX_LAYERED);
    // The source is one pixel wider than what is shown. The white pixel at x = 0 would appear in
    // the window if the source offset were ignored.
    gditest::PixelDC source(3, 1);
    source.At(0, 0) = 0xFFFFFFFFu;
    source.At(1, 0) = 0x80400000u; // half-transparent red, premultiplied
    source.At(2, 0) = kGreen;
    HDC windowDC = GetDC(window);
    SIZE size { 2, 1 };
    POINT from { 1, 0 };
    POINT place { 40, 30 };
    BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    // Takes two pixels starting at x = 1, and also moves and resizes the window. The new bounds
    // run from (40, 30) to (42, 31), whatever size the window was created with.
    ASSERT_TRUE(UpdateLayeredWindow(window, windowDC, &place, &size, source.dc(), &from, 0, &blend, ULW_ALPHA));
    RECT bounds;
    GetWindowRect(window, &bounds);
    EXPECT_EQ(bounds.left, 40);
    EXPECT_EQ(bounds.top, 30);
    EXPECT_EQ(bounds.right, 42);
    EXPECT_EQ(bounds.bottom, 31);
    EXPECT_EQ(display_->PixelAt(window, 0, 0), 0x80400000u);
    EXPECT_EQ(display_->PixelAt(window, 1, 0), kGreen);
    EXPECT_TRUE(display_->LayeringOf(window).perPixelAlpha);

    // Constant alpha scales every premultiplied channel.
    blend.SourceConstantAlpha = 128;
    // Null position and size keep the current ones. With 128 of 255, the alpha 0x80 becomes 0x40
    // and the red 0x40 becomes 0x20; opaque green gets 0x80 in both alpha and green.
    ASSERT_TRUE(UpdateLayeredWindow(window, nullptr, nullptr, nullptr, source.dc(), &from, 0, &blend, ULW_ALPHA));
    EXPECT_EQ(display_->PixelAt(window, 0, 0), 0x40200000u);
    EXPECT_EQ(display_->PixelAt(window, 1, 0), 0x80008000u);
    // Without per-pixel alpha the source counts as opaque.
    blend.AlphaFormat = 0;
    ASSERT_TRUE(UpdateLayeredWindow(window, nullptr, nullptr, nullptr, source.dc(), &from, 0, &blend, ULW_ALPHA));
    // The source alpha is taken as 255 and scaled to 0x80, while the red 0x40 still becomes 0x20.
    EXPECT_EQ(display_->PixelAt(window, 0, 0), 0x80200000u);

    struct Refusal {
        HWND window;
        HDC source;
        DWORD flags;
        DWORD error;
    };
    HWND plain = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 0, 0, 10, 10 });
    // Per-pixel alpha is switched back on so that each refusal below comes from its own row and
    // not from the blend settings.
    blend.AlphaFormat = AC_SRC_ALPHA;
    // Each row spoils one thing: the colour key mode, an unknown flag, a missing source, a window
    // DC as the source, and a window without WS_EX_LAYERED.
    for (const Refusal& refusal : {
             Refusal { window, source.dc(), ULW_COLORKEY, ERROR_NOT_SUPPORTED },
             Refusal { window, source.dc(), 0x100, ERROR_INVALID_PARAMETER },
             Refusal { window, nullptr, ULW_ALPHA, ERROR_INVALID_PARAMETER },
             Refusal { window, windowDC, ULW_ALPHA, ERROR_INVALID_PARAMETER },
             Refusal { plain, source.dc(), ULW_ALPHA, ERROR_INVALID_PARAMETER },
         }) {
        // Cleared on each round so that the error of an earlier row cannot pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(UpdateLayeredWindow(
            refusal.window, nullptr, nullptr, nullptr, refusal.source, &from, 0, &blend, refusal.flags));
        EXPECT_EQ(GetLastError(), refusal.error) << refusal.flags;
    }
    // Starting at x = 1, a width of 3 would reach column 3, but the source ends at column 2.
    SIZE tooWide { 3, 1 };
    EXPECT_FALSE(UpdateLayeredWindow(window, nullptr, nullptr, &tooWide, source.dc(), &from, 0, &blend, ULW_ALPHA));
    ReleaseDC(window, windowDC);
}

TEST_F(WindowDrawingTest, RoundRectRegionsAndTheirQueries)
{
    // The last two numbers are the full width and height of the corner ellipse, so each corner has
    // a radius of 5.
    HRGN round = CreateRoundRectRgn(0, 0, 40, 30, 10, 10);
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(GetObjectType(round), OBJ_REGION);
    struct Probe {
        int x;
        int y;
        BOOL inside;
    };
    // The probes go around the edge: (0, 1) is cut off by the curve, (1, 1) is just inside it, and
    // (0, 5) is where the straight side begins. Column 40 and row 30 are outside because right and
    // bottom are exclusive.
    for (const Probe& probe : { Probe { 0, 0, FALSE }, Probe { 0, 1, FALSE }, Probe { 1, 1, TRUE },
             Probe { 5, 0, TRUE }, Probe { 0, 5, TRUE }, Probe { 39, 29, FALSE }, Probe { 39, 15, TRUE },
             Probe { 40, 15, FALSE }, Probe { 20, 30, FALSE }, Probe { 20, -1, FALSE } })
        EXPECT_EQ(PtInRegion(round, probe.x, probe.y), probe.inside) << probe.x << "," << probe.y;
    RECT box;
    // The bounding box is still the full 40 × 30, although the corners are missing and make the
    // region complex.
    EXPECT_EQ(GetRgnBox(round, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 40);
    EXPECT_EQ(box.bottom, 30);

    // An ellipse of size zero rounds nothing, so the result is a plain rectangle that includes (0,
    // 0).
    HRGN square = CreateRoundRectRgn(0, 0, 40, 30, 0, 0);
    EXPECT_EQ(GetRgnBox(square, &box), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(square, 0, 0));
    // The corners are given in reverse order. The region must sort them into { 0, 0, 10, 20 }, and
    // not count as empty.
    HRGN flipped = CreateRectRgn(10, 20, 0, 0);
    EXPECT_EQ(GetRgnBox(flipped, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 20);
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    EXPECT_FALSE(PtInRegion(empty, 0, 0));
    EXPECT_EQ(GetRgnBox(nullptr, &box), ERROR);
    EXPECT_EQ(GetRgnBox(static_cast<HRGN>(GetStockObject(BLACK_BRUSH)), &box), ERROR);
    for (HRGN region : { round, square, flipped, empty })
        EXPECT_TRUE(DeleteObject(region));
}

TEST_F(WindowDrawingTest, AWindowRegionShapesInputAndBelongsToTheWindow)
{
    Recorder& recorder = NewRecorder();
    // Both windows cover the same square and the later one is on top. A click that misses its
    // shape therefore lands on the window below.
    HWND low = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    HWND high = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    Pump();
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(high, probe), ERROR) << "no region yet";

    // The corner radius is 20. The point (1, 1) is about 27 away from the corner's centre at (20,
    // 20) and so is cut off, while (50, 0) lies on the straight top edge.
    HRGN region = CreateRoundRectRgn(0, 0, 100, 100, 40, 40);
    // A successful call hands the region to the window, so this test must not use or delete the
    // handle as its own from here on.
    EXPECT_EQ(SetWindowRgn(high, region, TRUE), 1);
    EXPECT_FALSE(DeleteObject(region)) << "the window owns the region";
    EXPECT_GT(display_->ShapeOf(high).size(), 1u) << "the display shows the rounded outline";
    EXPECT_EQ(WindowFromPoint({ 1, 1 }), low);
    EXPECT_EQ(WindowFromPoint({ 50, 50 }), high);
    EXPECT_EQ(WindowFromPoint({ 50, 0 }), high);
    RECT paint;
    EXPECT_TRUE(GetUpdateRect(high, &paint, FALSE)) << "redraw asked for";

    // GetWindowRgn copies the shape into probe, which stays the caller's and is deleted at the
    // end.
    EXPECT_EQ(GetWindowRgn(high, probe), COMPLEXREGION);
    RECT box;
    GetRgnBox(probe, &box);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 100);
    EXPECT_FALSE(PtInRegion(probe, 1, 1));

    // An empty region leaves nothing of the window to click.
    EXPECT_EQ(SetWindowRgn(high, CreateRectRgn(0, 0, 0, 0), FALSE), 1);
    EXPECT_EQ(WindowFromPoint({ 50, 50 }), low);
    EXPECT_EQ(GetWindowRgn(high, probe), NULLREGION);
    // A null region removes the shape, so the whole rectangle takes input again. GetWindowRgn then
    // answers ERROR, as for a window that never had one, and not NULLREGION.
    EXPECT_EQ(SetWindowRgn(high, nullptr, FALSE), 1);
    EXPECT_EQ(WindowFromPoint({ 1, 1 }), high);
    EXPECT_EQ(GetWindowRgn(high, probe), ERROR);

    HRGN kept = CreateRectRgn(0, 0, 5, 5);
    // No window has this handle, so ownership does not pass and the region can still be deleted
    // below.
    EXPECT_EQ(SetWindowRgn(reinterpret_cast<HWND>(0x7777), kept, FALSE), 0);
    EXPECT_EQ(SetWindowRgn(high, static_cast<HRGN>(GetStockObject(BLACK_BRUSH)), FALSE), 0);
    EXPECT_TRUE(DeleteObject(kept)) << "a refused region stays the caller's";
    EXPECT_TRUE(DeleteObject(probe));
}

}
