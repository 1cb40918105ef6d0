/*
 * Hands out device contexts for windows and runs the cycle in which parts of a window fall out of
 * date, are erased, painted and shown. A DC is just a key into one table; its record names the
 * window and the area, and QueryWindowDC turns that into a surface, an origin and visible
 * rectangles at each call. Releasing the DC presents its area on the display. The manager's lock
 * guards the table and the window state, and is dropped before messages are sent, the release hook
 * runs or pixels are presented.
 */
#include "platform/window/UpdateRegion.h"
#include "platform/window/WindowDC.h"
#include "platform/window/WindowManager.h"

#include <unordered_map>
#include <vector>

namespace platform::window {

namespace {

    struct DCRecord {
        HWND window;
        bool wholeWindow;
        RECT clip; // DC coordinates
        // A paint DC keeps its update area; others cover the window as it is at each use.
        bool fixedClip;
        // The update region's rectangles a paint DC draws on; empty for all of clip.
        std::vector<RECT> parts;
    };

    struct DCTable {
        std::unordered_map<HDC, DCRecord> records;
        UINT_PTR next = 0x40000000;
        WindowDCReleaseHook hook = nullptr;
    };

    DCTable& DCs()
    {
        // Allocated once and not deleted, so DCs can still be looked up while static objects are
        // being destroyed.
        static DCTable* table = new DCTable;
        return *table;
    }

    HDC NewDC(HWND window, bool wholeWindow, const RECT& clip, bool fixedClip, std::vector<RECT> parts = {})
    {
        auto& table = DCs();
        // Handles count up in steps of 4 and are not handed out again after release: the first is
        // 0x40000000, the next 0x40000004. A released handle therefore finds no record instead of
        // another window's.
        HDC dc = reinterpret_cast<HDC>(table.next);
        table.next += 4;
        table.records.emplace(dc, DCRecord { window, wholeWindow, clip, fixedClip, std::move(parts) });
        return dc;
    }

    RECT WholeArea(const Window* window, bool wholeWindow)
    {
        if (window->desktop)
            return { 0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN) };
        const RECT& area = wholeWindow ? window->window : window->client;
        return { 0, 0, area.right - area.left, area.bottom - area.top };
    }

    struct PendingPresent {
        std::shared_ptr<Display> display;
        NativeWindowId native = 0;
        std::vector<RECT> dirty;
    };

    // Where a DC's drawing lands on the screen, found under the lock and presented after it: the
    // display sends pixels to the server, which other threads' posts must not wait for.
    PendingPresent PresentTarget(HWND handle, bool wholeWindow, std::vector<RECT> areas)
    {
        auto& manager = WindowManager::Get();
        Window* window = manager.Find(handle);
        if (!window || window->desktop)
            return {};
        Window* root = RootOf(window);
        if (!root || !root->native)
            return {};
        POINT rootOrigin = WindowOrigin(root);
        POINT origin = wholeWindow ? WindowOrigin(window) : ClientOrigin(window);
        // From DC coordinates to the root window's: with the DC's origin at (130, 180) on the
        // screen and the root's corner at (100, 100), the area 0, 0, 50, 20 becomes 30, 80, 80,
        // 100.
        for (RECT& dirty : areas)
            OffsetRect(&dirty, origin.x - rootOrigin.x, origin.y - rootOrigin.y);
        return { manager.SharedDisplay(), root->native, std::move(areas) };
    }

    // Works in three steps: copy the record under the lock, run the hook without it, then drop the
    // record and present. False means the DC is unknown or already released.
    bool ReleaseRecord(HDC dc)
    {
        WindowDCReleaseHook hook;
        DCRecord record;
        {
            auto lock = LockManager();
            auto& table = DCs();
            auto found = table.records.find(dc);
            if (found == table.records.end())
                return false;
            record = found->second;
            hook = table.hook;
        }
        // The record is still in the table here, so the hook can call QueryWindowDC on the handle.
        if (hook)
            hook(dc);
        PendingPresent present;
        {
            auto lock = LockManager();
            DCs().records.erase(dc);
            std::vector<RECT> areas = record.parts.empty() ? std::vector<RECT> { record.clip } : record.parts;
            // Without a fixed clip the DC covers the window at its present size, which may have
            // changed since the DC was made. A paint DC presents its update parts, or its clip if
            // it has none.
            if (Window* window = WindowManager::Get().Find(record.window); window && !record.fixedClip)
                areas = { WholeArea(window, record.wholeWindow) };
            present = PresentTarget(record.window, record.wholeWindow, std::move(areas));
        }
        if (present.display) {
            for (const RECT& dirty : present.dirty)
                present.display->Present(present.native, dirty);
        }
        return true;
    }

    // A window with WS_CLIPCHILDREN draws around its visible children. `origin` is the DC's (0, 0) on
    // the screen.
    void ExcludeChildren(WindowManager& manager, const Window* window, POINT origin, std::vector<RECT>& visible)
    {
        // Direct children are enough, as deeper ones are clipped to these. With the DC's origin at
        // (200, 100), a child at 250, 120, 300, 140 on the screen cuts out 50, 20, 100, 40.
        for (HWND handle : window->children) {
            const Window* child = manager.Find(handle);
            if (!child || !(child->style & WS_VISIBLE))
                continue;
            RECT area = ScreenWindowRect(child);
            OffsetRect(&area, -origin.x, -origin.y);
            SubtractFromParts(visible, area);
        }
    }

    // A clip makes the record's area fixed; without one QueryWindowDC measures the window afresh,
    // so the DC follows a resize. A null handle means the desktop.
    HDC ClientDC(HWND handle, const RECT* clip, std::vector<RECT> parts = {})
    {
        auto lock = LockManager();
        auto& manager = WindowManager::Get();
        if (!handle)
            handle = manager.desktop;
        Window* window = manager.Find(handle);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        RECT area = WholeArea(window, false);
        if (clip)
            IntersectRect(&area, &area, clip);
        return NewDC(handle, false, area, clip != nullptr, std::move(parts));
    }

}

}

using namespace platform::window;

namespace platform {

bool QueryWindowDC(HDC dc, WindowDCInfo* info)
{
    if (!info)
        return false;
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    auto found = DCs().records.find(dc);
    if (found == DCs().records.end())
        return false;
    const DCRecord& record = found->second;
    Window* window = manager.Find(record.window);
    if (!window)
        return false;
    const RECT area = record.fixedClip ? record.clip : WholeArea(window, record.wholeWindow);
    *info = { record.window, {}, { 0, 0 }, area, { area } };
    if (window->desktop)
        return true;
    Window* root = RootOf(window);
    if (root->native)
        info->surface = manager.GetDisplay().GetFramebuffer(root->native);
    POINT rootOrigin = WindowOrigin(root);
    POINT origin = record.wholeWindow ? WindowOrigin(window) : ClientOrigin(window);
    info->origin = { origin.x - rootOrigin.x, origin.y - rootOrigin.y };
    // A child draws only inside the client areas of its ancestors.
    RECT visible = info->clip;
    // The clip goes to screen coordinates to be cut by each ancestor, then back. With the origin
    // at (110, 60), a clip of 0, 0, 100, 50 spans 110 to 210 across; an ancestor whose client area
    // ends at 180 leaves 0, 0, 70, 50.
    OffsetRect(&visible, origin.x, origin.y);
    for (Window* ancestor = manager.Find(window->parent); ancestor; ancestor = manager.Find(ancestor->parent)) {
        RECT client = ScreenClientRect(ancestor);
        IntersectRect(&visible, &visible, &client);
    }
    OffsetRect(&visible, -origin.x, -origin.y);
    info->clip = visible;
    info->visible.clear();
    if (!IsRectEmpty(&visible)) {
        if (record.parts.empty()) {
            info->visible.push_back(visible);
        } else {
            for (const RECT& part : record.parts) {
                RECT shown;
                if (IntersectRect(&shown, &part, &visible))
                    info->visible.push_back(shown);
            }
        }
    }
    if (window->style & WS_CLIPCHILDREN)
        ExcludeChildren(manager, window, origin, info->visible);
    return true;
}

// GetUpdateRect comes first because its erase handler may change the region, which is read
// afterwards. With nothing pending, the result tells whether the window exists and *parts stays as
// the caller passed it.
bool GetWindowUpdateParts(HWND handle, BOOL erase, std::vector<RECT>* parts)
{
    if (!parts || !GetUpdateRect(handle, nullptr, erase))
        return parts && IsWindow(handle);
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window)
        return false;
    *parts = window->update.Parts();
    return true;
}

void SetWindowDCReleaseHook(WindowDCReleaseHook hook)
{
    auto lock = LockManager();
    DCs().hook = hook;
}

}

HDC GetDC(HWND window) { return ClientDC(window, nullptr); }

HDC GetWindowDC(HWND handle)
{
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    Window* window = manager.Find(handle ? handle : manager.desktop);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // ClientDC takes the lock again while it is held here, so the lock has to be re-entrant on one
    // thread.
    if (window->desktop)
        return ClientDC(nullptr, nullptr);
    return NewDC(window->handle, true, WholeArea(window, true), false);
}

int ReleaseDC(HWND, HDC dc) { return ReleaseRecord(dc) ? 1 : 0; }

HWND WindowFromDC(HDC dc)
{
    auto lock = LockManager();
    auto found = DCs().records.find(dc);
    return found == DCs().records.end() ? nullptr : found->second.window;
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase)
{
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    if (!handle) {
        for (HWND top : manager.topLevels)
            InvalidateArea(manager.Find(top), nullptr, erase, true);
        return TRUE;
    }
    Window* window = manager.Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    InvalidateArea(window, rect, erase, false);
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Without a rectangle every reason to paint goes, an internal paint request included. With
    // one, the region shrinks, and the erase flag falls once nothing is left of it.
    if (!rect) {
        window->update.Clear();
        window->erase = false;
        window->internalPaint = false;
        ForgetPaintState(window);
        return TRUE;
    }
    window->update.Subtract(*rect);
    if (window->update.Empty())
        window->erase = false;
    NotePaintState(window);
    return TRUE;
}

// Reports the region without clearing it, so asking does not count as painting. The result is what
// was pending on entry, even if the erase handler changes the region.
BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL erase)
{
    bool needErase = false;
    BOOL pending;
    {
        auto lock = LockManager();
        Window* window = WindowManager::Get().Find(handle);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (rect)
            *rect = window->update.Bounds();
        pending = !window->update.Empty();
        // Cleared before WM_ERASEBKGND goes out, so a handler that calls back in here does not
        // start a second erase.
        needErase = erase && pending && window->erase;
        if (needErase)
            window->erase = false;
    }
    if (needErase) {
        RECT area;
        std::vector<RECT> parts;
        {
            auto lock = LockManager();
            const UpdateRegion& update = WindowManager::Get().Find(handle)->update;
            area = update.Bounds();
            parts = update.Parts();
        }
        HDC dc = ClientDC(handle, &area, std::move(parts));
        Send(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseRecord(dc);
    }
    return pending;
}

BOOL UpdateWindow(HWND handle)
{
    // Decided under the lock but sent after it, because WM_PAINT runs the window's own code. A
    // hidden window or one in a minimised root is skipped and keeps its update region for later.
    bool paint;
    {
        auto lock = LockManager();
        Window* window = WindowManager::Get().Find(handle);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        paint
            = (!window->update.Empty() || window->internalPaint) && IsShownChain(window) && !IsInMinimisedRoot(window);
    }
    if (paint)
        Send(handle, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN region, UINT flags)
{
    if (region) {
        // Update regions are kept as rectangles here; callers pass a rectangle instead.
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    auto& manager = WindowManager::Get();
    // Handles, not pointers: painting one target may destroy another, and UpdateWindow looks each
    // one up again once the lock is gone.
    std::vector<HWND> update;
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle ? handle : manager.desktop);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        std::vector<Window*> targets;
        if (window->desktop) {
            for (HWND top : manager.topLevels)
                targets.push_back(manager.Find(top));
        } else {
            targets.push_back(window);
        }
        bool children = flags & RDW_ALLCHILDREN;
        for (Window* target : targets) {
            if (!target)
                continue;
            if (flags & RDW_INVALIDATE)
                InvalidateArea(target, window->desktop ? nullptr : rect, flags & RDW_ERASE, children);
            // Asks for WM_PAINT even with an empty update region; waking the owning thread's queue
            // lets a waiting message loop notice.
            if (flags & RDW_INTERNALPAINT) {
                target->internalPaint = true;
                NotePaintState(target);
                if (auto queue = manager.QueueOf(target->thread))
                    queue->Wake();
            }
            if (flags & RDW_VALIDATE) {
                if (children)
                    ValidateTree(target);
                else
                    ValidateRect(target->handle, rect);
            }
            if (flags & RDW_UPDATENOW)
                update.push_back(target->handle);
        }
    }
    for (HWND target : update)
        UpdateWindow(target);
    return TRUE;
}

// Takes the update region away from the window and gives it to the DC. EndPaint has to follow with
// the same PAINTSTRUCT, to present the drawing and show the caret again.
HDC BeginPaint(HWND handle, PAINTSTRUCT* paint)
{
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT area;
    std::vector<RECT> parts;
    bool erase;
    {
        auto lock = LockManager();
        Window* window = WindowManager::Get().Find(handle);
        if (!window || window->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        area = window->update.Bounds();
        parts = window->update.Parts();
        erase = window->erase;
        // Cleared before painting starts, so an area invalidated while the handler draws begins a
        // new cycle instead of being lost when this one ends.
        window->update.Clear();
        window->erase = false;
        window->internalPaint = false;
        ForgetPaintState(window);
    }
    HideCaret(handle);
    HDC dc = ClientDC(handle, &area, std::move(parts));
    // A result of 0 from WM_ERASEBKGND means the background was left alone, and fErase then tells
    // the painter to fill it.
    BOOL notErased = erase ? Send(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 : FALSE;
    *paint = {};
    paint->hdc = dc;
    paint->fErase = notErased;
    paint->rcPaint = area;
    return dc;
}

// Presents the painted parts through ReleaseRecord, then undoes the HideCaret in BeginPaint. The
// result is TRUE even if the DC was unknown.
BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    ReleaseRecord(paint->hdc);
    ShowCaret(handle);
    return TRUE;
}
