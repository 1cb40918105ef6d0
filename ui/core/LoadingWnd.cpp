/*
 * Shows a waiting window whose whole picture DrawWindow renders anew on paint requests and
 * animation ticks. CreateDlg loads the animation and logo before it creates the window;
 * OnInitDialog then starts the timer and places the close button. The mouse handlers only record
 * the button's state, which the next drawing shows, and a release over the button posts
 * CloseClicked to the parent, leaving the decision to close to it.
 */
#include "ui/core/LoadingWnd.h"

#include "platform/gdi/Gdi.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

namespace DUI {

namespace {

    constexpr UINT AnimationTimer = 100;
    constexpr UINT AnimationTick = 18;
    constexpr DWORD LoadingWindowStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    constexpr int CloseFrames = 4;
    constexpr int CloseInsetRight = 39;
    constexpr int CloseTop = 10;
    constexpr int AnimationWidth = 232;
    constexpr int AnimationHeight = 58;
    constexpr int LogoGap = 20;
    constexpr int BackgroundCorner = 10;
    constexpr Gdiplus::ARGB PlateColour = 0xF0FFFFFF;
    constexpr DWORD HoverTime = 400;

    Gdiplus::Image* LoadSkinImage(const CString& file) { return MRender::LoadImageFromFile(GetSkinDirectory() + file); }

}

LoadingWnd::LoadingWnd() = default;

LoadingWnd::~LoadingWnd()
{
    // The window owns its images through raw pointers, hence the deleted copy operations.
    delete m_background.image;
    delete m_logo.image;
    delete m_pAnimation;
    delete m_pCloseImage;
    for (SizedImage& slot : m_animateImages)
        delete slot.image;
    // The handle may be null or already destroyed here, for instance when CreateDlg was not
    // called.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::KillTimer(m_hWnd, AnimationTimer);
}

HWND LoadingWnd::CreateDlg(HWND parent, CRect rect)
{
    LoadGifImage(L"loading/loading.gif");
    Replace(m_logo, LoadSkinImage(L"logo/logo_loading.png"));
    return Create(parent, L"Loading Window", LoadingWindowStyle, 0, rect);
}

int LoadingWnd::OnInitDialog()
{
    ::SetTimer(m_hWnd, AnimationTimer, AnimationTick, nullptr);
    m_bRunning = 1;
    delete m_pCloseImage;
    m_pCloseImage = LoadSkinImage(L"img_sys_close.png");
    if (m_pCloseImage) {
        // The frames lie side by side, so a 64 pixel wide image gives a button 16 wide.
        m_nCloseWidth = static_cast<int>(m_pCloseImage->GetWidth() / CloseFrames);
        m_nCloseHeight = static_cast<int>(m_pCloseImage->GetHeight());
        RECT client {};
        ::GetClientRect(m_hWnd, &client);
        // In a client area 400 wide the button starts at x = 361.
        const int left = client.right - CloseInsetRight;
        m_rcClose = CRect(left, CloseTop, left + m_nCloseWidth, CloseTop + m_nCloseHeight);
    }
    return 1;
}

int LoadingWnd::LoadBKImage(CString file) { return Replace(m_background, LoadSkinImage(file)); }

int LoadingWnd::LoadBKImage(UINT resourceId, CString resourceType)
{
    return Replace(m_background, MRender::LoadImageFromIDResource(resourceId, resourceType, Manager::m_hInstance));
}

int LoadingWnd::LoadGifImage(CString file)
{
    delete m_pAnimation;
    m_pAnimation = LoadSkinImage(file);
    // Cleared before the checks, so that after a failed load DrawWindow finds no frames to select.
    m_nFrameCount = 0;
    if (!m_pAnimation)
        return 0;
    const UINT dimensions = m_pAnimation->GetFrameDimensionsCount();
    if (dimensions == 0) {
        delete m_pAnimation;
        m_pAnimation = nullptr;
        return 0;
    }
    GUID first {};
    m_pAnimation->GetFrameDimensionsList(&first, 1);
    m_nFrameCount = static_cast<int>(m_pAnimation->GetFrameCount(&first));
    m_nFrameCycle = m_nFrameCount;
    return 0;
}

int LoadingWnd::LoadAnimateImage(CString file, int slot)
{
    if (slot < 0 || slot >= AnimateImageSlots)
        return 0;
    return Replace(m_animateImages[static_cast<size_t>(slot)], LoadSkinImage(file));
}

LRESULT LoadingWnd::OnUserCloseWindow(WPARAM, LPARAM) { return 1; }

void LoadingWnd::CloseWindow() { }

int LoadingWnd::OnMouseMove(UINT, CPoint point)
{
    if (!m_bMouseTracked) {
        TRACKMOUSEEVENT track { sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, HoverTime };
        m_bMouseTracked = ::TrackMouseEvent(&track) ? 1 : 0;
        if (!m_bMouseTracked)
            return 0;
    }
    m_nCloseState = m_rcClose.PtInRect(point) ? 1 : 0;
    return 0;
}

int LoadingWnd::OnMouseLeave(WPARAM, LPARAM)
{
    m_nCloseState = 0;
    return 0;
}

int LoadingWnd::OnLButtonDown(UINT, CPoint point)
{
    // The state doubles as the frame index: 0 normal, 1 under the mouse, 2 pressed.
    m_nCloseState = m_rcClose.PtInRect(point) ? 2 : 0;
    return 0;
}

int LoadingWnd::OnLButtonUp(UINT, CPoint point)
{
    if (!m_rcClose.PtInRect(point)) {
        m_nCloseState = 0;
        return 0;
    }
    m_nCloseState = 1;
    // Posted rather than sent, so this handler does not wait for the parent to act on the click.
    if (m_hParent)
        ::PostMessageW(m_hParent, CloseClicked, 0, 0);
    return 0;
}

int LoadingWnd::OnPaint()
{
    if (m_hWnd && !::IsIconic(m_hWnd))
        DrawWindow();
    return 1;
}

void LoadingWnd::OnTimer(UINT id)
{
    // Closing or destroying the window clears m_bRunning, so a late tick draws nothing.
    if (id != AnimationTimer || !m_bRunning)
        return;
    // With two ticks of 18 ms per frame, the picture advances about every 36 ms.
    if (++m_nTickCount < m_nTicksPerFrame)
        return;
    m_nTickCount = 0;
    // With 12 frames, index 11 is followed by 0.
    if (++m_nCurrentFrame >= m_nFrameCycle)
        m_nCurrentFrame = 0;
    DrawWindow();
}

int LoadingWnd::OnClose()
{
    m_bRunning = 0;
    return 1;
}

int LoadingWnd::PostNcDestroy()
{
    m_bRunning = 0;
    return 0;
}

int LoadingWnd::OnDestroy()
{
    m_bRunning = 0;
    return 0;
}

// The slot owns its image and frees the old one first, so the new image must not be the one
// already in the slot. Null empties the slot and resets its size.
int LoadingWnd::Replace(SizedImage& slot, Gdiplus::Image* image)
{
    delete slot.image;
    slot = image ? SizedImage { image, static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight()) }
                 : SizedImage {};
    return image ? 1 : 0;
}

void LoadingWnd::DrawWindow()
{
    PaintLayered([this](HDC memory, int width, int height) {
        Gdiplus::Graphics graphics(memory);
        // Without a usable background a nearly opaque white plate fills the window, keeping the
        // logo and animation readable.
        if (!m_background.image || m_background.image->GetLastStatus() != Gdiplus::Ok) {
            Gdiplus::SolidBrush plate { Gdiplus::Color(PlateColour) };
            graphics.FillRectangle(&plate, 0, 0, width, height);
        } else {
            MRender::DrawImageFrame(graphics, m_background.image, CRect(0, 0, width, height), 0, 0, m_background.width,
                m_background.height, BackgroundCorner);
        }
        // The logo is centred and ends 20 pixels above the animation: in a window 300 high the
        // animation starts at 121, so a logo 40 high starts at 61.
        if (m_logo.image)
            graphics.DrawImage(m_logo.image, (width - m_logo.width) / 2,
                (height - AnimationHeight) / 2 - m_logo.height - LogoGap, m_logo.width, m_logo.height);
        // An image with a single frame counts as no animation and is not drawn.
        if (m_pAnimation && m_nFrameCount > 1) {
            // After a shorter animation is loaded the index can lie past its end until the next
            // tick wraps it; the image's active frame is drawn meanwhile.
            if (m_nCurrentFrame < m_nFrameCount)
                m_pAnimation->SelectActiveFrame(&m_frameDimension, static_cast<UINT>(m_nCurrentFrame));
            // Scaled to the fixed size whatever the file's own dimensions are.
            graphics.DrawImage(m_pAnimation, (width - AnimationWidth) / 2, (height - AnimationHeight) / 2,
                AnimationWidth, AnimationHeight);
        }
        // The source x is frame width times state: with frames 16 wide, state 2 copies from x =
        // 32.
        if (m_pCloseImage)
            graphics.DrawImage(m_pCloseImage,
                Gdiplus::Rect(m_rcClose.left, m_rcClose.top, m_nCloseWidth, m_nCloseHeight),
                m_nCloseWidth * m_nCloseState, 0, m_nCloseWidth, m_nCloseHeight, Gdiplus::UnitPixel);
    });
}

}
