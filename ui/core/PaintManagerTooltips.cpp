/*
 * Shows one tooltip for the whole window and renders part of a control into a bitmap. The tooltip
 * window is made when the first non-empty text arrives and holds a single tool, whose text is then
 * swapped and which is switched on or off. The bitmap function is independent of this and draws
 * through temporary device contexts.
 */
#include "ui/core/PaintManager.h"

#include "platform/text/CodePage.h"
#include "platform/window/CommCtrl.h"
#include "ui/core/MControl.h"

namespace DUI {

namespace {

    // The tool is identified by this id together with m_window, so every TOOLINFOW that addresses
    // it must carry both.
    constexpr UINT_PTR TooltipToolId = 1313;
    constexpr LPARAM TooltipMaxWidth = 256;
    constexpr COLORREF TooltipBackColor = 0xF5F5F5;
    constexpr UINT ChineseSimplifiedCodePage = 936;

}

// On failure m_tooltipWindow stays null, which SetTooltip checks afterwards; a later non-empty
// text tries again.
void PaintManager::CreateTooltipWindow()
{
    m_tooltipWindow
        = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr, nullptr, nullptr);
    if (!m_tooltipWindow)
        return;
    ::SendMessageW(m_tooltipWindow, TTM_SETMAXTIPWIDTH, 0, TooltipMaxWidth);
    ::SendMessageW(m_tooltipWindow, TTM_SETTIPBKCOLOR, TooltipBackColor, 0);
    TOOLINFOW tool {};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_PARSELINKS;
    tool.hwnd = m_window;
    tool.uId = TooltipToolId;
    ::GetClientRect(m_window, &tool.rect);
    wchar_t empty[] = L"";
    tool.lpszText = empty;
    ::SendMessageW(m_tooltipWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (::GetACP() == ChineseSimplifiedCodePage) {
        RECT margin { 2, 3, 0, 0 };
        ::SendMessageW(m_tooltipWindow, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
    }
}

// Null or empty text blanks and deactivates the tooltip, and does not create the window just for
// that.
void PaintManager::SetTooltip(const wchar_t* text, CRect)
{
    TOOLINFOW tool {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_window;
    tool.uId = TooltipToolId;
    if (!text || !*text) {
        if (!m_tooltipWindow)
            return;
        wchar_t empty[] = L"";
        tool.lpszText = empty;
        ::SendMessageW(m_tooltipWindow, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageW(m_tooltipWindow, TTM_ACTIVATE, 0, 0);
        return;
    }
    if (!m_tooltipWindow)
        CreateTooltipWindow();
    if (!m_tooltipWindow)
        return;
    CString copy(text);
    // lpszText needs a writable string. The buffer only has to last until SendMessageW returns,
    // since that call is synchronous.
    std::wstring buffer = copy.Str();
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_PARSELINKS;
    tool.lpszText = buffer.data();
    ::SendMessageW(m_tooltipWindow, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(m_tooltipWindow, TTM_ACTIVATE, 1, 0);
}

// Unlike SetTooltip with empty text, this also resets m_tooltipControlId, though only if the
// tooltip window exists.
void PaintManager::ClearTooltip()
{
    if (!m_tooltipWindow)
        return;
    TOOLINFOW tool {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_window;
    tool.uId = TooltipToolId;
    wchar_t empty[] = L"";
    tool.lpszText = empty;
    ::SendMessageW(m_tooltipWindow, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(m_tooltipWindow, TTM_ACTIVATE, 0, 0);
    m_tooltipControlId = 0;
}

// Returns a 32-bit bitmap of the part of the control given by rect, which is relative to the
// control's corner. The caller must delete it; null means no control or no bitmap.
HBITMAP PaintManager::GetDropBitmap(MControl* control, const CRect& rect, COLORREF)
{
    if (!control)
        return nullptr;
    // The control draws at its own position, so the first bitmap must reach its right and bottom
    // edges. For a control at (100, 50) to (180, 80) it is 180 by 80, and a rect starting at (10,
    // 5) is copied from (110, 55).
    CRect controlRect = control->GetRect();
    HDC drawDC = ::CreateCompatibleDC(m_paintDC);
    HBITMAP drawn = ::CreateCompatibleBitmap(m_paintDC, controlRect.right, controlRect.bottom);
    HGDIOBJ drawPrevious = drawDC && drawn ? ::SelectObject(drawDC, drawn) : nullptr;
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), rect.Width(), rect.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(m_paintDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC copyDC = ::CreateCompatibleDC(m_paintDC);
    HGDIOBJ copyPrevious = copyDC && section ? ::SelectObject(copyDC, section) : nullptr;
    if (drawPrevious && copyPrevious) {
        control->Draw(drawDC, controlRect);
        ::BitBlt(copyDC, 0, 0, rect.Width(), rect.Height(), drawDC, controlRect.left + rect.left,
            controlRect.top + rect.top, SRCCOPY);
    }
    // The bitmaps are deselected before the contexts go: GDI does not delete a selected bitmap,
    // and the caller gets the section free of any context.
    if (copyPrevious)
        ::SelectObject(copyDC, copyPrevious);
    if (copyDC)
        ::DeleteDC(copyDC);
    if (drawPrevious)
        ::SelectObject(drawDC, drawPrevious);
    if (drawDC)
        ::DeleteDC(drawDC);
    if (drawn)
        ::DeleteObject(drawn);
    return section;
}

}
