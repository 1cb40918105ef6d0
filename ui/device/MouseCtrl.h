#pragma once

#include "ui/core/MPanel.h"
#include "ui/device/LockedItems.h"
#include "ui/device/MouseLabelItem.h"

namespace DUI {

// The callouts over the key page's mouse picture: per key a line from a point of the picture to a
// label box with the key's function, and a dot at the line's other end. The callouts are laid out
// by a scale and an origin, so that they follow the picture as the window grows: a picture point p
// lies at origin + p x scale in the control. A label too narrow for its text widens away from its line.
// Hovering a label lights its callout; a click selects it.
class VELORA_API MouseCtrl : public MPanel {
public:
    static constexpr UINT NotifyPressed = 1;
    static constexpr UINT NotifyReleased = 2;

    MouseCtrl(MObject* parent, UINT id, CRect rect, int visible);
    ~MouseCtrl() override;
    MouseCtrl(const MouseCtrl&) = delete;
    MouseCtrl& operator=(const MouseCtrl&) = delete;

    int AddItem(CString text, int key, int side, CPoint first, CPoint second);
    int DeleteAllItems();
    void SetSelectItem(int index);
    int GetSelectItem();
    void SetItemText(int index, CString text);
    // The callout's label text; "" for an index outside the list.
    CString GetItemText(int index);
    int GetItemKeyValue(int index);
    // The first callout with the key value takes the text.
    void SetKeyText(int key, CString text);
    int GetItemCount();
    // Where the callout's label was last drawn, in window coordinates; empty before it was drawn or for a
    // bad index.
    CRect GetItemRect(int index);
    // Scale and origin take effect at the next drawing.
    void SetScaleValue(float scale);
    void SetOrigin(CPoint origin);
    // Where a point of the picture lies in the window, by the scale and origin set: the place for
    // the picture itself and for whatever must line up with the callouts.
    CPoint MapPoint(CPoint picturePoint);

    void DrawControl(HDC& dc, CRect update) override;
    void SetControlRect(CRect rect) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

private:
    void Repaint();
    int Click(CPoint point, UINT code);
    void DrawCallouts(Gdiplus::Graphics& graphics);
    void DrawCallout(Gdiplus::Graphics& graphics, MouseLabelItem& callout, bool lit, const Gdiplus::Font* font);
    float LabelWidening(Gdiplus::Graphics& graphics, const CString& text, const Gdiplus::Font* font) const;

    LockedItems<MouseLabelItem> m_callouts;
    // Scale and origin under the callouts' lock.
    float m_scale = 1.0f;
    CPoint m_origin;
    Gdiplus::StringFormat m_labelFormat;
};

}
