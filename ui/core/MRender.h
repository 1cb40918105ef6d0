/*
 * Declares static drawing helpers over two Windows APIs: some work on a GDI device context, others
 * on a GDI+ Graphics or Image. The class has no data members, so no call depends on state that an
 * earlier call left in it, and no instance is needed. GDI+ must have been started before a helper
 * that takes or returns its objects is used.
 */
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// The library's drawing functions: image loading, nine-slice skin frames, fills, gradients,
// transitions between DCs and text measuring.
class VELORA_API MRender {
public:
    MRender& operator=(const MRender&) = default;
    // Declaring a move assignment deletes the implicit copy constructor, so an MRender can be
    // default-constructed and assigned but not copy-constructed.
    MRender& operator=(MRender&&) = default;

    static Gdiplus::Image* LoadImageFromFile(CString path);
    static Gdiplus::Image* LoadImageFromFileEx(CString path, int width, int height);
    static Gdiplus::Image* LoadImageFromIDResource(UINT id, CString type, HINSTANCE module);
    static HICON LoadIconFromFile(CString path);

    static void DrawImageFrame(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const CRect& dest, int x, int y,
        int width, int height, int corner);
    static void DrawImageFrameMID(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const CRect& dest, int x, int y,
        int width, int height, int left, int top, int right, int bottom);
    // The same with the margins drawn at a scale, so that the corners and edges keep their shape in a scaled
    // control.
    static void DrawImageFrameMID(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const CRect& dest, int x, int y,
        int width, int height, int left, int top, int right, int bottom, float scale);

    // The HDC is taken by non-const reference, so the caller needs an HDC variable; the result of
    // a call such as GetDC cannot be passed directly.
    static void FillSolidRect(HDC& dc, const RECT* rect, COLORREF color);
    static void FillSolidRect(HDC& dc, int x, int y, int cx, int cy, COLORREF color);
    // This colour is a plain DWORD, not a COLORREF. RGB(255, 0, 0) is 0x000000FF, which in ARGB
    // order reads as blue with zero alpha, so the two kinds must not be mixed.
    static void DrawColor(HDC dc, const RECT& rect, DWORD argb);
    static void DrawGradient(HDC dc, const RECT& rect, DWORD color1, DWORD color2, bool vertical, int steps);
    static void DrawRoundRectange(
        Gdiplus::Graphics& graphics, float x, float y, float width, float height, float radius, Gdiplus::Color fill);
    static void DrawRoundRectange(Gdiplus::Graphics& graphics, float x, float y, float width, float height,
        float radius, Gdiplus::Color pen, float penWidth, Gdiplus::Color fill);
    // The three overloads are told apart by argument count: 7, 9 and 10. The sixth argument is a
    // radius in the first two and a divisor here, both float, so the compiler won't notice one
    // passed for the other.
    static void DrawRoundRectange(Gdiplus::Graphics& graphics, float x, float y, float width, float height,
        float divisor, Gdiplus::Color pen, float penWidth, bool fill, Gdiplus::Color fillColor);
    static void DrawRectangle(HDC& dc, const CRect& rect, int, int, int);
    static void CheckAlphaColor(DWORD& color);

    static int DrawVerticalTransition(
        HDC& dest, HDC& source, const CRect& destRect, const CRect& sourceRect, int first, int last);
    static int DrawHorizontalTransition(
        HDC& dest, HDC& source, const CRect& destRect, const CRect& sourceRect, int first, int last);
    static void DrawRightBottomTransition(HDC& dest, HDC& source, CRect rect, int size, unsigned long color);

    static HDC CreateCompatibleDC(HDC dc);
    static HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
    static BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY);
    static BOOL BitBlt(
        HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, unsigned long rop);
    static HBITMAP CreateARGB32Bitmap(HDC dc, int width, int height, BYTE** pixels);
    // The Windows headers define DrawText as a macro for DrawTextW in Unicode builds, so either
    // spelling reaches this function there.
    static int DrawTextW(HDC dc, CRect& rect, const wchar_t* text, COLORREF color, HFONT font, UINT format);

    static Gdiplus::Size GetTextBounds(const Gdiplus::Font& font, const CString& text);
    static Gdiplus::Size GetTextBounds(
        const Gdiplus::Font& font, const Gdiplus::StringFormat& format, const CString& text);
    static Gdiplus::Size GetTextBounds(
        const Gdiplus::Font& font, const Gdiplus::StringFormat& format, int width, const CString& text);
    static CPoint GetOriginPoint(
        int outerWidth, int outerHeight, int innerWidth, int innerHeight, UINT horizontal, UINT vertical);
    static CPoint GetOriginPoint(CRect outer, int innerWidth, int innerHeight, UINT horizontal, UINT vertical);

    static int SaveBitmapToFile(HBITMAP bitmap, CString fileName);
};

}
