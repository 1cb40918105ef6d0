/*
 * Serves text-only clipboard calls from the current display, which holds the real text, and keeps
 * in this process only the global memory blocks that stand for it. A caller opens the clipboard,
 * empties it, sets or gets data on the same thread and closes it; without the opening those calls
 * fail with ERROR_CLIPBOARD_NOT_OPEN. One state under a mutex records the opener, the owner and
 * the blocks with their text. GetClipboardData compares the display's text with the remembered
 * one, so blocks are reused until the text changes.
 */
#include "platform/window/Clipboard.h"

#include "platform/base/Thread.h"
#include "platform/com/GlobalMemory.h"
#include "platform/text/CodePage.h"
#include "platform/window/Display.h"
#include "platform/window/WinUser.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace {

// Who has the clipboard open, and the blocks handed out for the text the display holds. The
// lock is never taken under the window core's lock: reading another application's text waits.
struct ClipboardState {
    std::mutex mutex;
    bool open = false;
    DWORD openThread = 0;
    HWND openWindow = nullptr;
    HWND owner = nullptr;
    std::wstring text; // what the blocks hold
    // At most one block per text format, each holding the text above; a format is missing until it
    // is set or first asked for.
    std::map<UINT, HGLOBAL> blocks;

    bool OpenedHere() const { return open && openThread == GetCurrentThreadId(); }

    // Frees the blocks except keep, then forgets all of them and the text. The caller stores a
    // kept block again itself; without keep, setting back a handle that GetClipboardData returned
    // would free the very block being stored.
    void ReleaseBlocks(HGLOBAL keep = nullptr)
    {
        for (auto& [format, block] : blocks) {
            if (block != keep)
                GlobalFree(block);
        }
        blocks.clear();
        text.clear();
    }
};

ClipboardState& Clipboard()
{
    static ClipboardState state;
    return state;
}

bool IsTextFormat(UINT format) { return format == CF_TEXT || format == CF_UNICODETEXT; }

// The text of a block up to its terminating null, or to its end when it has none.
std::optional<std::wstring> ReadBlock(UINT format, HGLOBAL memory)
{
    auto* data = static_cast<const char*>(GlobalLock(memory));
    if (!data)
        return std::nullopt;
    SIZE_T size = GlobalSize(memory);
    std::wstring text;
    if (format == CF_UNICODETEXT) {
        // The division drops an odd last byte: 7 bytes with two-byte units give 3. Without a null,
        // find returns npos and substr takes the whole view.
        std::wstring_view units(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
        text = units.substr(0, units.find(L'\0'));
    } else {
        std::string_view bytes(data, size);
        text = platform::AnsiToWide(bytes.substr(0, bytes.find('\0')));
    }
    GlobalUnlock(memory);
    return text;
}

HGLOBAL RenderBlock(UINT format, const std::wstring& text)
{
    std::string ansi;
    const void* source = text.c_str();
    SIZE_T size = (text.size() + 1) * sizeof(wchar_t);
    if (format == CF_TEXT) {
        ansi = platform::WideToAnsi(text);
        source = ansi.c_str();
        size = ansi.size() + 1;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    std::memcpy(GlobalLock(block), source, size);
    GlobalUnlock(block);
    return block;
}

}

BOOL OpenClipboard(HWND newOwner)
{
    if (newOwner && !IsWindow(newOwner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto& state = Clipboard();
    std::lock_guard guard(state.mutex);
    // Opening again succeeds only for the same thread with the same window; a different window is
    // refused even on that thread.
    if (state.open && !(state.OpenedHere() && state.openWindow == newOwner)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    state.open = true;
    state.openThread = GetCurrentThreadId();
    state.openWindow = newOwner;
    return TRUE;
}

BOOL CloseClipboard()
{
    auto& state = Clipboard();
    std::lock_guard guard(state.mutex);
    if (!state.OpenedHere()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    state.open = false;
    state.openThread = 0;
    state.openWindow = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    auto& state = Clipboard();
    std::lock_guard guard(state.mutex);
    if (!state.OpenedHere()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    // The display goes first, so a refusal leaves blocks and owner as they were.
    if (!platform::CurrentDisplay().ClearClipboardText()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    state.ReleaseBlocks();
    state.owner = state.openWindow;
    return TRUE;
}

HWND GetClipboardOwner()
{
    auto& state = Clipboard();
    std::lock_guard guard(state.mutex);
    return state.owner && IsWindow(state.owner) ? state.owner : nullptr;
}

HANDLE SetClipboardData(UINT format, HANDLE memory)
{
    auto& state = Clipboard();
    std::lock_guard guard(state.mutex);
    if (!state.OpenedHere()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    // Rendering on request (no block) and formats other than text cannot reach the display.
    if (!IsTextFormat(format) || !memory) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto text = ReadBlock(format, memory);
    if (!text)
        return nullptr;
    // Nothing kept here has changed yet, so after a refusal the old blocks stay in place and the
    // caller still owns its memory.
    if (!platform::CurrentDisplay().SetClipboardText(*text)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // The block now belongs to the clipboard; the caller keeps ownership only when this fails.
    state.ReleaseBlocks(memory);
    state.text = std::move(*text);
    state.blocks[format] = memory;
    return memory;
}

HANDLE GetClipboardData(UINT format)
{
    auto& state = Clipboard();
    std::lock_guard guard(state.mutex);
    if (!state.OpenedHere()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (!IsTextFormat(format))
        return nullptr;
    auto current = platform::CurrentDisplay().GetClipboardText();
    // Another application replaced the text: the blocks of the old one go.
    if (!current || state.blocks.empty() || *current != state.text) {
        // With no blocks the owner stays, as after EmptyClipboard when nothing has been set yet.
        if (!state.blocks.empty())
            state.owner = nullptr;
        state.ReleaseBlocks();
        if (!current)
            return nullptr;
        state.text = std::move(*current);
    }
    // After CF_UNICODETEXT "abc" was set, a request for CF_TEXT finds no block here, renders four
    // bytes and stores them, so the next request gets the same handle.
    auto found = state.blocks.find(format);
    if (found != state.blocks.end())
        return found->second;
    HGLOBAL block = RenderBlock(format, state.text);
    if (block)
        state.blocks[format] = block;
    return block;
}

// Needs no opened clipboard, but reads the whole text from the display to learn whether there is
// any.
BOOL IsClipboardFormatAvailable(UINT format)
{
    return IsTextFormat(format) && platform::CurrentDisplay().GetClipboardText().has_value();
}

// Text is offered as both CF_UNICODETEXT and CF_TEXT.
int CountClipboardFormats() { return platform::CurrentDisplay().GetClipboardText() ? 2 : 0; }
