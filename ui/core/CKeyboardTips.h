#pragma once

// A small dark tip with three centred lines (a title, a text and a larger note) just above a
// screen point; it hides itself when it loses the focus.
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/MTipWindow.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class VELORA_API CKeyboardTips : public MTipWindow {
public:
    CKeyboardTips();
    ~CKeyboardTips() override;
    CKeyboardTips(const CKeyboardTips&) = delete;
    CKeyboardTips& operator=(const CKeyboardTips&) = delete;

    int OnInitDialog() override;
    int OnKillFocus(MWindow* next) override;
    int OnPaint() override;
    void OnTimer(UINT id) override;

    // Stores the lines and places the tip with its bottom centre at the anchor; the owner shows it.
    // A null title is refused with 0; a null text or note counts as empty.
    int SetAirBladderMsg(const wchar_t* title, const wchar_t* text, const wchar_t* note, POINT anchor);
    int LoadBKImage(CString file);
    int LoadBKImage(UINT resourceId, CString resourceType);

protected:
    void AutoFit();
    void LoadTempFont();
    HFONT GetGDIFont11();
    HFONT GetGDIFont2();

private:
    void ReplaceBackground(Gdiplus::Image* image);

    CString m_strTitle;
    CString m_strText;
    CString m_strNote;
    int m_nAnchorX = 0;
    int m_nAnchorY = 0;
    int m_nMode = 3;
    Gdiplus::FontFamily* m_pFontFamily = nullptr;
    Gdiplus::Image* m_pBkImage = nullptr;
    int m_nBkWidth = 0;
    int m_nBkHeight = 0;
    HFONT m_hTitleFont = nullptr;
    HFONT m_hNoteFont = nullptr;
};

}
