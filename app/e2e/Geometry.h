/*
 * Plain integer value types for places, sizes and areas; a rectangle includes its left and top
 * edges and excludes its right and bottom ones.
 */
#pragma once

// Points and rectangles of the end-to-end tests, in the coordinates the caller names.
namespace e2e {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    // Halves round toward zero: edges 0 and 5 give 2.
    Point Centre() const { return { (left + right) / 2, (top + bottom) / 2 }; }
    bool Contains(Point point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    bool operator==(const Rect&) const = default;
};

}
