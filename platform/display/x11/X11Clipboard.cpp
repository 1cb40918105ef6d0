/*
 * Exchanges text with other X clients through the clipboard selection. The X server keeps no
 * clipboard contents itself: after SetClipboardText the text stays here as UTF-8, and
 * HandleSelectionRequestLocked hands it out when a client asks. Reading goes the other way:
 * GetClipboardText sends a request and sleeps on a condition variable until
 * HandleSelectionNotifyLocked has stored the answer. The display's mutex guards the state they
 * share, and the two handlers expect it to be held.
 */
#include "platform/display/x11/X11Display.h"

#include "platform/text/CodePage.h"

#include <X11/Xatom.h>

namespace platform::x11 {

bool X11Display::SetClipboardText(const std::wstring& text)
{
    Section section(*this);
    m_clipboardOwned = ToUtf8(text);
    XSetSelectionOwner(m_x, m_atoms.clipboard, m_utilityWindow, CurrentTime);
    // XSetSelectionOwner reports no result, so the server is asked who owns the selection now; the
    // text is kept only if it is this window.
    m_ownsClipboard = XGetSelectionOwner(m_x, m_atoms.clipboard) == m_utilityWindow;
    if (!m_ownsClipboard)
        m_clipboardOwned.clear();
    return m_ownsClipboard;
}

bool X11Display::ClearClipboardText()
{
    Section section(*this);
    m_ownsClipboard = false;
    m_clipboardOwned.clear();
    // Any client may leave the selection without an owner; the current one is told to let go.
    XSetSelectionOwner(m_x, m_atoms.clipboard, None, CurrentTime);
    // The clipboard is empty for every client once this returns.
    XSync(m_x, False);
    Wake();
    return true;
}

std::optional<std::wstring> X11Display::GetClipboardText(DWORD timeoutMilliseconds)
{
    // Not a Section: the wait below has to release the mutex so that the answer can be handled on
    // another thread, and Wake is therefore called by hand.
    std::unique_lock lock(m_mutex);
    // Another client may have taken the selection before its SelectionClear reached us.
    Window owner = XGetSelectionOwner(m_x, m_atoms.clipboard);
    if (owner == m_utilityWindow && m_ownsClipboard)
        return FromUtf8(m_clipboardOwned);
    m_ownsClipboard = false;
    m_clipboardOwned.clear();
    if (owner == None) {
        Wake();
        return std::nullopt;
    }
    m_clipboardReceived.reset();
    m_clipboardPending = true;
    XDeleteProperty(m_x, m_utilityWindow, m_atoms.clipboardTransfer);
    XConvertSelection(
        m_x, m_atoms.clipboard, m_atoms.utf8String, m_atoms.clipboardTransfer, m_utilityWindow, CurrentTime);
    XFlush(m_x);
    Wake();
    bool answered = m_clipboardArrived.wait_for(
        lock, std::chrono::milliseconds(timeoutMilliseconds), [this] { return !m_clipboardPending; });
    // After a timeout this makes HandleSelectionNotifyLocked ignore an answer that comes late,
    // until the next request.
    m_clipboardPending = false;
    if (!answered || !m_clipboardReceived)
        return std::nullopt;
    return FromUtf8(*m_clipboardReceived);
}

void X11Display::HandleSelectionNotifyLocked(const XSelectionEvent& event)
{
    if (!m_clipboardPending || event.requestor != m_utilityWindow || event.selection != m_atoms.clipboard)
        return;
    m_clipboardPending = false;
    if (event.property != None) {
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        // Incremental transfers (INCR) are not taken; edit-control text fits one property.
        if (XGetWindowProperty(m_x, m_utilityWindow, event.property, 0, 1 << 22, True, AnyPropertyType, &type, &format,
                &count, &remaining, &data)
                == Success
            && data) {
            // Bytes left over mean the text exceeds the 16 MiB asked for (1 << 22 units of four
            // bytes); it is dropped whole rather than cut.
            if (type == m_atoms.utf8String && format == 8 && remaining == 0)
                m_clipboardReceived.emplace(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
    }
    m_clipboardArrived.notify_all();
}

void X11Display::HandleSelectionRequestLocked(const XSelectionRequestEvent& request)
{
    XEvent reply {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // None tells the requestor that the conversion was refused; it stays so unless a branch below
    // has written the property.
    reply.xselection.property = None;
    // Clients older than ICCCM 2 name no property: the target is the property.
    Atom property = request.property != None ? request.property : request.target;
    if (m_ownsClipboard && request.selection == m_atoms.clipboard) {
        // Request sizes count four-byte units, and the extended one is 0 without BIG-REQUESTS,
        // hence the larger of both. A limit of 65535 units gives 65535 * 4 - 1024 = 261116 bytes,
        // leaving room for the request's header.
        long maxBytes = std::max(XExtendedMaxRequestSize(m_x), XMaxRequestSize(m_x)) * 4 - 1024;
        if (request.target == m_atoms.targets) {
            Atom targets[] = { m_atoms.targets, m_atoms.utf8String };
            XChangeProperty(m_x, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<unsigned char*>(targets), 2);
            reply.xselection.property = property;
        } else if (request.target == m_atoms.utf8String && static_cast<long>(m_clipboardOwned.size()) < maxBytes) {
            XChangeProperty(m_x, request.requestor, property, m_atoms.utf8String, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(m_clipboardOwned.data()),
                static_cast<int>(m_clipboardOwned.size()));
            reply.xselection.property = property;
        }
    }
    XSendEvent(m_x, request.requestor, False, NoEventMask, &reply);
}

}
