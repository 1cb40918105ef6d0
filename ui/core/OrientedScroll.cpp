/*
 * Turns an Orientation into the axis, image cut and range that the shared scroll bar code in
 * MScroll works with.
 */
#include "ui/core/OrientedScroll.h"

#include "ui/core/PaintManager.h"

namespace DUI {

// The Orientation is held by reference, so it must outlive the bar.
OrientedScroll::OrientedScroll(MObject* parent, UINT id, CRect rect, int visible, const Orientation& orientation)
    : MScroll(parent, id, rect, visible)
    , m_orientation(orientation)
{
    // During construction this reaches the class's own SetRange, not an override further down.
    SetRange();
}

MScroll::Axis OrientedScroll::AlongAxis() const
{
    if (m_orientation.vertical)
        return { m_rect.top, m_rect.bottom, true };
    return { m_rect.left, m_rect.right, false };
}

void OrientedScroll::InitControl(PaintManager* manager)
{
    MScroll::InitControl(manager);
    if (m_manager)
        LoadDefaultBarImage((m_manager->*m_orientation.defaultImageId)(), m_orientation.defaultImageName);
}

int OrientedScroll::SetImage(UINT resourceId, CString resourceType, int)
{
    // The frame count argument is ignored; the orientation's columns and rows cut the image.
    return SetBarImage(resourceId, resourceType, m_orientation.columns, m_orientation.rows);
}

int OrientedScroll::SetImage(const wchar_t* fileName, int)
{
    return SetBarImage(fileName, m_orientation.columns, m_orientation.rows);
}

int OrientedScroll::MoveRange(int delta) { return MoveThumb(delta); }

int OrientedScroll::SetRange() { return ComputeRange(m_range, m_orientation.vertical); }

}
