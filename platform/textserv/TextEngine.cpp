/*
 * Runs a text service that owns no window and reaches its surroundings through an ITextHost, from
 * which it reads property bits, limit, default formats and a device context. Messages enter at
 * TxSendMessage and go to Handle, which offers them to three handlers in turn before its own
 * switch. Text, selection and undo history are kept in m_text, while the layout is dropped when a
 * property, the zoom or the whole text changes. The engine holds a reference on the host until its
 * destructor, which also detaches the drop target.
 */
#include "platform/textserv/TextEngine.h"

#include "platform/gdi/Gdi.h"
#include "platform/textserv/TextClipboard.h"
#include "platform/textserv/TextPosition.h"

#include <algorithm>

namespace platform::textserv {

namespace {

    // What EM_EXLIMITTEXT gives for a limit of 0.
    constexpr std::size_t kDefaultTextLimit = 64 * 1024;

    // The buffer must have room for range.Length() characters and a terminator, as no size is
    // passed in. The terminator is not counted in the result.
    std::size_t CopyOut(const TextBuffer& text, TextRange range, WCHAR* buffer)
    {
        if (!buffer)
            return 0;
        text.CopyTo(range, buffer);
        buffer[range.Length()] = L'\0';
        return range.Length();
    }

}

TextEngine::TextEngine(ITextHost* host)
    : m_host(host)
{
    m_text.SetListener(this);
    m_host->AddRef();
    if (HDC dc = m_host->TxGetDC()) {
        // A reported 0 is raised to 1. Without a device context m_logPixels keeps the value it
        // had.
        m_logPixels = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
        m_host->TxReleaseDC(dc);
    }
    // All bits are set so that the paragraph format, read only when its change bit is present, is
    // taken too.
    ReadHostProperties(~DWORD { 0 });
}

TextEngine::~TextEngine()
{
    if (m_dropTarget) {
        // The sink's callbacks capture this and others may still hold the target, so they are cut
        // off before the engine gives up its own reference.
        m_dropTarget->Detach();
        m_dropTarget->Release();
    }
    m_host->Release();
}

HRESULT TextEngine::TxGetDropTarget(IDropTarget** target)
{
    if (!target)
        return E_INVALIDARG;
    if (!m_dropTarget) {
        TextDropTarget::Sink sink;
        sink.accepts = [this] { return !Has(TXTBIT_READONLY); };
        sink.drop = [this](POINTL point, const std::wstring& text, DWORD effect) { DropText(point, text, effect); };
        // The target is born with one reference, which the engine keeps until its destructor; the
        // AddRef below is for the caller.
        m_dropTarget = new TextDropTarget(std::move(sink));
    }
    m_dropTarget->AddRef();
    *target = m_dropTarget;
    return S_OK;
}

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

void TextEngine::ReadHostProperties(DWORD changed)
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
    // The order matters: the host is asked only when the change bit is set, and the pointer is
    // read only after S_OK and the null test.
    if ((changed & TXTBIT_PARAFORMATCHANGE) && m_host->TxGetParaFormat(&paragraph) == S_OK && paragraph
        && (paragraph->dwMask & PFM_ALIGNMENT) && IsSupportedAlignment(paragraph->wAlignment))
        m_text.SetDefaultAlignment(paragraph->wAlignment);
    // Follows the read of the property bits, since the multi-line and read-only rules are taken
    // from them.
    ApplyRules();
    DropLayout();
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
    // An unhandled message still writes 0 to the result; S_FALSE is what tells the host that
    // nothing was done with it.
    if (result)
        *result = answer.value_or(0);
    return answer ? S_OK : S_FALSE;
}

std::optional<LRESULT> TextEngine::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first handler to answer ends the search, so a message answered here does not reach the
    // switch below.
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
        std::size_t length = core.Length();
        if (range->cpMin < 0 && range->cpMax < 0)
            Select(length, length); // {-1, -1}: the caret at the end, to append
        else if (range->cpMin < 0)
            Select(core.Caret(), core.Caret()); // {-1, n} only drops the selection
        else
            Select(ClampedPosition(range->cpMin, length), ClampedPosition(range->cpMax, length));
        return static_cast<LRESULT>(m_text.Core().Selection().end);
    }
    case EM_REPLACESEL:
        ReplaceSelection(lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"", wParam != 0);
        return 0;
    case EM_GETSELTEXT:
        return static_cast<LRESULT>(CopyOut(core.Buffer(), core.Selection(), reinterpret_cast<WCHAR*>(lParam)));
    case EM_GETTEXTRANGE: {
        auto* range = reinterpret_cast<TEXTRANGEW*>(lParam);
        if (!range)
            return 0;
        std::size_t length = core.Length();
        std::size_t first = ClampedPosition(range->chrg.cpMin, length);
        // Raising the end to at least first turns {7, 3} into the empty {7, 7}, whose length
        // cannot wrap below zero.
        std::size_t last = std::max(first, ClampedPosition(range->chrg.cpMax, length));
        return static_cast<LRESULT>(CopyOut(core.Buffer(), { first, last }, range->lpstrText));
    }
    case EM_STREAMIN:
    case EM_STREAMOUT: {
        auto* stream = reinterpret_cast<EDITSTREAM*>(lParam);
        if (!stream || !stream->pfnCallback)
            return 0;
        return message == EM_STREAMIN ? StreamIn(wParam, *stream) : StreamOut(wParam, *stream);
    }
    case EM_GETTEXTLENGTHEX:
        return static_cast<LRESULT>(core.Length());
    case EM_GETTEXTEX: {
        // Only UTF-16 (code page 1200) is handed out: cb bytes with room for the terminator.
        const auto* request = reinterpret_cast<const GETTEXTEX*>(wParam);
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (!request || !buffer || request->codepage != CP_UNICODE || request->cb < sizeof(WCHAR))
            return 0;
        // Ten bytes hold five characters, one of them the terminator, so room is 4. The test of cb
        // above keeps this from wrapping when not even the terminator fits.
        std::size_t room = request->cb / sizeof(WCHAR) - 1;
        return static_cast<LRESULT>(CopyOut(core.Buffer(), { 0, std::min(room, core.Length()) }, buffer));
    }
    case EM_EXLIMITTEXT: {
        auto limit = static_cast<LONG_PTR>(lParam);
        // Zero and negative limits both become 65536 characters. The sign is tested before the
        // cast, which would turn a negative value into a huge size.
        m_text.Settings().SetLimit(limit > 0 ? static_cast<std::size_t>(limit) : kDefaultTextLimit);
        return 0;
    }
    case EM_SETLANGOPTIONS:
        return 1;
    case EM_AUTOURLDETECT:
        m_detectUrls = wParam != 0;
        return 0;
    case EM_GETAUTOURLDETECT:
        return m_detectUrls ? 1 : 0;
    case EM_SELECTIONTYPE: {
        std::size_t selected = core.Selection().Length();
        // Characters are counted, not caret steps, so a selected "\r\n" alone already gives
        // SEL_MULTICHAR.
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
        // Fetches the clipboard text itself to answer, but a read-only text answers 0 without
        // touching the clipboard.
        return !Has(TXTBIT_READONLY) && GetClipboardText(ClipboardOwner()).has_value() ? 1 : 0;
    case EM_GETEVENTMASK:
        return m_eventMask;
    case EM_SETEVENTMASK: {
        DWORD previous = m_eventMask;
        m_eventMask = static_cast<DWORD>(lParam);
        // The old mask goes back to the caller, who can use it to restore the events after a
        // change.
        return previous;
    }
    case EM_GETZOOM:
        if (auto* numerator = reinterpret_cast<int*>(wParam))
            *numerator = m_zoomNumerator;
        if (auto* denominator = reinterpret_cast<int*>(lParam))
            *denominator = m_zoomDenominator;
        return 1;
    case EM_SETZOOM: {
        // Off (0, 0), or a ratio between 1/64 and 64; the text is drawn at that scale.
        auto numerator = static_cast<long long>(wParam);
        auto denominator = static_cast<long long>(lParam);
        bool off = numerator == 0 && denominator == 0;
        // 3/2 passes, 65/1 breaks the upper bound, and 0/5 is neither off nor valid. A refused
        // pair leaves the current zoom as it was.
        bool valid = numerator > 0 && numerator <= 64 && denominator > 0 && denominator <= 64
            && numerator * 64 >= denominator && denominator * 64 >= numerator;
        if (!off && !valid)
            return 0;
        // Off is stored as 0 and 0, so code that scales by this ratio must test for zero before
        // dividing.
        m_zoomNumerator = static_cast<int>(numerator);
        m_zoomDenominator = static_cast<int>(denominator);
        // Dropped before the host is told, so a repaint set off by the calls below does not find
        // the layout of the old scale.
        DropLayout();
        m_host->TxViewChange(TRUE);
        m_host->TxInvalidateRect(nullptr, FALSE);
        SelectionMoved();
        return 1;
    }
    default:
        return std::nullopt;
    }
}

EditWork TextEngine::Work() const
{
    EditWork work;
    // The count in m_droppedWork is added to that of the live layout; with no layout the second
    // term is 0.
    work.paragraphsLaidOut = m_droppedWork.paragraphsLaidOut + (m_layout ? m_layout->Work().paragraphsLaidOut : 0);
    work.charactersCopied = m_text.Buffer().CharactersCopied();
    work.undoBytes = m_text.LastUndoBytes();
    return work;
}

HRESULT TextEngine::OnTxInPlaceActivate(const RECT*)
{
    m_active = true;
    return S_OK;
}

HRESULT TextEngine::OnTxInPlaceDeactivate()
{
    ++m_deactivations;
    m_active = false;
    // Deactivation clears the focus as well, while activation above does not set it.
    m_focused = false;
    return S_OK;
}

HRESULT TextEngine::TxSetText(LPCWSTR text)
{
    // Null counts as empty text. The scroll offsets and the layout belong to the old text, so they
    // are reset before Changed runs.
    m_text.SetText(text ? text : L"");
    m_scrollY = 0;
    m_scrollX = 0;
    DropLayout();
    Changed();
    return S_OK;
}

HRESULT TextEngine::OnTxPropertyBitsChange(DWORD mask, DWORD)
{
    // The mask only decides whether the paragraph format is read; the new bits in the second
    // argument are not used, as the host is asked for them again.
    ReadHostProperties(mask);
    m_host->TxViewChange(TRUE);
    m_host->TxInvalidateRect(nullptr, FALSE);
    return S_OK;
}

HRESULT CreateTextServices(IUnknown* outer, ITextHost* host, IUnknown** object)
{
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    // The result is already null at this point, so neither refusal below leaves the caller with a
    // stale pointer.
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (!host)
        return E_INVALIDARG;
    *object = new TextEngine(host);
    // No AddRef is made here: the caller takes over the reference the engine starts with and gives
    // it up through Release.
    return S_OK;
}

}
