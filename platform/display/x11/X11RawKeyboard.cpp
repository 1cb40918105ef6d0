/*
 * Turns XInput 2 raw key events from the root window into transitions of known keys. Select
 * switches the events on and off, the focus calls keep track of which of our windows has the
 * keyboard, and Take drops a key while none has it. Focus and key events must therefore be passed
 * in the order they arrived, or a key lands on the wrong side of a focus change.
 */
#include "platform/display/x11/X11RawKeyboard.h"

#include "platform/window/KeyboardKeys.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

namespace platform::x11 {

namespace {

    // X key codes are evdev codes moved by 8.
    constexpr int EvdevOffset = 8;
    // Raw events reach the root window whatever the grabs from this version on.
    constexpr int WantedMajor = 2;
    constexpr int WantedMinor = 2;

}

X11RawKeyboard::X11RawKeyboard(::Display* display, Window root)
    : m_display(display)
    , m_root(root)
{
}

bool X11RawKeyboard::QueryExtension()
{
    // The server is asked once; afterwards an opcode of -1 records that the extension is missing
    // or too old.
    if (m_queried)
        return m_opcode >= 0;
    m_queried = true;
    int event, error;
    if (!XQueryExtension(m_display, "XInputExtension", &m_opcode, &event, &error)) {
        m_opcode = -1;
        return false;
    }
    int major = WantedMajor, minor = WantedMinor;
    // The call replaces major and minor with what the server offers. Version 2.0 counts as 200,
    // below the 202 wanted, and is refused.
    if (XIQueryVersion(m_display, &major, &minor) != Success || major * 100 + minor < WantedMajor * 100 + WantedMinor)
        m_opcode = -1;
    return m_opcode >= 0;
}

bool X11RawKeyboard::Select(bool enabled)
{
    if (enabled && !QueryExtension())
        return false;
    // A negative opcode gets here only when switching off, and then there is nothing to stop.
    if (m_opcode < 0 || enabled == m_selected)
        return true;
    // Left all zero, the mask selects no events, so the same request also ends the selection.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] {};
    if (enabled) {
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
    }
    XIEventMask mask { XIAllMasterDevices, static_cast<int>(sizeof bits), bits };
    XISelectEvents(m_display, m_root, &mask, 1);
    XSync(m_display, False);
    m_selected = enabled;
    return true;
}

void X11RawKeyboard::OnFocusIn(Window window) { m_focus = window; }

void X11RawKeyboard::OnFocusOut(Window window, int detail)
{
    // Focus that moved into a child of the window stays with us.
    if (window == m_focus && detail != NotifyInferior)
        m_focus = None;
}

void X11RawKeyboard::OnWindowGone(Window window)
{
    if (window == m_focus)
        m_focus = None;
}

bool X11RawKeyboard::NumLockOn()
{
    XkbStateRec state {};
    if (XkbGetState(m_display, XkbUseCoreKbd, &state) != Success)
        return false;
    // Which modifier bit Num Lock uses depends on the server's mapping, so it is looked up.
    return state.locked_mods & XkbKeysymToModifiers(m_display, XK_Num_Lock);
}

std::optional<X11RawKeyboard::Transition> X11RawKeyboard::Take(XGenericEventCookie& cookie)
{
    if (!m_selected || cookie.extension != m_opcode
        || (cookie.evtype != XI_RawKeyPress && cookie.evtype != XI_RawKeyRelease))
        return std::nullopt;
    if (!XGetEventData(m_display, &cookie))
        return std::nullopt;
    // The keycode is copied out before the event data is freed, and the checks that may return
    // early come after the free.
    int keycode = static_cast<const XIRawEvent*>(cookie.data)->detail;
    bool down = cookie.evtype == XI_RawKeyPress;
    XFreeEventData(m_display, &cookie);
    if (m_focus == None || keycode < EvdevOffset)
        return std::nullopt;
    const KeyboardKey* key = FindKeyByEvdev(static_cast<UINT>(keycode - EvdevOffset));
    if (!key)
        return std::nullopt;
    // The server is asked about Num Lock only for keys that depend on it, which spares the others
    // a round trip.
    return Transition { key, key->numLockKey && NumLockOn(), down };
}

}
