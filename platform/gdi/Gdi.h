#pragma once

// The GDI32 and MSIMG32 functions the program and the library call. Surfaces are 32-bit premultiplied
// BGRA, rows top-down.
#include "platform/gdi/GdiTypes.h"

HDC CreateCompatibleDC(HDC dc);
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* mode);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
DWORD GetObjectType(HGDIOBJ object);
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int savedDC);
// Drawing through the DC reaches only a copy of the region's parts from now on; no region lifts the clip.
int SelectClipRgn(HDC dc, HRGN region);
int GetDeviceCaps(HDC dc, int index);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// The bits are trusted to hold every row the header describes; callers check untrusted blocks first.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
    UINT usage);
// Bitmaps from image files only (IMAGE_BITMAP with LR_LOADFROMFILE), at their own size.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);

HBRUSH CreateSolidBrush(COLORREF color);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
    int sourceHeight, DWORD rop);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// Exported with C names so that callers can bind them by name, as from msimg32.dll.
extern "C" BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
extern "C" BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode);

HFONT CreateFontIndirectW(const LOGFONTW* logFont);
HANDLE AddFontMemResourceEx(PVOID font, DWORD size, PVOID reserved, DWORD* fontCount);
BOOL RemoveFontMemResourceEx(HANDLE fontResource);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
// Only RGN_OR is supported: the union of two regions into the destination.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
int GetRgnBox(HRGN region, LPRECT rect);
BOOL PtInRegion(HRGN region, int x, int y);

// The USER32 calls that take drawing objects; the window core does their window side.
BOOL UpdateLayeredWindow(HWND window, HDC screenDC, POINT* position, SIZE* size, HDC sourceDC, POINT* sourcePosition,
    COLORREF colorKey, BLENDFUNCTION* blend, DWORD flags);
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
int GetWindowRgn(HWND window, HRGN region);
// The window's update region into `region`, erasing the background first when asked and due.
int GetUpdateRgn(HWND window, HRGN region, BOOL erase);
// The bytes the region's data take (header and rectangles) when data is null or too small, else what was written.
DWORD GetRegionData(HRGN region, DWORD count, LPRGNDATA data);

BOOL DestroyIcon(HICON icon);
BOOL GetIconInfo(HICON icon, ICONINFO* info);
HICON ExtractAssociatedIconW(HINSTANCE instance, LPWSTR path, WORD* iconIndex);

namespace platform {
// A DC that draws into pixels owned by someone else (a window's framebuffer); stride in bytes.
HDC CreateSurfaceDC(BYTE* pixels, int width, int height, int stride);
}
