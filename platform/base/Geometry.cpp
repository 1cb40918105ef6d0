/*
 * Does rectangle arithmetic on half-open rectangles: left and top belong to the area, right and
 * bottom do not. The combining functions work out their result before writing it, so the
 * destination may be one of the inputs, and they return FALSE when it is empty.
 */
#include "platform/base/Geometry.h"

#include <algorithm>

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT { left, top, right, bottom };
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT destination, const RECT* source)
{
    if (!destination || !source)
        return FALSE;
    *destination = *source;
    return TRUE;
}

// Inverted rectangles count as empty, and so does a null pointer.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

// Compares edges, not areas: two empty rectangles at different places are unequal.
BOOL EqualRect(const RECT* a, const RECT* b)
{
    if (!a || !b)
        return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    // With left 0 and right 10, x = 9 is inside and x = 10 is not, so adjoining rectangles never
    // share a point.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

// Moves every edge, so the width grows by twice dx: 10 to 20 with dx 5 becomes 5 to 25. Negative
// values shrink.
BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT destination, const RECT* a, const RECT* b)
{
    if (!destination || !a || !b)
        return FALSE;
    // Rectangles that only touch do not overlap: 0 to 10 and 10 to 20 give left 10 and right 10,
    // which is empty.
    RECT result { std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
        std::min(a->bottom, b->bottom) };
    if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&result)) {
        SetRectEmpty(destination);
        return FALSE;
    }
    *destination = result;
    return TRUE;
}

BOOL UnionRect(LPRECT destination, const RECT* a, const RECT* b)
{
    if (!destination || !a || !b)
        return FALSE;
    // An empty rectangle is left out of the union; otherwise one at 0, 0 would stretch the result
    // to the origin.
    if (IsRectEmpty(a)) {
        if (IsRectEmpty(b)) {
            SetRectEmpty(destination);
            return FALSE;
        }
        *destination = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *destination = *a;
        return TRUE;
    }
    *destination = RECT { std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
        std::max(a->bottom, b->bottom) };
    return TRUE;
}

// Cuts b from a only where the remainder is still one rectangle, so b must span a fully in one
// direction and reach an edge in the other. From 0, 0, 10, 10 minus 0, 0, 10, 4 remains 0, 4, 10,
// 10; a band from 3 to 6 touches neither edge and leaves a whole.
BOOL SubtractRect(LPRECT destination, const RECT* a, const RECT* b)
{
    if (!destination || !a || !b)
        return FALSE;
    RECT result = *a;
    RECT overlap;
    if (IntersectRect(&overlap, a, b)) {
        bool spansWidth = overlap.left == a->left && overlap.right == a->right;
        bool spansHeight = overlap.top == a->top && overlap.bottom == a->bottom;
        if (spansWidth && spansHeight) {
            SetRectEmpty(destination);
            return FALSE;
        }
        if (spansWidth) {
            if (overlap.top == a->top)
                result.top = overlap.bottom;
            else if (overlap.bottom == a->bottom)
                result.bottom = overlap.top;
        } else if (spansHeight) {
            if (overlap.left == a->left)
                result.left = overlap.right;
            else if (overlap.right == a->right)
                result.right = overlap.left;
        }
    }
    *destination = result;
    return !IsRectEmpty(&result);
}

// Each margin moves its own edge outwards, or inwards when negative.
void CRect::InflateRect(int l, int t, int r, int b)
{
    left -= l;
    top -= t;
    right += r;
    bottom += b;
}

// Swaps inverted edges, since such a rectangle counts as empty and contains no point: left 10 and
// right 2 become 2 and 10.
void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}
