#pragma once

// A scrolling list of left-aligned text rows with optional icons from an image list; the hovered
// and the selected row are filled with the selection colour. A double click edits a row in place.
#include "ui/controls/ListBoxBase.h"

namespace DUI {

class VELORA_API MListBox : public ListBoxBase {
public:
    MListBox(MObject* parent, UINT id, CRect rect, int visible);

    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlLButtonDblClk(UINT flags, CPoint point) override;
    int OnControlRButtonUp(UINT flags, CPoint point) override;

protected:
    void DrawRows(Gdiplus::Graphics& graphics, int width) override;
    CRect GetTextRect() override;
    COLORREF EditorBackground() const override;
    COLORREF EditorText() const override;

private:
    void DrawIcon(Gdiplus::Graphics& graphics, const ListBoxItem& item, int rowTop);

    Gdiplus::SolidBrush m_highlightBrush;
    int m_iconColumn = 30;
};

}
