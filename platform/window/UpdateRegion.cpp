/*
 * Keeps the waiting area as rectangles that do not overlap, with a box around them. Add stores
 * only what is not covered yet, and Subtract cuts painted areas out.
 */
#include "platform/window/UpdateRegion.h"

#include "platform/base/Geometry.h"

namespace platform::window {

namespace {

    // Past this many parts the region is painted as its box: the bookkeeping would cost more than the pixels.
    constexpr std::size_t kMostParts = 32;

}

void SubtractFromParts(std::vector<RECT>& parts, const RECT& hole)
{
    std::vector<RECT> left;
    for (const RECT& part : parts) {
        RECT common;
        if (!IntersectRect(&common, &part, &hole)) {
            left.push_back(part);
            continue;
        }
        // The top and bottom bands take the part's full width, the side bands only the common
        // rows, so none overlap. A hole from (2,2) to (4,4) in a 10 by 10 part leaves four bands.
        const RECT bands[]
            = { { part.left, part.top, part.right, common.top }, { part.left, common.bottom, part.right, part.bottom },
                  { part.left, common.top, common.left, common.bottom },
                  { common.right, common.top, part.right, common.bottom } };
        for (const RECT& band : bands) {
            if (!IsRectEmpty(&band))
                left.push_back(band);
        }
    }
    parts = std::move(left);
}

void UpdateRegion::Add(const RECT& area)
{
    if (IsRectEmpty(&area))
        return;
    std::vector<RECT> added { area };
    for (const RECT& part : m_parts) {
        SubtractFromParts(added, part);
        if (added.empty())
            return;
    }
    m_parts.insert(m_parts.end(), added.begin(), added.end());
    UnionRect(&m_bounds, &m_bounds, &area);
    if (m_parts.size() > kMostParts)
        Collapse();
}

void UpdateRegion::Subtract(const RECT& area)
{
    SubtractFromParts(m_parts, area);
    // The box can shrink here, so it is rebuilt from the remaining parts.
    SetRectEmpty(&m_bounds);
    for (const RECT& part : m_parts)
        UnionRect(&m_bounds, &m_bounds, &part);
}

void UpdateRegion::Clear()
{
    m_parts.clear();
    SetRectEmpty(&m_bounds);
}

void UpdateRegion::Collapse() { m_parts.assign(1, m_bounds); }

}
