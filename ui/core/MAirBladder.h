#pragma once

// The library's balloon tip: a borderless per-pixel-alpha tool window with white text on a
// nine-slice skin, placed against a screen point; it hides itself after five seconds or when it
// loses the focus. A text too wide for the window the balloon belongs to is wrapped into lines
// that keep the balloon within that window.
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/AirBladderTypes.h"
#include "ui/core/MTipWindow.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class VELORA_API MAirBladder : public MTipWindow {
public:
    MAirBladder();
    ~MAirBladder() override;
    MAirBladder(const MAirBladder&) = delete;
    MAirBladder& operator=(const MAirBladder&) = delete;

    int OnInitDialog() override;
    int OnKillFocus(MWindow* next) override;
    int OnPaint() override;
    void OnTimer(UINT id) override;

    // A null text throws E_FAIL as an HRESULT.
    int SetAirBladderMsg(const wchar_t* text, POINT anchor, AIRBLADDER_TYPE type, AIRBLADDER_MODE mode);
    int LoadBKImage(CString file);
    int LoadBKImage(UINT resourceId, CString resourceType);
    int LoadArrowTImage(CString file);
    int LoadArrowTImage(UINT resourceId, CString resourceType);
    int LoadArrowLImage(CString file);
    int LoadArrowLImage(UINT resourceId, CString resourceType);
    int LoadArrowRImage(CString file);
    int LoadArrowRImage(UINT resourceId, CString resourceType);

protected:
    void AutoFit();
    void LoadTempFont();

private:
    // The widest a line may be for the balloon, placed in its mode, to stay within its owner window; 0 without
    // an owner.
    int WidestLineInOwner() const;
    // Lets the text wrap at the width and returns its size and line count, as it is drawn.
    Gdiplus::Size WrapText(const Gdiplus::Font& font, int width);
    void KeepAboveOwnersBottom(RECT& rect) const;

private:
    CString m_strText;
    int m_nAnchorX = 0;
    int m_nAnchorY = 0;
    AIRBLADDER_TYPE m_nType = 1;
    AIRBLADDER_MODE m_nMode = 3;
    Gdiplus::FontFamily* m_pFontFamily = nullptr;
    Gdiplus::StringFormat m_StringFormat;
    Gdiplus::Image* m_pBkImage = nullptr;
    int m_nBkWidth = 0;
    int m_nBkHeight = 0;
    Gdiplus::Image* m_pArrowTImage = nullptr;
    int m_nArrowTWidth = 0;
    int m_nArrowTHeight = 0;
    Gdiplus::Image* m_pArrowLImage = nullptr;
    int m_nArrowLWidth = 0;
    int m_nArrowLHeight = 0;
    Gdiplus::Image* m_pArrowRImage = nullptr;
    int m_nArrowRWidth = 0;
    int m_nArrowRHeight = 0;
    int m_nLineCount = 1;
    // The width the text wraps at; 0 while it keeps to its own lines.
    int m_wrapWidth = 0;
};

}
