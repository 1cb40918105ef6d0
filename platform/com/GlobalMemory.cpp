/*
 * Implements global memory on the C heap, with one process-wide table that maps each handle to its
 * block. Every call finds its block there under the table's lock, so an unknown or freed handle
 * gives ERROR_INVALID_HANDLE instead of being dereferenced. The table owns the blocks, and
 * removing an entry frees the memory.
 */
#include "platform/com/GlobalMemory.h"

#include "platform/base/WinError.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
    void* data = nullptr;
    SIZE_T size = 0;
    bool movable = false;
    int locks = 0;
    ~Block() { std::free(data); }
};

struct BlockTable {
    std::mutex lock;
    std::unordered_map<HGLOBAL, std::unique_ptr<Block>> blocks;
};

BlockTable& Table()
{
    static BlockTable table;
    return table;
}

// A block of size 0 still gets its own address, so that handles stay distinct.
void* Allocate(SIZE_T size, bool zero) { return zero ? std::calloc(size ? size : 1, 1) : std::malloc(size ? size : 1); }

// Takes no lock itself: the caller holds the table's lock for as long as it uses the block.
Block* Find(HGLOBAL memory)
{
    auto& table = Table();
    auto found = table.blocks.find(memory);
    return found == table.blocks.end() ? nullptr : found->second.get();
}

}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T size)
{
    auto block = std::make_unique<Block>();
    block->data = Allocate(size, flags & GMEM_ZEROINIT);
    if (!block->data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block->size = size;
    block->movable = flags & GMEM_MOVEABLE;
    // A movable handle is the address of the Block, which stays put when the data is reallocated.
    // It is taken before the block is moved into the table.
    HGLOBAL handle = block->movable ? static_cast<HGLOBAL>(block.get()) : block->data;
    auto& table = Table();
    std::lock_guard guard(table.lock);
    table.blocks.emplace(handle, std::move(block));
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T size, UINT flags)
{
    auto& table = Table();
    std::lock_guard guard(table.lock);
    Block* block = Find(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A fixed block may only move when the caller allows it, and then its handle changes.
    if (!block->movable && !(flags & GMEM_MOVEABLE) && size > block->size) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // On failure realloc leaves the old data alone, so the block is still valid and unchanged.
    void* data = std::realloc(block->data, size ? size : 1);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if ((flags & GMEM_ZEROINIT) && size > block->size)
        std::memset(static_cast<char*>(data) + block->size, 0, size - block->size);
    block->data = data;
    block->size = size;
    if (block->movable || data == memory)
        return memory;
    // Renames the entry without touching the Block. This happens under the same lock as realloc,
    // since another thread's GlobalAlloc may already have been given the old address and be
    // waiting to insert it.
    auto node = table.blocks.extract(memory);
    node.key() = data;
    table.blocks.insert(std::move(node));
    return data;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    auto& table = Table();
    std::lock_guard guard(table.lock);
    Block* block = Find(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (block->movable)
        ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    auto& table = Table();
    std::lock_guard guard(table.lock);
    Block* block = Find(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (block->locks > 0)
        --block->locks;
    // FALSE means both "no longer locked" and "failed"; the last error tells them apart. After two
    // locks of a movable block, the first unlock gives TRUE, the second FALSE with ERROR_SUCCESS.
    SetLastError(ERROR_SUCCESS);
    return block->locks > 0;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    auto& table = Table();
    std::lock_guard guard(table.lock);
    Block* block = Find(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return block->size;
}

// Gives null on success and the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL memory)
{
    auto& table = Table();
    std::lock_guard guard(table.lock);
    if (table.blocks.erase(memory) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    return nullptr;
}
