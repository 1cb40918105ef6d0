#pragma once

#include "ui/controls/ListBoxBase.h"

#include <memory>

namespace DUI {

// A row of the macro list: its text is the macro's name, its data the macro's id.
using MacroItem = ListBoxItem;

// The macro page's list of macros: text rows on the frames of a two-frame strip, renamed in place
// on a double click, with a button area at the right of each row for the macro's menu. The rows
// are drawn, hit and scrolled at one pitch: the row height times the scale; the row's text, its
// editor and the ends of its frame follow the same scale.
class VELORA_API MacroList : public ListBoxBase {
public:
    // The most characters the rename editor takes.
    static constexpr int NameLimit = 30;
    static constexpr UINT NotifyRowReleased = 2;
    static constexpr UINT NotifyRightReleased = 5;
    static constexpr UINT NotifyButtonReleased = 9;
    static constexpr UINT NotifyRenamed = 29;

    MacroList(MObject* parent, UINT id, CRect rect, int visible);

    using MControlFont::SetImage;
    int SetImage(const wchar_t* file, int count) override;
    // The button strip; only its frame size counts: it sizes the button area of each row.
    int SetEditImage(const wchar_t* file, int unused);
    // The row height before scaling; hides the base's, which sets the pitch itself.
    void SetItemHeight(int height);
    void SetScaleValue(float scale);
    int GetCurData();
    // Where the editor goes over the edited row's text, in window coordinates; empty when no row is edited.
    CRect GetTextRect() override;

    void SetControlRect(CRect rect) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlLButtonDblClk(UINT flags, CPoint point) override;
    int OnControlRButtonUp(UINT flags, CPoint point) override;

protected:
    void DrawRows(Gdiplus::Graphics& graphics, int width) override;
    COLORREF EditorBackground() const override;
    COLORREF EditorText() const override;

private:
    // A length of the design size at the list's scale.
    int AtScale(int length) const;
    void ApplyPitch();
    void PlaceButton();

    int m_rowHeight;
    float m_scale = 1.0f;
    std::shared_ptr<Gdiplus::Image> m_rowStrip;
    RowButtonStrip m_buttonStrip;
    // Relative to a row's top-left corner.
    CRect m_buttonRect;
    int m_selectionBeforePress = -1;
};

}
