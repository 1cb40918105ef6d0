/*
 * Turns window messages into changes of the text core and keeps the view in step with them.
 * Procedure finds the object through a window property and passes the message to OnMessage, whose
 * handlers change the core, drop or renew the cached layout, scroll to the caret and invalidate
 * what changed. Edits made by keys, cut, paste, clear or undo run through UserEdit, which also
 * tells the parent; text set by WM_SETTEXT takes its own shorter path. Notifications run the
 * parent's code, which may destroy the window, so the object outlives WM_NCDESTROY until the
 * outermost message has returned.
 */
#include "platform/window/EditControl.h"

#include "platform/textserv/TextClipboard.h"

#include <algorithm>
#include <optional>

namespace platform::window {

using textserv::EditResult;

namespace {

    constexpr wchar_t kStateProperty[] = L"platform.EditControl";

    // The result has 16 bits for each position, so a selection reaching past 65535 gives -1 and
    // the positions have to be read through the pointers of EM_GETSEL. Start 3 and end 7 give
    // 0x00070003.
    LRESULT PackSelection(std::size_t start, std::size_t end)
    {
        if (start > 0xFFFF || end > 0xFFFF)
            return -1;
        return MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end));
    }

}

EditControl::EditControl(HWND window, HWND parent)
    : m_window(window)
    , m_parent(parent)
{
}

// Null until WM_NCCREATE has attached an object and again once WM_NCDESTROY has removed the
// property.
EditControl* EditControl::Of(HWND window) { return static_cast<EditControl*>(GetPropW(window, kStateProperty)); }

LRESULT EditControl::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE && !Of(window)) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto edit = std::unique_ptr<EditControl>(new EditControl(window, create ? create->hwndParent : nullptr));
        // The property holds a bare pointer, so the unique_ptr lets go only after it is stored. On
        // failure the object is freed here and FALSE stops the creation of the window.
        if (!SetPropW(window, kStateProperty, edit.get()))
            return FALSE;
        edit.release();
    }
    EditControl* edit = Of(window);
    if (!edit)
        return DefWindowProcW(window, message, wParam, lParam);
    // A handler can send messages that come back here for the same window. If the parent destroys
    // the window on an EN_CHANGE caused by WM_CHAR, WM_NCDESTROY runs at depth 2 and only sets
    // m_destroyed; the object is deleted when WM_CHAR brings the depth back to 0. The result is
    // kept in a local because the object may be gone by then.
    ++edit->m_depth;
    LRESULT result = edit->OnMessage(message, wParam, lParam);
    if (--edit->m_depth == 0 && edit->m_destroyed)
        delete edit;
    return result;
}

LRESULT EditControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ApplyStyle(Style());
        // The name of a window can be a resource number in place of a pointer; such a value must
        // not be read as text.
        if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName))
            m_core.SetText(create->lpszName);
        return 0;
    }
    case WM_NCDESTROY:
        // With the property gone, a later message finds no object and goes to DefWindowProcW, even
        // while this one is still waiting for its outer calls to return.
        RemovePropW(m_window, kStateProperty);
        m_destroyed = true;
        return DefWindowProcW(m_window, message, wParam, lParam);
    case WM_SETTEXT:
        return SetText(reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
        return GetText(wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(m_core.Length());
    case WM_SETFONT:
        // The handle is stored and never deleted here, so it stays the sender's. The layout was
        // built with the old font and has to go before ScrollToCaret measures again.
        m_font = reinterpret_cast<HFONT>(wParam);
        DropLayout();
        ScrollToCaret();
        // The caret takes the height of the new font.
        if (m_focused) {
            DestroyCaret();
            ShowCaretIfFocused();
        }
        if (LOWORD(lParam))
            InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_STYLECHANGED:
        if (wParam == static_cast<WPARAM>(GWL_STYLE) && lParam)
            ApplyStyle(reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew);
        DropLayout();
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case WM_SIZE:
        DropLayout();
        ScrollToCaret();
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        // A repeated message is ignored, so the parent hears of one gain of focus once and no
        // second caret is made.
        if (m_focused)
            return 0;
        m_focused = true;
        ShowCaretIfFocused();
        InvalidateRect(m_window, nullptr, TRUE);
        Notify(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (!m_focused)
            return 0;
        m_focused = false;
        DestroyCaret();
        if (m_selecting && GetCapture() == m_window)
            ReleaseCapture();
        InvalidateRect(m_window, nullptr, TRUE);
        Notify(EN_KILLFOCUS);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself; erasing here as well would only make the edit
        // flicker.
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
        OnChar(static_cast<wchar_t>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown({ GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }, wParam & MK_SHIFT);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove({ GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        return 0;
    case WM_LBUTTONUP:
        if (m_selecting && GetCapture() == m_window)
            ReleaseCapture();
        m_selecting = false;
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture for whatever reason ends a drag, including the release made in
        // WM_KILLFOCUS.
        m_selecting = false;
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick({ GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        return 0;
    case EM_GETSEL:
        return GetSelection(wParam, lParam);
    case EM_SETSEL:
        return SetSelection(wParam, lParam);
    case EM_GETMODIFY:
        return m_core.Modified();
    case EM_SETMODIFY:
        m_core.SetModified(wParam != 0);
        return 0;
    case EM_LIMITTEXT:
        m_core.SetLimit(static_cast<std::size_t>(wParam));
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(m_core.Limit());
    case EM_CANUNDO:
        return m_core.CanUndo();
    case EM_UNDO:
    case WM_UNDO:
        if (!m_core.CanUndo() || IsReadOnly())
            return FALSE;
        Undo();
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        m_core.EmptyUndo();
        return 0;
    case EM_SETPASSWORDCHAR:
        if (IsMultiLine())
            return 0;
        // A zero turns the password style off but keeps the last character, which shows again if
        // the style bit is set later.
        if (wParam)
            m_passwordChar = static_cast<wchar_t>(wParam);
        SetStyleBit(ES_PASSWORD, wParam != 0);
        DropLayout();
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case EM_GETPASSWORDCHAR:
        return IsPassword() ? m_passwordChar : 0;
    case EM_SETREADONLY:
        SetStyleBit(ES_READONLY, wParam != 0);
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    case EM_SETMARGINS:
        // The flags in wParam choose the margins to set; one that is not named keeps its width.
        if (wParam & EC_LEFTMARGIN)
            m_leftMargin = LOWORD(lParam);
        if (wParam & EC_RIGHTMARGIN)
            m_rightMargin = HIWORD(lParam);
        DropLayout();
        ScrollToCaret();
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case EM_GETMARGINS:
        return MAKELPARAM(static_cast<WORD>(m_leftMargin), static_cast<WORD>(m_rightMargin));
    case WM_COPY:
        Copy();
        return 0;
    case WM_CUT:
        Cut();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    case WM_CLEAR:
        Clear();
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

DWORD EditControl::Style() const { return static_cast<DWORD>(GetWindowLongW(m_window, GWL_STYLE)); }

// The core works from a copy of these bits and does not look at the window, so a change of style
// that skips this call leaves it with the old rules.
void EditControl::ApplyStyle(DWORD style)
{
    textserv::EditRules rules;
    rules.multiLine = style & ES_MULTILINE;
    rules.numberOnly = style & ES_NUMBER;
    rules.readOnly = style & ES_READONLY;
    m_core.SetRules(rules);
}

void EditControl::SetStyleBit(DWORD bit, bool set)
{
    DWORD style = Style();
    DWORD changed = set ? (style | bit) : (style & ~bit);
    if (changed != style)
        SetWindowLongW(m_window, GWL_STYLE, static_cast<LONG>(changed));
    ApplyStyle(changed);
}

// A multi-line edit never hides its text.
bool EditControl::IsPassword() const
{
    DWORD style = Style();
    return (style & ES_PASSWORD) && !(style & ES_MULTILINE);
}

// The parent is called synchronously and may destroy this edit before the call returns; a caller
// with more to do must look at m_destroyed first. The handle dates from creation, hence the check
// that it still names a window.
void EditControl::Notify(WORD code)
{
    if (!m_parent || !IsWindow(m_parent))
        return;
    SendMessageW(m_parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(m_window)), code),
        reinterpret_cast<LPARAM>(m_window));
}

// Null clears the edit. The layout is dropped before PlaceCaret, which would otherwise measure the
// old text.
LRESULT EditControl::SetText(LPCWSTR text)
{
    m_core.SetText(text ? text : L"");
    m_scrollX = m_scrollY = 0;
    DropLayout();
    PlaceCaret();
    InvalidateRect(m_window, nullptr, TRUE);
    // A multi-line edit does not report text set by its program.
    if (!IsMultiLine()) {
        Notify(EN_UPDATE);
        // The parent may have destroyed the window while handling EN_UPDATE.
        if (!m_destroyed)
            Notify(EN_CHANGE);
    }
    return TRUE;
}

LRESULT EditControl::GetText(WPARAM size, LPWSTR buffer) const
{
    if (!buffer || size == 0)
        return 0;
    // The size counts the terminating zero, so size 4 takes "hel" from "hello". Size 0 was turned
    // away above because subtracting 1 would wrap around.
    std::size_t count = std::min(m_core.Length(), static_cast<std::size_t>(size) - 1);
    m_core.Buffer().CopyTo({ 0, count }, buffer);
    buffer[count] = 0;
    return static_cast<LRESULT>(count);
}

LRESULT EditControl::GetSelection(WPARAM start, LPARAM end) const
{
    textserv::TextRange range = m_core.Selection();
    // Either pointer may be null. These outputs carry 32 bits and stay usable where the packed
    // result is -1.
    if (auto* startOut = reinterpret_cast<DWORD*>(start))
        *startOut = static_cast<DWORD>(range.start);
    if (auto* endOut = reinterpret_cast<DWORD*>(end))
        *endOut = static_cast<DWORD>(range.end);
    return PackSelection(range.start, range.end);
}

// Start -1 removes the selection; an end below 0 means the end of the text.
LRESULT EditControl::SetSelection(WPARAM startParam, LPARAM endParam)
{
    // Going through int makes 0xFFFFFFFF a -1 even when a 64-bit parameter was not sign-extended.
    // In a text of 5 characters, start 0 and end -1 give anchor 0 and caret 5, which selects it
    // all.
    auto start = static_cast<long long>(static_cast<int>(startParam));
    auto end = static_cast<long long>(static_cast<int>(endParam));
    std::size_t length = m_core.Length();
    if (start == -1) {
        m_core.Select(m_core.Caret(), m_core.Caret());
    } else {
        std::size_t anchor = start < 0 ? length : static_cast<std::size_t>(start);
        std::size_t caret = end < 0 ? length : static_cast<std::size_t>(end);
        m_core.Select(anchor, caret);
    }
    SelectionChanged();
    return 0;
}

void EditControl::UserEdit(const std::function<EditResult(textserv::TextEditCore&)>& edit)
{
    // Only an edit that shows all its text may have to take an edit back; its text is small.
    DWORD style = Style();
    // The direction that counts is the one the text grows in: height for a multi-line edit, width
    // for a single line.
    bool mayNotFit = (style & ES_MULTILINE) ? !(style & ES_AUTOVSCROLL) : !(style & ES_AUTOHSCROLL);
    std::optional<textserv::TextEditCore> before;
    if (mayNotFit)
        before = m_core;
    // Selection and size are taken before the edit runs: the first tells whether the caret moved,
    // the second how far the old text reached and must be repainted.
    std::size_t anchor = m_core.Anchor();
    std::size_t caret = m_core.Caret();
    SIZE sizeBefore = Layout().Size();
    // Whatever an earlier change left behind is dropped, so the replacement taken below belongs to
    // this edit.
    m_core.ForgetReplacement();
    EditResult result = edit(m_core);
    std::optional<textserv::Replacement> replaced = m_core.TakeReplacement();
    // The layout must match the new text before TextFits, ScrollToCaret and InvalidateFrom measure
    // with it.
    bool moved = replaced ? Relayout(replaced->paragraphs) : false;
    if (result == EditResult::Changed && before && !TextFits()) {
        // The whole core is put back, selection included. The layout already describes the refused
        // text, so it goes too, and the parent gets EN_MAXTEXT as for a text at its limit.
        m_core = std::move(*before);
        DropLayout();
        result = EditResult::AtLimit;
    }
    if (result == EditResult::AtLimit) {
        Notify(EN_MAXTEXT);
        return;
    }
    if (result != EditResult::Changed || !replaced) {
        // An edit can move the caret without changing text; that is shown but not reported.
        if (m_core.Caret() != caret || m_core.Anchor() != anchor)
            SelectionChanged();
        return;
    }
    int scrollX = m_scrollX;
    int scrollY = m_scrollY;
    ScrollToCaret();
    // EN_UPDATE goes out before the new text is painted, EN_CHANGE after UpdateWindow has painted
    // it.
    Notify(EN_UPDATE);
    if (m_destroyed)
        return;
    // Compared after the notification, so a scroll caused by the parent's handler counts too. Once
    // scrolled, all the text has moved and a partial repaint would leave old pixels.
    if (scrollX != m_scrollX || scrollY != m_scrollY) {
        InvalidateRect(m_window, nullptr, TRUE);
    } else {
        const textserv::ParagraphChange& paragraphs = replaced->paragraphs;
        // With first 2 and 3 paragraphs inserted, the last is 2 + 3 - 1 = 4. None inserted counts
        // as one, which keeps the result from falling below first.
        std::size_t lastTouched = OnePiece() ? 0 : paragraphs.first + std::max<std::size_t>(1, paragraphs.inserted) - 1;
        InvalidateFrom(replaced->start, sizeBefore, lastTouched, moved);
    }
    PlaceCaret();
    UpdateWindow(m_window);
    Notify(EN_CHANGE);
}

void EditControl::Copy()
{
    // Password text never leaves the edit.
    if (IsPassword() || m_core.Selection().Empty())
        return;
    textserv::PutClipboardText(m_window, m_core.SelectedText());
}

void EditControl::Cut()
{
    if (IsPassword() || IsReadOnly() || m_core.Selection().Empty())
        return;
    // The text is deleted only once the clipboard has taken it, so a failed cut loses nothing.
    if (!textserv::PutClipboardText(m_window, m_core.SelectedText()))
        return;
    UserEdit([](textserv::TextEditCore& core) { return core.DeleteSelection(); });
}

void EditControl::Paste()
{
    if (IsReadOnly())
        return;
    auto text = textserv::GetClipboardText(m_window);
    if (!text)
        return;
    UserEdit([&text](textserv::TextEditCore& core) { return core.Paste(*text); });
}

void EditControl::Clear()
{
    UserEdit([](textserv::TextEditCore& core) { return core.DeleteSelection(); });
}

void EditControl::Undo()
{
    // The core answers with a bool; as an EditResult, a failed undo sends no change notifications.
    UserEdit([](textserv::TextEditCore& core) { return core.Undo() ? EditResult::Changed : EditResult::Unchanged; });
}

}
