/*
 * Declares a path that stores its outline as its own elements and needs a Cairo context only when
 * it is replayed or measured. The Add methods append to the list, and AppendTo turns it into Cairo
 * calls. Since the elements are plain values in a vector, copying the object copies the whole
 * path.
 */
#pragma once

#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/StringFormat.h"

#include <vector>

typedef struct _cairo cairo_t;

namespace Gdiplus {

class Matrix;
class Pen;

class GraphicsPath final : public StatusKeeper {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate)
        : m_fillMode(fillMode)
    {
    }

    // The caller owns the copy, which also takes over the open figure.
    GraphicsPath* Clone() const { return new GraphicsPath(*this); }
    Status Reset();
    FillMode GetFillMode() const { return m_fillMode; }
    Status SetFillMode(FillMode fillMode);
    Status StartFigure();
    Status CloseFigure();
    INT GetPointCount() const;

    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(INT x1, INT y1, INT x2, INT y2);
    Status AddLine(const PointF& from, const PointF& to) { return AddLine(from.X, from.Y, to.X, to.Y); }
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddArc(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
    Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddRectangle(const RectF& rect);
    Status AddRectangle(const Rect& rect);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
        const RectF& layoutRect, const StringFormat* format);
    Status AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
        const PointF& origin, const StringFormat* format);
    // The box around the path's outline; transform and pen are not applied.
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;

    // Replays the path on a Cairo context.
    void AppendTo(cairo_t* cr) const;

private:
    enum class Op { Move, Line, Curve, Close };
    struct Element {
        Op op;
        // Move and Line use the first point, Curve uses two control points and then the end point,
        // and Close uses none.
        PointF points[3];
    };

    void ConnectTo(REAL x, REAL y);

    std::vector<Element> m_elements;
    FillMode m_fillMode;
    // True while a segment can be joined to the last point; ConnectTo sets it, and starting or
    // closing a figure clears it.
    bool m_figureOpen = false;
};

}
