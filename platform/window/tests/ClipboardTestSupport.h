/*
 * Makes movable blocks from strings and copies strings back out of them, locking a block only
 * while its bytes are touched. A new block belongs to the caller until the clipboard accepts it.
 */
#pragma once

// Global memory blocks holding clipboard text, as a program fills and reads them.
#include "platform/com/GlobalMemory.h"

#include <cstring>
#include <string>

namespace testing_support {

inline HGLOBAL TextBlock(const std::wstring& text)
{
    // Counts the terminator too: L"abc" takes 4 * sizeof(wchar_t) bytes.
    SIZE_T size = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), text.c_str(), size);
    GlobalUnlock(block);
    return block;
}

inline HGLOBAL AnsiBlock(const std::string& text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    return block;
}

inline std::wstring BlockText(HANDLE block)
{
    auto* data = static_cast<const wchar_t*>(GlobalLock(block));
    // Reads up to the first null, so the block must be terminated. A handle that cannot be locked
    // gives an empty string.
    std::wstring text = data ? data : L"";
    GlobalUnlock(block);
    return text;
}

inline std::string BlockAnsi(HANDLE block)
{
    auto* data = static_cast<const char*>(GlobalLock(block));
    std::string text = data ? data : "";
    GlobalUnlock(block);
    return text;
}

// Whether a block handle is still allocated.
inline bool BlockAlive(HANDLE block) { return GlobalLock(block) != nullptr && (GlobalUnlock(block), true); }

}
