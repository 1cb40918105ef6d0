#pragma once

#include "platform/base/CString.h"
#include "ui/core/MDialog.h"

// The program's skinned message box: a caption, a message and one button (type 0), two buttons
// (type 4) or none (any other type, closed only from outside). A message longer than the box holds makes it taller,
// up to the height of the work area it shows in; a message longer still scrolls.
class CUIMessageBox : public DUI::MDialog {
public:
    static constexpr int kOneButton = 0;
    static constexpr int kTwoButtons = 4;
    static constexpr UINT kCaptionId = 31;
    static constexpr UINT kTextId = 32;
    static constexpr UINT kOkId = 33;
    static constexpr UINT kCancelId = 34;
    static constexpr const wchar_t* kWindowName = L"MessageBox";
    static constexpr int kWidth = 430;
    static constexpr int kHeight = 230;

    CUIMessageBox(const wchar_t* text, const wchar_t* caption);
    ~CUIMessageBox() override;

    // A box that must outlive a change of the device gets a window name of its own.
    HWND CreateMessageBox(HWND owner, int type, const wchar_t* windowName = kWindowName);

    int OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    // Enter answers with the first button, Escape with the last; a box without buttons takes neither.
    int PreTranslateMessage(MSG* message) override;
    int OnDestroy() override;

private:
    void AddText(CRect rect);
    void AddScrollingText(CRect rect, const CString& face);
    void AddButton(UINT id, CRect rect, int textId);
    int TallestHeight() const;

    CString m_caption;
    CString m_text;
    int m_type = kOneButton;
    int m_height = kHeight;
};
