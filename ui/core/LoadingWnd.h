#pragma once

// A ready-made waiting window: a logo above an animated GIF on a skin background (or a white
// plate), drawn with per-pixel alpha, with a small close button that tells the parent window.
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/MTipWindow.h"
#include "ui/core/VeloraApi.h"

#include <array>

namespace DUI {

class VELORA_API LoadingWnd : public MTipWindow {
public:
    // Posted to the parent window when the close button is clicked.
    static constexpr UINT CloseClicked = WM_USER + 500;
    static constexpr int AnimateImageSlots = 19;

    LoadingWnd();
    ~LoadingWnd() override;
    LoadingWnd(const LoadingWnd&) = delete;
    LoadingWnd& operator=(const LoadingWnd&) = delete;

    int OnInitDialog() override;
    LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam) override;
    void CloseWindow() override;
    int OnMouseMove(UINT flags, CPoint point) override;
    int OnMouseLeave(WPARAM wParam, LPARAM lParam) override;
    int OnLButtonDown(UINT flags, CPoint point) override;
    int OnLButtonUp(UINT flags, CPoint point) override;
    int OnPaint() override;
    void OnTimer(UINT id) override;
    int OnClose() override;
    int PostNcDestroy() override;
    int OnDestroy() override;

    HWND CreateDlg(HWND parent, CRect rect);
    int LoadBKImage(CString file);
    int LoadBKImage(UINT resourceId, CString resourceType);
    // Always 0; a file that is no animation leaves the window without one.
    int LoadGifImage(CString file);
    // Slots 0 to 18; any other slot loads nothing and gives 0.
    int LoadAnimateImage(CString file, int slot);

protected:
    void DrawWindow();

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
