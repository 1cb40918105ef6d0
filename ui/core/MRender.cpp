/*
 * Loads images and icons, draws frames, fills, gradients, transitions and text, measures text and
 * saves bitmaps, using GDI and GDI+ side by side. The functions keep no drawing state between
 * calls; the only thing remembered is the pair of entry points looked up at the first gradient.
 * Variants share one helper each: the rounded rectangles build the same path, both strip
 * transitions run the same loop and text measuring ends in TextBounds. Images, icons, bitmaps and
 * device contexts that are returned belong to the caller.
 */
#include "ui/core/MRender.h"

#include "ui/core/ImageStore.h"

#include "platform/com/GlobalMemory.h"
#include "platform/com/HGlobalStream.h"
#include "platform/files/FileSystem.h"
#include "platform/module/Module.h"
#include "platform/module/Resource.h"
#include "platform/window/WinUser.h"
#include "ui/core/SoftwareBlend.h"
#include "ui/core/TextBoundsRounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace DUI {

namespace {

    using AlphaBlendFunction = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
    using GradientFillFunction = BOOL (*)(HDC, TRIVERTEX*, ULONG, void*, ULONG, ULONG);

    FARPROC Msimg32Function(const char* name)
    {
        // Finds the library only if it is already in the process and does not load it, so callers
        // have to cope with null.
        HMODULE module = GetModuleHandleW(L"msimg32.dll");
        return module ? GetProcAddress(module, name) : nullptr;
    }

    // Bound once per process, at the first gradient.
    AlphaBlendFunction BoundAlphaBlend()
    {
        // A static local is initialised once even when threads race for it. The software version
        // stands in for a missing entry point, so the result is never null.
        static const AlphaBlendFunction function = [] {
            auto found = reinterpret_cast<AlphaBlendFunction>(Msimg32Function("AlphaBlend"));
            return found ? found : &SoftAlphaBlend;
        }();
        return function;
    }

    GradientFillFunction BoundGradientFill()
    {
        // Unlike the blend function this may stay null; DrawGradient then fills bands instead.
        static const GradientFillFunction function
            = reinterpret_cast<GradientFillFunction>(Msimg32Function("GradientFill"));
        return function;
    }

    BYTE AlphaOf(DWORD argb) { return static_cast<BYTE>(argb >> 24); }

    // TRIVERTEX channels are 16 bits wide with the 8-bit value in the upper byte: 0x80 becomes
    // 0x8000.
    COLOR16 Channel16(DWORD argb, int shift) { return static_cast<COLOR16>(((argb >> shift) & 0xFF) << 8); }

    struct RoundedRectPath {
        Gdiplus::GraphicsPath path { Gdiplus::FillModeAlternate };

        RoundedRectPath(float x, float y, float w, float h, float rx, float ry)
        {
            // Radii more than 10 apart are both set to the smaller one: 30 and 12 become 12 and
            // 12, while 20 and 12 stay as they are.
            if (std::abs(rx - ry) > 10)
                rx = ry = std::min(rx, ry);
            // The outline runs clockwise from the top edge. Each arc takes the box of its full
            // ellipse, hence the doubled radii, and the last arc ends where this line starts,
            // which closes the shape.
            path.AddLine(x + rx, y, x + w - rx, y);
            path.AddArc(x + w - 2 * rx, y, 2 * rx, 2 * ry, 270.0f, 90.0f);
            path.AddLine(x + w, y + ry, x + w, y + h - ry);
            path.AddArc(x + w - 2 * rx, y + h - 2 * ry, 2 * rx, 2 * ry, 0.0f, 90.0f);
            path.AddLine(x + w - rx, y + h, x + rx, y + h);
            path.AddArc(x, y + h - 2 * ry, 2 * rx, 2 * ry, 90.0f, 90.0f);
            path.AddLine(x, y + h - ry, x, y + ry);
            path.AddArc(x, y, 2 * rx, 2 * ry, 180.0f, 90.0f);
        }
    };

    // One GDI+ draw per slice of a nine-slice frame; failures stay in the Graphics object's status.
    void DrawSlice(Gdiplus::Graphics& graphics, Gdiplus::Image* image, int x, int y, int width, int height, int sourceX,
        int sourceY, int sourceWidth, int sourceHeight)
    {
        graphics.DrawImage(
            image, Gdiplus::Rect(x, y, width, height), sourceX, sourceY, sourceWidth, sourceHeight, Gdiplus::UnitPixel);
    }

    // The alignment is compared as a whole value, so anything but exactly the centre or far
    // constant counts as near and gives 0. With outer 100 and inner 40, centre gives 30 and far
    // gives 60; an inner size larger than the outer gives a negative offset.
    int Offset(int outer, int inner, UINT alignment, UINT centre, UINT far)
    {
        if (alignment == centre)
            return (outer - inner) / 2;
        if (alignment == far)
            return outer - inner;
        return 0;
    }

    // Blends the source over the target in strips one pixel thick, each with its own opacity, and
    // returns the opacity of the last strip. The two percentages say how far the fade has gone at
    // either end: 0 is opaque, 100 invisible.
    int Transition(
        HDC& dest, HDC& source, const CRect& destRect, const CRect& sourceRect, int first, int last, bool rows)
    {
        const int count = rows ? destRect.Height() : destRect.Width();
        // An empty target draws nothing and reports full opacity.
        if (count <= 0)
            return 255;
        const int low = std::min(first, last);
        const int high = std::max(first, last);
        // With first 20 and last 80 over 153 strips, start is 204, end is 51 and step is 1:
        // opacity falls from 204 to 52. With the two swapped it rises from 51 to 203.
        const double start = std::trunc(255.0 - low * 255.0 / 100.0);
        const double end = std::trunc((100.0 - high) * 255.0 / 100.0);
        const double step = (start - end) / count;
        int opacity = 255;
        for (int i = 0; i < count; ++i) {
            const double value = first < last ? start - i * step : end + i * step;
            opacity = static_cast<BYTE>(static_cast<int>(value));
            // The final 0 ignores the alpha stored in the source pixels; only the strip's constant
            // opacity counts.
            const BLENDFUNCTION blend { AC_SRC_OVER, 0, static_cast<BYTE>(opacity), 0 };
            if (rows)
                ::AlphaBlend(dest, destRect.left, destRect.top + i, destRect.Width(), 1, source, sourceRect.left,
                    sourceRect.top + i, destRect.Width(), 1, blend);
            else
                ::AlphaBlend(dest, destRect.left + i, destRect.top, 1, destRect.Height(), source, sourceRect.left + i,
                    sourceRect.top, 1, destRect.Height(), blend);
        }
        return opacity;
    }

    Gdiplus::Size TextBounds(
        const Gdiplus::Font& font, const Gdiplus::StringFormat& format, int width, const CString& text, bool wrapped)
    {
        Gdiplus::FontFamily family;
        font.GetFamily(&family);
        Gdiplus::GraphicsPath path;
        // The text is measured as an outline, so the width is that of the drawn shapes and not the
        // sum of the characters' advances. A layout width of 0 sets no limit on the line.
        path.AddString(text.GetString(), -1, &family, font.GetStyle(), font.GetSize(),
            Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(width), 0), &format);
        Gdiplus::RectF bounds;
        path.GetBounds(&bounds);
        const double lineHeight = font.GetHeight(0.0f);
        // One line takes its height from the font alone, so it does not vary with the letters;
        // wrapped text also needs the height of the outline.
        return Gdiplus::Size(RoundUpWidth(bounds.Width),
            wrapped ? WrappedTextHeight(lineHeight, bounds.Height) : OneLineTextHeight(lineHeight));
    }

}

Gdiplus::Image* MRender::LoadImageFromFile(CString path) { return ImageStore::Decode(path); }

Gdiplus::Image* MRender::LoadImageFromFileEx(CString path, int width, int height)
{
    // The decoded image is only a source for the thumbnail and is freed on every way out.
    std::unique_ptr<Gdiplus::Image> image(LoadImageFromFile(path));
    if (!image)
        return nullptr;
    // The image's own size is used only when both values are 0; a single 0 is passed on unchanged.
    if (width == 0 && height == 0) {
        width = static_cast<int>(image->GetWidth());
        height = static_cast<int>(image->GetHeight());
    }
    return image->GetThumbnailImage(static_cast<UINT>(width), static_cast<UINT>(height));
}

Gdiplus::Image* MRender::LoadImageFromIDResource(UINT id, CString type, HINSTANCE module)
{
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), type.GetString());
    if (!resource)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return nullptr;
    const DWORD size = SizeofResource(module, resource);
    // The resource bytes belong to the module, while the stream must own and free its memory, so
    // they are copied into a block of their own.
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, size);
    if (!block)
        return nullptr;
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // TRUE makes the stream free the block at its last release. Only if no stream was made does
    // the block still have to be freed here.
    if (CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK) {
        GlobalFree(block);
        return nullptr;
    }
    auto* image = Gdiplus::Image::FromStream(stream);
    // Gives up just this reference; GDI+ holds its own for as long as the image reads from the
    // stream.
    stream->Release();
    return image;
}

// The caller releases the icon with DestroyIcon.
HICON MRender::LoadIconFromFile(CString path)
{
    std::wstring copy(path.GetString());
    WORD index = 0;
    return ExtractAssociatedIconW(nullptr, copy.data(), &index);
}

void MRender::DrawImageFrame(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const CRect& dest, int x, int y,
    int width, int height, int corner)
{
    DrawImageFrameMID(graphics, image, dest, x, y, width, height, corner, corner, corner, corner);
}

void MRender::DrawImageFrameMID(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const CRect& dest, int x, int y,
    int width, int height, int left, int top, int right, int bottom)
{
    DrawImageFrameMID(graphics, image, dest, x, y, width, height, left, top, right, bottom, 1.0f);
}

void MRender::DrawImageFrameMID(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const CRect& dest, int x, int y,
    int width, int height, int left, int top, int right, int bottom, float scale)
{
    const int L = dest.left;
    const int T = dest.top;
    const int R = dest.right;
    const int B = dest.bottom;
    // Only the margins on the target are scaled, rounded to the nearest pixel: 5 at scale 1.5
    // gives 7.5 + 0.5 = 8. The source margins stay in image pixels.
    const auto scaled = [scale](int margin) { return static_cast<int>(static_cast<float>(margin) * scale + 0.5f); };
    const int l = scaled(left);
    const int t = scaled(top);
    const int r = scaled(right);
    const int b = scaled(bottom);
    // Corners keep their scaled size, edges stretch along one axis and the centre along both. A
    // target 100 wide with margins of 10 leaves 80 for the middle. The target must be at least as
    // large as its opposite margins together, or the middle sizes turn negative.
    DrawSlice(graphics, image, L, T, l, t, x, y, left, top);
    DrawSlice(graphics, image, L, T + t, l, B - T - t - b, x, y + top, left, height - top - bottom);
    DrawSlice(graphics, image, L, B - b, l, b, x, y + height - bottom, left, bottom);
    DrawSlice(graphics, image, L + l, T, R - L - l - r, t, x + left, y, width - left - right, top);
    DrawSlice(graphics, image, R - r, T, r, t, x + width - right, y, right, top);
    DrawSlice(
        graphics, image, R - r, T + t, r, B - T - t - b, x + width - right, y + top, right, height - top - bottom);
    DrawSlice(graphics, image, R - r, B - b, r, b, x + width - right, y + height - bottom, right, bottom);
    DrawSlice(
        graphics, image, L + l, B - b, R - L - l - r, b, x + left, y + height - bottom, width - left - right, bottom);
    DrawSlice(graphics, image, L + l, T + t, R - L - l - r, B - T - t - b, x + left, y + top, width - left - right,
        height - top - bottom);
}

void MRender::FillSolidRect(HDC& dc, const RECT* rect, COLORREF color)
{
    // An opaque text call without text fills the rectangle in the background colour, so no brush
    // has to be made. The device context keeps that background colour afterwards.
    SetBkColor(dc, color);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void MRender::FillSolidRect(HDC& dc, int x, int y, int cx, int cy, COLORREF color)
{
    const RECT rect { x, y, x + cx, y + cy };
    FillSolidRect(dc, &rect, color);
}

void MRender::DrawColor(HDC dc, const RECT& rect, DWORD argb)
{
    // An alpha byte of 0 draws nothing whatever the colour: 0x00FF0000 is skipped, 0x01000000 is
    // not.
    if (argb <= 0x00FFFFFF)
        return;
    Gdiplus::Graphics graphics(dc);
    Gdiplus::SolidBrush brush { Gdiplus::Color(argb) };
    graphics.FillRectangle(&brush, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
        static_cast<INT>(rect.right - rect.left), static_cast<INT>(rect.bottom - rect.top));
}

void MRender::DrawGradient(HDC dc, const RECT& rect, DWORD color1, DWORD color2, bool vertical, int steps)
{
    const AlphaBlendFunction alphaBlend = BoundAlphaBlend();
    const GradientFillFunction gradientFill = BoundGradientFill();
    // The whole gradient gets one opacity, the mean of both alphas: 255 and 0 give 127. It does
    // not fade from one alpha to the other.
    const int opacity = (AlphaOf(color1) + AlphaOf(color2)) / 2;
    if (opacity == 0)
        return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;

    HDC surface = dc;
    RECT area = rect;
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    // The gradient itself is painted without blending, so a translucent one goes into a bitmap
    // first and is blended onto the target in one piece. The area moves to 0, 0 because the bitmap
    // holds nothing but the gradient.
    if (opacity < 255) {
        memory = ::CreateCompatibleDC(dc);
        bitmap = ::CreateCompatibleBitmap(dc, width, height);
        previous = SelectObject(memory, bitmap);
        surface = memory;
        area = RECT { 0, 0, width, height };
    }
    if (gradientFill) {
        TRIVERTEX vertices[2] = {
            { area.left, area.top, Channel16(color1, 16), Channel16(color1, 8), Channel16(color1, 0), 0xFF00 },
            { area.right, area.bottom, Channel16(color2, 16), Channel16(color2, 8), Channel16(color2, 0), 0xFF00 },
        };
        // Two opposite corners describe the rectangle; the mesh refers to them by their index in
        // vertices.
        GRADIENT_RECT mesh { 0, 1 };
        gradientFill(surface, vertices, 2, &mesh, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
    } else {
        FillGradientBands(surface, area, color1, color2, vertical, steps);
    }
    if (opacity < 255) {
        alphaBlend(dc, rect.left, rect.top, width, height, memory, 0, 0, width, height,
            { AC_SRC_OVER, 0, static_cast<BYTE>(opacity), AC_SRC_ALPHA });
        // The bitmap has to leave the device context before it can be deleted.
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
}

void MRender::DrawRoundRectange(
    Gdiplus::Graphics& graphics, float x, float y, float width, float height, float radius, Gdiplus::Color fill)
{
    RoundedRectPath shape(x, y, width, height, radius, radius);
    Gdiplus::SolidBrush brush(fill);
    graphics.FillPath(&brush, &shape.path);
}

void MRender::DrawRoundRectange(Gdiplus::Graphics& graphics, float x, float y, float width, float height, float radius,
    Gdiplus::Color pen, float penWidth, Gdiplus::Color fill)
{
    RoundedRectPath shape(x, y, width, height, radius, radius);
    Gdiplus::SolidBrush brush(fill);
    // Filled before it is outlined, since the pen is centred on the path and the fill would
    // otherwise cover its inner half.
    graphics.FillPath(&brush, &shape.path);
    Gdiplus::Pen outline(pen, penWidth);
    graphics.DrawPath(&outline, &shape.path);
}

void MRender::DrawRoundRectange(Gdiplus::Graphics& graphics, float x, float y, float width, float height, float divisor,
    Gdiplus::Color pen, float penWidth, bool fill, Gdiplus::Color fillColor)
{
    // Each radius is a share of its own side, and divisor must not be 0. A 200 by 80 shape with
    // divisor 4 gives 25 and 10; these are more than 10 apart, so the path uses 10 for both.
    RoundedRectPath shape(x, y, width, height, width / divisor * 0.5f, height / divisor * 0.5f);
    if (fill) {
        Gdiplus::SolidBrush brush(fillColor);
        graphics.FillPath(&brush, &shape.path);
    }
    Gdiplus::Pen outline(pen, penWidth);
    graphics.DrawPath(&outline, &shape.path);
}

void MRender::DrawRectangle(HDC&, const CRect&, int, int, int) { }

void MRender::CheckAlphaColor(DWORD& color)
{
    // Keeps the colour part from being zero and leaves the alpha alone: 0xFF000000 becomes
    // 0xFF000001.
    if ((color & 0x00FFFFFF) == 0)
        color += 1;
}

int MRender::DrawVerticalTransition(
    HDC& dest, HDC& source, const CRect& destRect, const CRect& sourceRect, int first, int last)
{
    // The strips are rows, so the opacity changes from top to bottom; the horizontal version uses
    // columns.
    return Transition(dest, source, destRect, sourceRect, first, last, true);
}

int MRender::DrawHorizontalTransition(
    HDC& dest, HDC& source, const CRect& destRect, const CRect& sourceRect, int first, int last)
{
    return Transition(dest, source, destRect, sourceRect, first, last, false);
}

void MRender::DrawRightBottomTransition(HDC& dest, HDC& source, CRect rect, int size, unsigned long)
{
    const int width = rect.Width();
    const int height = rect.Height();
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            // Opacity falls with the distance from the upper left corner of the square: with size
            // 10, i = 3 and j = 4 the distance is 5 and the opacity 127. The min stops at size, so
            // pixels farther out get 0 instead of a negative value.
            const double distance = std::sqrt(static_cast<double>(i * i + j * j));
            const int opacity = static_cast<int>(255.0 - std::min<double>(size, distance) * (255.0 / size));
            const int x = width - size + i;
            const int y = height - size + j;
            ::AlphaBlend(dest, x, y, 1, 1, source, x, y, 1, 1, { AC_SRC_OVER, 0, static_cast<BYTE>(opacity), 0 });
        }
    }
}

// These wrappers bear the names of the GDI functions; without the leading :: this call would find
// the member and recurse.
HDC MRender::CreateCompatibleDC(HDC dc) { return ::CreateCompatibleDC(dc); }

HBITMAP MRender::CreateCompatibleBitmap(HDC dc, int width, int height)
{
    return ::CreateCompatibleBitmap(dc, width, height);
}

BOOL MRender::BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY)
{
    return ::BitBlt(dest, x, y, width, height, source, sourceX, sourceY, SRCCOPY);
}

BOOL MRender::BitBlt(
    HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, unsigned long rop)
{
    return ::BitBlt(dest, x, y, width, height, source, sourceX, sourceY, static_cast<DWORD>(rop));
}

HBITMAP MRender::CreateARGB32Bitmap(HDC dc, int width, int height, BYTE** pixels)
{
    auto info = std::make_unique<BITMAPINFO>();
    // A positive height makes a bottom-up bitmap, so the pixel pointer starts at the lowest row:
    // with height 10, the top row is the tenth in memory. At 32 bits a row needs no padding. The
    // pixels live as long as the bitmap.
    info->bmiHeader = { sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    return CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, reinterpret_cast<void**>(pixels), nullptr, 0);
}

int MRender::DrawTextW(HDC dc, CRect& rect, const wchar_t* text, COLORREF color, HFONT font, UINT format)
{
    if (!text)
        return 0;
    SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColor = SetTextColor(dc, color);
    HGDIOBJ previousFont = SelectObject(dc, font);
    // The length of -1 means the text ends at its null. With DT_CALCRECT in the format the call
    // changes rect instead of drawing, and the caller sees that through the reference.
    const int result = ::DrawTextW(dc, text, -1, &rect, format);
    SetTextColor(dc, previousColor);
    // A null here means the font could not be selected, so there is nothing to put back.
    if (previousFont)
        SelectObject(dc, previousFont);
    return result;
}

Gdiplus::Size MRender::GetTextBounds(const Gdiplus::Font& font, const CString& text)
{
    Gdiplus::StringFormat format(0, 0);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    return TextBounds(font, format, 0, text, false);
}

Gdiplus::Size MRender::GetTextBounds(
    const Gdiplus::Font& font, const Gdiplus::StringFormat& format, const CString& text)
{
    // Measures a single line: no width limit, and a height taken from the font alone.
    return TextBounds(font, format, 0, text, false);
}

Gdiplus::Size MRender::GetTextBounds(
    const Gdiplus::Font& font, const Gdiplus::StringFormat& format, int width, const CString& text)
{
    return TextBounds(font, format, width, text, true);
}

CPoint MRender::GetOriginPoint(
    int outerWidth, int outerHeight, int innerWidth, int innerHeight, UINT horizontal, UINT vertical)
{
    return CPoint(Offset(outerWidth, innerWidth, horizontal, DT_CENTER, DT_RIGHT),
        Offset(outerHeight, innerHeight, vertical, DT_VCENTER, DT_BOTTOM));
}

CPoint MRender::GetOriginPoint(CRect outer, int innerWidth, int innerHeight, UINT horizontal, UINT vertical)
{
    const CPoint offset = GetOriginPoint(outer.Width(), outer.Height(), innerWidth, innerHeight, horizontal, vertical);
    // The extra 2 moves the point down for every vertical alignment. For an outer rectangle at 10,
    // 20 of 100 by 40 and a centred inner size of 60 by 16, the result is 10 + 20 = 30 and 20 + 2
    // + 12 = 34.
    return CPoint(outer.left + offset.x, outer.top + 2 + offset.y);
}

int MRender::SaveBitmapToFile(HBITMAP bitmap, CString fileName)
{
    HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    const int screenBits = GetDeviceCaps(display, PLANES) * GetDeviceCaps(display, BITSPIXEL);
    DeleteDC(display);
    // The depth follows the screen, not the bitmap; above 8 bits, 24 is used, so a 32-bit screen
    // also gives 24.
    const WORD depth = screenBits <= 1 ? 1 : screenBits <= 4 ? 4 : screenBits <= 8 ? 8 : 24;

    BITMAP info {};
    GetObjectW(bitmap, sizeof(info), &info);
    // Bitmap rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 units, so 16 bytes for 15 used.
    const DWORD rowSize = ((info.bmWidth * depth + 31) / 32) * 4;
    const DWORD imageSize = rowSize * info.bmHeight;
    // Header and pixels share one block, so they can be written to the file in one piece. The
    // memory is movable and has to be locked before use.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + imageSize);
    if (!block)
        return 0;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    *header = { sizeof(BITMAPINFOHEADER), info.bmWidth, info.bmHeight, 1, depth, BI_RGB, 0, 0, 0, 0, 0 };

    HDC screen = GetDC(nullptr);
    // Matters on palette displays, where colours are translated through the selected palette; the
    // previous one is put back after the read.
    HPALETTE previous = SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    RealizePalette(screen);
    // The header tells GetDIBits which format to produce, and the pixels go directly behind it, at
    // header + 1.
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), header + 1, reinterpret_cast<BITMAPINFO*>(header),
        DIB_RGB_COLORS);
    if (previous) {
        SelectPalette(screen, previous, TRUE);
        RealizePalette(screen);
    }
    ReleaseDC(nullptr, screen);

    std::FILE* file = std::fopen(platform::NativePath(fileName.GetString()).c_str(), "wb");
    // The block is still locked at this point and has to be released on this path too.
    if (!file) {
        GlobalUnlock(block);
        GlobalFree(block);
        return 0;
    }
    // The first field is the BM signature of bitmap files. The headers take 14 and 40 bytes, so
    // the pixels start at offset 54.
    const BITMAPFILEHEADER fileHeader { 0x4D42,
        static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + imageSize), 0, 0,
        static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) };
    std::fwrite(&fileHeader, sizeof(fileHeader), 1, file);
    std::fwrite(header, sizeof(BITMAPINFOHEADER) + imageSize, 1, file);
    GlobalUnlock(block);
    GlobalFree(block);
    std::fclose(file);
    return 1;
}

}
