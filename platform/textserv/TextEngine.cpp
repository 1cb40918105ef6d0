#include "platform/textserv/TextEngine.h"

#include "platform/gdi/Gdi.h"
#include "platform/textserv/TextClipboard.h"
#include "platform/window/WinUser.h"

#include <algorithm>
#include <cstring>
#include <pango/pango.h>

namespace platform::textserv {

namespace {

    constexpr wchar_t kPasswordShown = 0x25CF;
    constexpr int kWheelLines = 3;

    std::size_t Position(LONG value, std::size_t length)
    {
        return value < 0 ? length : std::min(static_cast<std::size_t>(value), length);
    }

    std::size_t CopyOut(std::wstring_view text, WCHAR* buffer)
    {
        if (!buffer)
            return 0;
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = L'\0';
        return text.size();
    }

    guint16 Channel(BYTE value) { return static_cast<guint16>(value * 257); }

}

TextEngine::TextEngine(ITextHost* host)
    : m_host(host)
{
    m_host->AddRef();
    if (HDC dc = m_host->TxGetDC()) {
        m_logPixels = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
        m_host->TxReleaseDC(dc);
    }
    ReadHostProperties();
}

TextEngine::~TextEngine() { m_host->Release(); }

HRESULT TextEngine::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    if (iid == IID_IUnknown || iid == IID_ITextServices) {
        AddRef();
        *object = static_cast<ITextServices*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TextEngine::AddRef() { return ++m_references; }

ULONG TextEngine::Release()
{
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

void TextEngine::ReadHostProperties()
{
    m_host->TxGetPropertyBits(~DWORD { 0 }, &m_bits);
    DWORD maxLength = 0;
    if (m_host->TxGetMaxLength(&maxLength) == S_OK)
        m_text.Settings().SetLimit(maxLength);
    WCHAR password = 0;
    if (m_host->TxGetPasswordChar(&password) == S_OK)
        m_passwordCharacter = password;
    const CHARFORMAT2W* format = nullptr;
    if (m_host->TxGetCharFormat(&format) == S_OK && format)
        m_text.SetDefaultStyle(Applied(m_text.DefaultStyle(), *format));
    const PARAFORMAT2* paragraph = nullptr;
    if (m_host->TxGetParaFormat(&paragraph) == S_OK && paragraph && (paragraph->dwMask & PFM_ALIGNMENT))
        m_alignment = paragraph->wAlignment;
    ApplyRules();
    m_layout.reset();
}

void TextEngine::ApplyRules()
{
    EditRules rules;
    rules.multiLine = Has(TXTBIT_MULTILINE);
    rules.readOnly = Has(TXTBIT_READONLY);
    m_text.Settings().SetRules(rules);
}

HRESULT TextEngine::TxSendMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    std::optional<LRESULT> answer = Handle(message, wParam, lParam);
    if (result)
        *result = answer.value_or(0);
    return answer ? S_OK : S_FALSE;
}

std::optional<LRESULT> TextEngine::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (auto answer = HandleInput(message, wParam, lParam))
        return answer;
    if (auto answer = HandleFormats(message, wParam, lParam))
        return answer;
    if (auto answer = HandleLines(message, wParam, lParam))
        return answer;
    const TextEditCore& core = m_text.Core();
    switch (message) {
    case EM_EXGETSEL:
        if (auto* range = reinterpret_cast<CHARRANGE*>(lParam)) {
            range->cpMin = static_cast<LONG>(core.Selection().start);
            range->cpMax = static_cast<LONG>(core.Selection().end);
        }
        return 0;
    case EM_EXSETSEL: {
        const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
        if (!range)
            return 0;
        std::size_t length = core.Text().size();
        if (range->cpMin < 0 && range->cpMax < 0)
            Select(length, length); // {-1, -1}: the caret at the end, to append
        else if (range->cpMin < 0)
            Select(core.Caret(), core.Caret()); // {-1, n} only drops the selection
        else
            Select(Position(range->cpMin, length), Position(range->cpMax, length));
        return static_cast<LRESULT>(m_text.Core().Selection().end);
    }
    case EM_REPLACESEL:
        ReplaceSelection(lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"", wParam != 0);
        return 0;
    case EM_GETSELTEXT:
        return static_cast<LRESULT>(CopyOut(core.SelectedText(), reinterpret_cast<WCHAR*>(lParam)));
    case EM_GETTEXTRANGE: {
        auto* range = reinterpret_cast<TEXTRANGEW*>(lParam);
        if (!range)
            return 0;
        std::size_t length = core.Text().size();
        std::size_t first = Position(range->chrg.cpMin, length);
        std::size_t last = std::max(first, Position(range->chrg.cpMax, length));
        return static_cast<LRESULT>(
            CopyOut(std::wstring_view(core.Text()).substr(first, last - first), range->lpstrText));
    }
    case EM_STREAMIN:
    case EM_STREAMOUT: {
        auto* stream = reinterpret_cast<EDITSTREAM*>(lParam);
        if (!stream || !stream->pfnCallback)
            return 0;
        return message == EM_STREAMIN ? StreamIn(wParam, *stream) : StreamOut(wParam, *stream);
    }
    case EM_GETTEXTLENGTHEX:
        return static_cast<LRESULT>(core.Text().size());
    case EM_SELECTIONTYPE: {
        std::size_t selected = core.Selection().Length();
        return selected == 0 ? SEL_EMPTY : selected == 1 ? SEL_TEXT : SEL_TEXT | SEL_MULTICHAR;
    }
    case EM_HIDESELECTION:
        m_selectionHidden = wParam != 0;
        m_host->TxInvalidateRect(nullptr, FALSE);
        return 0;
    case EM_GETMODIFY:
        return core.Modified() ? 1 : 0;
    case EM_SETMODIFY:
        m_text.Settings().SetModified(wParam != 0);
        return 0;
    case EM_CANUNDO:
        return m_text.CanUndo() ? 1 : 0;
    case EM_CANREDO:
        return m_text.CanRedo() ? 1 : 0;
    case EM_UNDO:
    case EM_REDO: {
        bool done = message == EM_UNDO ? m_text.Undo() : m_text.Redo();
        if (done)
            Changed();
        return done ? 1 : 0;
    }
    case EM_EMPTYUNDOBUFFER:
        m_text.EmptyUndo();
        return 0;
    case EM_SETUNDOLIMIT:
        return static_cast<LRESULT>(m_text.SetUndoLimit(wParam));
    case EM_CANPASTE:
        return !Has(TXTBIT_READONLY) && GetClipboardText(ClipboardOwner()).has_value() ? 1 : 0;
    case EM_GETEVENTMASK:
        return m_eventMask;
    case EM_SETEVENTMASK: {
        DWORD previous = m_eventMask;
        m_eventMask = static_cast<DWORD>(lParam);
        return previous;
    }
    case EM_GETZOOM:
        if (auto* numerator = reinterpret_cast<int*>(wParam))
            *numerator = m_zoomNumerator;
        if (auto* denominator = reinterpret_cast<int*>(lParam))
            *denominator = m_zoomDenominator;
        return 1;
    case EM_SETZOOM: {
        // Off (0, 0), or a ratio between 1/64 and 64.
        auto numerator = static_cast<long long>(wParam);
        auto denominator = static_cast<long long>(lParam);
        bool off = numerator == 0 && denominator == 0;
        bool valid = numerator > 0 && numerator <= 64 && denominator > 0 && denominator <= 64
            && numerator * 64 >= denominator && denominator * 64 >= numerator;
        if (!off && !valid)
            return 0;
        m_zoomNumerator = static_cast<int>(numerator);
        m_zoomDenominator = static_cast<int>(denominator);
        return 1;
    }
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> TextEngine::HandleInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    POINT origin = Origin();
    switch (message) {
    case WM_CHAR:
        Character(static_cast<wchar_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        KeyDown(wParam);
        return 0;
    case WM_LBUTTONDOWN: {
        std::size_t at = Layout().IndexAt({ point.x - origin.x, point.y - origin.y });
        bool extend = (wParam & MK_SHIFT) != 0;
        Select(extend ? m_text.Core().Anchor() : at, at);
        m_selecting = true;
        m_host->TxSetCapture(TRUE);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_selecting)
            Select(m_text.Core().Anchor(), Layout().IndexAt({ point.x - origin.x, point.y - origin.y }));
        return 0;
    case WM_LBUTTONUP:
        if (m_selecting) {
            m_selecting = false;
            m_host->TxSetCapture(FALSE);
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        std::size_t at = Layout().IndexAt({ point.x - origin.x, point.y - origin.y });
        TextRange word = WordAt(m_text.Text(), at);
        Select(word.start, word.end);
        return 0;
    }
    case WM_SETFOCUS:
        m_focused = true;
        m_host->TxCreateCaret(nullptr, 1, Layout().LineHeight(Layout().LineOf(m_text.Core().Caret())));
        SelectionMoved();
        m_host->TxShowCaret(TRUE);
        m_host->TxInvalidateRect(nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        m_focused = false;
        m_selecting = false;
        m_host->TxShowCaret(FALSE);
        m_host->TxInvalidateRect(nullptr, FALSE);
        return 0;
    case WM_CUT:
        Cut();
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    case WM_CLEAR:
        Edit([](TextEditCore& core) { return core.DeleteSelection(); }, false);
        return 0;
    case WM_VSCROLL: {
        int line = Layout().LineHeight(0);
        int page = std::max(line, static_cast<int>(Client().bottom - Client().top) - line);
        switch (LOWORD(static_cast<DWORD_PTR>(wParam))) {
        case SB_LINEUP:
            ScrollTo(m_scrollY - line);
            break;
        case SB_LINEDOWN:
            ScrollTo(m_scrollY + line);
            break;
        case SB_PAGEUP:
            ScrollTo(m_scrollY - page);
            break;
        case SB_PAGEDOWN:
            ScrollTo(m_scrollY + page);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            ScrollTo(static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam))));
            break;
        case SB_TOP:
            ScrollTo(0);
            break;
        case SB_BOTTOM:
            ScrollTo(Layout().Size().cy);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        int notches = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam))) / WHEEL_DELTA;
        ScrollTo(m_scrollY - notches * kWheelLines * Layout().LineHeight(0));
        return 0;
    }
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> TextEngine::HandleFormats(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case EM_SETCHARFORMAT: {
        const auto* format = reinterpret_cast<const CHARFORMAT2W*>(lParam);
        if (!format)
            return 0;
        bool whole = (wParam & SCF_ALL) || !Has(TXTBIT_RICHTEXT);
        if (wParam == SCF_DEFAULT || (whole && !Has(TXTBIT_RICHTEXT))) {
            m_text.SetDefaultStyle(Applied(m_text.DefaultStyle(), *format));
            if (!Has(TXTBIT_RICHTEXT))
                m_text.Format({ 0, m_text.Text().size() }, *format);
        } else if (whole) {
            m_text.Format({ 0, m_text.Text().size() }, *format);
        } else {
            TextRange range = SelectionOrWord(wParam);
            if (range.Empty())
                m_text.SetInsertionStyle(Applied(m_text.StyleAtCaret(), *format));
            else
                m_text.Format(range, *format);
        }
        m_layout.reset();
        m_host->TxViewChange(TRUE);
        m_host->TxInvalidateRect(nullptr, FALSE);
        return 1;
    }
    case EM_GETCHARFORMAT: {
        auto* format = reinterpret_cast<CHARFORMAT2W*>(lParam);
        if (!format)
            return 0;
        UINT size = format->cbSize;
        TextRange range = m_text.Core().Selection();
        const auto& styles = m_text.Styles();
        if (wParam == SCF_DEFAULT || range.Empty()) {
            *format = ToCharFormat(wParam == SCF_DEFAULT ? m_text.DefaultStyle() : m_text.StyleAtCaret());
        } else {
            *format = ToCharFormat(styles[range.start]);
            for (std::size_t i = range.start + 1; i < range.end; ++i)
                MaskDifferences(*format, styles[i]);
        }
        format->cbSize = size;
        return format->dwMask;
    }
    case EM_SETPARAFORMAT: {
        const auto* format = reinterpret_cast<const PARAFORMAT2*>(lParam);
        if (!format)
            return 0;
        if ((format->dwMask & PFM_ALIGNMENT) && format->wAlignment >= PFA_LEFT && format->wAlignment <= PFA_CENTER)
            m_alignment = format->wAlignment;
        m_layout.reset();
        m_host->TxViewChange(TRUE);
        m_host->TxInvalidateRect(nullptr, FALSE);
        return 1;
    }
    case EM_GETPARAFORMAT: {
        auto* format = reinterpret_cast<PARAFORMAT2*>(lParam);
        if (!format)
            return 0;
        UINT size = format->cbSize;
        *format = PARAFORMAT2 {};
        format->cbSize = size;
        format->dwMask = PFM_ALIGNMENT;
        format->wAlignment = m_alignment;
        return format->dwMask;
    }
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> TextEngine::HandleLines(UINT message, WPARAM wParam, LPARAM lParam)
{
    const TextEditCore& core = m_text.Core();
    switch (message) {
    case EM_GETLINECOUNT:
        return Layout().LineCount();
    case EM_LINEINDEX: {
        auto line = static_cast<int>(static_cast<LONG_PTR>(wParam));
        if (line < 0)
            line = Layout().LineOf(core.Caret());
        return line < Layout().LineCount() ? static_cast<LRESULT>(Layout().LineRange(line).start) : -1;
    }
    case EM_LINELENGTH: {
        auto at = static_cast<LONG_PTR>(wParam);
        if (at > static_cast<LONG_PTR>(core.Text().size()))
            return 0;
        std::size_t index = at < 0 ? core.Caret() : static_cast<std::size_t>(at);
        return static_cast<LRESULT>(Layout().LineRange(Layout().LineOf(index)).Length());
    }
    case EM_EXLINEFROMCHAR: {
        std::size_t index = lParam < 0 ? core.Caret() : Position(static_cast<LONG>(lParam), core.Text().size());
        return Layout().LineOf(index);
    }
    case EM_GETLINE: {
        auto line = static_cast<int>(wParam);
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (!buffer || line < 0 || line >= Layout().LineCount())
            return 0;
        WORD room = 0;
        std::memcpy(&room, buffer, sizeof(room));
        TextRange range = Layout().LineRange(line);
        std::size_t count = std::min<std::size_t>(room, range.Length());
        std::copy_n(core.Text().begin() + static_cast<std::ptrdiff_t>(range.start), count, buffer);
        return static_cast<LRESULT>(count);
    }
    case EM_POSFROMCHAR: {
        auto* point = reinterpret_cast<POINTL*>(wParam);
        if (!point)
            return 0;
        RECT caret = Layout().CaretRect(Position(static_cast<LONG>(lParam), core.Text().size()));
        POINT origin = Origin();
        point->x = origin.x + caret.left;
        point->y = origin.y + caret.top;
        return 0;
    }
    case EM_CHARFROMPOS: {
        const auto* point = reinterpret_cast<const POINTL*>(lParam);
        if (!point)
            return 0;
        POINT origin = Origin();
        return static_cast<LRESULT>(Layout().IndexAt({ point->x - origin.x, point->y - origin.y }));
    }
    case EM_LINESCROLL:
        if (!Has(TXTBIT_MULTILINE))
            return 0;
        ScrollTo(m_scrollY + static_cast<int>(lParam) * Layout().LineHeight(0));
        return 1;
    case EM_SCROLLCARET:
        ScrollCaretIntoView();
        return 0;
    default:
        return std::nullopt;
    }
}

void TextEngine::Edit(const std::function<EditResult(TextEditCore&)>& edit, bool typing, bool canUndo)
{
    std::wstring before = m_text.Text();
    m_text.Edit(edit, typing, canUndo);
    if (m_text.Text() != before)
        Changed();
    else
        SelectionMoved();
}

void TextEngine::ReplaceSelection(std::wstring_view text, bool canUndo)
{
    // The caller may replace text that the user may not type over.
    EditRules rules = m_text.Core().Rules();
    EditRules allowed = rules;
    allowed.readOnly = false;
    m_text.Settings().SetRules(allowed);
    Edit([text](TextEditCore& core) { return text.empty() ? core.DeleteSelection() : core.Paste(text); }, false,
        canUndo);
    m_text.Settings().SetRules(rules);
}

void TextEngine::Changed()
{
    m_layout.reset();
    if (m_eventMask & ENM_CHANGE)
        m_host->TxNotify(EN_CHANGE, nullptr);
    m_host->TxViewChange(TRUE);
    m_host->TxInvalidateRect(nullptr, FALSE);
    SelectionMoved();
}

void TextEngine::SelectionMoved()
{
    ScrollCaretIntoView();
    if (!m_focused)
        return;
    RECT caret = Layout().CaretRect(m_text.Core().Caret());
    POINT origin = Origin();
    m_host->TxSetCaretPos(origin.x + caret.left, origin.y + caret.top);
    m_host->TxInvalidateRect(nullptr, FALSE);
}

void TextEngine::Select(std::size_t anchor, std::size_t caret)
{
    m_text.Settings().Select(anchor, caret);
    SelectionMoved();
}

void TextEngine::KeyDown(WPARAM key)
{
    const TextEditCore& core = m_text.Core();
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    std::size_t caret = core.Caret();
    const std::wstring& text = core.Text();
    auto moveTo = [&](std::size_t to) {
        if (!shift && !core.Selection().Empty() && (key == VK_LEFT || key == VK_RIGHT))
            to = key == VK_LEFT ? core.Selection().start : core.Selection().end;
        Select(shift ? core.Anchor() : to, to);
    };
    auto lineMove = [&](int lines) {
        const TextLayout& layout = Layout();
        RECT at = layout.CaretRect(caret);
        int line = std::clamp(layout.LineOf(caret) + lines, 0, layout.LineCount() - 1);
        return layout.IndexAt({ at.left, layout.LineTop(line) + layout.LineHeight(line) / 2 });
    };
    switch (key) {
    case VK_LEFT:
        moveTo(control ? PreviousWordStart(text, caret) : core.PreviousPosition(caret));
        break;
    case VK_RIGHT:
        moveTo(control ? NextWordStart(text, caret) : core.NextPosition(caret));
        break;
    case VK_UP:
        moveTo(lineMove(-1));
        break;
    case VK_DOWN:
        moveTo(lineMove(1));
        break;
    case VK_HOME:
        moveTo(control ? 0 : Layout().LineRange(Layout().LineOf(caret)).start);
        break;
    case VK_END:
        moveTo(control ? text.size() : Layout().LineRange(Layout().LineOf(caret)).end);
        break;
    case VK_DELETE:
        if (!Has(TXTBIT_READONLY))
            Edit([](TextEditCore& edited) { return edited.DeleteForward(); }, false);
        break;
    default:
        break;
    }
}

void TextEngine::Character(wchar_t character)
{
    // Control characters are the shortcuts the keyboard layer turns Ctrl+letter into.
    switch (character) {
    case 0x01:
        Select(0, m_text.Text().size());
        return;
    case 0x03:
        Copy();
        return;
    case 0x16:
        Paste();
        return;
    case 0x18:
        Cut();
        return;
    case 0x1A:
        Handle(EM_UNDO, 0, 0);
        return;
    case 0x19:
        Handle(EM_REDO, 0, 0);
        return;
    case L'\b':
        if (!Has(TXTBIT_READONLY))
            Edit([](TextEditCore& core) { return core.DeleteBackward(); }, false);
        return;
    default:
        if (!Has(TXTBIT_READONLY))
            Edit([character](TextEditCore& core) { return core.Type(character); }, true);
    }
}

void TextEngine::Copy() const
{
    // A password never leaves the control.
    if (Has(TXTBIT_USEPASSWORD) || m_text.Core().Selection().Empty())
        return;
    PutClipboardText(ClipboardOwner(), m_text.Core().SelectedText());
}

void TextEngine::Cut()
{
    if (Has(TXTBIT_USEPASSWORD) || Has(TXTBIT_READONLY) || m_text.Core().Selection().Empty())
        return;
    if (PutClipboardText(ClipboardOwner(), m_text.Core().SelectedText()))
        Edit([](TextEditCore& core) { return core.DeleteSelection(); }, false);
}

void TextEngine::Paste()
{
    if (Has(TXTBIT_READONLY))
        return;
    if (std::optional<std::wstring> text = GetClipboardText(ClipboardOwner()))
        Edit([&text](TextEditCore& core) { return core.Paste(*text); }, false);
}

HWND TextEngine::ClipboardOwner() const
{
    HDC dc = m_host->TxGetDC();
    HWND window = dc ? WindowFromDC(dc) : nullptr;
    if (dc)
        m_host->TxReleaseDC(dc);
    return window;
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
    return { client.left, client.top - m_scrollY };
}

int TextEngine::PixelsOfTwips(LONG twips) const
{
    return static_cast<int>(static_cast<long long>(twips) * m_logPixels / 1440);
}

const TextLayout& TextEngine::Layout()
{
    RECT client = Client();
    int width = Has(TXTBIT_MULTILINE) && Has(TXTBIT_WORDWRAP) ? static_cast<int>(client.right - client.left) : 0;
    if (m_layout && width == m_layoutWidth)
        return *m_layout;
    const std::wstring& text = m_text.Text();
    std::wstring shown = Has(TXTBIT_USEPASSWORD) ? std::wstring(text.size(), kPasswordShown) : text;
    LayoutStyle style;
    style.singleLine = !Has(TXTBIT_MULTILINE);
    style.wrapWidth = width;
    style.align = m_alignment == PFA_CENTER ? TextAlign::Center
        : m_alignment == PFA_RIGHT          ? TextAlign::Right
                                            : TextAlign::Left;
    m_layout = std::make_unique<TextLayout>(nullptr, shown, style);
    m_layoutWidth = width;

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

    if (Has(TXTBIT_MULTILINE)) {
        m_host->TxSetScrollRange(SB_VERT, 0, m_layout->Size().cy, TRUE);
        m_host->TxSetScrollPos(SB_VERT, m_scrollY, TRUE);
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

void TextEngine::ScrollCaretIntoView()
{
    RECT caret = Layout().CaretRect(m_text.Core().Caret());
    int height = static_cast<int>(Client().bottom - Client().top);
    if (caret.top < m_scrollY)
        ScrollTo(caret.top);
    else if (caret.bottom > m_scrollY + height)
        ScrollTo(caret.bottom - height);
}

TextRange TextEngine::SelectionOrWord(WPARAM scope) const
{
    TextRange range = m_text.Core().Selection();
    if ((scope & SCF_WORD) && range.Empty())
        return WordAt(m_text.Text(), range.start);
    return range;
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
    Layout().Draw(draw, { area.left, area.top - m_scrollY }, clip, colors, selection);
    return S_OK;
}

HRESULT TextEngine::OnTxInPlaceActivate(const RECT*)
{
    m_active = true;
    return S_OK;
}

HRESULT TextEngine::OnTxInPlaceDeactivate()
{
    m_active = false;
    m_focused = false;
    return S_OK;
}

HRESULT TextEngine::TxSetText(LPCWSTR text)
{
    m_text.SetText(text ? text : L"");
    m_scrollY = 0;
    Changed();
    return S_OK;
}

HRESULT TextEngine::OnTxPropertyBitsChange(DWORD, DWORD)
{
    ReadHostProperties();
    m_host->TxViewChange(TRUE);
    m_host->TxInvalidateRect(nullptr, FALSE);
    return S_OK;
}

HRESULT CreateTextServices(IUnknown* outer, ITextHost* host, IUnknown** object)
{
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (!host)
        return E_INVALIDARG;
    *object = new TextEngine(host);
    return S_OK;
}

}
