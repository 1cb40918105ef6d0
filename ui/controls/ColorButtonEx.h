#pragma once

#include "ui/controls/MChoiceButton.h"

namespace DUI {

class ValueEditWnd;

// A colour swatch that carries a number: a strip of its colour at the left and the number right of
// it, typed over in place by a native edit while the swatch has the focus. Group-exclusive like a
// radio button.
class VELORA_API ColorButtonEx : public MChoiceButton {
public:
    enum Notification : UINT { NotifyTextChanged = 26, NotifyEditEnded = 29, NotifyEditShown = 30 };
    static constexpr COLORREF SystemColors = 0xFFFFFFFF;

    ColorButtonEx(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);
    ~ColorButtonEx() override;

    const wchar_t* GetClassNameW() override;
    void DrawControl(HDC& dc, CRect update) override;
    int SetControlFocus(int focus) override;
    void SetControlEnabled(int enabled) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;

    void SetColor(Gdiplus::Color color);
    Gdiplus::Color GetColor() const;
    void SetValue(int value);
    int GetValue();
    CString GetEditText();
    void SetEditText(const wchar_t* text);
    CString GetTitleEx() const;
    void SetShowEdit(int show);
    int GetShowEdit() const;
    void SetTextRect(CRect rect);
    CRect GetTextRect();
    CRect CalcTextRect(int unused);
    HFONT GetDefaultFont();
    COLORREF GetEditBKColor() const;
    COLORREF GetEditTextColor() const;
    void SetEditWindow(ValueEditWnd* editor);
    ValueEditWnd* GetEditWindow() const;

    // Sets the check without the enabled test and without the group reset; unchecking closes the editor.
    void SetControlCheck(int check);
    int ResetGroupCheck();
    void SetGroupName(const wchar_t* name);
    CString GetGroupName() const;

protected:
    int FrameOf(int check, int mouse) const override;
    void ResetOthers() override;
    void ShowEdit();
    void HideEdit();

private:
    bool IsEditorShown() const;
    void CreateEditor();
    void DestroyEditor();
    void RenderNumber(HDC cache, int cell, const CRect& textRect);

    Gdiplus::Color m_swatchColor { 0xFFFF0000 };
    CString m_groupName;
    int m_value = 0;
    COLORREF m_editBackColor = 0x6D553F;
    int m_showEdit = 0;
    CRect m_textRect;
    ValueEditWnd* m_editor = nullptr;
};

}
