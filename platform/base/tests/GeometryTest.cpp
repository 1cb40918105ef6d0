/*
 * Checks rectangle and point arithmetic on small literal coordinates: measuring, hit testing,
 * combining, moving, subtracting and unpacking a point from a message parameter.
 */
#include "platform/base/Geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(Geometry, RectMeasuresAndHitTests)
{
    CRect rect(10, 20, 110, 70);
    EXPECT_EQ(rect.Width(), 100);
    EXPECT_EQ(rect.Height(), 50);
    EXPECT_EQ(rect.CenterPoint(), CPoint(60, 45));
    EXPECT_TRUE(rect.PtInRect(CPoint(10, 20)));
    // The left and top edges belong to the rectangle, the right and bottom ones do not.
    EXPECT_FALSE(rect.PtInRect(CPoint(110, 20)));
    EXPECT_FALSE(rect.PtInRect(CPoint(10, 70)));
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
}

TEST(Geometry, IntersectAndUnion)
{
    CRect a(0, 0, 10, 10);
    CRect b(5, 5, 15, 15);
    EXPECT_EQ(a & b, CRect(5, 5, 10, 10));
    EXPECT_EQ(a | b, CRect(0, 0, 15, 15));
    CRect none;
    EXPECT_FALSE(none.IntersectRect(&a, CRect(20, 20, 30, 30)));
    EXPECT_TRUE(none.IsRectNull());
    // An empty rectangle adds nothing to a union; counting its corner would stretch the result to
    // start at 0, 0.
    EXPECT_EQ(CRect(0, 0, 0, 0) | b, b);
}

TEST(Geometry, MovesInflatesAndSubtracts)
{
    CRect rect(0, 0, 10, 10);
    rect.OffsetRect(5, -5);
    EXPECT_EQ(rect, CRect(5, -5, 15, 5));
    rect.DeflateRect(1, 2);
    EXPECT_EQ(rect, CRect(6, -3, 14, 3));
    rect.MoveToXY(0, 0);
    EXPECT_EQ(rect, CRect(0, 0, 8, 6));
    RECT rest;
    CRect whole(0, 0, 10, 10);
    CRect top(0, 0, 10, 4);
    EXPECT_TRUE(SubtractRect(&rest, whole, top));
    EXPECT_EQ(CRect(rest), CRect(0, 4, 10, 10));
}

TEST(Geometry, PointFromPackedLParamIsSigned)
{
    // The low word holds -3 as 0xFFFD, which would come out as 65533 if it were read unsigned.
    CPoint point(static_cast<LPARAM>(MAKELONG(static_cast<WORD>(-3), 40)));
    EXPECT_EQ(point, CPoint(-3, 40));
}

}
