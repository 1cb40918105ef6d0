#pragma once

// The library's balloon tip: a borderless per-pixel-alpha tool window with white text on a
// nine-slice skin, placed against a screen point; it hides itself after five seconds or when it
// loses the focus.
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/AirBladderTypes.h"
#include "ui/core/EnumBackMode.h"
#include "ui/core/MWindow.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class VELORA_API MAirBladder : public MWindow {
public:
    MAirBladder();
    ~MAirBladder() override;
    MAirBladder(const MAirBladder&) = delete;
    MAirBladder& operator=(const MAirBladder&) = delete;

    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int PreTranslateMessage(MSG* message) override;
    int OnInitDialog() override;

    virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    virtual void CloseWindow();
    virtual int OnCreate(CREATESTRUCTW* create);
    virtual int OnSize(UINT type, int width, int height);
    virtual int OnMouseMove(UINT flags, CPoint point);
    virtual int OnMouseLeave(WPARAM wParam, LPARAM lParam);
    virtual int OnMouseHover(WPARAM wParam, LPARAM lParam);
    virtual int OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual int OnLButtonDown(UINT flags, CPoint point);
    virtual int OnLButtonUp(UINT flags, CPoint point);
    virtual int OnLButtonDblClk(UINT flags, CPoint point);
    virtual int OnRButtonDown(UINT flags, CPoint point);
    virtual int OnRButtonUp(UINT flags, CPoint point);
    virtual int OnRButtonDblClk(UINT flags, CPoint point);
    virtual int OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual int OnNcHitTest(CPoint point);
    virtual int OnGetMinMaxInfo(MINMAXINFO* info);
    virtual int OnNcCalcSize(int calcValidRects, NCCALCSIZE_PARAMS* params);
    virtual int OnNcActivate(int active);
    virtual int OnSetFocus(MWindow* previous);
    virtual int OnKillFocus(MWindow* next);
    virtual int OnWindowPosChanging(WINDOWPOS* position);
    virtual int OnWindowPosChanged(WINDOWPOS* position);
    virtual int OnPaint();
    virtual void OnTimer(UINT id);
    virtual int OnNcPaint();
    virtual int OnClose();
    virtual int PostNcDestroy();
    virtual int OnDestroy();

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
    void SetBackMode(enumBackMode mode, int corner);

protected:
    void AutoFit();
    void SetupRegion(int corner);
    void LoadTempFont();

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
    enumBackMode m_BackMode = BackModeFrame;
    int m_nCorner = 18;
    int m_nLineCount = 1;
};

}
