/*
 * Keeps one caret per thread queue and draws it straight into the root window's framebuffer. The
 * public calls find the calling thread's caret, change its state under the manager's lock and
 * queue the touched area, which is presented once the lock is released. Drawing is a toggle, so
 * the drawn flag must always match the pixels: a caret is erased before its position or its window
 * changes. Blinking is driven from outside through NextCaretBlink, which tells when the next
 * toggle is due, and BlinkCaret, which performs it.
 */
#include "platform/window/WindowManager.h"

#include "platform/base/Thread.h"

#include <limits>
#include <utility>
#include <vector>

namespace platform::window {

namespace {

    // Presents of caret changes, sent once the core's lock is released: declared before the lock,
    // so that it goes out of scope after it.
    class CaretPresents {
    public:
        CaretPresents() = default;
        // Copying is ruled out because the destructor does the work: a copy would present the same
        // areas a second time.
        CaretPresents(const CaretPresents&) = delete;
        CaretPresents& operator=(const CaretPresents&) = delete;
        ~CaretPresents()
        {
            for (const Pending& pending : m_pending)
                pending.display->Present(pending.native, pending.area);
        }
        void Add(std::shared_ptr<Display> display, NativeWindowId native, const RECT& area)
        {
            m_pending.push_back({ std::move(display), native, area });
        }

    private:
        struct Pending {
            // Shared ownership keeps the display alive until the present is sent, which happens
            // after the lock has gone.
            std::shared_ptr<Display> display;
            NativeWindowId native;
            RECT area;
        };
        std::vector<Pending> m_pending;
    };

    // The caret is drawn by inverting its rectangle in the window's pixels; drawing it twice removes it.
    void InvertCaret(const ThreadQueue::Caret& caret, CaretPresents& presents)
    {
        auto& manager = WindowManager::Get();
        Window* window = manager.Find(caret.window);
        if (!window || !IsShownChain(window) || IsInMinimisedRoot(window))
            return;
        Window* root = RootOf(window);
        if (!root->native)
            return;
        Framebuffer surface = manager.GetDisplay().GetFramebuffer(root->native);
        if (!surface.pixels)
            return;
        // The caret's position is relative to the client area, while the surface starts at the
        // root window's corner. With a client origin of (110, 140) and a root origin of (100,
        // 100), a caret at (5, 5) is drawn at (15, 45).
        POINT origin = ClientOrigin(window);
        POINT rootOrigin = WindowOrigin(root);
        RECT area { caret.position.x, caret.position.y, caret.position.x + caret.size.cx,
            caret.position.y + caret.size.cy };
        RECT client { 0, 0, window->client.right - window->client.left, window->client.bottom - window->client.top };
        // Clipping to the client area has to come before the offset, while both rectangles are
        // still in client coordinates. The later clip to the surface keeps the pixel loop inside
        // the buffer.
        IntersectRect(&area, &area, &client);
        OffsetRect(&area, origin.x - rootOrigin.x, origin.y - rootOrigin.y);
        RECT bounds { 0, 0, surface.width, surface.height };
        IntersectRect(&area, &area, &bounds);
        if (IsRectEmpty(&area))
            return;
        for (int y = area.top; y < area.bottom; ++y) {
            auto* row = reinterpret_cast<DWORD*>(surface.pixels + static_cast<size_t>(y) * surface.stride);
            for (int x = area.left; x < area.right; ++x) {
                DWORD alpha = row[x] >> 24;
                // For alpha 0x80 and colour 0x204060 the result is 0x808080 - 0x204060 = 0x604020,
                // and a second pass gives 0x204060 again. No channel borrows from the next, since
                // a premultiplied channel never exceeds its alpha.
                DWORD color = row[x] & 0x00FFFFFF;
                // Premultiplied: invert within the pixel's alpha so the result stays valid.
                DWORD inverted = ((alpha * 0x010101u) - color) & 0x00FFFFFF;
                row[x] = (alpha << 24) | inverted;
            }
        }
        presents.Add(manager.SharedDisplay(), root->native, area);
    }

    // The early return matters because inverting is its own undo: drawing a caret that is already
    // drawn would erase it.
    void SetDrawn(ThreadQueue::Caret& caret, bool drawn, CaretPresents& presents)
    {
        if (caret.drawn == drawn)
            return;
        InvertCaret(caret, presents);
        caret.drawn = drawn;
    }

    // A caret that becomes visible or moves shows at once and starts a new blink phase.
    void Restart(ThreadQueue::Caret& caret, CaretPresents& presents)
    {
        SetDrawn(caret, true, presents);
        auto& manager = WindowManager::Get();
        caret.nextBlink = manager.Now() + manager.caretBlinkTime;
        if (auto queue = manager.QueueOf(GetCurrentThreadId()))
            queue->Wake();
    }

    // Gives the calling thread's caret, or null with ERROR_ACCESS_DENIED when it has none or when
    // a given handle names another window. A null handle accepts whichever window has the caret.
    // The pointer refers to shared queue state, so callers take the lock first.
    ThreadQueue::Caret* OwnCaret(HWND handle)
    {
        auto queue = WindowManager::Get().CurrentQueue();
        auto& caret = queue->caret;
        if (!caret.window || (handle && caret.window != handle)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        return &caret;
    }

}

// Drops the caret of a window without drawing, and only if the caret belongs to that window. The
// queue is looked up by the window's thread, not by the calling one.
void DestroyWindowCaret(HWND handle)
{
    auto& manager = WindowManager::Get();
    Window* window = manager.Find(handle);
    if (!window)
        return;
    auto queue = manager.QueueOf(window->thread);
    if (queue && queue->caret.window == handle)
        queue->caret = {};
}

void BlinkCaret(ThreadQueue& queue)
{
    CaretPresents presents;
    auto lock = LockManager();
    auto& caret = queue.caret;
    auto& manager = WindowManager::Get();
    if (!caret.window || caret.hideCount > 0 || manager.caretBlinkTime == 0)
        return;
    ULONGLONG now = manager.Now();
    if (now < caret.nextBlink)
        return;
    SetDrawn(caret, !caret.drawn, presents);
    // Counted from now and not from the missed time, so a late call toggles once instead of
    // catching up. With an interval of 500, a blink due at 1000 but handled at 1700 is next due at
    // 2200.
    caret.nextBlink = now + manager.caretBlinkTime;
}

ULONGLONG NextCaretBlink(ThreadQueue& queue)
{
    auto lock = LockManager();
    const auto& caret = queue.caret;
    // These conditions mirror those in BlinkCaret. If they differed, a caller could be given a due
    // time that BlinkCaret never moves on. The maximum value means that no blink is due.
    if (!caret.window || caret.hideCount > 0 || WindowManager::Get().caretBlinkTime == 0)
        return std::numeric_limits<ULONGLONG>::max();
    return caret.nextBlink;
}

}

using namespace platform::window;

BOOL CreateCaret(HWND handle, HBITMAP, int width, int height)
{
    auto& manager = WindowManager::Get();
    auto queue = manager.CurrentQueue();
    {
        // This lock ends with the block, so that DestroyCaret can take its own and send its
        // presents with the lock released.
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || window->thread != queue->thread) {
            SetLastError(window ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }
    DestroyCaret();
    auto lock = LockManager();
    queue->caret = {};
    queue->caret.window = handle;
    // A width or height of zero or less falls back to the system's border thickness.
    queue->caret.size
        = { width > 0 ? width : GetSystemMetrics(SM_CXBORDER), height > 0 ? height : GetSystemMetrics(SM_CYBORDER) };
    return TRUE;
}

BOOL DestroyCaret()
{
    CaretPresents presents;
    auto lock = LockManager();
    auto* caret = OwnCaret(nullptr);
    if (!caret)
        return FALSE;
    // Erasing needs the window, position and size, so it comes before the state is cleared.
    SetDrawn(*caret, false, presents);
    *caret = {};
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    CaretPresents presents;
    auto lock = LockManager();
    auto* caret = OwnCaret(nullptr);
    if (!caret)
        return FALSE;
    // The old image is removed while the old position is still stored; inverting after the move
    // would leave it on the screen. A hidden caret only records the new position, and ShowCaret
    // draws it there later.
    SetDrawn(*caret, false, presents);
    caret->position = { x, y };
    if (caret->hideCount == 0)
        Restart(*caret, presents);
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    auto lock = LockManager();
    auto* caret = OwnCaret(nullptr);
    if (!caret)
        return FALSE;
    *point = caret->position;
    return TRUE;
}

BOOL ShowCaret(HWND handle)
{
    CaretPresents presents;
    auto lock = LockManager();
    auto* caret = OwnCaret(handle);
    if (!caret || caret->hideCount == 0)
        return FALSE;
    // Hides are counted, so each needs its own show. From a count of 2, the first call returns
    // TRUE but draws nothing, and the second brings the caret back.
    if (--caret->hideCount == 0)
        Restart(*caret, presents);
    return TRUE;
}

BOOL HideCaret(HWND handle)
{
    CaretPresents presents;
    auto lock = LockManager();
    auto* caret = OwnCaret(handle);
    if (!caret)
        return FALSE;
    ++caret->hideCount;
    SetDrawn(*caret, false, presents);
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    auto lock = LockManager();
    return WindowManager::Get().caretBlinkTime;
}

BOOL SetCaretBlinkTime(UINT milliseconds)
{
    auto lock = LockManager();
    // A due time already stored is kept; the new interval applies from the next blink or restart.
    // Zero stops the blinking.
    WindowManager::Get().caretBlinkTime = milliseconds;
    return TRUE;
}
