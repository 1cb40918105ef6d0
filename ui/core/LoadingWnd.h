#pragma once

// A ready-made waiting window: a logo above an animated GIF on a skin background (or a white
// plate), drawn with per-pixel alpha, with a small close button that tells the parent window.
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/EnumBackMode.h"
#include "ui/core/MWindow.h"
#include "ui/core/VeloraApi.h"

#include <array>

namespace DUI {

class VELORA_API LoadingWnd : public MWindow {
public:
    // Posted to the parent window when the close button is clicked.
    static constexpr UINT CloseClicked = WM_USER + 500;
    static constexpr int AnimateImageSlots = 19;

    LoadingWnd();
    ~LoadingWnd() override;
    LoadingWnd(const LoadingWnd&) = delete;
    LoadingWnd& operator=(const LoadingWnd&) = delete;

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

    HWND CreateDlg(HWND parent, CRect rect);
    int LoadBKImage(CString file);
    int LoadBKImage(UINT resourceId, CString resourceType);
    // Always 0; a file that is no animation leaves the window without one.
    int LoadGifImage(CString file);
    // Slots 0 to 18; any other slot loads nothing and gives 0.
    int LoadAnimateImage(CString file, int slot);
    void SetBackMode(enumBackMode mode, int corner);

protected:
    void DrawWindow();
    void SetupRegion(int corner);

private:
    struct SizedImage {
        Gdiplus::Image* image = nullptr;
        int width = 0;
        int height = 0;
    };
    // Takes a newly loaded image (or none) in place of the slot's old one; 1 when there is one.
    static int Replace(SizedImage& slot, Gdiplus::Image* image);

    SizedImage m_background;
    SizedImage m_logo;
    enumBackMode m_BackMode = BackModeFrame;
    int m_nCorner = 18;
    Gdiplus::Image* m_pAnimation = nullptr;
    int m_nFrameCount = 0;
    GUID m_frameDimension = Gdiplus::FrameDimensionTime;
    int m_bRunning = 0;
    std::array<SizedImage, AnimateImageSlots> m_animateImages {};
    int m_bMouseTracked = 0;
    CRect m_rcClose;
    int m_nCloseState = 0;
    Gdiplus::Image* m_pCloseImage = nullptr;
    int m_nCloseWidth = 0;
    int m_nCloseHeight = 0;
    int m_nCurrentFrame = 0;
    int m_nFrameCycle = 18;
    int m_nTickCount = 0;
    int m_nTicksPerFrame = 2;
};

}
