/*
 * Decides which parts of the window are stale and redraws them through an off-screen bitmap.
 * Controls report changes through OnControlUpdate, which invalidates their rectangles and those of
 * controls lying above. OnPaint then collects the update region, widens it by what controls renew,
 * clears and draws that in the frame bitmap, and copies the changed parts to the screen. The frame
 * bitmap is kept between paints, so whatever is not cleared must still match the window. Layered
 * windows skip this saving: they are drawn and handed over whole.
 */
#include "platform/base/Time.h"
#include "ui/core/PaintManager.h"

#include "ui/core/ChildWalk.h"
#include "ui/core/MControl.h"
#include "ui/core/MRender.h"

#include <cstring>

namespace DUI {

namespace {

    // Milliseconds that OnPaint waits at its end.
    constexpr DWORD PaintPause = 15;
    constexpr Gdiplus::ARGB BannerFill = 0xFF141414;
    constexpr Gdiplus::ARGB BannerFrame = 0xFF6D6D6D;

    // Alpha 254 rather than 255: the fill reads as opaque and stays apart from drawn content.
    Gdiplus::Color FillColorOf(COLORREF color)
    {
        // COLORREF keeps red in the lowest byte while ARGB keeps blue there, so the bytes change
        // places: RGB(0x12, 0x34, 0x56) is stored as 0x00563412 and becomes 0xFE123456.
        return Gdiplus::Color(0xFE000000 | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color));
    }

    // Keeps a memory DC with one selected bitmap and gives both back.
    class SelectedBitmap {
    public:
        SelectedBitmap(HDC reference, HBITMAP bitmap)
            : m_dc(::CreateCompatibleDC(reference))
            , m_bitmap(bitmap)
            , m_previous(m_dc && bitmap ? ::SelectObject(m_dc, bitmap) : nullptr)
        {
        }
        ~SelectedBitmap()
        {
            if (m_dc) {
                // The old bitmap goes back in before the DC is deleted. The bitmap passed in is
                // not freed; its owner may delete it only after this object is gone, since GDI
                // does not delete a bitmap that is still selected.
                if (m_previous)
                    ::SelectObject(m_dc, m_previous);
                ::DeleteDC(m_dc);
            }
        }
        SelectedBitmap(const SelectedBitmap&) = delete;
        SelectedBitmap& operator=(const SelectedBitmap&) = delete;
        HDC& dc() { return m_dc; }
        bool ok() const { return m_dc && m_bitmap && m_previous; }

    private:
        // Members are initialised in this order, and m_previous needs m_dc to exist, so the order
        // must stay.
        HDC m_dc;
        HBITMAP m_bitmap;
        HGDIOBJ m_previous;
    };
}

void PaintManager::InvalidateArea(const CRect& rect)
{
    if (!m_window || !::IsWindow(m_window))
        return;
    // A layered window is always redrawn in full, so a smaller rectangle would gain nothing.
    if (m_layered)
        ::InvalidateRect(m_window, nullptr, TRUE);
    else
        ::InvalidateRect(m_window, &rect, FALSE);
}

void PaintManager::Invalidate()
{
    if (m_window && ::IsWindow(m_window))
        ::InvalidateRect(m_window, nullptr, FALSE);
}

void PaintManager::InvalidateRect(CRect rect, int erase)
{
    if (!m_window || !::IsWindow(m_window))
        return;
    if (m_layered)
        ::InvalidateRect(m_window, nullptr, TRUE);
    else
        ::InvalidateRect(m_window, &rect, erase);
}

LRESULT PaintManager::OnControlUpdate(CRect rect, int flag, MControl* control)
{
    if (!control)
        return 0;
    // Each control above gets repainted whole, as a rectangle of its own: the window's update stays a
    // list of what changed rather than the box around it.
    std::vector<CRect> invalid { rect };
    if (flag)
        control->SetUpdate(0, m_backColor);
    if (m_initialised) {
        // Shared by both walks. Everything listed after the control counts as lying above it, so
        // for an entry of m_areas the later areas and all of m_controls are tested, and for an
        // entry of m_controls only the later controls. If the control is in neither list, just its
        // own rectangle is invalidated.
        bool met = false;
        auto walk = [&](std::vector<MControl*>& list, CRITICAL_SECTION& lock) {
            CriticalSectionLock guard(&lock);
            for (MControl* entry : list) {
                if (!met) {
                    met = entry == control;
                    continue;
                }
                CRect entryRect = entry->GetRect();
                CRect overlap;
                if (entry->IsVisible() && overlap.IntersectRect(&entryRect, &rect)) {
                    entry->SetUpdate(0, m_backColor);
                    invalid.push_back(entryRect);
                }
            }
        };
        walk(m_areas, m_areaLock);
        walk(m_controls, m_controlLock);
    }
    for (const CRect& area : invalid)
        InvalidateArea(area);
    return 0;
}

std::vector<CRect> PaintManager::UpdateParts(HRGN region, const CRect& client) const
{
    // Has to run before BeginPaint, which validates the window and leaves the update region empty.
    if (::GetUpdateRgn(m_window, region, FALSE) == ERROR)
        return {};
    return RegionParts(region, client);
}

// Adds to the update region the rectangles that controls ask to have drawn afresh. The caller owns
// the returned region and must delete it.
HRGN PaintManager::DrawnRegion(HRGN updateRegion, const CRect& bounded)
{
    std::vector<CRect> renewed;
    VisitAreasThenControls(m_areaLock, m_areas, m_controlLock, m_controls,
        [&](MControl* child) { child->AddRenewedRects(bounded, renewed); });
    // CombineRgn needs an existing region as its target, hence the empty one.
    HRGN drawn = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(drawn, drawn, updateRegion, RGN_OR);
    for (const CRect& rect : renewed) {
        HRGN piece = ::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
        ::CombineRgn(drawn, drawn, piece, RGN_OR);
        ::DeleteObject(piece);
    }
    return drawn;
}

std::vector<CRect> PaintManager::RegionParts(HRGN region, const CRect& client)
{
    std::vector<CRect> parts;
    // The first call returns only the size needed and the second fills the buffer. If either fails
    // the result is an empty list.
    std::vector<BYTE> bytes(::GetRegionData(region, 0, nullptr));
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    if (bytes.empty() || ::GetRegionData(region, static_cast<DWORD>(bytes.size()), data) != bytes.size())
        return parts;
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        CRect part;
        // Clipping to the client area is what keeps OnPaint inside the frame's memory, because it
        // clears pixels by these coordinates without a check of its own.
        if (part.IntersectRect(&rects[i], &client))
            parts.push_back(part);
    }
    return parts;
}

void PaintManager::DrawBackground(Gdiplus::Graphics& graphics, const CRect& client, int width, int height)
{
    if (m_backImage) {
        DrawBackImage(graphics, client);
        return;
    }
    Gdiplus::SolidBrush border { FillColorOf(m_borderColor) };
    // The whole area gets the border colour and the back colour then covers all but one pixel on
    // each side: a 200 by 100 window gets an inner fill of 198 by 98.
    graphics.FillRectangle(&border, 0, 0, width, height);
    Gdiplus::SolidBrush back { FillColorOf(m_backColor) };
    graphics.FillRectangle(&back, 1, 1, width - 2, height - 2);
}

void PaintManager::DrawBackImage(Gdiplus::Graphics& graphics, CRect client)
{
    if (!m_backImage)
        return;
    if (m_backMode == BackModeImage)
        graphics.DrawImage(m_backImage, 0, 0, m_backWidth, m_backHeight);
    else if (m_backMode == BackModeFrame)
        MRender::DrawImageFrame(graphics, m_backImage, client, 0, 0, m_backWidth, m_backHeight, m_corner);
}

void PaintManager::DrawControl(HDC& dc, CRect update)
{
    // Areas come first, so controls are drawn on top of them. OnControlUpdate walks the lists in
    // the same order, and the two must agree.
    VisitAreasThenControls(
        m_areaLock, m_areas, m_controlLock, m_controls, [&](MControl* child) { child->Draw(dc, update); });
}

void PaintManager::DrawBanner(HDC dc, Gdiplus::Graphics& graphics)
{
    Gdiplus::SolidBrush fill { Gdiplus::Color(BannerFill) };
    graphics.FillRectangle(&fill, m_bannerRect.left, m_bannerRect.top, m_bannerRect.Width(), m_bannerRect.Height());
    Gdiplus::Pen frame(Gdiplus::Color(BannerFrame), 2.0f);
    graphics.DrawRectangle(&frame, m_bannerRect.left, m_bannerRect.top, m_bannerRect.Width(), m_bannerRect.Height());
    // GDI+ may hold drawing back, so it is flushed before GDI writes text to the same DC;
    // otherwise the fill could land on top of the text.
    graphics.Flush();

    HGDIOBJ previousFont = ::SelectObject(dc, GetGDIFont());
    int previousMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF previousColor = ::SetTextColor(dc, RGB(255, 255, 255));
    CRect measure = m_bannerRect;
    ::DrawTextW(dc, m_bannerText, -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_CENTER | DT_VCENTER);
    // DT_VCENTER works only for single-line text, so wrapped text is measured and placed by hand:
    // in a banner with top 10 and height 100, text 40 high starts at 10 + (100 - 40) / 2 = 40.
    int textHeight = measure.Height();
    CRect text(m_bannerRect.left, m_bannerRect.top + (m_bannerRect.Height() - textHeight) / 2, m_bannerRect.right, 0);
    text.bottom = text.top + textHeight;
    ::DrawTextW(dc, m_bannerText, -1, &text, DT_EDITCONTROL | DT_WORDBREAK | DT_VCENTER | DT_CENTER);
    ::SetTextColor(dc, previousColor);
    ::SetBkMode(dc, previousMode);
    ::SelectObject(dc, previousFont);
}

int PaintManager::OnPaint()
{
    FinishTextPreparation();
    if (::IsIconic(m_window))
        return 1;
    CRect update;
    // An empty update rectangle means there is nothing to paint, which is reported as 0.
    if (!::GetUpdateRect(m_window, &update, FALSE))
        return 0;
    CRect client;
    ::GetClientRect(m_window, &client);
    const int width = client.Width();
    const int height = client.Height();
    // A layered window is handed over whole, so all of it is drawn.
    HRGN updateRegion = ::CreateRectRgn(0, 0, 0, 0);
    const std::vector<CRect> parts = m_layered ? std::vector<CRect> { client } : UpdateParts(updateRegion, client);
    CRect bounded;
    bounded.IntersectRect(&update, &client);
    // Shown are the parts; drawn afresh also every control that renews its picture of what lies beneath it.
    HRGN drawnRegion = m_layered ? nullptr : DrawnRegion(updateRegion, bounded);
    const std::vector<CRect> drawn = m_layered ? parts : RegionParts(drawnRegion, client);
    PAINTSTRUCT paint {};
    // The paint's own DC is the reference too: a DC of the whole window would show all of it again when released.
    HDC windowDC = ::BeginPaint(m_window, &paint);
    BYTE* pixels = nullptr;
    // A paint started from inside this one draws into a buffer of its own.
    const bool nested = m_painting;
    m_painting = true;
    HBITMAP bitmap = nested ? MRender::CreateARGB32Bitmap(windowDC, width, height, &pixels)
                            : FrameBitmap(windowDC, width, height, &pixels);
    {
        SelectedBitmap memory(windowDC, bitmap);
        HDC& dc = memory.dc();
        int saved = ::SaveDC(dc);
        auto* rows = reinterpret_cast<DWORD*>(pixels);
        // Only what is drawn afresh is cleared, and drawing reaches nothing else: the rest of the frame still holds
        // what the window shows.
        ::SelectClipRgn(dc, drawnRegion);
        if (rows) {
            for (const CRect& part : drawn) {
                // Each pixel is one DWORD and rows have no padding, so in a window 300 wide, row 2
                // and column 10 is element 2 * 300 + 10 = 610.
                for (int y = part.top; y < part.bottom; ++y)
                    std::memset(
                        rows + static_cast<size_t>(y) * width + part.left, 0, static_cast<size_t>(part.Width()) * 4);
                ++m_work.rectanglesCleared;
                m_work.pixelsCleared += static_cast<size_t>(part.Width()) * part.Height();
            }
        }
        ++m_work.paints;
        {
            Gdiplus::Graphics graphics(dc);
            DrawBackground(graphics, client, width, height);
            graphics.Flush();
            CRect drawArea = m_layered ? client : update;
            DrawControl(dc, drawArea);
            DrawCaret(dc, drawArea);
            // GDI drawing leaves alpha 0 behind; what it touched becomes opaque.
            if (m_layered && rows) {
                for (int y = bounded.top; y < bounded.bottom; ++y) {
                    for (int x = bounded.left; x < bounded.right; ++x) {
                        DWORD& pixel = rows[y * width + x];
                        // A pixel that is zero throughout is left as it is, because it looks the
                        // same as one that was only cleared.
                        if ((pixel & 0xFF000000) == 0 && (pixel & 0x00FFFFFF) != 0)
                            pixel |= 0xFF000000;
                    }
                }
            }
            if (!m_bannerText.IsEmpty())
                DrawBanner(dc, graphics);
        }
        ::RestoreDC(dc, saved);
        // The layered style is set again first, because UpdateLayeredWindow fails without it. The
        // null position keeps the window where it is, and the blend uses each pixel's own alpha.
        if (m_layered) {
            ::SetWindowLongW(m_window, GWL_EXSTYLE, ::GetWindowLongW(m_window, GWL_EXSTYLE) | WS_EX_LAYERED);
            SIZE size { width, height };
            POINT source { 0, 0 };
            BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
            ::UpdateLayeredWindow(m_window, windowDC, nullptr, &size, dc, &source, 0, &blend, ULW_ALPHA);
        } else {
            // Only the parts Windows asked for are copied. Other rectangles drawn afresh stay in
            // the frame bitmap.
            for (const CRect& part : parts) {
                ::BitBlt(paint.hdc, part.left, part.top, part.Width(), part.Height(), dc, part.left, part.top, SRCCOPY);
                m_work.pixelsPresented += static_cast<size_t>(part.Width()) * part.Height();
            }
        }
    }
    ::DeleteObject(updateRegion);
    // The DC worked with its own copy of the clip region, so the region can be deleted here.
    if (drawnRegion)
        ::DeleteObject(drawnRegion);
    // Only a nested paint owns its bitmap; the frame bitmap stays with the manager for the next
    // paint.
    if (nested)
        ::DeleteObject(bitmap);
    // Restores the value found on entry, so the flag falls only when the outermost paint ends.
    m_painting = nested;
    ::EndPaint(m_window, &paint);
    ::Sleep(PaintPause);
    return 1;
}

// Returns the kept bitmap as long as the size matches exactly, contents included, and builds a new
// one otherwise. The manager owns the result. After a failed creation the members are null, so the
// next call tries again.
HBITMAP PaintManager::FrameBitmap(HDC reference, int width, int height, BYTE** pixels)
{
    if (m_frameBitmap && m_framePixels && m_frameSize == CSize(width, height)) {
        *pixels = m_framePixels;
        return m_frameBitmap;
    }
    if (m_frameBitmap)
        ::DeleteObject(m_frameBitmap);
    m_framePixels = nullptr;
    m_frameBitmap = MRender::CreateARGB32Bitmap(reference, width, height, &m_framePixels);
    m_frameSize = CSize(width, height);
    *pixels = m_framePixels;
    return m_frameBitmap;
}

// Draws one control into a 32-bit bitmap of its own, which the caller must delete. It may come
// back without the drawing if a DC or bitmap could not be set up.
HBITMAP PaintManager::GenerateBitmap(MControl* control, const CRect& rect, COLORREF color)
{
    if (!control)
        return nullptr;
    // The control draws at its window coordinates, so this bitmap reaches from the origin to the
    // rectangle's far corner. For (50, 20) to (150, 60) it is 150 by 60, and the 100 by 40 part at
    // (50, 20) is copied to the result.
    HBITMAP drawn = ::CreateCompatibleBitmap(m_paintDC, rect.right, rect.bottom);
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), rect.Width(), rect.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(m_paintDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    {
        SelectedBitmap source(m_paintDC, drawn);
        SelectedBitmap target(m_paintDC, section);
        if (source.ok() && target.ok()) {
            control->Draw(source.dc(), rect);
            ::BitBlt(target.dc(), 0, 0, rect.Width(), rect.Height(), source.dc(), rect.left, rect.top, SRCCOPY);
            // A value above 0xFFFFFF has something in its top byte, which a plain RGB colour
            // lacks; only then is the colour drawn over the picture.
            if (color > 0xFFFFFF)
                MRender::DrawColor(target.dc(), CRect(0, 0, rect.Width(), rect.Height()), color);
        }
    }
    if (drawn)
        ::DeleteObject(drawn);
    return section;
}

}
