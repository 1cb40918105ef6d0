#pragma once

#include "app/keycapture/RawKeyTranslator.h"
#include "platform/base/CString.h"
#include "ui/core/MDialog.h"

#include <memory>

// The small modal dialog through which the user picks a keyboard key for a macro: while its key field is
// open it captures keys itself, and the last key pressed or released before OK is the one chosen.
class RecordEditDlg : public DUI::MDialog {
public:
    static constexpr UINT kTitleId = 31;
    static constexpr UINT kCloseId = 32;
    static constexpr UINT kCaptionId = 33;
    static constexpr UINT kKeyFieldId = 34;
    static constexpr UINT kOkId = 35;
    static constexpr const wchar_t* kWindowName = L"RecordEditDlg";
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 150;

    explicit RecordEditDlg(const wchar_t* title = L"");
    ~RecordEditDlg() override;

    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnInitDialog() override;
    int OnSize(UINT type, int width, int height) override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    virtual int DestroyWindow();

    // The captured key after the dialog ended: its virtual-key code (0 for none) and display name.
    int GetKeyCode() const { return m_key_code; }
    CString GetKeyName() const { return m_key_name; }

private:
    void TakeKey(HRAWINPUT input);

    CString m_title;
    CString m_key_name;
    int m_key_code = 0;
    std::unique_ptr<RawKeyTranslator> m_key_translator;
};
