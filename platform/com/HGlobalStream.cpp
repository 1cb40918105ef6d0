/*
 * Implements IStream over a global memory block. A stream and its clones share the block's handle,
 * its logical size and a mutex through one SharedMemory, while each stream has its own position.
 * Read and Write lock the global block just for the copy, and growth goes through Resize, which
 * may replace the handle. The last stream to go releases the shared part, which frees the block if
 * the creator asked for that.
 */
#include "platform/com/HGlobalStream.h"

#include "platform/com/GlobalMemory.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace {

// The memory that a stream and its clones share.
struct SharedMemory {
    // Held while the global memory functions take their table lock, so the order is this lock
    // first, then the table's.
    std::mutex lock;
    HGLOBAL handle = nullptr;
    ULONGLONG size = 0;
    bool deleteOnRelease = false;
    ~SharedMemory()
    {
        if (deleteOnRelease)
            GlobalFree(handle);
    }
};

class HGlobalStream final : public IStream {
public:
    explicit HGlobalStream(std::shared_ptr<SharedMemory> memory)
        : m_memory(std::move(memory))
    {
    }

    HGLOBAL Handle() const { return m_memory->handle; }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        std::lock_guard guard(m_memory->lock);
        // A position past the end gives 0 instead of a wrapped difference. With size 10 and
        // position 8, a request for 5 bytes reads 2 and still returns S_OK, so callers have to
        // look at the count.
        const ULONGLONG available = m_position < m_memory->size ? m_memory->size - m_position : 0;
        const ULONG count = static_cast<ULONG>(std::min<ULONGLONG>(size, available));
        if (count) {
            auto* data = static_cast<const BYTE*>(GlobalLock(m_memory->handle));
            if (!data)
                return E_FAIL;
            std::memcpy(buffer, data + m_position, count);
            GlobalUnlock(m_memory->handle);
        }
        m_position += count;
        if (read)
            *read = count;
        return S_OK;
    }

    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override
    {
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        std::lock_guard guard(m_memory->lock);
        const ULONGLONG end = m_position + size;
        // Growing comes before GlobalLock, because it can change both handle and address. With
        // size 10 and position 8, writing 5 bytes makes the size 13; a write that ends inside the
        // stream leaves the size alone.
        if (end > m_memory->size && !Resize(end))
            return STG_E_MEDIUMFULL;
        if (size) {
            auto* data = static_cast<BYTE*>(GlobalLock(m_memory->handle));
            if (!data)
                return E_FAIL;
            std::memcpy(data + m_position, buffer, size);
            GlobalUnlock(m_memory->handle);
        }
        m_position = end;
        if (written)
            *written = size;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        std::lock_guard guard(m_memory->lock);
        LONGLONG base = 0;
        switch (origin) {
        case STREAM_SEEK_SET:
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<LONGLONG>(m_position);
            break;
        case STREAM_SEEK_END:
            base = static_cast<LONGLONG>(m_memory->size);
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        // Refuses a position before the start and keeps the old one. With size 10, moving -4 from
        // the end gives 6, while -11 fails. A position past the end is accepted: Read then gives 0
        // bytes and Write extends the stream.
        if (move.QuadPart < 0 && base + move.QuadPart < 0)
            return STG_E_INVALIDFUNCTION;
        m_position = static_cast<ULONGLONG>(base + move.QuadPart);
        if (newPosition)
            newPosition->QuadPart = m_position;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER newSize) override
    {
        std::lock_guard guard(m_memory->lock);
        return Resize(newSize.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
    }

    // Copies from the current position in chunks, 10000 bytes as 4096, 4096 and 1808, and ends
    // early with S_OK when the source runs out. The mutex is not held here: Read takes it, and so
    // does the target's Write if the target is a clone of this stream, which would deadlock. Both
    // totals are reported even after a failure.
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        BYTE chunk[4096];
        ULONGLONG left = size.QuadPart;
        ULONGLONG totalRead = 0;
        ULONGLONG totalWritten = 0;
        HRESULT result = S_OK;
        while (left > 0) {
            ULONG got = 0;
            result = Read(chunk, static_cast<ULONG>(std::min<ULONGLONG>(left, sizeof(chunk))), &got);
            if (FAILED(result) || got == 0)
                break;
            totalRead += got;
            ULONG put = 0;
            result = target->Write(chunk, got, &put);
            totalWritten += put;
            if (FAILED(result))
                break;
            left -= got;
        }
        if (read)
            read->QuadPart = totalRead;
        if (written)
            written->QuadPart = totalWritten;
        return FAILED(result) ? result : S_OK;
    }

    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    // Both flags give the same answer, since the stream has no name to return; apart from type and
    // size the fields stay zero.
    HRESULT Stat(STATSTG* statistics, DWORD flags) override
    {
        if (!statistics)
            return STG_E_INVALIDPOINTER;
        if (flags != STATFLAG_DEFAULT && flags != STATFLAG_NONAME)
            return STG_E_INVALIDFLAG;
        std::lock_guard guard(m_memory->lock);
        *statistics = {};
        statistics->type = STGTY_STREAM;
        statistics->cbSize.QuadPart = m_memory->size;
        return S_OK;
    }

    HRESULT Clone(IStream** stream) override
    {
        if (!stream)
            return STG_E_INVALIDPOINTER;
        // The clone starts at the same position but moves on its own, and its first reference
        // belongs to the caller.
        auto* clone = new HGlobalStream(m_memory);
        clone->m_position = m_position;
        *stream = clone;
        return S_OK;
    }

private:
    ~HGlobalStream() = default;

    // The caller holds the mutex. The block itself never shrinks: with a block of 100 bytes,
    // setting 40 and then 80 changes just the logical size. GMEM_MOVEABLE lets a fixed block move
    // too, which changes its handle, so the result is stored. On failure handle and size stay as
    // they were.
    bool Resize(ULONGLONG size)
    {
        if (size > std::numeric_limits<ULONG>::max())
            return false;
        if (size > GlobalSize(m_memory->handle)) {
            HGLOBAL grown = GlobalReAlloc(m_memory->handle, static_cast<SIZE_T>(size), GMEM_MOVEABLE);
            if (!grown)
                return false;
            m_memory->handle = grown;
        }
        m_memory->size = size;
        return true;
    }

    std::atomic<ULONG> m_references { 1 };
    std::shared_ptr<SharedMemory> m_memory;
    ULONGLONG m_position = 0;
};

}

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, IStream** stream)
{
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    auto shared = std::make_shared<SharedMemory>();
    if (memory) {
        // The stream starts with the block's whole contents.
        if (!GlobalLock(memory))
            return E_INVALIDARG;
        // The lock was only a test of the handle; a size of 0 could not tell an empty block from
        // an invalid handle.
        GlobalUnlock(memory);
        shared->handle = memory;
        shared->size = GlobalSize(memory);
    } else {
        // If deleteOnRelease is false, this block outlives the stream, and the caller has to fetch
        // it with GetHGlobalFromStream and free it.
        shared->handle = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!shared->handle)
            return E_OUTOFMEMORY;
    }
    shared->deleteOnRelease = deleteOnRelease;
    *stream = new HGlobalStream(std::move(shared));
    return S_OK;
}

// Only streams made here are recognised; for another kind, or null, the cast gives null and the
// call fails. The handle stays under the stream's ownership rules, and a later write that grows a
// fixed block can change it.
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* memory)
{
    if (!memory)
        return E_INVALIDARG;
    auto* ours = dynamic_cast<HGlobalStream*>(stream);
    if (!ours) {
        *memory = nullptr;
        return E_INVALIDARG;
    }
    *memory = ours->Handle();
    return S_OK;
}
