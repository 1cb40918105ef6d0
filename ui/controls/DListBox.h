#pragma once

// A scrolling list of centred text rows drawn on the frames of its own image strip: frame 0 for a
// row, frame 1 for the hovered and the selected row. A right press on a row edits its text in place.
#include "ui/controls/ListBoxBase.h"

namespace DUI {

class VELORA_API DListBox : public ListBoxBase {
public:
    DListBox(MObject* parent, UINT id, CRect rect, int visible);

    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlLButtonDblClk(UINT flags, CPoint point) override;
    int OnControlRButtonDown(UINT flags, CPoint point) override;
    int OnControlRButtonUp(UINT flags, CPoint point) override;
    int SetImage(const wchar_t* fileName, int frameCount) override;
    using MControlFont::SetImage;

    int GetCurData();
    int SetEditImage(LPCWSTR file, int unused);

protected:
    void DrawRows(Gdiplus::Graphics& graphics, int width) override;
    CRect GetTextRect() override;
    COLORREF EditorBackground() const override;
    COLORREF EditorText() const override;

private:
    std::shared_ptr<Gdiplus::Image> m_stripImage;
    RowButtonStrip m_editStrip;
};

}
