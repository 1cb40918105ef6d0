#include "ui/core/MAirBladder.h"

#include "platform/gdi/Gdi.h"
#include "platform/module/Resource.h"
#include "platform/window/Messages.h"
#include "ui/core/HResultException.h"
#include "ui/core/LibraryFontFamily.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

#include <algorithm>

namespace DUI {

namespace {

    constexpr UINT HIDE_DELAY = 5000;
    constexpr int STAYS_UNTIL_HIDDEN = 4;
    constexpr int KEEPS_FOCUS_LOSS = 5;
    constexpr Gdiplus::REAL FONT_SIZE = 14.0f;

    void ReplaceImage(Gdiplus::Image*& image, int& width, int& height, Gdiplus::Image* loaded)
    {
        delete image;
        image = loaded;
        width = loaded ? static_cast<int>(loaded->GetWidth()) : 0;
        height = loaded ? static_cast<int>(loaded->GetHeight()) : 0;
    }

    int LoadSkinImage(Gdiplus::Image*& image, int& width, int& height, const CString& file)
    {
        ReplaceImage(image, width, height, MRender::LoadImageFromFile(GetSkinDirectory() + file));
        return image ? 1 : 0;
    }

    int LoadResourceImage(Gdiplus::Image*& image, int& width, int& height, UINT id, const CString& type)
    {
        ReplaceImage(image, width, height, MRender::LoadImageFromIDResource(id, type, Manager::m_hInstance));
        return image ? 1 : 0;
    }

}

MAirBladder::MAirBladder()
    : m_StringFormat(0, 0)
{
    m_StringFormat.SetAlignment(Gdiplus::StringAlignmentNear);
    m_StringFormat.SetLineAlignment(Gdiplus::StringAlignmentNear);
    m_StringFormat.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
}

MAirBladder::~MAirBladder()
{
    delete m_pBkImage;
    delete m_pArrowTImage;
    delete m_pArrowLImage;
    delete m_pArrowRImage;
    delete m_pFontFamily;
}

int MAirBladder::OnInitDialog()
{
    LoadTempFont();
    return 1;
}

int MAirBladder::OnKillFocus(MWindow*)
{
    HideForFocusLoss(m_nMode == KEEPS_FOCUS_LOSS);
    return 1;
}

void MAirBladder::OnTimer(UINT id) { HideWhenTimerEnds(id); }

int MAirBladder::SetAirBladderMsg(const wchar_t* text, POINT anchor, AIRBLADDER_TYPE type, AIRBLADDER_MODE mode)
{
    if (!text)
        throw HResultException(E_FAIL);
    if (m_strText == text && m_nAnchorX == anchor.x && m_nAnchorY == anchor.y && m_nType == type && m_nMode == mode)
        return 1;
    m_StringFormat.SetAlignment(Gdiplus::StringAlignmentNear);
    m_StringFormat.SetLineAlignment(Gdiplus::StringAlignmentNear);
    m_strText = text;
    m_nAnchorX = anchor.x;
    m_nAnchorY = anchor.y;
    m_nType = type;
    m_nMode = mode;
    AutoFit();
    if (m_nType != STAYS_UNTIL_HIDDEN && m_hWnd && ::IsWindow(m_hWnd))
        ::SetTimer(m_hWnd, HideTimer, HIDE_DELAY, nullptr);
    return 1;
}

void MAirBladder::AutoFit()
{
    if (m_strText.IsEmpty() || !m_pFontFamily)
        return;
    Gdiplus::Font font(m_pFontFamily, FONT_SIZE, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::Size bounds = MRender::GetTextBounds(font, m_StringFormat, m_strText);
    const int w = bounds.Width;
    const int h = bounds.Height;
    const wchar_t* characters = m_strText.GetString();
    m_nLineCount = 1 + static_cast<int>(std::count(characters, characters + m_strText.GetLength(), L'\n'));
    if (m_nLineCount == 1 || m_nMode == 4) {
        m_StringFormat.SetAlignment(Gdiplus::StringAlignmentCenter);
        m_StringFormat.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    }
    const int textHeight = m_nLineCount * h;
    const int x = m_nAnchorX;
    const int y = m_nAnchorY;
    RECT rect { 0, 0, 0, 0 };
    switch (m_nMode) {
    case 1:
        rect = { x, y, x + w + 40, y + textHeight + 20 };
        break;
    case 2:
        rect = { x - w - 40, y - 27, x, y - 27 + textHeight + 20 };
        break;
    case 3:
        rect = { x - 25, y, x + w + 15, y + textHeight + 30 };
        break;
    case 4:
        rect.left = x - (w + 30) / 2;
        rect = { rect.left, y - textHeight - 20, rect.left + w + 30, y };
        break;
    case 5:
        rect = { x, y - 10, x + w + 40, y - 10 + textHeight - 35 };
        m_nLineCount -= 2;
        break;
    default:
        break;
    }
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    OnPaint();
}

int MAirBladder::OnPaint()
{
    if (!m_hWnd || !::IsWindow(m_hWnd) || ::IsIconic(m_hWnd))
        return 1;
    PaintLayered([this](HDC memory, int width, int height) {
        ::SetBkMode(memory, TRANSPARENT);
        Gdiplus::Graphics graphics(memory);
        if (m_pBkImage && m_pBkImage->GetLastStatus() == Gdiplus::Ok)
            MRender::DrawImageFrame(
                graphics, m_pBkImage, CRect(0, 0, width - 1, height - 1), 0, 0, m_nBkWidth, m_nBkHeight, 6);
        if (m_strText.IsEmpty() || !m_pFontFamily)
            return;
        Gdiplus::Font font(m_pFontFamily, FONT_SIZE, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
        const auto h = static_cast<Gdiplus::REAL>(MRender::GetTextBounds(font, m_StringFormat, m_strText).Height);
        // Mode 5 draws two lines fewer than it has; at least one line stays drawn.
        const auto lines = static_cast<Gdiplus::REAL>(std::max(m_nLineCount, 1));
        Gdiplus::RectF layout(8.0f, (static_cast<Gdiplus::REAL>(height) - lines * h) * 0.5f + lines - 1.0f,
            static_cast<Gdiplus::REAL>(width - 16), lines * h + 2.0f);
        Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
        graphics.DrawString(m_strText.GetString(), -1, &font, layout, &m_StringFormat, &white);
    });
    return 1;
}

int MAirBladder::LoadBKImage(CString file) { return LoadSkinImage(m_pBkImage, m_nBkWidth, m_nBkHeight, file); }

int MAirBladder::LoadBKImage(UINT resourceId, CString resourceType)
{
    return LoadResourceImage(m_pBkImage, m_nBkWidth, m_nBkHeight, resourceId, resourceType);
}

int MAirBladder::LoadArrowTImage(CString file)
{
    return LoadSkinImage(m_pArrowTImage, m_nArrowTWidth, m_nArrowTHeight, file);
}

int MAirBladder::LoadArrowTImage(UINT resourceId, CString resourceType)
{
    return LoadResourceImage(m_pArrowTImage, m_nArrowTWidth, m_nArrowTHeight, resourceId, resourceType);
}

int MAirBladder::LoadArrowLImage(CString file)
{
    return LoadSkinImage(m_pArrowLImage, m_nArrowLWidth, m_nArrowLHeight, file);
}

int MAirBladder::LoadArrowLImage(UINT resourceId, CString resourceType)
{
    return LoadResourceImage(m_pArrowLImage, m_nArrowLWidth, m_nArrowLHeight, resourceId, resourceType);
}

int MAirBladder::LoadArrowRImage(CString file)
{
    return LoadSkinImage(m_pArrowRImage, m_nArrowRWidth, m_nArrowRHeight, file);
}

int MAirBladder::LoadArrowRImage(UINT resourceId, CString resourceType)
{
    return LoadResourceImage(m_pArrowRImage, m_nArrowRWidth, m_nArrowRHeight, resourceId, resourceType);
}

void MAirBladder::LoadTempFont()
{
    delete m_pFontFamily;
    m_pFontFamily = LoadLibraryFontFamily();
}

}
