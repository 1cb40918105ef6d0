/*
 * Keeps regions as plain lists of rectangles behind GDI handles and builds, joins, measures and
 * tests them. Creation puts corners in order and turns an empty area into an empty list, so the
 * number of rectangles alone tells the kind of a region. CombineRgn avoids overlaps by cutting
 * each added rectangle against the parts of the first region. The queries go through the list
 * without changing it.
 */
#include "platform/base/Geometry.h"
#include "platform/base/WinError.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using platform::RegionObject;

namespace {

HRGN Register(std::vector<RECT> rects)
{
    return static_cast<HRGN>(platform::RegisterGdiObject(std::make_shared<RegionObject>(std::move(rects))));
}

// What of `area` lies outside `hole`: up to four bands.
void AddOutside(const RECT& area, const RECT& hole, std::vector<RECT>& out)
{
    RECT common;
    if (!IntersectRect(&common, &area, &hole)) {
        out.push_back(area);
        return;
    }
    // Full-width bands above and below, then the pieces left and right of the overlap. For an area
    // of 0,0,10,10 and a hole of 4,4,6,6 they cover 40 + 40 + 8 + 8 = 96 of 100 pixels without
    // overlapping; bands of no height or width are dropped below.
    const RECT bands[] = { { area.left, area.top, area.right, common.top },
        { area.left, common.bottom, area.right, area.bottom }, { area.left, common.top, common.left, common.bottom },
        { common.right, common.top, area.right, common.bottom } };
    for (const RECT& band : bands) {
        if (!IsRectEmpty(&band))
            out.push_back(band);
    }
}

RECT Normalized(int left, int top, int right, int bottom)
{
    return { std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom) };
}

}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    const RECT rect = Normalized(left, top, right, bottom);
    return Register(IsRectEmpty(&rect) ? std::vector<RECT> {} : std::vector<RECT> { rect });
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    const RECT box = Normalized(left, top, right, bottom);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    if (width <= 0 || height <= 0)
        return Register({});
    // Ellipse sizes are full diameters, so they are capped at the box and halved. Corners under
    // one pixel of radius give the plain box, which also keeps ry from being zero in the division
    // below.
    const double rx = std::min(std::abs(ellipseWidth), width) / 2.0;
    const double ry = std::min(std::abs(ellipseHeight), height) / 2.0;
    if (rx < 1 || ry < 1)
        return Register({ box });
    // One span per scanline: the pixels whose centres lie inside the rounded outline; equal
    // neighbouring lines are merged into one rectangle.
    std::vector<RECT> rects;
    for (int y = 0; y < height; ++y) {
        const double centre = y + 0.5;
        const double dy = centre < ry ? ry - centre : centre > height - ry ? centre - (height - ry) : 0;
        const double reach = std::sqrt(std::max(0.0, 1 - (dy / ry) * (dy / ry)));
        const int inset = std::max(0, static_cast<int>(std::ceil(rx * (1 - reach) - 0.5)));
        if (2 * inset >= width)
            continue;
        const RECT line { box.left + inset, box.top + y, box.right - inset, box.top + y + 1 };
        if (!rects.empty() && rects.back().left == line.left && rects.back().right == line.right
            && rects.back().bottom == line.top)
            rects.back().bottom = line.bottom;
        else
            rects.push_back(line);
    }
    return Register(std::move(rects));
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode)
{
    auto target = platform::FindGdiObjectOf<RegionObject>(destination);
    auto one = platform::FindGdiObjectOf<RegionObject>(first);
    auto other = platform::FindGdiObjectOf<RegionObject>(second);
    if (!target || !one || !other) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    if (mode != RGN_OR) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return ERROR;
    }
    // The parts stay disjoint: what the second adds is taken outside every part of the first.
    std::vector<RECT> parts = one->rects;
    for (const RECT& added : other->rects) {
        std::vector<RECT> pieces { added };
        // Each pass leaves only what lies outside one more part, so pieces may split further, or
        // vanish where the first region covers them.
        for (const RECT& part : one->rects) {
            std::vector<RECT> outside;
            for (const RECT& piece : pieces)
                AddOutside(piece, part, outside);
            pieces = std::move(outside);
        }
        parts.insert(parts.end(), pieces.begin(), pieces.end());
    }
    // Written last, because destination may be the same region as first or second, whose lists are
    // read until here.
    target->rects = std::move(parts);
    return target->rects.empty() ? NULLREGION : target->rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int GetRgnBox(HRGN region, LPRECT rect)
{
    auto found = platform::FindGdiObjectOf<RegionObject>(region);
    if (!found || !rect)
        return ERROR;
    *rect = {};
    for (const RECT& part : found->rects)
        UnionRect(rect, rect, &part);
    return found->rects.empty() ? NULLREGION : found->rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    auto found = platform::FindGdiObjectOf<RegionObject>(region);
    if (!found)
        return FALSE;
    const POINT point { x, y };
    return std::any_of(
        found->rects.begin(), found->rects.end(), [&](const RECT& part) { return PtInRect(&part, point); });
}

DWORD GetRegionData(HRGN region, DWORD count, LPRGNDATA data)
{
    auto found = platform::FindGdiObjectOf<RegionObject>(region);
    if (!found)
        return 0;
    const DWORD rectBytes = static_cast<DWORD>(found->rects.size() * sizeof(RECT));
    const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER)) + rectBytes;
    // A call with null data learns the size to allocate: 32 bytes of header and 16 for each
    // rectangle, so 80 for three.
    if (!data || count < needed)
        return needed;
    data->rdh = { sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(found->rects.size()), rectBytes, {} };
    GetRgnBox(region, &data->rdh.rcBound);
    if (rectBytes > 0)
        std::memcpy(data->Buffer, found->rects.data(), rectBytes);
    return needed;
}
