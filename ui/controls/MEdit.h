#pragma once

// Skinned text field: draws its own face, text or placeholder and an optional icon, and shows a
// native edit over its text while it is active.
#include "ui/controls/NativeEdit.h"
#include "ui/core/MControlFont.h"

namespace DUI {

class CEditWnd;

class VELORA_API MEdit : public MControlFont {
public:
    // A bullet: the password character the face and the native edit show.
    static constexpr wchar_t DefaultPasswordChar = 0x25CF;

    MEdit(MObject* parent, UINT id, CRect rect, const wchar_t* tip, int visible, int enabled);
    ~MEdit() override;

    void DrawControl(HDC& dc, CRect update) override;
    int SetControlFocus(int focus) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT flags) override;
    void SetControlTitle(const wchar_t* title) override;
    CString GetControlTitle() override;

    void SetTipInfo(const wchar_t* text);
    CString GetTipInfo() const;
    void SetEditText(const wchar_t* text);
    CString GetEditText();
    CString GetTitleEx() const;
    int IsEditFocused();
    void SetPassWordChar(wchar_t character);
    wchar_t GetPassWordChar() const;
    void EnablePassWord(int enable);
    int IsPassWordMode() const;
    void EnableMultLine(int enable);
    int IsMultLineMode() const;
    void SetReadOnly(int readOnly);
    int IsReadOnly() const;
    void SetNumberOnly(int numberOnly);
    int IsNumberOnly() const;
    // An edit that opens with its whole text selected, so that typing replaces it; else the caret follows the text.
    void EnableSelectOnOpen(int enable);
    void EnableCharMessage(int enable);
    int GetCharMessage() const;
    void SetLimitText(int limit);
    int GetLimitText() const;
    void SetEditBKColor(COLORREF color);
    COLORREF GetEditBKColor() const;
    COLORREF GetEditTextColor() const;
    void SetTextRect(CRect rect);
    CRect GetTextRect();
    int SetIconImage(const wchar_t* file, int frameCount);
    void SetEditWindow(CEditWnd* window);
    CEditWnd* GetEditWindow() const;
    // Escape in the shown edit: the text it opened with comes back, and the owner hears of the change.
    void RestoreOpeningText();
    // The title when the edit last opened.
    CString GetOpeningText() const;
    int GetState() const;
    int GetIconState() const;
    CRect GetIconRect() const;

protected:
    void ShowEdit();
    void HideEdit();
    CRect CalcTextRect(int force);

private:
    void Repaint(int flag);
    void Notify(UINT code);
    void PlaceIcon();
    CRect TargetRect();
    void CreateEditWindow(CRect target);
    CString FaceText() const;

    CString m_tipText;
    // The title when the edit last opened.
    CString m_openingText;
    int m_passwordMode = 0;
    int m_multiLine = 0;
    int m_readOnly = 0;
    int m_numberOnly = 0;
    int m_selectOnOpen = 0;
    int m_charInput = 1;
    int m_textLimit = 120;
    wchar_t m_passwordChar = DefaultPasswordChar;
    COLORREF m_editBackground = 0x222527;
    int m_state = 0;
    int m_faceCorner = 10;
    Gdiplus::Image* m_iconImage = nullptr;
    int m_iconFrameWidth = 0;
    int m_iconHeight = 0;
    int m_iconFrameCount = 4;
    CRect m_iconRect;
    CRect m_textRect;
    int m_textRectFixed = 0;
    int m_iconState = 0;
    NativeEdit<CEditWnd> m_edit;
};

}
