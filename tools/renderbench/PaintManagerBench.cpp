// One 1400 × 788 window on the headless display whose paint manager holds 300 skinned controls:
// times a full repaint (from the controls' cached images, and with every image rendered again) and
// the repaint of one control, beside the same frame's skins drawn with Cairo directly. Meaningful
// in a build without sanitizers. The paint manager's 15 ms pause after each paint is taken off.
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/gdi/Surface.h"
#include "platform/window/WinUser.h"
#include "ui/core/MControlFont.h"
#include "ui/core/MRender.h"
#include "ui/core/MWindow.h"
#include "ui/core/PaintManager.h"

#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1400;
constexpr int kHeight = 788;
constexpr int kColumns = 20;
constexpr int kRows = 15;
// An odd count, so Median returns a measured middle value, values[7] of 15.
constexpr int kRounds = 15;
// Subtracted once from each timed repaint, so a timed step must cause exactly one paint: a second
// one would leave 15 ms in the result, and none would give about -15 ms.
constexpr double kPaintPause = 15.0;

class BenchWindow : public DUI::MWindow, public DUI::MObject {
public:
    DUI::PaintManager manager;
    int OnInitDialog() override
    {
        manager.Init(m_hWnd, this);
        return 1;
    }
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A nonzero result from the manager ends the handling, with WM_PAINT answered by 0 as
        // Windows expects; everything else falls through to MWindow.
        if (LRESULT handled = manager.OnWindowMessage(message, wParam, lParam))
            return message == WM_PAINT ? 0 : handled;
        return MWindow::OnWindowMessage(message, wParam, lParam);
    }
    LRESULT OnControlUpdate(CRect rect, int flag, DUI::MControl* control) override
    {
        return manager.OnControlUpdate(rect, flag, control);
    }
};

// A push button: four states side by side in its strip, rendered once into its cache.
class SkinnedControl : public DUI::MControlFont {
public:
    // The strip is borrowed and must outlive the control's drawing. In main it is declared before
    // the window and so is destroyed after it.
    SkinnedControl(DUI::MObject* parent, UINT id, CRect rect, Gdiplus::Image* strip)
        : MControlFont(parent, id, rect, L"", 1, 1, 1)
        , m_strip(strip)
    {
    }
    // Works in two stages: while m_update is false the skin is stretched into m_memDC, and then,
    // in both cases, the cached image is copied to the control's place. A new m_state therefore
    // shows only once the cache is rendered again. The rectangle passed in is ignored and the
    // whole control is copied.
    void DrawControl(HDC& dc, CRect) override
    {
        if (!m_update) {
            // Has to come before the Graphics below, which binds to m_memDC as it is at that
            // moment.
            UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
            Gdiplus::Graphics graphics(m_memDC);
            DUI::MRender::DrawImageFrame(
                graphics, m_strip, CRect(0, 0, m_rect.Width(), m_rect.Height()), m_state * 32, 0, 32, 32, 6);
        }
        BitBlt(dc, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), m_memDC, 0, 0, SRCCOPY);
    }
    // Column of the strip, 0 to 3; state 1 reads from x = 32. A higher value would point past the
    // 128-pixel strip.
    int m_state = 0;

private:
    Gdiplus::Image* m_strip;
};

std::unique_ptr<Gdiplus::Bitmap> MakeStrip()
{
    auto strip = std::make_unique<Gdiplus::Bitmap>(128, 32, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(strip.get());
    for (int state = 0; state < 4; ++state) {
        // The colour runs from (40, 80, 200) for state 0 to (190, 80, 80) for state 3, so each
        // state can be told apart and every channel stays within 0 to 255.
        Gdiplus::SolidBrush fill(Gdiplus::Color(255, 40 + state * 50, 80, 200 - state * 40));
        graphics.FillRectangle(&fill, state * 32, 0, 32, 32);
        Gdiplus::SolidBrush edge(Gdiplus::Color(255, 230, 230, 230));
        // Three pixels high, inside the 6-pixel border of the nine-slice draw, so it is not
        // stretched in height.
        graphics.FillRectangle(&edge, state * 32, 0, 32, 3);
    }
    return strip;
}

// Integer division gives cells of 70 × 52 px, leaving 8 px free at the bottom. Index 21 is column
// 1, row 1, and with the 4-pixel margin becomes (74, 56, 136, 100), a control of 62 × 44.
CRect CellOf(int index)
{
    const int cellWidth = kWidth / kColumns;
    const int cellHeight = kHeight / kRows;
    const int x = (index % kColumns) * cellWidth;
    const int y = (index / kColumns) * cellHeight;
    return CRect(x + 4, y + 4, x + cellWidth - 4, y + cellHeight - 4);
}

template <typename Draw> double Milliseconds(Draw&& draw)
{
    // The steady clock cannot be set back during a run. Only work that finishes inside the call is
    // counted.
    const auto start = std::chrono::steady_clock::now();
    draw();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    // Sorts its own copy; the vector must hold at least one value.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The same skins with Cairo alone: a fill and 300 unscaled copies of a 32-pixel frame, stretched.
double DirectFrame(cairo_surface_t* target, cairo_surface_t* strip)
{
    return Milliseconds([&] {
        cairo_t* cr = cairo_create(target);
        cairo_set_source_rgb(cr, 0.02, 0.04, 0.07);
        cairo_paint(cr);
        for (int i = 0; i < kColumns * kRows; ++i) {
            CRect cell = CellOf(i);
            cairo_save(cr);
            // The clip is set in target pixels, before translate and scale. Without it the paint
            // would also spread the strip's other three states over the cells to the right.
            cairo_rectangle(cr, cell.left, cell.top, cell.Width(), cell.Height());
            cairo_clip(cr);
            cairo_translate(cr, cell.left, cell.top);
            // For a 62 × 44 cell the factors are 1.9375 and 1.375. The strip starts at 0, so state
            // 0 is drawn each time.
            cairo_scale(cr, cell.Width() / 32.0, cell.Height() / 32.0);
            cairo_set_source_surface(cr, strip, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_destroy(cr);
        // Part of the timed work, so that drawing still pending in Cairo is counted.
        cairo_surface_flush(target);
    });
}

}

int main()
{
    if (!platform::InstallDisplay(std::make_unique<platform::HeadlessDisplay>()))
        return 2;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return 2;
    {
        auto strip = MakeStrip();
        BenchWindow window;
        HWND handle = window.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, kWidth, kHeight));
        std::vector<SkinnedControl*> controls;
        for (int i = 0; i < kColumns * kRows; ++i) {
            auto* control = new SkinnedControl(&window, static_cast<UINT>(100 + i), CellOf(i), strip.get());
            window.manager.AddControl(1, control);
            controls.push_back(control);
        }
        // The first paint runs untimed and fills the controls' caches, so the first cached round
        // does not pay for rendering them.
        UpdateWindow(handle);

        std::vector<double> full;
        std::vector<double> rebuilt;
        std::vector<double> one;
        std::vector<double> direct;
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        cairo_surface_t* stripSurface = strip->ActiveSurface()->Cairo();
        for (int round = 0; round < kRounds; ++round) {
            // UpdateWindow paints before it returns, but only if something is invalid; hence the
            // Invalidate before each timed call.
            window.manager.Invalidate();
            full.push_back(Milliseconds([&] { UpdateWindow(handle); }) - kPaintPause);
            // Asks all 300 controls for a new image before the clock starts, so the loop itself is
            // not measured.
            for (SkinnedControl* control : controls)
                control->SetUpdate(0, 0);
            window.manager.Invalidate();
            rebuilt.push_back(Milliseconds([&] { UpdateWindow(handle); }) - kPaintPause);
            // Steps through the controls by 17: 0, 17, 34 and so on to 238 in round 14, so no
            // control is used twice.
            SkinnedControl* hovered = controls[round * 17 % controls.size()];
            hovered->m_state = 1;
            one.push_back(Milliseconds([&] {
                // Timed together with the paint, as requesting the repaint is part of what a state
                // change costs.
                hovered->UpdateControl(DUI::RepaintContent, 0);
                UpdateWindow(handle);
            }) - kPaintPause);
            // Resets the field alone; the cached image follows at its next rendering, at the
            // latest in the next round's rebuild.
            hovered->m_state = 0;
            direct.push_back(DirectFrame(target, stripSurface));
        }
        cairo_surface_destroy(target);
        const double fullCost = Median(full);
        const double directCost = Median(direct);
        std::printf("paint manager frame %dx%d, %d skinned controls\n", kWidth, kHeight, kColumns * kRows);
        // The goals are printed for comparison only. A missed one does not change the exit code,
        // which is 2 for a failed setup and 0 otherwise.
        std::printf("full repaint:       %.3f ms (cairo alone %.3f ms, ratio %.2f, goal 1.5)\n", fullCost, directCost,
            fullCost / directCost);
        std::printf("full, every control rendered again: %.3f ms\n", Median(rebuilt));
        std::printf("one control:        %.3f ms (goal under 1 ms)\n", Median(one));
        window.DestroyWindow();
    }
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
