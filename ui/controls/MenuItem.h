#pragma once

#include "ui/core/MControlFont.h"

namespace DUI {

class MenuWnd;

// One entry of a popup menu: highlighted under the pointer, optionally checkable, a separator or
// the opener of a sub-menu; a release over it is a click, reported to the menu window.
class VELORA_API MenuItem : public MControlFont {
public:
    enum State { StateNormal = 0, StateHover = 1, StatePressed = 2, StateDisabled = 3 };

    MenuItem(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);
    ~MenuItem() override;

    const wchar_t* GetClassNameW() override;
    void DrawControl(HDC& dc, CRect update) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

    int SetCheck(int check);
    void SetControlCheck(int check);
    int GetCheck() const;
    void SetCheckable(int checkable);
    int IsCheckable() const;
    int IsHover() const;
    int GetState() const;
    // The highlight without a pointer move, for keyboard navigation; 1 when it changed.
    int SetHover(int hover);
    int IsSeparator() const;
    void SetSeparator(int separator);
    int IsPopup() const;
    MenuWnd* GetPopupMenu() const;
    // A sub-menu makes the item a popup item; the sub-menu is closed when the item goes.
    void SetPopupMenu(MenuWnd* menu);
    void SetFrameWidth(int width);
    int GetFrameWidth() const;
    void SetTextInset(int inset);
    int GetTextInset() const;
    void SetHighlightColor(Gdiplus::Color color);
    Gdiplus::Color GetHighlightColor() const;
    // The image is the menu window's.
    void SetHighlightImage(Gdiplus::Image* image, int width, int height);
    void SetSecondImage(Gdiplus::Image* image, int width, int height);
    CString GetGroupName() const;
    void SetGroupName(CString name);
    CString GetValue() const;
    CString GetGroupValue() const;
    int ResetGroupCheck();
    MenuWnd* GetParentMenu() const;
    void ShowPopupMenu();

private:
    int ChangeState(int state);
    void Repaint(int flag);

    int m_state = StateNormal;
    int m_check = 0;
    int m_checkable = 0;
    int m_separator = 0;
    int m_popup = 0;
    MenuWnd* m_popupMenu = nullptr;
    HWND m_popupWindow = nullptr;
    int m_textInset = 0;
    int m_frameInset = 0;
    CString m_groupName = L"Menu Group";
    CString m_value;
    // The library's one accent unless the menu gives another.
    Gdiplus::Color m_highlightColor;
    Gdiplus::Image* m_highlightImage = nullptr;
    int m_highlightWidth = 0;
    int m_highlightHeight = 0;
    Gdiplus::Image* m_secondImage = nullptr;
    int m_secondWidth = 0;
    int m_secondHeight = 0;
};

}
