/*
 * Runs the text engine without a window. A test fills in the host's public fields, creates the
 * engine on it and sends messages; the engine fetches its settings through the TxGet methods, and
 * its calls for scrolling, caret, capture, redrawing and notifications end up in other fields for
 * the test to look at. The free functions at the end go the other way: they ask the engine itself
 * through messages, so what they return does not come from the host. Those that deal with
 * alignment move the selection and leave it moved.
 */
#pragma once

// A host for the text services that answers from plain fields and records what it is told.
#include "platform/textserv/Paragraphs.h"
#include "platform/textserv/TextServices.h"

#include <string>
#include <vector>

namespace textserv_testing {

using namespace platform::textserv;

// The engine is not told when a test writes to a field. After changing bits on a live engine, for
// instance, the test has to call OnTxPropertyBitsChange itself.
class TestTextHost final : public ITextHost {
public:
    RECT client { 0, 0, 300, 200 };
    DWORD bits = TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_WORDWRAP;
    DWORD maxLength = 32767;
    WCHAR passwordCharacter = 0x25CF;
    CHARFORMAT2W charFormat {};
    PARAFORMAT2 paraFormat {};
    TXTBACKSTYLE backStyle = TXTBACK_OPAQUE;
    HDC dc = nullptr;
    std::vector<DWORD> notifications;
    // Starts at 1 for the owner, so a test can compare the count before and after an engine's
    // life.
    int references = 1;
    bool captured = false;
    bool caretShown = false;
    POINT caret { -1, -1 };
    int vScrollMax = 0;
    int vScrollPos = 0;
    // What the engine asked to have drawn again (the client for all of it).
    std::vector<RECT> invalidated;

    // The masks say which members of the two formats count, so a test that fills in another member
    // has to add its bit as well.
    TestTextHost()
    {
        charFormat.cbSize = sizeof(charFormat);
        charFormat.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET;
        // In twips, 20 to the point: 240 is 12 points.
        charFormat.yHeight = 240;
        charFormat.crTextColor = RGB(0, 0, 0);
        paraFormat.cbSize = sizeof(paraFormat);
        paraFormat.dwMask = PFM_ALIGNMENT;
        paraFormat.wAlignment = PFA_LEFT;
    }

    // Follows the COM rules: a pointer handed out carries a new reference, and a refused interface
    // leaves null behind.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_ITextHost) {
            AddRef();
            *object = static_cast<ITextHost*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    // Only counts and never deletes, so the host can be a local variable or a member. Its owner
    // must keep it alive until the engine is released.
    ULONG Release() override { return static_cast<ULONG>(--references); }

    // Null unless the test supplies a DC, which stays the test's to delete, as releasing it does
    // nothing.
    HDC TxGetDC() override { return dc; }
    INT TxReleaseDC(HDC) override { return 1; }
    BOOL TxShowScrollBar(INT, BOOL) override { return TRUE; }
    BOOL TxEnableScrollBar(INT, INT) override { return TRUE; }
    // Only the vertical bar is recorded. Calls for the horizontal one succeed without leaving a
    // trace.
    BOOL TxSetScrollRange(INT bar, LONG, INT maximum, BOOL) override
    {
        if (bar == SB_VERT)
            vScrollMax = maximum;
        return TRUE;
    }
    BOOL TxSetScrollPos(INT bar, INT position, BOOL) override
    {
        if (bar == SB_VERT)
            vScrollPos = position;
        return TRUE;
    }
    // A null rect is replaced by the client area as it is at this moment, so later changes to
    // client do not alter the entry. Entries pile up until the test clears them.
    void TxInvalidateRect(const RECT* rect, BOOL) override { invalidated.push_back(rect ? *rect : client); }
    void TxViewChange(BOOL) override { }
    BOOL TxCreateCaret(HBITMAP, INT, INT) override { return TRUE; }
    BOOL TxShowCaret(BOOL show) override
    {
        caretShown = show != FALSE;
        return TRUE;
    }
    BOOL TxSetCaretPos(INT x, INT y) override
    {
        caret = { x, y };
        return TRUE;
    }
    // Claims success but starts no timer, so a test that needs a tick has to send it.
    BOOL TxSetTimer(UINT, UINT) override { return TRUE; }
    void TxKillTimer(UINT) override { }
    void TxScrollWindowEx(INT, INT, const RECT*, const RECT*, HRGN, RECT*, UINT) override { }
    void TxSetCapture(BOOL capture) override { captured = capture != FALSE; }
    void TxSetFocus() override { }
    void TxSetCursor(HCURSOR, BOOL) override { }
    // Leaves the point as it is, which makes screen and client coordinates the same.
    BOOL TxScreenToClient(POINT*) override { return TRUE; }
    BOOL TxClientToScreen(POINT*) override { return TRUE; }
    HRESULT TxActivate(LONG*) override { return S_OK; }
    HRESULT TxDeactivate(LONG) override { return S_OK; }
    HRESULT TxGetClientRect(RECT* rect) override
    {
        *rect = client;
        return S_OK;
    }
    HRESULT TxGetViewInset(RECT* inset) override
    {
        *inset = {};
        return S_OK;
    }
    // Hands out the address of the field, not a copy, so a later change to charFormat shows
    // through the same pointer. The paragraph format below works alike.
    HRESULT TxGetCharFormat(const CHARFORMAT2W** format) override
    {
        *format = &charFormat;
        return S_OK;
    }
    HRESULT TxGetParaFormat(const PARAFORMAT2** format) override
    {
        *format = &paraFormat;
        return S_OK;
    }
    COLORREF TxGetSysColor(int index) override
    {
        switch (index) {
        case 5:
            return RGB(255, 255, 255); // window
        case 13:
            return RGB(0, 120, 215); // highlight
        case 14:
            return RGB(255, 255, 255); // highlighted text
        default:
            // One step away from the black of charFormat, so drawn pixels can tell a system colour
            // from the text's own.
            return RGB(0, 0, 1);
        }
    }
    HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override
    {
        *style = backStyle;
        return S_OK;
    }
    HRESULT TxGetMaxLength(DWORD* length) override
    {
        *length = maxLength;
        return S_OK;
    }
    // Reports no scroll bars at all; ranges and positions the engine sets are recorded all the
    // same.
    HRESULT TxGetScrollBars(DWORD* scrollBars) override
    {
        *scrollBars = 0;
        return S_OK;
    }
    HRESULT TxGetPasswordChar(WCHAR* character) override
    {
        *character = passwordCharacter;
        return S_OK;
    }
    // A position of -1 means that there is no accelerator.
    HRESULT TxGetAcceleratorPos(LONG* position) override
    {
        *position = -1;
        return S_OK;
    }
    HRESULT TxGetExtent(SIZEL* extent) override
    {
        *extent = {};
        return S_OK;
    }
    HRESULT OnTxCharFormatChange(const CHARFORMAT2W*) override { return S_OK; }
    HRESULT OnTxParaFormatChange(const PARAFORMAT2*) override { return S_OK; }
    // Answers only for the bits in the mask; the others come back as 0, whatever their state.
    HRESULT TxGetPropertyBits(DWORD mask, DWORD* result) override
    {
        *result = bits & mask;
        return S_OK;
    }
    // Keeps the codes in the order they arrive and drops the data that comes with them. Answering
    // S_OK lets the engine go on with what it announced.
    HRESULT TxNotify(DWORD code, void*) override
    {
        notifications.push_back(code);
        return S_OK;
    }
    // Without a context there is no input method to talk to.
    HIMC TxImmGetContext() override { return nullptr; }
    void TxImmReleaseContext(HIMC) override { }
    HRESULT TxGetSelectionBarWidth(LONG* width) override
    {
        *width = 0;
        return S_OK;
    }
};

// The whole text, as the engine hands out a range of it.
inline std::wstring TextOf(ITextServices* services)
{
    LRESULT length = 0;
    services->TxSendMessage(EM_GETTEXTLENGTHEX, 0, 0, &length);
    // One element more than the text, for the zero that EM_GETTEXTRANGE writes after it.
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    TEXTRANGEW range { { 0, static_cast<LONG>(length) }, buffer.data() };
    LRESULT copied = 0;
    services->TxSendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range), &copied);
    // Cuts the string to what was really copied, which removes the final zero and lets a caller
    // notice a count that differs from the reported length.
    buffer.resize(static_cast<std::size_t>(copied));
    return buffer;
}

// Paragraph alignment through the engine's messages: set for the paragraphs of a selection, read
// for one (0 when the selection's paragraphs differ).
inline void SelectRange(ITextServices* services, LONG start, LONG end)
{
    CHARRANGE range { start, end };
    services->TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range), nullptr);
}

// Selects the range first because EM_SETPARAFORMAT works on the selection's paragraphs. Returns
// the engine's own answer, which stays 0 if it gives none.
inline LRESULT AlignRange(ITextServices* services, LONG start, LONG end, WORD alignment)
{
    SelectRange(services, start, end);
    PARAFORMAT2 format {};
    format.cbSize = sizeof(format);
    format.dwMask = PFM_ALIGNMENT;
    format.wAlignment = alignment;
    LRESULT result = 0;
    services->TxSendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format), &result);
    return result;
}

inline WORD AlignmentOfRange(ITextServices* services, LONG start, LONG end)
{
    SelectRange(services, start, end);
    PARAFORMAT2 format {};
    format.cbSize = sizeof(format);
    services->TxSendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format), nullptr);
    // The mask went in as 0, so the bit is there only if the engine set it.
    return (format.dwMask & PFM_ALIGNMENT) ? format.wAlignment : 0;
}

// The alignment of each paragraph of text (the engine's), read with the caret in it.
inline std::vector<WORD> AlignmentsOf(ITextServices* services, const std::wstring& text)
{
    // Gives one entry per paragraph start, in text order. Start and end are equal in each query,
    // so no neighbouring paragraph can mix in, and the caret is left in the last paragraph.
    std::vector<WORD> found;
    for (std::size_t start : ParagraphStarts(text))
        found.push_back(AlignmentOfRange(services, static_cast<LONG>(start), static_cast<LONG>(start)));
    return found;
}

}
