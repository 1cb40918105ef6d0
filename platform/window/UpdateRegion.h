#pragma once

// The part of a window's client area waiting to be painted: disjoint rectangles, so that two small
// changes far apart are painted as two small areas rather than as the box around both.
#include "platform/base/WinTypes.h"

#include <vector>

namespace platform::window {

// `parts` without `hole`: what is left of each part, as up to four disjoint bands.
void SubtractFromParts(std::vector<RECT>& parts, const RECT& hole);

class UpdateRegion {
public:
    void Add(const RECT& area);
    void Subtract(const RECT& area);
    void Clear();
    bool Empty() const { return m_parts.empty(); }
    // The box around every part; empty when nothing waits.
    const RECT& Bounds() const { return m_bounds; }
    const std::vector<RECT>& Parts() const { return m_parts; }

private:
    void Collapse();

    std::vector<RECT> m_parts;
    RECT m_bounds {};
};

}
