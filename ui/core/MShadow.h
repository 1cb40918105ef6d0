#pragma once

// A soft drop shadow behind a top-level window: a layered, click-through popup owned by the
// window, computed from the window's outline or drawn from a nine-slice image, that follows the
// window through a subclass of its procedure.
#include "platform/base/CString.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/window/WinUser.h"
#include "ui/core/VeloraApi.h"

#include <cstdint>
#include <map>

namespace DUI {

class PaintManager;

class VELORA_API MShadow {
public:
    MShadow();
    virtual ~MShadow();
    MShadow(const MShadow&) = delete;
    MShadow& operator=(const MShadow&) = delete;

    static int Initialize(HINSTANCE instance, bool force);
    void Create(PaintManager* manager);

    void ShowShadow(int show);
    int IsShowShadow() const;
    void DisableShadow(int disable);
    int IsDisableShadow() const;

    int SetSize(int size);
    int SetSharpness(UINT sharpness);
    int SetDarkness(UINT darkness);
    int SetPosition(int x, int y);
    int SetColor(COLORREF color);
    int SetShadowCorner(RECT corners);
    int SetImage(const wchar_t* file);
    int SetImage(UINT resourceId);
    int CopyShadow(MShadow* target);

    HWND GetShadowHwnd() const;
    static std::map<HWND, MShadow*>& GetShadowMap();
    static LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    friend class PaintManager;
    // Create for the shadowed window itself; Create reads it from the paint manager.
    void CreateFor(HWND shadowed);
    void Update(HWND shadowed);
    void MakeShadow(std::uint32_t* pixels, HWND shadowed, RECT* windowRect);
    static DWORD PreMultiply(COLORREF color, BYTE alpha);

private:
    void MoveShadow(HWND shadowed);
    void UpdateShown();
    POINT ShadowOrigin(const RECT& windowRect) const;
    void ShowWithoutActivation();
    void FollowShadowedState(HWND shadowed);

    static int s_bHasInit;

    PaintManager* m_pManager = nullptr;
    HWND m_hWnd = nullptr;
    WNDPROC m_OriWndProc = nullptr;
    BYTE m_Status = 0;
    int m_bIsImageMode = 0;
    int m_nShow = 0;
    int m_nDisable = 0;
    Gdiplus::Image* m_pImage = nullptr;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    BYTE m_nDarkness = 150;
    BYTE m_nSharpness = 5;
    signed char m_nSize = 0;
    signed char m_nxOffset = 5;
    signed char m_nyOffset = 5;
    WORD m_lastWidth = 0;
    WORD m_lastHeight = 0;
    int m_bUpdate = 0;
    COLORREF m_Color = 0;
    CString m_sShadowImage;
    UINT m_uShadowImageRes = 0;
    RECT m_rcShadowCorner { 0, 0, 0, 0 };
};

}
