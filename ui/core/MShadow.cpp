/*
 * Puts a soft shadow window behind another window and keeps it in place there. CreateFor makes the
 * layered shadow window and swaps the shadowed window's procedure for ParentProc, which finds the
 * MShadow object through a static map, adjusts the shadow and then passes the message on to the
 * saved procedure. m_Status holds what is known of both windows' visibility, and Update draws only
 * while its shown bit is set. The setters store a value and redraw at once if the shadow is
 * visible. Initialize has to register the window class before CreateFor can make a window of it.
 */
#include "ui/core/MShadow.h"

#include "platform/window/Messages.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {

    // Bits combined in m_Status. Update tests the shown bit as the literal 2, so a change of these
    // values has to be carried over to that test.
    constexpr BYTE STATUS_ENABLED = 1;
    constexpr BYTE STATUS_SHOWN = 2;
    constexpr BYTE STATUS_PARENT_VISIBLE = 4;
    // Bounds sizes, offsets and sharpness so that the setters' narrowing casts to signed char and
    // BYTE lose nothing.
    constexpr int LIMIT = 35;
    constexpr wchar_t SHADOW_CLASS[] = L"ShadowWnd";

    bool InRange(int value) { return value >= -LIMIT && value <= LIMIT; }

}

int MShadow::s_bHasInit = 0;

MShadow::MShadow() = default;

MShadow::~MShadow()
{
    delete m_pImage;
    // A window that outlives its shadow object goes back to its own procedure.
    auto& shadows = GetShadowMap();
    // The map is keyed by the shadowed window, so this object's entry has to be found by its
    // value. The loop must end right after the erase, which invalidates the iterator.
    for (auto it = shadows.begin(); it != shadows.end(); ++it) {
        if (it->second != this)
            continue;
        // The old procedure is put back only while ParentProc is still the current one. If the
        // window was subclassed again later, writing here would cut that newer procedure out of
        // the chain.
        if (IsWindow(it->first)
            && GetWindowLongPtrW(it->first, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&MShadow::ParentProc))
            SetWindowLongPtrW(it->first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OriWndProc));
        shadows.erase(it);
        break;
    }
}

// Maps each shadowed window, not the shadow window, to its MShadow. As a local static it is built
// on the first call, so other static objects can use it during start-up.
std::map<HWND, MShadow*>& MShadow::GetShadowMap()
{
    static std::map<HWND, MShadow*> shadows;
    return shadows;
}

// Returns 1 when it went through the registration and 0 when an earlier call had already done so;
// force skips that check.
int MShadow::Initialize(HINSTANCE instance, bool force)
{
    if (s_bHasInit && !force)
        return 0;
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    // The shadow window needs no behaviour of its own: its picture comes from UpdateLayeredWindow
    // and its moves from messages of the shadowed window.
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = SHADOW_CLASS;
    RegisterClassExW(&windowClass);
    s_bHasInit = 1;
    return 1;
}

void MShadow::Create(PaintManager* manager)
{
    if (!m_nShow || !manager)
        return;
    m_pManager = manager;
    CreateFor(manager->GetPaintWnd());
}

// ShowShadow has to be called with a non-zero value first, because m_nShow starts at 0 and this
// then returns without creating anything.
void MShadow::CreateFor(HWND shadowed)
{
    if (!m_nShow || !IsWindow(shadowed))
        return;
    // Subclassing twice would make the shadow's procedure its own predecessor.
    if (GetShadowMap().count(shadowed) || (m_hWnd && IsWindow(m_hWnd)))
        return;
    // Entered before the procedure is swapped, since ParentProc falls back to DefWindowProcW for a
    // window it can't find here.
    GetShadowMap()[shadowed] = this;
    DWORD style = (static_cast<DWORD>(GetWindowLongPtrW(shadowed, GWL_STYLE)) & WS_DLGFRAME) | 0x80880000;
    // Created without a size; Update gives the shadow its real position and extent.
    m_hWnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, SHADOW_CLASS, nullptr, style, CW_USEDEFAULT, 0, 0, 0,
        shadowed, nullptr, Manager::m_hInstance, nullptr);
    FollowShadowedState(shadowed);
    m_OriWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(shadowed, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MShadow::ParentProc)));
}

// Works out the status bits afresh from the window as it is now. Hidden gives enabled alone,
// minimised or maximised adds parent-visible, and a normal visible window gets all three bits and
// a drawn shadow.
void MShadow::FollowShadowedState(HWND shadowed)
{
    if (!IsWindowVisible(shadowed)) {
        m_Status = STATUS_ENABLED;
    } else if (IsIconic(shadowed) || IsZoomed(shadowed)) {
        m_Status = STATUS_ENABLED | STATUS_PARENT_VISIBLE;
    } else {
        // The shown bit has to be set before the call to Update, which returns early without it.
        m_Status = STATUS_ENABLED | STATUS_SHOWN | STATUS_PARENT_VISIBLE;
        ShowWithoutActivation();
        Update(shadowed);
    }
}

void MShadow::ShowWithoutActivation()
{
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

// While disabled, ParentProc acts on nothing but WM_NCDESTROY, so the status bits go stale.
// Enabling therefore rebuilds them from the shadowed window's present state.
void MShadow::DisableShadow(int disable)
{
    m_nDisable = disable;
    if (!m_hWnd)
        return;
    if (disable) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    HWND shadowed = GetParent(m_hWnd);
    FollowShadowedState(shadowed);
}

// A hidden shadow isn't redrawn; the stored settings take effect at the next Update that draws.
void MShadow::UpdateShown()
{
    if (m_hWnd && IsWindowVisible(m_hWnd))
        Update(GetParent(m_hWnd));
}

// Accepts -35 to 35; any other value returns 0 and keeps the old size. A negative size makes the
// shadow smaller than the window.
int MShadow::SetSize(int size)
{
    if (!InRange(size))
        return 0;
    m_nSize = static_cast<signed char>(size);
    UpdateShown();
    return 1;
}

int MShadow::SetSharpness(UINT sharpness)
{
    if (sharpness > LIMIT)
        return 0;
    m_nSharpness = static_cast<BYTE>(sharpness);
    UpdateShown();
    return 1;
}

int MShadow::SetDarkness(UINT darkness)
{
    if (darkness > 255)
        return 0;
    m_nDarkness = static_cast<BYTE>(darkness);
    UpdateShown();
    return 1;
}

int MShadow::SetPosition(int x, int y)
{
    // Both offsets are checked before either is stored, so a rejected call changes neither.
    if (!InRange(x) || !InRange(y))
        return 0;
    m_nxOffset = static_cast<signed char>(x);
    m_nyOffset = static_cast<signed char>(y);
    UpdateShown();
    return 1;
}

int MShadow::SetColor(COLORREF color)
{
    m_Color = color;
    UpdateShown();
    return 1;
}

// In image mode the corners are both the slice borders of the image and the distance the shadow
// reaches past each side of the window.
int MShadow::SetShadowCorner(RECT corners)
{
    if (corners.left < 0 || corners.top < 0 || corners.right < 0 || corners.bottom < 0)
        return 0;
    m_rcShadowCorner = corners;
    UpdateShown();
    return 1;
}

int MShadow::SetImage(const wchar_t* file)
{
    if (!file)
        return 0;
    m_bIsImageMode = 1;
    m_sShadowImage = file;
    delete m_pImage;
    // The object owns the image, hence the delete before each load. If the load yields null, both
    // sizes become 0 and Update draws nothing.
    m_pImage = MRender::LoadImageFromFile(GetSkinDirectory() + m_sShadowImage);
    m_nImageWidth = m_pImage ? static_cast<int>(m_pImage->GetWidth()) : 0;
    m_nImageHeight = m_pImage ? static_cast<int>(m_pImage->GetHeight()) : 0;
    UpdateShown();
    return 1;
}

int MShadow::SetImage(UINT resourceId)
{
    delete m_pImage;
    m_bIsImageMode = 1;
    m_uShadowImageRes = resourceId;
    m_pImage = MRender::LoadImageFromIDResource(resourceId, L"PNG", Manager::m_hInstance);
    m_nImageWidth = m_pImage ? static_cast<int>(m_pImage->GetWidth()) : 0;
    m_nImageHeight = m_pImage ? static_cast<int>(m_pImage->GetHeight()) : 0;
    UpdateShown();
    return 0;
}

int MShadow::CopyShadow(MShadow* target)
{
    if (m_bIsImageMode) {
        target->SetImage(m_sShadowImage.GetString());
        if (m_rcShadowCorner.left >= 0 && m_rcShadowCorner.top >= 0 && m_rcShadowCorner.right >= 0
            && m_rcShadowCorner.bottom >= 0)
            target->SetShadowCorner(m_rcShadowCorner);
        if (!target->SetSize(m_nSize))
            return 1;
    } else {
        if (!target->SetSize(m_nSize))
            return 1;
        // Going through the target's own setters makes a visible target redraw as each value
        // arrives.
        target->SetSharpness(m_nSharpness);
        target->SetDarkness(m_nDarkness);
        target->SetColor(m_Color);
        if (!target->SetPosition(m_nxOffset, m_nyOffset))
            return 1;
    }
    target->ShowShadow(m_nShow);
    return 1;
}

// Must match the extent Update computes. With the window's left edge at 100, offset 5 and size 10,
// the shadow starts at 100 + 5 - 10 = 95; in image mode with a left corner of 20 it starts at 80.
POINT MShadow::ShadowOrigin(const RECT& windowRect) const
{
    if (m_bIsImageMode)
        return { windowRect.left - m_rcShadowCorner.left, windowRect.top - m_rcShadowCorner.top };
    return { windowRect.left + m_nxOffset - m_nSize, windowRect.top + m_nyOffset - m_nSize };
}

// Places the shadow directly below the window in the Z order. SWP_NOSIZE makes the two zeros for
// the size count for nothing.
void MShadow::MoveShadow(HWND shadowed)
{
    RECT windowRect;
    if (!::GetWindowRect(shadowed, &windowRect))
        return;
    POINT origin = ShadowOrigin(windowRect);
    ::SetWindowPos(m_hWnd, shadowed, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT MShadow::ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& shadows = GetShadowMap();
    auto found = shadows.find(window);
    if (found == shadows.end())
        return DefWindowProcW(window, message, wParam, lParam);
    MShadow* shadow = found->second;
    // Read before the switch because WM_NCDESTROY erases the map entry, yet the message must still
    // reach the earlier procedure.
    WNDPROC previous = shadow->m_OriWndProc;
    if (!shadow->m_nDisable) {
        switch (message) {
        case WM_DESTROY:
            if (shadow->m_hWnd)
                ::DestroyWindow(shadow->m_hWnd);
            shadow->m_hWnd = nullptr;
            break;
        case WM_MOVE:
            if (shadow->m_Status & STATUS_SHOWN)
                shadow->MoveShadow(window);
            break;
        case WM_SIZE:
            if (shadow->m_Status & STATUS_ENABLED) {
                if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED) {
                    ::ShowWindow(shadow->m_hWnd, SW_HIDE);
                    shadow->m_Status &= static_cast<BYTE>(~STATUS_SHOWN);
                } else if (IsWindowVisible(window)) {
                    // Growth is put off until WM_PAINT, while a window that shrank is redrawn at
                    // once. Going from 300x200 to 320x180 counts as growth, because one larger
                    // side is enough.
                    if (LOWORD(lParam) > shadow->m_lastWidth || HIWORD(lParam) > shadow->m_lastHeight)
                        shadow->m_bUpdate = 1;
                    else
                        shadow->Update(window);
                    if (!(shadow->m_Status & STATUS_SHOWN)) {
                        shadow->ShowWithoutActivation();
                        shadow->m_Status |= STATUS_SHOWN;
                    }
                }
                shadow->m_lastWidth = LOWORD(lParam);
                shadow->m_lastHeight = HIWORD(lParam);
            }
            break;
        case WM_PAINT:
            if (shadow->m_bUpdate) {
                shadow->Update(window);
                shadow->m_bUpdate = 0;
            }
            break;
        case WM_SHOWWINDOW:
            if (shadow->m_Status & STATUS_ENABLED) {
                if (!wParam) {
                    ::ShowWindow(shadow->m_hWnd, SW_HIDE);
                    shadow->m_Status &= static_cast<BYTE>(~(STATUS_SHOWN | STATUS_PARENT_VISIBLE));
                } else if (!(shadow->m_Status & STATUS_PARENT_VISIBLE)) {
                    // WM_SHOWWINDOW arrives before the window is on screen, so the drawing waits
                    // for its first WM_PAINT. The parent-visible bit keeps a repeated show message
                    // from doing this again.
                    shadow->m_bUpdate = 1;
                    shadow->ShowWithoutActivation();
                    shadow->m_Status |= STATUS_SHOWN | STATUS_PARENT_VISIBLE;
                }
            }
            break;
        // Activation can reorder windows, so the shadow is put back right behind its window
        // without moving, resizing or activating.
        case WM_ACTIVATEAPP:
        case WM_NCACTIVATE:
            ::SetWindowPos(shadow->m_hWnd, window, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE);
            break;
        case WM_WINDOWPOSCHANGED:
            if (shadow->m_hWnd)
                shadow->MoveShadow(window);
            break;
        // Redraws once the user lets go after dragging or resizing.
        case WM_EXITSIZEMOVE:
            if (shadow->m_Status & STATUS_SHOWN)
                shadow->Update(window);
            break;
        case WM_NCDESTROY:
            shadows.erase(found);
            break;
        default:
            break;
        }
    } else if (message == WM_NCDESTROY) {
        // The entry has to go even while the shadow is disabled, or the map would keep a handle
        // that Windows may reuse for another window.
        shadows.erase(found);
    }
    if (!previous)
        return DefWindowProcW(window, message, wParam, lParam);
    return previous(window, message, wParam, lParam);
}

void MShadow::ShowShadow(int show) { m_nShow = show; }

int MShadow::IsShowShadow() const { return m_nShow; }

int MShadow::IsDisableShadow() const { return m_nDisable; }

HWND MShadow::GetShadowHwnd() const { return m_hWnd; }

}
