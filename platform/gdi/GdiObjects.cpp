/*
 * Keeps the table that maps GDI handles to their objects and creates the stock objects on first
 * need. Registering stores a shared reference under the object's address, finding hands out
 * another, and unregistering drops the table's own, so an object lives on while someone still
 * holds it. One mutex guards the table, and creating the stock objects takes it too, which decides
 * the order of steps in FindGdiObject.
 */
#include "platform/gdi/GdiObjects.h"

#include "platform/gdi/FontSystem.h"

#include <array>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

    struct ObjectTable {
        std::mutex lock;
        std::unordered_map<HGDIOBJ, std::shared_ptr<GdiObject>> objects;
    };

    ObjectTable& Table()
    {
        static ObjectTable table;
        return table;
    }

    // Marks the object as stock before registering it, so UnregisterGdiObject can never see it as
    // an ordinary one.
    template <typename T, typename... Args> std::shared_ptr<T> MakeStock(Args&&... args)
    {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        object->stock = true;
        RegisterGdiObject(object);
        return object;
    }

    LOGFONTW DefaultGuiFont()
    {
        LOGFONTW font {};
        font.lfHeight = -12;
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        CopyFaceName(font, kDefaultFontFace);
        return font;
    }

    struct StockObjects {
        std::shared_ptr<BitmapObject> bitmap = MakeStock<BitmapObject>(Surface::Create(1, 1));
        // The position is the GDI stock index: WHITE_BRUSH is 0, NULL_BRUSH 5, SYSTEM_FONT 13 and
        // DEFAULT_GUI_FONT 17. Null entries hold the places of objects not provided, so entries
        // must not be moved.
        std::array<std::shared_ptr<GdiObject>, 18> objects {
            MakeStock<BrushObject>(RGB(255, 255, 255), false),
            MakeStock<BrushObject>(RGB(192, 192, 192), false),
            MakeStock<BrushObject>(RGB(128, 128, 128), false),
            MakeStock<BrushObject>(RGB(64, 64, 64), false),
            MakeStock<BrushObject>(RGB(0, 0, 0), false),
            MakeStock<BrushObject>(0, true),
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            MakeStock<FontObject>(DefaultGuiFont()),
            nullptr,
            MakeStock<PaletteObject>(),
            nullptr,
            MakeStock<FontObject>(DefaultGuiFont()),
        };
    };

    StockObjects& Stock()
    {
        static StockObjects stock;
        return stock;
    }

}

FontObject::FontObject(const LOGFONTW& font)
    : logFont(font)
    , description(CreateFontDescription(font))
{
}

FontObject::~FontObject() { FreeFontDescription(description); }

HGDIOBJ RegisterGdiObject(std::shared_ptr<GdiObject> object)
{
    // Taken before the pointer is moved into the table, which leaves object empty.
    HGDIOBJ handle = object.get();
    auto& table = Table();
    std::lock_guard guard(table.lock);
    table.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle)
{
    if (!handle)
        return nullptr;
    // Makes sure stock handles are registered before the search. It must come before the lock:
    // registration takes the same mutex, which is not recursive.
    Stock();
    auto& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.objects.find(handle);
    return found == table.objects.end() ? nullptr : found->second;
}

bool UnregisterGdiObject(HGDIOBJ handle)
{
    // Declared before the guard so that it is destroyed after it: if this was the last reference,
    // the object's destructor runs with the table unlocked.
    std::shared_ptr<GdiObject> released;
    auto& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.objects.find(handle);
    if (found == table.objects.end())
        return false;
    // Deleting a stock object reports success but leaves it registered.
    if (found->second->stock)
        return true;
    released = std::move(found->second);
    table.objects.erase(found);
    return true;
}

std::shared_ptr<BitmapObject> DefaultBitmap() { return Stock().bitmap; }

std::shared_ptr<GdiObject> StockObject(int index)
{
    auto& objects = Stock().objects;
    // Null means either an index out of range or a stock object that is not provided.
    if (index < 0 || index >= static_cast<int>(objects.size()))
        return nullptr;
    return objects[index];
}

}
