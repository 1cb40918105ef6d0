/*
 * Shows a text balloon at an anchor point, sized to its text. SetAirBladderMsg stores the text,
 * anchor, type and mode; AutoFit then measures the text, wraps it when the owner window leaves too
 * little room, places the window by mode and paints. OnPaint lays the text out from the line
 * count, wrap width and string format that AutoFit leaves behind, so measuring and drawing have to
 * change together. The font comes from OnInitDialog, and without it text is neither measured nor
 * drawn.
 */
#include "ui/core/MAirBladder.h"

#include "platform/gdi/Gdi.h"
#include "platform/module/Resource.h"
#include "platform/window/Messages.h"
#include "ui/core/HResultException.h"
#include "ui/core/LibraryFontFamily.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

#include <algorithm>
#include <cmath>

namespace DUI {

namespace {

    constexpr UINT HIDE_DELAY = 5000;
    // Compared with the type, whereas the next constant is compared with the mode.
    constexpr int STAYS_UNTIL_HIDDEN = 4;
    constexpr int KEEPS_FOCUS_LOSS = 5;
    constexpr Gdiplus::REAL FONT_SIZE = 14.0f;
    constexpr INT KEPT_LINES = Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces;
    // What a balloon adds to its text's width in the placements beside an anchor, and the gap it keeps to the
    // edge of its window.
    constexpr int SIDE_FRAME = 40;
    constexpr int EDGE_GAP = 10;
    // A balloon anchored near its window's edge still shows a few words a line.
    constexpr int NARROWEST_LINE = 160;

    // Takes ownership of the loaded image and frees the old one. Null leaves the slot empty with a
    // size of zero.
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
    m_StringFormat.SetFormatFlags(KEPT_LINES);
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
    // Thrown before any member changes, so the current balloon stays as it was.
    if (!text)
        throw HResultException(E_FAIL);
    // An identical message returns before the timer is set, so repeating it neither repaints the
    // balloon nor prolongs its display.
    if (m_strText == text && m_nAnchorX == anchor.x && m_nAnchorY == anchor.y && m_nType == type && m_nMode == mode)
        return 1;
    // AutoFit may have left the format centred or wrapping for the previous text; the new text has
    // to be measured unwrapped first.
    m_StringFormat.SetAlignment(Gdiplus::StringAlignmentNear);
    m_StringFormat.SetLineAlignment(Gdiplus::StringAlignmentNear);
    m_StringFormat.SetFormatFlags(KEPT_LINES);
    m_wrapWidth = 0;
    m_strText = text;
    m_nAnchorX = anchor.x;
    m_nAnchorY = anchor.y;
    m_nType = type;
    m_nMode = mode;
    AutoFit();
    // Setting a timer under the same id restarts it, so a changed message gets the full five
    // seconds.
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
    int w = bounds.Width;
    const int h = bounds.Height;
    const wchar_t* characters = m_strText.GetString();
    // Counts the explicit breaks: "a\nb" gives 2, and a newline at the end adds a line too.
    m_nLineCount = 1 + static_cast<int>(std::count(characters, characters + m_strText.GetLength(), L'\n'));
    // A limit of 0 means that there is no owner to measure against, and the text stays unwrapped.
    if (const int widest = WidestLineInOwner(); widest > 0 && w > widest) {
        const Gdiplus::Size wrapped = WrapText(font, widest);
        w = wrapped.Width;
        // WrapText returns the number of lines in Height, not a pixel height.
        m_nLineCount = wrapped.Height;
    }
    // OnPaint draws with this same format, so the alignment chosen here decides how the text sits
    // in its layout box.
    if (m_nLineCount == 1 || m_nMode == 4) {
        m_StringFormat.SetAlignment(Gdiplus::StringAlignmentCenter);
        m_StringFormat.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    }
    // Here h stands for the height of one line: three lines at 18 give 54.
    const int textHeight = m_nLineCount * h;
    const int x = m_nAnchorX;
    const int y = m_nAnchorY;
    RECT rect { 0, 0, 0, 0 };
    switch (m_nMode) {
    case 1:
        // The anchor is the top left corner; the extra 40 and 20 pixels are room around the text.
        rect = { x, y, x + w + 40, y + textHeight + 20 };
        break;
    case 2:
        // The balloon ends at the anchor's x and starts 27 pixels above it.
        rect = { x - w - 40, y - 27, x, y - 27 + textHeight + 20 };
        break;
    case 3:
        // The anchor lies on the top edge, 25 pixels in from the left.
        rect = { x - 25, y, x + w + 15, y + textHeight + 30 };
        break;
    case 4:
        // Centred above the anchor: with w = 100 and x = 200 the balloon spans 135 to 265, and its
        // bottom edge is at y.
        rect.left = x - (w + 30) / 2;
        rect = { rect.left, y - textHeight - 20, rect.left + w + 30, y };
        break;
    case 5:
        // Sized for two lines fewer than counted: five lines of 18 give a height of 90 - 35 = 55,
        // and the reduced count makes OnPaint lay out 54.
        rect = { x, y - 10, x + w + 40, y - 10 + textHeight - 35 };
        m_nLineCount -= 2;
        break;
    default:
        break;
    }
    // Has to come before MoveWindow, which uses the corrected rectangle.
    KeepAboveOwnersBottom(rect);
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    OnPaint();
}

// A balloon of many lines that would hang below its window rises until it ends at the window's bottom edge.
void MAirBladder::KeepAboveOwnersBottom(RECT& rect) const
{
    HWND owner = m_hWnd ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr;
    RECT area {};
    if (!owner || !::GetWindowRect(owner, &area) || rect.bottom <= area.bottom - EDGE_GAP)
        return;
    // Rises by the overhang, but not past the owner's top. With an owner from 0 to 600, a balloon
    // from 500 to 640 rises 50 to end at 590; one starting at 30 rises 30 at most.
    const LONG rise = std::min<LONG>(rect.bottom - (area.bottom - EDGE_GAP), std::max<LONG>(rect.top - area.top, 0));
    rect.top -= rise;
    rect.bottom -= rise;
}

int MAirBladder::WidestLineInOwner() const
{
    HWND owner = m_hWnd ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr;
    RECT area {};
    if (!owner || !::GetWindowRect(owner, &area))
        return 0;
    const int x = m_nAnchorX;
    int room = 0;
    switch (m_nMode) {
    case 1:
    case 5:
        // These modes grow rightwards from the anchor: with the owner's right edge at 800 and x =
        // 500, 260 remain, and the edge gap makes that 250.
        room = area.right - x - SIDE_FRAME;
        break;
    case 2:
        room = x - area.left - SIDE_FRAME;
        break;
    default:
        // The other modes may use the owner's whole width, wherever the anchor is.
        room = area.right - area.left - SIDE_FRAME;
        break;
    }
    // The lower bound also catches negative room, as when the anchor lies close to or beyond the
    // edge.
    return std::max(room - EDGE_GAP, NARROWEST_LINE);
}

Gdiplus::Size MAirBladder::WrapText(const Gdiplus::Font& font, int width)
{
    // Dropping the no-wrap flag is what lets both this measurement and the later drawing break
    // lines.
    m_StringFormat.SetFormatFlags(Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    m_wrapWidth = width;
    // The bitmap only supplies a Graphics to measure with; nothing is drawn on it.
    Gdiplus::Bitmap scratch(1, 1);
    Gdiplus::Graphics graphics(&scratch);
    // The same hint as in OnPaint, since a different one could change glyph widths and so the
    // breaks.
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    Gdiplus::RectF box;
    INT lines = 1;
    // A layout height of 0 sets no limit, so all lines are counted.
    graphics.MeasureString(m_strText.GetString(), -1, &font, Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(width), 0),
        &m_StringFormat, &box, nullptr, &lines);
    // Rounded up, so that the balloon is not a fraction of a pixel narrower than its text.
    return Gdiplus::Size(static_cast<INT>(std::ceil(box.Width)), std::max(lines, 1));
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
        // This leaves only the callback, so a balloon without text still shows its background.
        if (m_strText.IsEmpty() || !m_pFontFamily)
            return;
        Gdiplus::Font font(m_pFontFamily, FONT_SIZE, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
        const auto h = static_cast<Gdiplus::REAL>(MRender::GetTextBounds(font, m_StringFormat, m_strText).Height);
        // Mode 5 draws two lines fewer than it has; at least one line stays drawn.
        const auto lines = static_cast<Gdiplus::REAL>(std::max(m_nLineCount, 1));
        // Wrapped text is drawn at the width it was measured at, so that it breaks where it was counted.
        const int layoutWidth = m_wrapWidth > 0 ? m_wrapWidth : width - 16;
        // Centres the block of lines, moved down one pixel for each line after the first: at
        // height 38 one line of 18 starts at y = 10, and at height 56 two lines start at 11.
        Gdiplus::RectF layout(8.0f, (static_cast<Gdiplus::REAL>(height) - lines * h) * 0.5f + lines - 1.0f,
            static_cast<Gdiplus::REAL>(layoutWidth), lines * h + 2.0f);
        Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
        graphics.DrawString(m_strText.GetString(), -1, &font, layout, &m_StringFormat, &white);
    });
    return 1;
}

// Does not repaint; the new background appears with the next OnPaint.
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
    // Freed first, so that a repeated OnInitDialog does not leak the earlier family.
    delete m_pFontFamily;
    m_pFontFamily = LoadLibraryFontFamily();
}

}
