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
    CString GetTipInfo() const { return m_tipText; }
    void SetEditText(const wchar_t* text);
    CString GetEditText();
    CString GetTitleEx() const { return m_title; }
    int IsEditFocused();
    void SetPassWordChar(wchar_t character) { m_passwordChar = character; }
    wchar_t GetPassWordChar() const { return m_passwordChar; }
    void EnablePassWord(int enable) { m_passwordMode = enable; }
    int IsPassWordMode() const { return m_passwordMode; }
    void EnableMultLine(int enable) { m_multiLine = enable; }
    int IsMultLineMode() const { return m_multiLine; }
    void SetReadOnly(int readOnly) { m_readOnly = readOnly; }
    int IsReadOnly() const { return m_readOnly; }
    void SetNumberOnly(int numberOnly) { m_numberOnly = numberOnly; }
    int IsNumberOnly() const { return m_numberOnly; }
    void EnableCharMessage(int enable) { m_charInput = enable; }
    int GetCharMessage() const { return m_charInput; }
    void SetLimitText(int limit) { m_textLimit = limit; }
    int GetLimitText() const { return m_textLimit; }
    void SetEditBKColor(COLORREF color) { m_editBackground = color; }
    COLORREF GetEditBKColor() const { return m_editBackground; }
    COLORREF GetEditTextColor() const;
    void SetTextRect(CRect rect);
    CRect GetTextRect();
    int SetIconImage(const wchar_t* file, int frameCount);
    void SetEditWindow(CEditWnd* window) { m_edit.Set(window); }
    CEditWnd* GetEditWindow() const { return m_edit.Get(); }
    int GetState() const { return m_state; }
    int GetIconState() const { return m_iconState; }
    CRect GetIconRect() const { return m_iconRect; }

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
    int m_passwordMode = 0;
    int m_multiLine = 0;
    int m_readOnly = 0;
    int m_numberOnly = 0;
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
