#include "platform/base/Geometry.h"
#include "platform/base/WinError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cstring>

using platform::DeviceContext;
using platform::RegionObject;

namespace {

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

}

BOOL UpdateLayeredWindow(HWND window, HDC, POINT* position, SIZE* size, HDC sourceDC, POINT* sourcePosition, COLORREF,
    BLENDFUNCTION* blend, DWORD flags)
{
    if (flags & ~(ULW_COLORKEY | ULW_ALPHA | ULW_OPAQUE))
        return Fail(ERROR_INVALID_PARAMETER);
    // Colour keys are honoured through SetLayeredWindowAttributes only.
    if (flags & ULW_COLORKEY)
        return Fail(ERROR_NOT_SUPPORTED);
    const bool alpha = flags & ULW_ALPHA;
    if (alpha && (!blend || blend->BlendOp != AC_SRC_OVER))
        return Fail(ERROR_INVALID_PARAMETER);
    // The window's pixels come from the source DC; a memory DC is the one that holds them.
    DeviceContext* source = DeviceContext::FromHandle(sourceDC);
    platform::Surface* pixels = source && source->GetKind() != DeviceContext::Kind::Window ? source->Target() : nullptr;
    if (!pixels)
        return Fail(ERROR_INVALID_PARAMETER);
    const POINT from = sourcePosition ? *sourcePosition : POINT { 0, 0 };
    const BYTE constantAlpha = alpha ? blend->SourceConstantAlpha : 255;
    platform::Framebuffer frame { pixels->Pixels(), pixels->Width(), pixels->Height(), pixels->Stride() };
    if (alpha && (blend->AlphaFormat & AC_SRC_ALPHA))
        return platform::UpdateLayeredSurface(window, position, size, frame, from, constantAlpha);
    // Without per-pixel alpha every source pixel counts as opaque.
    std::vector<BYTE> opaque(static_cast<size_t>(frame.stride) * frame.height);
    std::memcpy(opaque.data(), frame.pixels, opaque.size());
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    frame.pixels = opaque.data();
    return platform::UpdateLayeredSurface(window, position, size, frame, from, constantAlpha);
}

int SetWindowRgn(HWND window, HRGN region, BOOL redraw)
{
    std::vector<RECT> shape;
    if (region) {
        auto found = platform::FindGdiObjectOf<RegionObject>(region);
        if (!found)
            return Fail(ERROR_INVALID_HANDLE);
        // An empty region hides the whole window; no shape at all would show all of it.
        shape = found->rects.empty() ? std::vector<RECT> { RECT {} } : found->rects;
    }
    if (!platform::SetWindowShape(window, std::move(shape), redraw))
        return 0;
    // The window owns the region from now on; the caller's handle is spent.
    if (region)
        platform::UnregisterGdiObject(region);
    return 1;
}

int GetWindowRgn(HWND window, HRGN region)
{
    auto target = platform::FindGdiObjectOf<RegionObject>(region);
    std::vector<RECT> shape;
    if (!target || !platform::GetWindowShape(window, &shape) || shape.empty())
        return ERROR;
    shape.erase(
        std::remove_if(shape.begin(), shape.end(), [](const RECT& part) { return IsRectEmpty(&part); }), shape.end());
    target->rects = std::move(shape);
    RECT box;
    return GetRgnBox(region, &box);
}

int GetUpdateRgn(HWND window, HRGN region, BOOL erase)
{
    auto target = platform::FindGdiObjectOf<RegionObject>(region);
    std::vector<RECT> parts;
    if (!target || !platform::GetWindowUpdateParts(window, erase, &parts))
        return ERROR;
    target->rects = std::move(parts);
    RECT box;
    return GetRgnBox(region, &box);
}
