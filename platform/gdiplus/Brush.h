/*
 * Holds the colours and line settings that GDI+ drawing uses. Setters and getters return a Status,
 * and a refused argument is also recorded through StatusKeeper and leaves the stored value as it
 * was. Drawing code can ask any Brush for its fill colour without knowing its type.
 */
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class Brush : public StatusKeeper {
public:
    virtual ~Brush() = default;
    virtual Brush* Clone() const = 0;
    // The colour a fill with this brush paints.
    virtual Color FillColor() const = 0;
};

class SolidBrush final : public Brush {
public:
    explicit SolidBrush(const Color& color)
        : m_color(color)
    {
    }
    // The caller owns the copy. It starts with a fresh status and does not inherit this brush's
    // recorded one.
    Brush* Clone() const override { return new SolidBrush(m_color); }
    Color FillColor() const override { return m_color; }
    Status GetColor(Color* color) const
    {
        if (!color)
            return SetStatus(InvalidParameter);
        *color = m_color;
        return Ok;
    }
    Status SetColor(const Color& color)
    {
        m_color = color;
        return Ok;
    }

private:
    Color m_color;
};

class Pen final : public StatusKeeper {
public:
    explicit Pen(const Color& color, REAL width = 1.0f)
        : m_color(color)
        , m_width(width)
    {
    }
    Pen* Clone() const
    {
        auto* pen = new Pen(m_color, m_width);
        // The constructor takes only colour and width, so further settings have to be copied here
        // by hand.
        pen->m_dashStyle = m_dashStyle;
        return pen;
    }
    Status GetColor(Color* color) const
    {
        if (!color)
            return SetStatus(InvalidParameter);
        *color = m_color;
        return Ok;
    }
    Status SetColor(const Color& color)
    {
        m_color = color;
        return Ok;
    }
    REAL GetWidth() const { return m_width; }
    Status SetWidth(REAL width)
    {
        m_width = width;
        return Ok;
    }
    DashStyle GetDashStyle() const { return m_dashStyle; }
    Status SetDashStyle(DashStyle style)
    {
        // The range check relies on the dash styles being numbered without gaps from
        // DashStyleSolid to DashStyleDashDotDot.
        if (style < DashStyleSolid || style > DashStyleDashDotDot)
            return SetStatus(InvalidParameter);
        m_dashStyle = style;
        return Ok;
    }

private:
    Color m_color;
    REAL m_width;
    DashStyle m_dashStyle = DashStyleSolid;
};

}
