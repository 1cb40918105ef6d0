/*
 * Decodes image files and shares the results through weak references kept per path. Load hands out
 * the living image or decodes again, while Decode makes a separate image for its caller. Both
 * record their decodes and refusals in the same entry, under one lock.
 */
#include "ui/core/ImageStore.h"

#include "platform/text/CodePage.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

namespace DUI {

namespace {

    struct Entry {
        // Weak, so the entry does not keep the image alive; the count and the flag outlast it.
        std::weak_ptr<Gdiplus::Image> shared;
        int decodes = 0;
        bool refusalTold = false;
    };

    struct Store {
        std::mutex lock;
        std::map<CString, Entry> entries;
    };

    Store& TheStore()
    {
        // Allocated once and not deleted, so it still works for objects destroyed during process
        // exit.
        static Store* store = new Store;
        return *store;
    }

    // One file under either separator: skin names may spell their folders with '\\'.
    CString KeyOf(const CString& path)
    {
        CString key = path;
        key.Replace(L'\\', L'/');
        return key;
    }

    std::unique_ptr<Gdiplus::Image> DecodeFile(const CString& path, Gdiplus::Status& status)
    {
        std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromFile(path.GetString()));
        // A null image gets a status too, so callers can report every failure from the status
        // alone.
        status = image ? image->GetLastStatus() : Gdiplus::OutOfMemory;
        if (status != Gdiplus::Ok)
            image.reset();
        return image;
    }

    // A file at an image's place that gives no image is named once in the log, so that a broken skin can be
    // found; a missing file is not: controls ask for images a skin may leave out.
    void TellRefusal(Entry& entry, const CString& path, Gdiplus::Status status)
    {
        // The exchange comes last, so a success or a missing file does not use up the single
        // report.
        if (status == Gdiplus::Ok || status == Gdiplus::FileNotFound || std::exchange(entry.refusalTold, true))
            return;
        const char* why = "the file is damaged or not an image";
        if (status == Gdiplus::AccessDenied)
            why = "the file cannot be read";
        else if (status == Gdiplus::OutOfMemory)
            why = "the file is too large";
        std::fprintf(stderr, "%s: %s.\n", platform::ToUtf8(path.GetString()).c_str(), why);
    }

}

std::shared_ptr<Gdiplus::Image> ImageStore::Load(const CString& path)
{
    Store& store = TheStore();
    // Held through decoding, so two threads asking for one file cannot both decode it.
    std::lock_guard guard(store.lock);
    Entry& entry = store.entries[KeyOf(path)];
    if (auto held = entry.shared.lock())
        return held;
    ++entry.decodes;
    Gdiplus::Status status = Gdiplus::Ok;
    std::shared_ptr<Gdiplus::Image> image = DecodeFile(path, status);
    TellRefusal(entry, path, status);
    // After a failure this is empty, and the next Load tries the file again.
    entry.shared = image;
    return image;
}

Gdiplus::Image* ImageStore::Decode(const CString& path)
{
    Gdiplus::Status status = Gdiplus::Ok;
    // Decoded before taking the lock, as the result is not shared.
    std::unique_ptr<Gdiplus::Image> image = DecodeFile(path, status);
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    Entry& entry = store.entries[KeyOf(path)];
    ++entry.decodes;
    TellRefusal(entry, path, status);
    return image.release();
}

int ImageStore::DecodeCount(const CString& path)
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    auto found = store.entries.find(KeyOf(path));
    return found == store.entries.end() ? 0 : found->second.decodes;
}

}
