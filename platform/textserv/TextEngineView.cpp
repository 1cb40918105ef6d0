#include "platform/textserv/TextEngine.h"

#include "platform/gdi/Gdi.h"
#include "platform/textserv/Paragraphs.h"
#include "platform/window/WinUser.h"

#include <algorithm>
#include <pango/pango.h>

namespace platform::textserv {

namespace {

    constexpr wchar_t kPasswordShown = 0x25CF;

    guint16 Channel(BYTE value) { return static_cast<guint16>(value * 257); }

}

RECT TextEngine::Client() const
{
    RECT client {};
    m_host->TxGetClientRect(&client);
    return client;
}

POINT TextEngine::Origin() const
{
    RECT client = Client();
    return { client.left - m_scrollX, client.top - m_scrollY };
}

int TextEngine::PixelsOfTwips(LONG twips) const
{
    return static_cast<int>(static_cast<long long>(twips) * m_logPixels / 1440);
}

const TextLayout& TextEngine::Layout()
{
    RECT client = Client();
    int clientWidth = static_cast<int>(client.right - client.left);
    if (m_layout && clientWidth == m_layoutWidth)
        return *m_layout;
    const std::wstring& text = m_text.Text();
    WCHAR mask = m_passwordCharacter ? m_passwordCharacter : kPasswordShown;
    std::wstring shown = Has(TXTBIT_USEPASSWORD) ? std::wstring(text.size(), mask) : text;
    LayoutStyle style;
    style.singleLine = !Has(TXTBIT_MULTILINE);
    style.wrapWidth = Has(TXTBIT_MULTILINE) && Has(TXTBIT_WORDWRAP) ? clientWidth : 0;
    m_layout = std::make_unique<TextLayout>(nullptr, shown, style);
    m_layoutWidth = clientWidth;

    std::vector<RangeAttribute> attributes;
    const auto& styles = m_text.Styles();
    for (std::size_t start = 0; start < styles.size();) {
        std::size_t end = start + 1;
        while (end < styles.size() && styles[end] == styles[start])
            ++end;
        const CharStyle& run = styles[start];
        TextRange range { start, end };
        attributes.push_back({ pango_attr_weight_new(run.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL), range });
        attributes.push_back({ pango_attr_style_new(run.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL), range });
        attributes.push_back(
            { pango_attr_underline_new(run.underline ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE), range });
        attributes.push_back(
            { pango_attr_size_new_absolute(std::max(1, PixelsOfTwips(run.heightTwips)) * PANGO_SCALE), range });
        if (run.offsetTwips != 0)
            attributes.push_back({ pango_attr_rise_new(PixelsOfTwips(run.offsetTwips) * PANGO_SCALE), range });
        if (!run.autoColor)
            attributes.push_back({ pango_attr_foreground_new(Channel(GetRValue(run.color)),
                                       Channel(GetGValue(run.color)), Channel(GetBValue(run.color))),
                range });
        if (!run.face.empty()) {
            std::string face(run.face.begin(), run.face.end());
            for (char& c : face)
                if (static_cast<unsigned char>(c) >= 0x80 || c == 0)
                    c = '?';
            attributes.push_back({ pango_attr_family_new(face.c_str()), range });
        }
        start = end;
    }
    m_layout->SetAttributes(attributes);

    std::vector<ParagraphAlign> paragraphs;
    std::vector<std::size_t> starts = ParagraphStarts(text);
    const std::vector<WORD>& alignments = m_text.Alignments();
    for (std::size_t i = 0; i < starts.size() && i < alignments.size(); ++i)
        paragraphs.push_back({ starts[i],
            alignments[i] == PFA_CENTER      ? TextAlign::Center
                : alignments[i] == PFA_RIGHT ? TextAlign::Right
                                             : TextAlign::Left });
    m_layout->AlignLines(clientWidth, paragraphs);

    if (!m_reportingBars) {
        // The host may lay the text area out again for a bar, which drops this layout: the new one
        // keeps the bars as they are, so that a text at the edge does not toggle them for ever.
        m_reportingBars = true;
        ReportScrollBars(true);
        if (!m_layout) {
            Layout();
            ReportScrollBars(false);
        }
        m_reportingBars = false;
    }
    return *m_layout;
}

void TextEngine::ScrollTo(int y)
{
    int most = std::max(0, static_cast<int>(Layout().Size().cy - (Client().bottom - Client().top)));
    int clamped = std::clamp(y, 0, most);
    if (clamped == m_scrollY)
        return;
    m_scrollY = clamped;
    m_host->TxSetScrollPos(SB_VERT, m_scrollY, TRUE);
    m_host->TxInvalidateRect(nullptr, FALSE);
}

void TextEngine::ReportScrollBars(bool mayToggle)
{
    SIZE size = m_layout->Size();
    RECT client = Client();
    DWORD bars = 0;
    m_host->TxGetScrollBars(&bars);
    if (Has(TXTBIT_MULTILINE)) {
        bool needed = size.cy > client.bottom - client.top;
        if (mayToggle && (bars & WS_VSCROLL) && needed != m_verticalBarShown) {
            m_verticalBarShown = needed;
            m_host->TxShowScrollBar(SB_VERT, needed ? TRUE : FALSE);
        }
        if (!m_layout)
            return;
        m_host->TxSetScrollRange(SB_VERT, 0, size.cy, TRUE);
        if (needed)
            m_host->TxSetScrollPos(SB_VERT, m_scrollY, TRUE);
    }
    if (ScrollsHorizontally() && (bars & WS_HSCROLL)) {
        m_host->TxSetScrollRange(SB_HORZ, 0, size.cx, TRUE);
        if (size.cx > client.right - client.left)
            m_host->TxSetScrollPos(SB_HORZ, m_scrollX, TRUE);
    }
}

bool TextEngine::ScrollsHorizontally() const { return !(Has(TXTBIT_MULTILINE) && Has(TXTBIT_WORDWRAP)); }

void TextEngine::ScrollHorizontallyTo(int x)
{
    if (!ScrollsHorizontally())
        return;
    // One pixel past the text for the caret at its end.
    int most = std::max(0, static_cast<int>(Layout().Size().cx + 1 - (Client().right - Client().left)));
    int clamped = std::clamp(x, 0, most);
    if (clamped == m_scrollX)
        return;
    m_scrollX = clamped;
    m_host->TxSetScrollPos(SB_HORZ, m_scrollX, TRUE);
    m_host->TxInvalidateRect(nullptr, FALSE);
}

void TextEngine::ScrollCaretIntoView()
{
    RECT caret = Layout().CaretRect(m_text.Core().Caret());
    int height = static_cast<int>(Client().bottom - Client().top);
    if (caret.top < m_scrollY)
        ScrollTo(caret.top);
    else if (caret.bottom > m_scrollY + height)
        ScrollTo(caret.bottom - height);
    int width = static_cast<int>(Client().right - Client().left);
    if (caret.left < m_scrollX)
        ScrollHorizontallyTo(caret.left);
    else if (caret.left + 1 > m_scrollX + width)
        ScrollHorizontallyTo(caret.left + 1 - width);
    else
        ScrollHorizontallyTo(m_scrollX); // the text may have become shorter
}
HRESULT TextEngine::TxDraw(DWORD drawAspect, LONG, void*, void*, HDC draw, HDC, const RECTL* bounds, const RECTL*,
    RECT* update, BOOL (*)(DWORD), DWORD, LONG)
{
    if (drawAspect != DVASPECT_CONTENT || !draw)
        return E_INVALIDARG;
    RECT area = bounds ? RECT { bounds->left, bounds->top, bounds->right, bounds->bottom } : Client();
    RECT clip = area;
    if (update && !IntersectRect(&clip, &area, update))
        return S_OK;
    TXTBACKSTYLE back = TXTBACK_OPAQUE;
    m_host->TxGetBackStyle(&back);
    if (back == TXTBACK_OPAQUE) {
        HBRUSH brush = CreateSolidBrush(m_host->TxGetSysColor(COLOR_WINDOW));
        FillRect(draw, &clip, brush);
        DeleteObject(brush);
    }
    TextColors colors;
    colors.text
        = m_text.DefaultStyle().autoColor ? m_host->TxGetSysColor(COLOR_WINDOWTEXT) : m_text.DefaultStyle().color;
    colors.selectedText = m_host->TxGetSysColor(COLOR_HIGHLIGHTTEXT);
    colors.selectedBackground = m_host->TxGetSysColor(COLOR_HIGHLIGHT);
    bool showSelection = m_focused || !(m_selectionHidden || Has(TXTBIT_HIDESELECTION));
    TextRange selection = showSelection ? m_text.Core().Selection() : TextRange {};
    Layout().Draw(draw, { area.left - m_scrollX, area.top - m_scrollY }, clip, colors, selection);
    return S_OK;
}
}
