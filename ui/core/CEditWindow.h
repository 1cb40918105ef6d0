#pragma once

// In-place text editor of the list controls: a native edit over one row that writes every change
// of its text back into the owner's title. It deletes itself when its window is destroyed.
#include "ui/core/NativeEditWindow.h"

namespace DUI {

class MControlFont;

class VELORA_API CEditWindow : public NativeEditWindow {
public:
    // A bullet: the password character the edit shows.
    static constexpr wchar_t DefaultPasswordChar = 0x25CF;

    CEditWindow();
    ~CEditWindow() override;

    LPCWSTR GetWindowClassName() const override;

    void ShowEdit(MControlFont* owner, CRect rect);
    // Shows the window with the text, the caret after its last character, and the keyboard focus.
    void StartEdit(const CString& text);
    // Escape ended the edit: what was typed is not to be kept.
    bool IsCancelled() const { return m_cancelled; }
    int SetColors(COLORREF background, COLORREF text);
    HFONT GetEditFont();
    int CommitText();

    void SetOwnerPointer(CEditWindow** ownerPointer);
    MControlFont* GetOwner() const;
    void SetPassword(int password);
    void SetReadOnly(int readOnly);
    void SetNumberOnly(int numberOnly);
    void SetTextLimit(int limit);
    void SetPasswordChar(wchar_t character);
    int IsReady() const;

protected:
    MControl* EditedControl() const override;
    void TakeText() override;
    bool EditColors(COLORREF& background, COLORREF& text) const override;
    void ReleaseOwner() override;
    bool Confirm() override;
    bool Cancel() override;

private:
    // The edit ends as it does when its control loses the focus.
    void EndEdit();

    MControlFont* m_owner = nullptr;
    int m_ready = 0;
    int m_password = 0;
    int m_readOnly = 0;
    int m_numberOnly = 0;
    int m_textLimit = 120;
    wchar_t m_passwordChar = DefaultPasswordChar;
    COLORREF m_backgroundColor = 0x363B3E;
    COLORREF m_textColor = 0xFFFFFF;
    HFONT m_font = nullptr;
    CEditWindow** m_ownerPointer = nullptr;
    bool m_cancelled = false;
};

}
