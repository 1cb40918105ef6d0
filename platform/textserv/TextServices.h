/*
 * Sets the contract between a text engine that has no window and the object that provides one.
 * Calls run both ways: messages, drawing and activation enter the engine through ITextServices,
 * while the engine gets its client rectangle, colours and settings through ITextHost and sends
 * scrolling and repaint requests back. CreateTextServices ties one engine to one host.
 */
#pragma once

// The windowless text services: the host a text engine runs in (ITextHost), the engine's own
// interface (ITextServices) and the factory that makes an engine for a host.
#include "platform/com/ComBase.h"
#include "platform/com/DataObject.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/textserv/RichEditTypes.h"

namespace platform::textserv {

using HIMC = void*;

// The cast is needed because the value has its top bit set, which makes it negative as an HRESULT
// and so a failure.
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);

// QueryInterface compares identifiers as a whole, so one changed digit makes the interface
// impossible to find for callers that use the well-known value.
constexpr IID IID_ITextHost = { 0x13E670F4, 0x1A5A, 0x11CF, { 0xAB, 0xEB, 0x00, 0xAA, 0x00, 0xB6, 0x5E, 0xA1 } };
constexpr IID IID_ITextServices = { 0x8D33F740, 0xCF58, 0x11CE, { 0xA8, 0x9D, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5 } };

constexpr LONG TXTVIEW_ACTIVE = 0;

// The order of the virtual methods fixes their places in the vtable. Moving or inserting one
// breaks hosts and engines built against the old order.
class ITextHost : public IUnknown {
public:
    // A DC obtained here is given back through TxReleaseDC.
    virtual HDC TxGetDC() = 0;
    virtual INT TxReleaseDC(HDC dc) = 0;
    virtual BOOL TxShowScrollBar(INT bar, BOOL show) = 0;
    virtual BOOL TxEnableScrollBar(INT bar, INT arrows) = 0;
    virtual BOOL TxSetScrollRange(INT bar, LONG minimum, INT maximum, BOOL redraw) = 0;
    virtual BOOL TxSetScrollPos(INT bar, INT position, BOOL redraw) = 0;
    // The engine passes a null rectangle to have the whole view repainted.
    virtual void TxInvalidateRect(const RECT* rect, BOOL mode) = 0;
    virtual void TxViewChange(BOOL update) = 0;
    virtual BOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) = 0;
    virtual BOOL TxShowCaret(BOOL show) = 0;
    virtual BOOL TxSetCaretPos(INT x, INT y) = 0;
    // The id given here is the one that TxKillTimer later takes.
    virtual BOOL TxSetTimer(UINT id, UINT timeout) = 0;
    virtual void TxKillTimer(UINT id) = 0;
    virtual void TxScrollWindowEx(
        INT dx, INT dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updated, UINT flags)
        = 0;
    virtual void TxSetCapture(BOOL capture) = 0;
    virtual void TxSetFocus() = 0;
    virtual void TxSetCursor(HCURSOR cursor, BOOL text) = 0;
    virtual BOOL TxScreenToClient(POINT* point) = 0;
    virtual BOOL TxClientToScreen(POINT* point) = 0;
    virtual HRESULT TxActivate(LONG* oldState) = 0;
    virtual HRESULT TxDeactivate(LONG newState) = 0;
    // The engine asks again each time it needs the rectangle and compares the width with that of
    // its layout, so a new size is noticed at the next use.
    virtual HRESULT TxGetClientRect(RECT* client) = 0;
    virtual HRESULT TxGetViewInset(RECT* inset) = 0;
    virtual HRESULT TxGetCharFormat(const CHARFORMAT2W** format) = 0;
    virtual HRESULT TxGetParaFormat(const PARAFORMAT2** format) = 0;
    virtual COLORREF TxGetSysColor(int index) = 0;
    virtual HRESULT TxGetBackStyle(TXTBACKSTYLE* style) = 0;
    virtual HRESULT TxGetMaxLength(DWORD* length) = 0;
    // The result is a set of window style bits, of which the engine tests WS_VSCROLL and
    // WS_HSCROLL.
    virtual HRESULT TxGetScrollBars(DWORD* scrollBars) = 0;
    virtual HRESULT TxGetPasswordChar(WCHAR* character) = 0;
    virtual HRESULT TxGetAcceleratorPos(LONG* position) = 0;
    virtual HRESULT TxGetExtent(SIZEL* extent) = 0;
    virtual HRESULT OnTxCharFormatChange(const CHARFORMAT2W* format) = 0;
    virtual HRESULT OnTxParaFormatChange(const PARAFORMAT2* format) = 0;
    virtual HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) = 0;
    virtual HRESULT TxNotify(DWORD code, void* data) = 0;
    virtual HIMC TxImmGetContext() = 0;
    virtual void TxImmReleaseContext(HIMC context) = 0;
    virtual HRESULT TxGetSelectionBarWidth(LONG* width) = 0;

protected:
    // Protected and not virtual, so an object cannot be deleted through this interface; its
    // lifetime goes by AddRef and Release.
    ~ITextHost() = default;
};

class ITextServices : public IUnknown {
public:
    // The message's own answer goes into result, apart from the HRESULT that tells how the call
    // went.
    virtual HRESULT TxSendMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
    virtual HRESULT TxDraw(DWORD drawAspect, LONG index, void* aspect, void* targetDevice, HDC draw,
        HDC targetInformation, const RECTL* bounds, const RECTL* metafileBounds, RECT* update,
        BOOL (*keepDrawing)(DWORD), DWORD keepDrawingData, LONG view)
        = 0;
    virtual HRESULT OnTxInPlaceActivate(const RECT* client) = 0;
    virtual HRESULT OnTxInPlaceDeactivate() = 0;
    virtual HRESULT TxSetText(LPCWSTR text) = 0;
    // mask names the bits that are meant and bits holds their values.
    virtual HRESULT OnTxPropertyBitsChange(DWORD mask, DWORD bits) = 0;
    // A new reference to the engine's drop target, which the caller releases.
    virtual HRESULT TxGetDropTarget(IDropTarget** target) = 0;

protected:
    ~ITextServices() = default;
};

// Makes an engine for host (which it keeps a reference to) and hands out its IUnknown.
// Aggregation is not supported: a non-null outer object fails with CLASS_E_NOAGGREGATION.
HRESULT CreateTextServices(IUnknown* outer, ITextHost* host, IUnknown** object);

}
