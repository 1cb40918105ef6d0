#pragma once

#include "ui/controls/FaceStateControl.h"

namespace DUI {

// A colour swatch with an outline that shows hover, check and disabled; a press inside checks it at
// once and unchecks the other members of its group.
class VELORA_API CColorButton : public FaceStateControl {
public:
    enum Notification : UINT { NotifyPress = 1, NotifyClick = 2 };

    CColorButton(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    const wchar_t* GetClassNameW() override;
    void DrawControl(HDC& dc, CRect update) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

    int GetCheck() const;
    int SetCheck(int check);
    // Sets the check without the enabled test and without the group reset.
    void SetControlCheck(int check);
    int ResetGroupCheck();
    void SetGroupName(const wchar_t* name);
    CString GetGroupName() const;
    COLORREF GetColor() const;
    void SetColor(COLORREF color);
    // Stored for the palettes that set it; the outline is drawn whatever its value.
    void SetVisibleBorder(bool visible);
    // The cell shown: a checked swatch always shows the pressed cell.
    int ShownCell() const;

private:
    COLORREF m_color = 0xFFFFFF;
    int m_check = 0;
    bool m_border = true;
    CString m_groupName;
};

}
