#include "platform/display/x11/X11Display.h"

#include "platform/base/Geometry.h"
#include "platform/display/x11/X11Keyboard.h"
#include "platform/display/x11/X11RawKeyboard.h"
#include "platform/text/CodePage.h"
#include "platform/window/KeyboardKeys.h"
#include "platform/window/Messages.h"
#include "platform/window/WinUser.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace platform::x11 {

namespace {

    constexpr int WheelStep = 120;
    // X key codes are evdev codes moved by 8.
    constexpr unsigned FirstKeycode = 8;

}

void X11Display::ReadEvents()
{
    pollfd fds[2] = { { ConnectionNumber(m_x), POLLIN, 0 }, { m_wakeRead, POLLIN, 0 } };
    for (;;) {
        std::vector<Delivery> deliveries;
        {
            std::lock_guard guard(m_mutex);
            if (m_stopping)
                return;
            // XPending flushes what the handlers wrote; a flush can read events too (the library
            // reads while it waits to write), so only an empty queue after it may end in poll().
            while (XPending(m_x)) {
                XEvent event;
                XNextEvent(m_x, &event);
                HandleLocked(event, deliveries);
            }
        }
        // The core is called without the display's lock: it calls back into the display.
        for (auto& delivery : deliveries)
            delivery();
        if (!deliveries.empty())
            continue;
        if (poll(fds, 2, -1) < 0)
            continue;
        char drain[64];
        while (read(m_wakeRead, drain, sizeof drain) > 0) { }
    }
}

void X11Display::HandleLocked(XEvent& event, std::vector<Delivery>& deliveries)
{
    DisplaySink* sink = m_sink;
    switch (event.type) {
    case Expose:
        if (Native* native = FindByXWindowLocked(event.xexpose.window))
            ShowPixelsLocked(*native, event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        break;
    case MotionNotify: {
        POINT point { event.xmotion.x_root, event.xmotion.y_root };
        m_pointer = point;
        if (sink && FindByXWindowLocked(event.xmotion.window))
            deliveries.push_back([sink, point] { sink->OnMouseMove(point); });
        break;
    }
    case LeaveNotify: {
        // No motion of ours follows the pointer out of the window: the core hears where it went, so that
        // a window tracking the mouse gets its leave. A grab's crossing is no move.
        const XCrossingEvent& crossing = event.xcrossing;
        if (crossing.mode != NotifyNormal || crossing.detail == NotifyInferior)
            break;
        POINT point { crossing.x_root, crossing.y_root };
        m_pointer = point;
        if (sink && FindByXWindowLocked(crossing.window))
            deliveries.push_back([sink, point] { sink->OnMouseMove(point); });
        break;
    }
    case ButtonPress:
    case ButtonRelease:
        HandleButtonLocked(event.xbutton, deliveries);
        break;
    case KeyPress:
    case KeyRelease:
        HandleKeyLocked(event.xkey, deliveries);
        break;
    case FocusIn: {
        // Focus given by a window manager is the user's choice of window; without one, the
        // focus only follows what this display asked for itself.
        Native* native = FindByXWindowLocked(event.xfocus.window);
        if (native)
            m_rawKeyboard->OnFocusIn(event.xfocus.window);
        if (!native || event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab
            || event.xfocus.detail == NotifyPointer || !WindowManagerRunning(m_x, m_atoms))
            break;
        HWND window = native->window;
        DisplaySink* sink = m_sink;
        if (!sink)
            break;
        // The event may be older than a hide that followed it; a hidden window is not activated.
        deliveries.push_back([sink, window] {
            if (GetForegroundWindow() != window && IsWindowVisible(window) && !IsIconic(window))
                sink->OnActivateRequest(window);
        });
        break;
    }
    case KeymapNotify:
        HandleKeymapLocked(event.xkeymap, deliveries);
        break;
    case FocusOut: {
        m_rawKeyboard->OnFocusOut(event.xfocus.window, event.xfocus.detail);
        if (!sink || !FindByXWindowLocked(event.xfocus.window) || event.xfocus.mode == NotifyGrab
            || event.xfocus.mode == NotifyUngrab || event.xfocus.detail == NotifyPointer
            || event.xfocus.detail == NotifyInferior)
            break;
        // Only focus that now rests on another client's window means another application is
        // active; focus that reverted to the root, or went to a window of ours, does not.
        Window focus = None;
        int revert;
        XGetInputFocus(m_x, &focus, &revert);
        if (focus == None || focus == PointerRoot || focus == m_root || FindByXWindowLocked(focus))
            break;
        deliveries.push_back([sink] { sink->OnActivationLost(); });
        break;
    }
    case ConfigureNotify:
        HandleConfigureLocked(event.xconfigure, deliveries);
        break;
    case PropertyNotify:
        HandlePropertyLocked(event.xproperty, deliveries);
        break;
    case MapNotify:
        if (Native* native = FindByXWindowLocked(event.xmap.window); native && !native->unmanaged) {
            bool activate = native->activateOnMap;
            native->activateOnMap = false;
            // Without a window manager nobody else gives a shown window the keyboard; the core
            // routes keys to its own active window whichever of ours has the X focus.
            if (!WindowManagerRunning(m_x, m_atoms))
                XSetInputFocus(m_x, native->xwindow, RevertToParent, CurrentTime);
            else if (activate)
                ActivateWindow(m_x, m_atoms, native->xwindow);
        }
        break;
    case ClientMessage:
        HandleClientMessageLocked(event.xclient, deliveries);
        break;
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request != MappingPointer && m_keyboard)
            m_keyboard->Reload();
        break;
    case SelectionRequest:
        HandleSelectionRequestLocked(event.xselectionrequest);
        break;
    case SelectionNotify:
        HandleSelectionNotifyLocked(event.xselection);
        break;
    case GenericEvent:
        HandleRawKeyLocked(event.xcookie, deliveries);
        break;
    case SelectionClear:
        if (event.xselectionclear.selection == m_atoms.clipboard) {
            m_ownsClipboard = false;
            m_clipboardOwned.clear();
        }
        break;
    default:
        break;
    }
}

void X11Display::HandleButtonLocked(const XButtonEvent& event, std::vector<Delivery>& deliveries)
{
    DisplaySink* sink = m_sink;
    Native* native = FindByXWindowLocked(event.window);
    if (!sink || !native)
        return;
    bool down = event.type == ButtonPress;
    if (native->moveHandedOver) {
        native->moveHandedOver = false;
        // The press and its release belong to the window manager's move, which has not begun.
        if (!down && event.button == Button1) {
            CancelMoveDrag(m_x, m_atoms, native->xwindow);
            return;
        }
    }
    POINT point { event.x_root, event.y_root };
    if (point.x != m_pointer.x || point.y != m_pointer.y) {
        m_pointer = point;
        deliveries.push_back([sink, point] { sink->OnMouseMove(point); });
    }
    switch (event.button) {
    case Button1:
    case Button2:
    case Button3: {
        MouseButton button = event.button == Button1 ? MouseButton::Left
            : event.button == Button2                ? MouseButton::Middle
                                                     : MouseButton::Right;
        // The server's time of the press: the program may read the events of a double click far apart.
        const DWORD time = static_cast<DWORD>(event.time);
        deliveries.push_back([sink, button, down, point, time] { sink->OnMouseButton(button, down, point, time); });
        break;
    }
    case Button4:
    case Button5:
        // A wheel notch is a press and a release; the press is the turn.
        if (down) {
            int delta = event.button == Button4 ? WheelStep : -WheelStep;
            deliveries.push_back([sink, delta, point] { sink->OnMouseWheel(delta, point); });
        }
        break;
    default:
        break;
    }
}

void X11Display::HandleKeyLocked(const XKeyEvent& event, std::vector<Delivery>& deliveries)
{
    DisplaySink* sink = m_sink;
    if (!sink || !FindByXWindowLocked(event.window))
        return;
    KeyboardLocked().FollowState(event.state);
    const KeyMapping* key = KeyboardLocked().KeyOf(event.keycode, event.state);
    if (!key)
        return;
    bool down = event.type == KeyPress;
    KeyMapping copy = *key;
    deliveries.push_back([sink, copy, down] { sink->OnKey(copy.virtualKey, copy.scanCode, copy.extended, down); });
}

void X11Display::HandleRawKeyLocked(XGenericEventCookie& cookie, std::vector<Delivery>& deliveries)
{
    DisplaySink* sink = m_sink;
    auto transition = m_rawKeyboard->Take(cookie);
    if (!sink || !transition)
        return;
    deliveries.push_back(
        [sink, transition = *transition] { sink->OnRawKey(*transition.key, transition.numLock, transition.down); });
}

void X11Display::HandleKeymapLocked(const XKeymapEvent& event, std::vector<Delivery>& deliveries)
{
    DisplaySink* sink = m_sink;
    if (!sink)
        return;
    XkbStateRec state {};
    if (XkbGetState(m_x, XkbUseCoreKbd, &state) != Success)
        return;
    const unsigned modifiers = XkbBuildCoreState(state.mods, state.group);
    KeyboardLocked().FollowState(modifiers);
    const bool numLock = state.locked_mods & XkbKeysymToModifiers(m_x, XK_Num_Lock);
    std::vector<HeldKey> held;
    // The vector's first byte stands for the codes below 8, which no key has.
    for (unsigned keycode = FirstKeycode; keycode < 256; ++keycode) {
        if (!(event.key_vector[keycode / 8] & (1 << (keycode % 8))))
            continue;
        const KeyMapping* key = KeyboardLocked().KeyOf(keycode, modifiers);
        const KeyboardKey* raw = FindKeyByEvdev(keycode - FirstKeycode);
        held.push_back({ key ? key->virtualKey : 0, raw, numLock });
    }
    deliveries.push_back([sink, held = std::move(held)] { sink->OnKeysHeld(held); });
}

void X11Display::HandleConfigureLocked(const XConfigureEvent& event, std::vector<Delivery>& deliveries)
{
    Native* native = FindByXWindowLocked(event.window);
    // Only a place that the server reached after our last move can be the window manager's.
    if (!native || native->unmanaged || event.serial < native->configureSerial)
        return;
    POINT place { event.x, event.y };
    if (!event.send_event) {
        // A real event is relative to the parent, which a window manager's frame may be.
        Window child;
        int x, y;
        if (!XTranslateCoordinates(m_x, native->xwindow, m_root, 0, 0, &x, &y, &child))
            return;
        place = { x, y };
    }
    RECT placed { place.x, place.y, place.x + event.width, place.y + event.height };
    // A window the core made empty is one pixel on the server.
    if (native->width == 0 && event.width == 1)
        placed.right = place.x;
    if (native->height == 0 && event.height == 1)
        placed.bottom = place.y;
    if (EqualRect(&placed, &native->placed))
        return;
    native->placed = placed;
    NotePlacementLocked(*native, deliveries);
}

void X11Display::HandlePropertyLocked(const XPropertyEvent& event, std::vector<Delivery>& deliveries)
{
    if (event.atom != m_atoms.wmState && event.atom != m_atoms.netWmState)
        return;
    Native* native = FindByXWindowLocked(event.window);
    if (!native)
        return;
    if (native->withdrawing) {
        if (event.atom != m_atoms.wmState || ReadManaged(m_x, m_atoms, native->xwindow))
            return;
        // Let go by the window manager: a show that waited for it maps the window now.
        native->withdrawing = false;
        if (native->visible)
            MapShownLocked(*native);
        return;
    }
    // A hidden window is withdrawn: its state is the core's own until it shows again.
    if (native->unmanaged || !native->visible)
        return;
    bool minimized = ReadIconic(m_x, m_atoms, native->xwindow);
    bool maximized = ReadMaximized(m_x, m_atoms, native->xwindow);
    if (minimized == native->minimized && maximized == native->maximized)
        return;
    native->minimized = minimized;
    native->maximized = maximized;
    NotePlacementLocked(*native, deliveries);
}

void X11Display::NotePlacementLocked(Native& native, std::vector<Delivery>& deliveries)
{
    if (native.placementPending || !m_sink)
        return;
    native.placementPending = true;
    HWND window = native.window;
    deliveries.push_back([this, window] { DeliverPlacement(window); });
}

void X11Display::DeliverPlacement(HWND window)
{
    DisplaySink* sink = nullptr;
    RECT bounds {};
    NativeWindowState state = NativeWindowState::Normal;
    {
        std::lock_guard guard(m_mutex);
        auto found = std::find_if(m_natives.begin(), m_natives.end(),
            [window](const auto& entry) { return entry.second.window == window && entry.second.placementPending; });
        if (found == m_natives.end())
            return;
        Native& native = found->second;
        native.placementPending = false;
        bounds = native.placed;
        state = native.minimized ? NativeWindowState::Minimized
            : native.maximized   ? NativeWindowState::Maximized
                                 : NativeWindowState::Normal;
        sink = m_sink;
    }
    if (sink)
        sink->OnWindowPlaced(window, bounds, state);
}

void X11Display::HandleClientMessageLocked(const XClientMessageEvent& event, std::vector<Delivery>& deliveries)
{
    Native* native = FindByXWindowLocked(event.window);
    if (!native || event.format != 32)
        return;
    HWND window = native->window;
    if (event.message_type == m_atoms.wmProtocols && static_cast<Atom>(event.data.l[0]) == m_atoms.wmDeleteWindow) {
        if (DisplaySink* sink = m_sink)
            deliveries.push_back([sink, window] { sink->OnCloseRequest(window); });
        return;
    }
    if (event.message_type == m_atoms.activateRequest) {
        // Another start of the program asks for its window back: the one that carries the
        // property is restored, shown and activated on its own thread, and then given the front.
        std::wstring property;
        if (Atom name = static_cast<Atom>(event.data.l[0]); name != None) {
            char* text = XGetAtomName(m_x, name);
            if (!text)
                return;
            property = FromUtf8(text);
            XFree(text);
        }
        Window xwindow = event.window;
        deliveries.push_back([this, window, xwindow, property] {
            if (!property.empty() && !GetPropW(window, property.c_str()))
                return;
            {
                Section section(*this);
                Native* shown = FindByXWindowLocked(xwindow);
                if (!shown)
                    return;
                XWindowAttributes attributes;
                if (XGetWindowAttributes(m_x, xwindow, &attributes) && attributes.map_state == IsViewable)
                    ActivateWindow(m_x, m_atoms, xwindow);
                else
                    shown->activateOnMap = true;
            }
            PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
        });
    }
}

}
