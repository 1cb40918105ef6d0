/*
 * Adds constructors, operators and methods to the plain SIZE, POINT and RECT structures. The
 * classes derive from them and add no fields, so their objects can be passed wherever the plain
 * structures are expected. CRect hands most of its work to the free functions, so both follow the
 * same rules for empty rectangles and exclusive right and bottom edges.
 */
#pragma once

// The rectangle functions of USER32 and ATL's CPoint, CSize and CRect.
#include "platform/base/WinTypes.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT destination, const RECT* source);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL IntersectRect(LPRECT destination, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT destination, const RECT* a, const RECT* b);
BOOL SubtractRect(LPRECT destination, const RECT* a, const RECT* b);

class CSize : public SIZE {
public:
    CSize()
        : SIZE { 0, 0 }
    {
    }
    CSize(int x, int y)
        : SIZE { x, y }
    {
    }
    CSize(SIZE size)
        : SIZE(size)
    {
    }
    bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
    CSize operator+(SIZE other) const { return CSize(cx + other.cx, cy + other.cy); }
    CSize operator-(SIZE other) const { return CSize(cx - other.cx, cy - other.cy); }
};

class CPoint : public POINT {
public:
    CPoint()
        : POINT { 0, 0 }
    {
    }
    CPoint(int x, int y)
        : POINT { x, y }
    {
    }
    CPoint(POINT point)
        : POINT(point)
    {
    }
    // Unpacks the coordinates of a mouse message, x in the low word and y in the high one. The
    // casts to SHORT keep the sign, needed for points left of or above the origin: 0x0005FFFF
    // gives x = -1 and y = 5. Being explicit, it keeps a plain number from turning into a point
    // unnoticed.
    explicit CPoint(LPARAM packed)
        : POINT { static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(packed))),
            static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(packed))) }
    {
    }
    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    void SetPoint(int newX, int newY)
    {
        x = newX;
        y = newY;
    }
    bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
    // The difference of two points is a distance, hence a CSize; subtracting a size from a point
    // gives a point again.
    CSize operator-(POINT point) const { return CSize(x - point.x, y - point.y); }
    CPoint& operator+=(SIZE size)
    {
        Offset(size.cx, size.cy);
        return *this;
    }
    CPoint& operator-=(SIZE size)
    {
        Offset(-size.cx, -size.cy);
        return *this;
    }
};

class CRect : public RECT {
public:
    CRect()
        : RECT { 0, 0, 0, 0 }
    {
    }
    CRect(int l, int t, int r, int b)
        : RECT { l, t, r, b }
    {
    }
    CRect(const RECT& rect)
        : RECT(rect)
    {
    }
    // Reads through the pointer at once, so it must not be null.
    CRect(const RECT* rect)
        : RECT(*rect)
    {
    }
    // Right and bottom come out exclusive: point 10, 20 with size 30, 40 gives 10, 20, 40, 60.
    CRect(POINT point, SIZE size)
        : RECT { point.x, point.y, point.x + size.cx, point.y + size.cy }
    {
    }
    CRect(POINT topLeft, POINT bottomRight)
        : RECT { topLeft.x, topLeft.y, bottomRight.x, bottomRight.y }
    {
    }

    // Lets a CRect be passed directly to functions that take a rectangle pointer, including those
    // that write to it.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Negative while the edges are inverted; NormalizeRect puts them in order.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the half: edges 0 and 5 give 2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than empty: 5, 5, 5, 9 has no width and is empty, yet not null.
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool PtInRect(POINT point) const { return ::PtInRect(this, point); }

    // The leading :: is needed in these wrappers, because the member of the same name hides the
    // free function.
    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(const RECT* source) { ::CopyRect(this, source); }
    bool EqualRect(const RECT* other) const { return ::EqualRect(this, other); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT point) { ::OffsetRect(this, point.x, point.y); }
    void OffsetRect(SIZE size) { ::OffsetRect(this, size.cx, size.cy); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(int l, int t, int r, int b);
    // Reads the four fields as margin widths, not as a position.
    void InflateRect(const RECT* margins) { InflateRect(margins->left, margins->top, margins->right, margins->bottom); }
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    // Shrinking is inflating by the negated margins, so each positive margin moves its edge
    // inwards.
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void DeflateRect(const RECT* margins) { DeflateRect(margins->left, margins->top, margins->right, margins->bottom); }
    // This rectangle may itself be a or b, as the free function writes its result last. False
    // means that nothing overlaps and that this rectangle is now all zeros.
    bool IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
    bool UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
    void NormalizeRect();
    void MoveToX(int x)
    {
        // Right must be set first, while Width still sees the old left: moving 10 to 30 to x = 50
        // gives right 70, then left 50. In the other order the width would be lost.
        right = x + Width();
        left = x;
    }
    void MoveToY(int y)
    {
        // Same order as in MoveToX: Height needs the old top.
        bottom = y + Height();
        top = y;
    }
    void MoveToXY(int x, int y)
    {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }

    // Compares all four edges, so empty rectangles at different places differ.
    bool operator==(const RECT& other) const { return EqualRect(&other); }
    CRect& operator+=(POINT point)
    {
        OffsetRect(point);
        return *this;
    }
    // Shifts both corners back by the point; the size stays the same.
    CRect& operator-=(POINT point)
    {
        OffsetRect(-point.x, -point.y);
        return *this;
    }
    CRect operator+(POINT point) const
    {
        CRect moved(*this);
        moved.OffsetRect(point);
        return moved;
    }
    CRect operator-(POINT point) const
    {
        CRect moved(*this);
        moved.OffsetRect(-point.x, -point.y);
        return moved;
    }
    // Gives the common area, or an all-zero rectangle when there is none.
    CRect operator&(const RECT& other) const
    {
        CRect result;
        result.IntersectRect(this, &other);
        return result;
    }
    // Gives the smallest rectangle around both, gaps included; an empty operand is ignored, and
    // two empty ones give all zeros.
    CRect operator|(const RECT& other) const
    {
        CRect result;
        result.UnionRect(this, &other);
        return result;
    }
};
