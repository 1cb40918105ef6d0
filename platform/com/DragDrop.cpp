/*
 * Runs OLE drag and drop inside the program. Windows are registered with their targets in one
 * registry shared by all threads under registryMutex. DoDragDrop then runs its own message loop,
 * with the mouse captured by a tracker window, and passes mouse and key input to a DragSession,
 * which finds the target under the pointer and calls it. Both registering and dragging need
 * OleInitialize on the calling thread first. The registry holds one reference to a target, and the
 * session takes another while the drag is over it.
 */
#include "platform/com/DragDrop.h"

#include "platform/base/Thread.h"
#include "platform/com/ComInit.h"
#include "platform/com/DragImage.h"
#include "platform/module/Module.h"
#include "platform/window/Messages.h"
#include "platform/window/WinUser.h"

#include <map>
#include <mutex>

namespace {

// The button, Shift and Control bits equal the MK_ flags in a mouse message's wParam, so
// DoDragDrop can mask them out directly. Alt is not in that wParam and is added from the key
// state.
constexpr DWORD KEY_LBUTTON = 0x01;
constexpr DWORD KEY_RBUTTON = 0x02;
constexpr DWORD KEY_SHIFT = 0x04;
constexpr DWORD KEY_CONTROL = 0x08;
constexpr DWORD KEY_MBUTTON = 0x10;
constexpr DWORD KEY_ALT = 0x20;
constexpr wchar_t TRACKER_CLASS[] = L"OleDragDropTracker";

std::mutex registryMutex;
std::map<HWND, IDropTarget*>& Registry()
{
    static std::map<HWND, IDropTarget*> registry;
    return registry;
}

// A target registered for a window that is gone is forgotten without a Release: its owner went
// with the window and the pointer may no longer be valid.
void ForgetDeadWindowsLocked()
{
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end();)
        it = IsWindow(it->first) ? std::next(it) : registry.erase(it);
}

IDropTarget* TargetOf(HWND window, HWND* registered)
{
    // The lock covers only the lookup. Targets are called after it is released, so a callback may
    // register or revoke a window without deadlock.
    std::lock_guard lock(registryMutex);
    ForgetDeadWindowsLocked();
    // Walks up the parents, so a child without a target uses its nearest registered ancestor's,
    // and that ancestor is what the caller gets as the registered window.
    for (HWND current = window; current; current = GetParent(current)) {
        auto it = Registry().find(current);
        if (it != Registry().end()) {
            *registered = current;
            return it->second;
        }
    }
    *registered = nullptr;
    return nullptr;
}

// The high bit says that the key is down; the mask drops the low bit, which is the toggle state.
bool Down(int virtualKey) { return GetKeyState(virtualKey) & 0x8000; }

DWORD CurrentKeyState()
{
    return (Down(VK_LBUTTON) ? KEY_LBUTTON : 0) | (Down(VK_RBUTTON) ? KEY_RBUTTON : 0)
        | (Down(VK_MBUTTON) ? KEY_MBUTTON : 0) | (Down(VK_SHIFT) ? KEY_SHIFT : 0) | (Down(VK_CONTROL) ? KEY_CONTROL : 0)
        | (Down(VK_MENU) ? KEY_ALT : 0);
}

HWND CreateTracker()
{
    static std::once_flag registered;
    HINSTANCE instance = platform::ModuleFromAddress(reinterpret_cast<const void*>(&DoDragDrop));
    std::call_once(registered, [instance] {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = TRACKER_CLASS;
        RegisterClassExW(&windowClass);
    });
    // A message-only window is never shown; it exists to hold the mouse capture.
    return CreateWindowExW(0, TRACKER_CLASS, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
}

// One drag: the target under the pointer and what it last answered.
class DragSession {
public:
    DragSession(IDataObject* data, DWORD allowed)
        : m_data(data)
        , m_allowed(allowed)
    {
    }

    void Track(POINT screen, DWORD keyState)
    {
        m_point = screen;
        m_keyState = keyState;
        HWND registered = nullptr;
        IDropTarget* target = TargetOf(WindowFromPoint(screen), &registered);
        // The old target gets DragLeave before the new one gets DragEnter. Leave also clears
        // m_window, so the test below sees the new window as different.
        if (registered != m_window)
            Leave();
        // The target receives the allowed effects and narrows them. This has to follow Leave,
        // which resets the effect to none.
        m_effect = m_allowed;
        if (target && registered != m_window) {
            m_window = registered;
            m_target = target;
            m_target->AddRef();
            // A target that fails DragEnter stays current, so the next move calls its DragOver,
            // which may still accept.
            if (m_target->DragEnter(m_data, keyState, Point(), &m_effect) != S_OK)
                m_effect = DROPEFFECT_NONE;
        } else if (m_target) {
            if (m_target->DragOver(keyState, Point(), &m_effect) != S_OK)
                m_effect = DROPEFFECT_NONE;
        } else {
            m_effect = DROPEFFECT_NONE;
        }
        // Drops effects the source did not allow: if only copy (1) is allowed and the target
        // answers move (2), the result is 0, none.
        m_effect &= m_allowed;
    }

    void Leave()
    {
        if (m_target) {
            m_target->DragLeave();
            m_target->Release();
        }
        m_target = nullptr;
        m_window = nullptr;
        m_effect = DROPEFFECT_NONE;
    }

    DWORD Drop()
    {
        // A target that would accept nothing gets DragLeave instead of Drop.
        if (!m_target || m_effect == DROPEFFECT_NONE || !IsWindow(m_window)) {
            Leave();
            return DROPEFFECT_NONE;
        }
        DWORD effect = m_effect;
        if (m_target->Drop(m_data, m_keyState, Point(), &effect) != S_OK)
            effect = DROPEFFECT_NONE;
        // Drop ends the drag for the target, so only the reference is given back and no DragLeave
        // follows.
        m_target->Release();
        m_target = nullptr;
        m_window = nullptr;
        return effect & m_allowed;
    }

    DWORD Effect() const { return m_effect; }
    POINT LastPoint() const { return m_point; }
    DWORD KeyState() const { return m_keyState; }

private:
    POINTL Point() const { return { m_point.x, m_point.y }; }

    // Held without a reference: the session lives only within DoDragDrop, whose caller keeps the
    // object alive.
    IDataObject* m_data;
    DWORD m_allowed;
    HWND m_window = nullptr;
    IDropTarget* m_target = nullptr;
    DWORD m_effect = DROPEFFECT_NONE;
    POINT m_point {};
    DWORD m_keyState = 0;
};

}

HRESULT RegisterDragDrop(HWND window, IDropTarget* target)
{
    if (!target)
        return E_INVALIDARG;
    if (platform::OleInitCount() == 0)
        return CO_E_NOTINITIALIZED;
    if (!IsWindow(window) || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return DRAGDROP_E_INVALIDHWND;
    std::lock_guard lock(registryMutex);
    ForgetDeadWindowsLocked();
    // emplace changes nothing when the window is already there, so the first target stays and the
    // rejected one gets no AddRef.
    if (!Registry().emplace(window, target).second)
        return DRAGDROP_E_ALREADYREGISTERED;
    target->AddRef();
    return S_OK;
}

HRESULT RevokeDragDrop(HWND window)
{
    IDropTarget* target = nullptr;
    {
        std::lock_guard lock(registryMutex);
        auto it = Registry().find(window);
        if (it == Registry().end())
            return DRAGDROP_E_NOTREGISTERED;
        target = it->second;
        Registry().erase(it);
    }
    // Done outside the lock, since the last Release may destroy the target, and a destructor that
    // came back to the registry would block on the mutex.
    target->Release();
    return S_OK;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowedEffects, DWORD* effect)
{
    if (!data || !source || !effect)
        return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    if (platform::OleInitCount() == 0)
        return CO_E_NOTINITIALIZED;
    HWND tracker = CreateTracker();
    if (!tracker)
        return E_OUTOFMEMORY;
    SetCapture(tracker);
    DragSession session(data, allowedEffects);
    // Where the message that started the drag happened; later input may already be queued.
    DWORD position = GetMessagePos();
    // The casts restore the sign of coordinates on a monitor left of or above the main one: -5
    // arrives as 65531 and becomes -5 again.
    session.Track({ static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)) }, CurrentKeyState());
    HRESULT result = S_OK;
    bool escape = false;
    for (;;) {
        // The source decides before each wait for input: S_OK goes on, and anything else ends the
        // loop, with DRAGDROP_S_DROP leading to the drop.
        result = source->QueryContinueDrag(escape, session.KeyState());
        if (result != S_OK)
            break;
        // Another window took the mouse: the drag cannot follow the pointer any more.
        if (GetCapture() != tracker) {
            result = DRAGDROP_S_CANCEL;
            break;
        }
        source->GiveFeedback(session.Effect());
        MSG message;
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // Zero means WM_QUIT, which is posted again so that the outer message loop ends too; a
        // negative value is an error.
        if (got <= 0) {
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            result = DRAGDROP_S_CANCEL;
            break;
        }
        if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) {
            DWORD keys = static_cast<DWORD>(message.wParam)
                & (KEY_LBUTTON | KEY_RBUTTON | KEY_SHIFT | KEY_CONTROL | KEY_MBUTTON);
            session.Track(message.pt, keys | (Down(VK_MENU) ? KEY_ALT : 0));
        } else if (message.message == WM_KEYDOWN || message.message == WM_KEYUP || message.message == WM_SYSKEYDOWN
            || message.message == WM_SYSKEYUP) {
            // Key messages are used up here and not dispatched. The flag keeps its value until the
            // next key message.
            escape = message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE;
            // Tracking the same point again lets the target change its effect when Control or
            // Shift changes while the mouse rests.
            session.Track(session.LastPoint(), CurrentKeyState());
        } else {
            // Other messages are dispatched as usual, so windows on this thread still paint and
            // get their timers during the drag.
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (result == DRAGDROP_S_DROP)
        *effect = session.Drop();
    else
        session.Leave();
    platform::EndDragImage(data);
    // If another window has taken the capture, it keeps it.
    if (GetCapture() == tracker)
        ReleaseCapture();
    DestroyWindow(tracker);
    return result;
}
