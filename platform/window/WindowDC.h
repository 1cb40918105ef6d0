#pragma once

// What the drawing layer needs from the window core. Window DCs as GetDC, GetWindowDC and
// BeginPaint hand them out: the drawing layer binds its own context to such a DC on first use
// through QueryWindowDC and learns of its release through the hook, so that the window core
// needs no drawing code. And the window's side of the calls that take drawing objects
// (UpdateLayeredWindow, SetWindowRgn), which the drawing layer implements on top.
#include "platform/base/WinTypes.h"
#include "platform/window/Display.h"

#include <vector>

namespace platform {

struct WindowDCInfo {
    HWND window;
    // The top-level window's pixels, which child windows share.
    Framebuffer surface;
    // Where the DC's (0, 0) lies in the surface: the client or window origin.
    POINT origin;
    // What the DC may draw on, in DC coordinates: the visible part, or the update area of BeginPaint.
    RECT clip;
    // The parts of `clip` the DC draws on, disjoint: all of it, unless the window has WS_CLIPCHILDREN
    // and visible children cover some of it. Empty when nothing can be drawn.
    std::vector<RECT> visible;
};

// False when the handle is not a live window DC.
bool QueryWindowDC(HDC dc, WindowDCInfo* info);

// The window's side of UpdateLayeredWindow, for the drawing layer that owns the source DC:
// moves and resizes the layered top-level window when a position or size is given, copies the
// window's size in pixels from `source` at `sourceOrigin` into its surface, scaled by
// `constantAlpha`, and presents them. False (with the last error set) when the window is not a
// layered top-level window or the source does not hold that many pixels.
bool UpdateLayeredSurface(HWND window, const POINT* position, const SIZE* size, const Framebuffer& source,
    POINT sourceOrigin, BYTE constantAlpha);

// The window's side of SetWindowRgn and GetWindowRgn: the window's shape as rectangles in window
// coordinates (empty: the whole window). Input outside the shape passes to what lies beneath.
bool SetWindowShape(HWND window, std::vector<RECT> shape, bool redraw);
bool GetWindowShape(HWND window, std::vector<RECT>* shape);

// The window's side of GetUpdateRgn: the rectangles waiting to be painted, in client coordinates, after
// the background was erased when `erase` asks for it and it is due. False when the window is not a live window.
bool GetWindowUpdateParts(HWND window, BOOL erase, std::vector<RECT>* parts);

using WindowDCReleaseHook = void (*)(HDC dc);
// One hook for the process, set by the drawing layer; called before a window DC goes away.
void SetWindowDCReleaseHook(WindowDCReleaseHook hook);

}
