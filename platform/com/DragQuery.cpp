/*
 * Turns the packed name list of a drop block into wide strings and answers DragQueryFileW from
 * them. Each call locks the block, parses the list into strings of its own and unlocks before it
 * looks at the index, so nothing is kept between calls.
 */
#include "platform/com/DragQuery.h"

#include "platform/com/GlobalMemory.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The names of the list, each ending with a null inside the block; the list ends with an empty name or
// with the block.
std::vector<std::wstring> ReadNames(const BYTE* block, std::size_t size)
{
    std::vector<std::wstring> names;
    DROPFILES header;
    if (size < sizeof(header))
        return names;
    std::memcpy(&header, block, sizeof(header));
    // An offset that points into the header or past the block gives an empty list.
    if (header.pFiles < sizeof(header) || header.pFiles >= size)
        return names;
    std::size_t at = header.pFiles;
    const std::size_t unit = header.fWide ? sizeof(WCHAR) : 1;
    while (at + unit <= size) {
        std::wstring name;
        bool ended = false;
        for (; at + unit <= size; at += unit) {
            WCHAR character = 0;
            if (header.fWide)
                std::memcpy(&character, block + at, sizeof(character));
            else
                character = block[at];
            if (!character) {
                ended = true;
                at += unit;
                break;
            }
            name.push_back(character);
        }
        // A name cut off by the end of the block is dropped; the names before it are kept.
        if (!ended || name.empty())
            break;
        if (!header.fWide) {
            // Narrow names are in the process's multibyte encoding.
            std::string narrow(name.begin(), name.end());
            std::mbstate_t state {};
            const char* source = narrow.c_str();
            // Each wide character takes at least one byte of the narrow name, so its byte count is
            // room enough.
            std::wstring wide(narrow.size(), L'\0');
            std::size_t length = std::mbsrtowcs(wide.data(), &source, wide.size(), &state);
            if (length == static_cast<std::size_t>(-1))
                break;
            wide.resize(length);
            name = wide;
        }
        names.push_back(std::move(name));
    }
    return names;
}

}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size)
{
    const auto* block = static_cast<const BYTE*>(GlobalLock(drop));
    if (!block)
        return 0;
    std::vector<std::wstring> names = ReadNames(block, GlobalSize(drop));
    GlobalUnlock(drop);
    if (index == 0xFFFFFFFF)
        return static_cast<UINT>(names.size());
    if (index >= names.size())
        return 0;
    const std::wstring& name = names[index];
    if (!buffer)
        return static_cast<UINT>(name.size());
    // Without this check, size - 1 below would wrap round to the largest UINT.
    if (!size)
        return 0;
    // One place is left for the null: a name of 5 characters and a size of 4 copy 3 characters and
    // return 3.
    const std::size_t copied = std::min<std::size_t>(name.size(), size - 1);
    std::wmemcpy(buffer, name.data(), copied);
    buffer[copied] = L'\0';
    return static_cast<UINT>(copied);
}
