/*
 * Places and paints a tip of fixed size. SetAirBladderMsg stores the three lines and the anchor,
 * then AutoFit moves the window and calls OnPaint, which redraws the whole surface through
 * PaintLayered. The two GDI fonts are created when a paint first asks for them and are kept until
 * the destructor deletes them.
 */
#include "ui/core/CKeyboardTips.h"

#include "platform/gdi/Gdi.h"
#include "ui/core/LibraryFontFamily.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

#include <cwchar>

namespace DUI {

namespace {

    constexpr int ShownByOwner = 4;
    constexpr int KeepsFocusLoss = 5;
    constexpr int TipWidth = 190;
    constexpr int TipHeight = 100;
    constexpr COLORREF EdgeColour = 0x505050;
    constexpr COLORREF PlateColour = 0x141414;
    constexpr COLORREF TitleColour = 0xE6E6E6;
    constexpr COLORREF TextColour = 0xFFFFFF;
    // DT_VCENTER takes effect only together with DT_SINGLELINE. Text too wide for its rectangle
    // ends in an ellipsis.
    constexpr UINT LineFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS;
    // A negative height asks GDI for the character height instead of the cell height.
    constexpr int TitleFontHeight = -14;
    constexpr int NoteFontHeight = -18;

    HFONT CreateLibraryFont(int height)
    {
        // The stock GUI font supplies the fields that are not set below, such as weight and
        // quality. The caller owns the font returned and must delete it.
        LOGFONTW font {};
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
        const CString face = Manager::GetFontName();
        // wcsncpy writes no terminator when the name fills the count, so the next line sets the
        // last element itself.
        std::wcsncpy(font.lfFaceName, face.GetString(), LF_FACESIZE - 1);
        font.lfFaceName[LF_FACESIZE - 1] = L'\0';
        font.lfCharSet = DEFAULT_CHARSET;
        font.lfHeight = height;
        return ::CreateFontIndirectW(&font);
    }

}

CKeyboardTips::CKeyboardTips() = default;

CKeyboardTips::~CKeyboardTips()
{
    if (m_hTitleFont)
        ::DeleteObject(m_hTitleFont);
    if (m_hNoteFont)
        ::DeleteObject(m_hNoteFont);
    delete m_pBkImage;
    delete m_pFontFamily;
}

int CKeyboardTips::OnInitDialog()
{
    LoadTempFont();
    return 1;
}

int CKeyboardTips::OnKillFocus(MWindow*)
{
    // After a new message from SetAirBladderMsg the mode is ShownByOwner, so the flag passed here
    // is false.
    HideForFocusLoss(m_nMode == KeepsFocusLoss);
    return 1;
}

void CKeyboardTips::OnTimer(UINT id) { HideWhenTimerEnds(id); }

int CKeyboardTips::SetAirBladderMsg(const wchar_t* title, const wchar_t* text, const wchar_t* note, POINT anchor)
{
    if (!title)
        return 0;
    const wchar_t* textOrEmpty = text ? text : L"";
    const wchar_t* noteOrEmpty = note ? note : L"";
    // The same lines at the same anchor count as success without another move and repaint.
    if (m_strTitle == title && m_strText == textOrEmpty && m_strNote == noteOrEmpty && m_nAnchorX == anchor.x
        && m_nAnchorY == anchor.y)
        return 1;
    m_strTitle = title;
    m_strText = textOrEmpty;
    m_strNote = noteOrEmpty;
    m_nAnchorX = anchor.x;
    m_nAnchorY = anchor.y;
    m_nMode = ShownByOwner;
    // An empty title is stored and reported as success, but the window is neither moved nor
    // repainted.
    if (m_strTitle.IsEmpty())
        return 1;
    AutoFit();
    return 1;
}

void CKeyboardTips::AutoFit()
{
    if (m_strTitle.IsEmpty())
        return;
    // The anchor is the middle of the bottom edge: for (500, 300) the window goes to x 405, y 200
    // and reaches to x 595, y 300.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::MoveWindow(m_hWnd, m_nAnchorX - TipWidth / 2, m_nAnchorY - TipHeight, TipWidth, TipHeight, TRUE);
    OnPaint();
}

int CKeyboardTips::OnPaint()
{
    if (!m_hWnd || !::IsWindow(m_hWnd) || ::IsIconic(m_hWnd))
        return 1;
    PaintLayered([this](HDC memory, int width, int height) {
        const RECT whole { 0, 0, width, height };
        const RECT plate { 1, 1, width - 2, height - 2 };
        // The edge is a full fill that the plate then covers except for a thin border, so the two
        // fills must keep this order.
        MRender::FillSolidRect(memory, &whole, EdgeColour);
        MRender::FillSolidRect(memory, &plate, PlateColour);
        if (m_strTitle.IsEmpty())
            return;
        CRect title(10, 10, width - 20, 23);
        MRender::DrawTextW(memory, title, m_strTitle.GetString(), TitleColour, GetGDIFont11(), LineFormat);
        CRect text(10, 39, width - 20, 59);
        MRender::DrawTextW(memory, text, m_strText.GetString(), TextColour, GetGDIFont11(), LineFormat);
        CRect note(10, 67, width - 20, 87);
        MRender::DrawTextW(memory, note, m_strNote.GetString(), TextColour, GetGDIFont2(), LineFormat);
    });
    return 1;
}

int CKeyboardTips::LoadBKImage(CString file)
{
    ReplaceBackground(MRender::LoadImageFromFile(GetSkinDirectory() + file));
    return m_pBkImage ? 1 : 0;
}

int CKeyboardTips::LoadBKImage(UINT resourceId, CString resourceType)
{
    ReplaceBackground(MRender::LoadImageFromIDResource(resourceId, resourceType, Manager::m_hInstance));
    return m_pBkImage ? 1 : 0;
}

// Takes ownership of the image. A null image is accepted: it leaves no background and a size of 0
// by 0, and the loaders then return 0.
void CKeyboardTips::ReplaceBackground(Gdiplus::Image* image)
{
    delete m_pBkImage;
    m_pBkImage = image;
    m_nBkWidth = image ? static_cast<int>(image->GetWidth()) : 0;
    m_nBkHeight = image ? static_cast<int>(image->GetHeight()) : 0;
}

void CKeyboardTips::LoadTempFont()
{
    // The old family is deleted first, so the method can be called more than once.
    delete m_pFontFamily;
    m_pFontFamily = LoadLibraryFontFamily();
}

HFONT CKeyboardTips::GetGDIFont11()
{
    // If creation fails the handle stays null, and the next paint tries again.
    if (!m_hTitleFont)
        m_hTitleFont = CreateLibraryFont(TitleFontHeight);
    return m_hTitleFont;
}

HFONT CKeyboardTips::GetGDIFont2()
{
    if (!m_hNoteFont)
        m_hNoteFont = CreateLibraryFont(NoteFontHeight);
    return m_hNoteFont;
}

}
