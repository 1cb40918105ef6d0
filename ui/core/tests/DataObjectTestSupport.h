#pragma once

// Formats and memory blocks the data-object and drag-and-drop tests hand around.
#include "platform/com/DataObject.h"
#include "platform/com/GlobalMemory.h"

#include <cstring>
#include <string>

namespace dataobjecttest {

inline FORMATETC Format(CLIPFORMAT format, DWORD tymed) { return { format, nullptr, DVASPECT_CONTENT, -1, tymed }; }

inline HGLOBAL Block(const std::string& bytes)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
}

}
