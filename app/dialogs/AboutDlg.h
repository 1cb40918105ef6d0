#pragma once

#include "platform/base/CString.h"
#include "ui/core/MDialog.h"

#include <cstdint>

class HidDeviceManager;

namespace DUI {
class CImageButton;
class MPicture;
class MText;
}

// The small modal window with the program logo and the firmware version of the wired mouse.
class AboutDlg : public DUI::MDialog {
public:
    static constexpr UINT kCloseId = 30;
    static constexpr UINT kLogoId = 32;
    static constexpr UINT kSecondLineId = 33;
    static constexpr UINT kVersionId = 34;
    static constexpr UINT kNoticeId = 35;
    static constexpr const wchar_t* kWindowName = L"About Window";
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 300;

    // Reads the release number from the process-wide HID manager.
    AboutDlg();
    explicit AboutDlg(HidDeviceManager& devices);
    ~AboutDlg() override;

    // "<firmware version text>: v<first digit>.<last two digits>" of the release number in hex.
    static CString FormatVersionLine(const CString& label, std::uint32_t release);

    int OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    virtual int DestroyWindow();

private:
    DUI::MText* AddLine(UINT id, CRect rect, const CString& text);

    HidDeviceManager& m_devices;
    DUI::CImageButton* m_close = nullptr;
    DUI::MPicture* m_logo = nullptr;
    DUI::MText* m_version = nullptr;
};
