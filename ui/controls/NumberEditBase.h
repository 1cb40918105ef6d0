#pragma once

// A small numeric field: a skinned frame with the value as centred text, two image buttons that
// step it by one, and a native two-digit edit over the text while the field has the focus. The
// value is the title as decimal text. NumberEdit and NumberEdit2 differ only in their buttons, the
// lower bound of the step down and the edit's background.
#include "ui/controls/NativeEdit.h"
#include "ui/core/MPanel.h"

namespace DUI {

class CImageButton;
class CNumberEditWnd;

class VELORA_API NumberEditBase : public MPanel {
public:
    static constexpr UINT StepUpId = 20;
    static constexpr UINT StepDownId = 21;
    static constexpr int MaximumValue = 20;

    NumberEditBase(MObject* parent, UINT id, CRect rect, int visible, COLORREF editBackground);
    ~NumberEditBase() override;

    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect update) override;
    int SetControlFocus(int focus) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    void SetControlTitle(const wchar_t* title) override;
    CString GetControlTitle() override;

    CString GetEditText();
    CString GetTitleEx() const;
    void SetEditText(const wchar_t* text);
    void SetEditFont();
    void SetEditFont(const wchar_t* face, int size, int bold, int underline, int italic);
    HFONT GetDefaultFont();
    COLORREF GetEditTextColor() const;
    void SetEditBKColor(COLORREF color);
    COLORREF GetEditBKColor() const;
    // The most characters the edit takes, two unless set; applied as the edit opens.
    void SetLimitText(int limit);
    int GetLimitText() const;
    void SetTextRect(CRect rect);
    CRect GetTextRect();
    void SetEditWindow(CNumberEditWnd* window);
    CNumberEditWnd* GetEditWindow() const;
    CImageButton* GetStepUpButton() const;
    CImageButton* GetStepDownButton() const;
    int GetState() const;
    void ShowEdit();
    void HideEdit();
    // The text the field showed when its edit last opened comes back, in the field and in the edit.
    void RestoreOpeningText();
    // The text the field showed when its edit last opened.
    CString GetOpeningText() const;

    void Repaint(int flag);
    void Notify(UINT code);

protected:
    virtual const wchar_t* StepUpImage() const = 0;
    virtual const wchar_t* StepDownImage() const = 0;
    // Where each button goes, at the field's draw scale, for the field's rectangle; the buttons take that scale.
    virtual CRect StepUpRect(CRect rect) const = 0;
    virtual CRect StepDownRect(CRect rect) const = 0;
    virtual int MinimumValue() const = 0;
    virtual CNumberEditWnd* NewEditWindow() = 0;

private:
    void PlaceButtons();
    void PlaceButton(CImageButton* button, CRect placed);
    CImageButton* CreateButton(UINT id, const wchar_t* image);
    void CreateEditWindow(CRect rect);
    CRect ComputedTextRect() const;
    void Step(int delta);

    COLORREF m_editBackground;
    int m_frameCorner = 6;
    int m_textLimit = 2;
    CRect m_textRect;
    int m_textRectCustom = 0;
    int m_state = 0;
    CImageButton* m_stepUp = nullptr;
    CImageButton* m_stepDown = nullptr;
    NativeEdit<CNumberEditWnd> m_edit;
    CString m_openingText;
};

}
