#include "ui/core/ImageStore.h"

#include <map>
#include <mutex>

namespace DUI {

namespace {

    struct Entry {
        std::weak_ptr<Gdiplus::Image> shared;
        int decodes = 0;
    };

    struct Store {
        std::mutex lock;
        std::map<CString, Entry> entries;
    };

    Store& TheStore()
    {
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

    Gdiplus::Image* DecodeFile(const CString& path)
    {
        auto* image = Gdiplus::Image::FromFile(path.GetString());
        if (image && image->GetLastStatus() != Gdiplus::Ok) {
            delete image;
            return nullptr;
        }
        return image;
    }

}

std::shared_ptr<Gdiplus::Image> ImageStore::Load(const CString& path)
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    Entry& entry = store.entries[KeyOf(path)];
    if (auto held = entry.shared.lock())
        return held;
    ++entry.decodes;
    std::shared_ptr<Gdiplus::Image> image(DecodeFile(path));
    entry.shared = image;
    return image;
}

Gdiplus::Image* ImageStore::Decode(const CString& path)
{
    {
        Store& store = TheStore();
        std::lock_guard guard(store.lock);
        ++store.entries[KeyOf(path)].decodes;
    }
    return DecodeFile(path);
}

int ImageStore::DecodeCount(const CString& path)
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    auto found = store.entries.find(KeyOf(path));
    return found == store.entries.end() ? 0 : found->second.decodes;
}

}
