/*
 * Copies plain text to and from the clipboard as zero-terminated CF_UNICODETEXT in a movable
 * global block. Both directions open the clipboard through a scoped guard, so each return path
 * after that closes it again.
 */
#include "platform/textserv/TextClipboard.h"

#include "platform/com/GlobalMemory.h"
#include "platform/window/Clipboard.h"

#include <cstring>

namespace platform::textserv {

namespace {

    class OpenedClipboard {
    public:
        explicit OpenedClipboard(HWND owner)
            : m_open(OpenClipboard(owner))
        {
        }
        ~OpenedClipboard()
        {
            if (m_open)
                CloseClipboard();
        }
        OpenedClipboard(const OpenedClipboard&) = delete;
        OpenedClipboard& operator=(const OpenedClipboard&) = delete;
        bool IsOpen() const { return m_open; }

    private:
        bool m_open;
    };

}

bool PutClipboardText(HWND owner, std::wstring_view text)
{
    // One more unit for the terminating zero, which a string view need not have.
    SIZE_T size = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return false;
    auto* data = static_cast<wchar_t*>(GlobalLock(block));
    std::memcpy(data, text.data(), text.size() * sizeof(wchar_t));
    data[text.size()] = 0;
    GlobalUnlock(block);
    OpenedClipboard clipboard(owner);
    // The clipboard owns the block only once SetClipboardData took it.
    if (!clipboard.IsOpen() || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

std::optional<std::wstring> GetClipboardText(HWND owner)
{
    OpenedClipboard clipboard(owner);
    if (!clipboard.IsOpen())
        return std::nullopt;
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    if (!block)
        return std::nullopt;
    auto* data = static_cast<const wchar_t*>(GlobalLock(block));
    if (!data)
        return std::nullopt;
    // The block's size bounds the search for the zero, so a block without one is read only to its
    // end. The text is copied before the unlock, and the block itself stays the clipboard's.
    std::wstring text(data, wcsnlen(data, GlobalSize(block) / sizeof(wchar_t)));
    GlobalUnlock(block);
    return text;
}

}
