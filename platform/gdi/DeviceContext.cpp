/*
 * Keeps the table from HDC handles to DeviceContext objects and builds the DC functions on it. The
 * functions resolve their handle through FromHandle, which also brings a window DC up to date with
 * its window. Drawing code then asks for Cairo(), a cached context that is rebuilt when the target
 * surface changes and dropped when the clip or window binding does. The lock covers the table
 * only: callers use the returned pointer after it is released, so a DC must not be deleted while
 * another thread works with it.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/base/Geometry.h"
#include "platform/base/WinError.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/DpiAwareness.h"
#include "platform/window/WinUser.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

    // The table owns the contexts, so taking an entry out is what ends a DC.
    struct DcTable {
        std::mutex lock;
        std::unordered_map<HDC, std::unique_ptr<DeviceContext>> dcs;
    };

    DcTable& Table()
    {
        static DcTable table;
        return table;
    }

    // Serves as the window code's release hook, so that a window DC's entry goes when the DC is
    // released.
    void ForgetWindowDC(HDC dc) { DeviceContext::Unregister(dc); }

    bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b)
    {
        return std::equal(
            a.begin(), a.end(), b.begin(), b.end(), [](const RECT& x, const RECT& y) { return EqualRect(&x, &y); });
    }

    // Compares the window and every value from which Bind builds its view. If all are equal, the
    // present surface and Cairo context can stay.
    bool SameWindowBinding(const WindowDCInfo& a, const WindowDCInfo& b)
    {
        return a.window == b.window && a.surface.pixels == b.surface.pixels && a.surface.width == b.surface.width
            && a.surface.height == b.surface.height && a.surface.stride == b.surface.stride && a.origin.x == b.origin.x
            && a.origin.y == b.origin.y && EqualRect(&a.clip, &b.clip) && SameRects(a.visible, b.visible);
    }

}

HDC DeviceContext::Register(std::unique_ptr<DeviceContext> dc)
{
    // The handle is the object's own address, read before the pointer is moved into the table. It
    // is therefore unique for as long as the DC lives.
    HDC handle = reinterpret_cast<HDC>(dc.get());
    auto& table = Table();
    std::lock_guard guard(table.lock);
    table.dcs.emplace(handle, std::move(dc));
    return handle;
}

// Memory, external and information DCs come straight from the table. A window DC is queried afresh
// on each call, because its pixels, origin or clip may have changed since the last one; a handle
// unknown to the table may also be a window DC seen for the first time.
DeviceContext* DeviceContext::FromHandle(HDC dc)
{
    if (!dc)
        return nullptr;
    // Declared before the guard and so destroyed after it: the context's destructor runs once the
    // lock is released.
    std::unique_ptr<DeviceContext> gone;
    auto& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.dcs.find(dc);
    if (found != table.dcs.end() && found->second->m_kind != Kind::Window)
        return found->second.get();
    WindowDCInfo window;
    if (!QueryWindowDC(dc, &window)) {
        // The window went away while its DC was out.
        if (found != table.dcs.end()) {
            gone = std::move(found->second);
            table.dcs.erase(found);
        }
        return nullptr;
    }
    if (found == table.dcs.end()) {
        // The hook is needed only once the first window DC enters the table, and one installation
        // serves them all.
        static std::once_flag hooked;
        std::call_once(hooked, [] { SetWindowDCReleaseHook(ForgetWindowDC); });
        // Here the key is the handle the window code gave out, not the object's address as in
        // Register.
        found = table.dcs.emplace(dc, std::make_unique<DeviceContext>(Kind::Window, nullptr)).first;
    }
    found->second->Bind(window);
    return found->second.get();
}

bool DeviceContext::Unregister(HDC dc)
{
    // As in FromHandle, this outlives the guard, so the context is destroyed outside the lock.
    std::unique_ptr<DeviceContext> released;
    auto& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.dcs.find(dc);
    if (found == table.dcs.end())
        return false;
    released = std::move(found->second);
    table.dcs.erase(found);
    return true;
}

DeviceContext::DeviceContext(Kind kind, std::unique_ptr<Surface> external)
    : m_kind(kind)
    , m_external(std::move(external))
{
    // A new DC starts with stock objects, so these three are in place before the first Select.
    // Only a memory DC gets a bitmap; an information DC has neither bitmap nor surface, and its
    // Target() is null.
    m_state.brush = std::static_pointer_cast<BrushObject>(StockObject(WHITE_BRUSH));
    m_state.font = std::static_pointer_cast<FontObject>(StockObject(SYSTEM_FONT));
    m_state.palette = std::static_pointer_cast<PaletteObject>(StockObject(DEFAULT_PALETTE));
    if (kind == Kind::Memory)
        SetBitmap(DefaultBitmap());
}

DeviceContext::~DeviceContext()
{
    if (m_cairo)
        cairo_destroy(m_cairo);
    // Clears the mark so that the bitmap, which may live on through its handle, can be selected
    // into another DC.
    if (m_state.bitmap && m_state.bitmap->selectedInto == this)
        m_state.bitmap->selectedInto = nullptr;
}

Surface* DeviceContext::Target() const
{
    if (m_kind == Kind::External || m_kind == Kind::Window)
        return m_external.get();
    // The shared default bitmap is nobody's to draw on: a DC without its own bitmap has no pixels.
    return m_state.bitmap && !m_state.bitmap->stock ? m_state.bitmap->surface.get() : nullptr;
}

// Returns the cached context while the target stays the same, and null if there is no target.
// Selecting another bitmap needs no extra call, since the changed surface pointer is noticed here.
// Both clips are applied only when the context is made, which is why a new clip has to drop it.
cairo_t* DeviceContext::Cairo()
{
    Surface* target = Target();
    if (target != m_cairoTarget) {
        if (m_cairo)
            cairo_destroy(m_cairo);
        m_cairo = target ? cairo_create(target->Cairo()) : nullptr;
        m_cairoTarget = target;
        if (m_cairo) {
            target->ClipToVisible(m_cairo);
            ClipToSelected(m_cairo);
        }
    }
    return m_cairo;
}

// Clears the remembered target too. Otherwise a new surface at the old address would pass for the
// old one, and Cairo() would return a destroyed context.
void DeviceContext::DropCairo()
{
    if (m_cairo)
        cairo_destroy(m_cairo);
    m_cairo = nullptr;
    m_cairoTarget = nullptr;
}

// An empty optional means no clip at all, which differs from an empty list of rectangles.
void DeviceContext::SetClip(std::optional<std::vector<RECT>> clip)
{
    m_state.clip = std::move(clip);
    DropCairo();
}

void DeviceContext::ClipToSelected(cairo_t* cr) const
{
    if (m_state.clip)
        Surface::ClipToRects(cr, *m_state.clip);
}

// Runs on every lookup of a window DC, so the usual case of an unchanged window must cost little
// and keep the context. On a change the context is dropped before its surface is replaced.
void DeviceContext::Bind(const WindowDCInfo& window)
{
    if (SameWindowBinding(m_window, window))
        return;
    // The window was resized, moved or re-clipped: its pixels may live elsewhere now.
    DropCairo();
    m_window = window;
    const Framebuffer& pixels = window.surface;
    m_external = nullptr;
    // A window without pixels leaves the DC with no surface, so Target() and Cairo() give null.
    if (pixels.pixels)
        m_external = Surface::View(
            pixels.pixels, pixels.width, pixels.height, pixels.stride, window.origin, window.clip, window.visible);
}

// Keeps selectedInto in step: the old bitmap is freed for other DCs and the new one marked as
// taken by this one. Select relies on that mark to refuse a bitmap already in use elsewhere.
void DeviceContext::SetBitmap(std::shared_ptr<BitmapObject> bitmap)
{
    if (m_state.bitmap && m_state.bitmap->selectedInto == this)
        m_state.bitmap->selectedInto = nullptr;
    m_state.bitmap = std::move(bitmap);
    // The shared default bitmap may sit in many DCs at once.
    if (m_state.bitmap && !m_state.bitmap->stock)
        m_state.bitmap->selectedInto = this;
}

// Puts the object in the slot for its type and returns the one it replaces, so the caller can
// select that again later. Null means a refusal, and the state is then unchanged. The previous
// pointer is read before the slot is overwritten and carries no ownership.
HGDIOBJ DeviceContext::Select(const std::shared_ptr<GdiObject>& object)
{
    switch (object->Type()) {
    case OBJ_BITMAP: {
        auto bitmap = std::static_pointer_cast<BitmapObject>(object);
        // A bitmap goes into one memory DC at a time.
        if (m_kind != Kind::Memory || (bitmap->selectedInto && bitmap->selectedInto != this))
            return nullptr;
        HGDIOBJ previous = m_state.bitmap.get();
        SetBitmap(std::move(bitmap));
        return previous;
    }
    case OBJ_BRUSH: {
        HGDIOBJ previous = m_state.brush.get();
        m_state.brush = std::static_pointer_cast<BrushObject>(object);
        return previous;
    }
    case OBJ_FONT: {
        HGDIOBJ previous = m_state.font.get();
        m_state.font = std::static_pointer_cast<FontObject>(object);
        return previous;
    }
    case OBJ_PAL: {
        HGDIOBJ previous = m_state.palette.get();
        m_state.palette = std::static_pointer_cast<PaletteObject>(object);
        return previous;
    }
    default:
        return nullptr;
    }
}

int DeviceContext::Save()
{
    // The copy shares the selected objects through shared pointers, so they stay alive while
    // saved. The returned depth counts from 1 and is what Restore takes as a positive argument.
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool DeviceContext::Restore(int saved)
{
    const int depth = static_cast<int>(m_saved.size());
    // A negative value counts back from the newest save, a positive one names a level. With three
    // saves, -1 gives index 2 and 1 gives index 0; 0 gives -1 and is refused.
    const int index = saved < 0 ? depth + saved : saved - 1;
    if (index < 0 || index >= depth)
        return false;
    // Copied out first, since the resize removes this entry together with all the later ones.
    State state = m_saved[index];
    m_saved.resize(index);
    // The saved bitmap may have gone into another DC in the meantime. It stays there, and this DC
    // keeps its present bitmap.
    if (state.bitmap && state.bitmap->selectedInto && state.bitmap->selectedInto != this)
        state.bitmap = m_state.bitmap;
    auto bitmap = state.bitmap;
    // The cached context has the old clip built in, so it cannot be reused if either state has
    // one.
    if (state.clip || m_state.clip)
        DropCairo();
    m_state = std::move(state);
    m_state.bitmap.reset();
    SetBitmap(std::move(bitmap));
    return true;
}

HDC CreateSurfaceDC(BYTE* pixels, int width, int height, int stride)
{
    auto surface = Surface::Wrap(pixels, width, height, stride);
    if (!surface) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return DeviceContext::Register(std::make_unique<DeviceContext>(DeviceContext::Kind::External, std::move(surface)));
}

}

using platform::DeviceContext;

// A null DC is accepted, and a given one is only checked. The result holds the shared default
// bitmap, so it has nothing to draw on until a bitmap is selected.
HDC CreateCompatibleDC(HDC dc)
{
    if (dc && !DeviceContext::FromHandle(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return DeviceContext::Register(std::make_unique<DeviceContext>(DeviceContext::Kind::Memory, nullptr));
}

HDC CreateDCW(LPCWSTR driver, LPCWSTR, LPCWSTR, const void*)
{
    // The comparison is exact, including case. The resulting DC has no pixels and serves for
    // queries such as GetDeviceCaps.
    if (!driver || std::wstring_view(driver) != L"DISPLAY") {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return DeviceContext::Register(std::make_unique<DeviceContext>(DeviceContext::Kind::Information, nullptr));
}

BOOL DeleteDC(HDC dc)
{
    // A window DC goes back with ReleaseDC or EndPaint.
    DeviceContext* context = DeviceContext::FromHandle(dc);
    // Unregister comes last because it already removes the DC; the kind test before it keeps
    // window DCs in the table.
    if (!context || context->GetKind() == DeviceContext::Kind::Window || !DeviceContext::Unregister(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    auto found = platform::FindGdiObject(object);
    if (!context || !found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return context->Select(found);
}

// Gives up the registration only. A DC that has the object selected or saved holds a shared
// pointer of its own, so it can go on using it.
BOOL DeleteObject(HGDIOBJ object)
{
    auto found = platform::FindGdiObject(object);
    if (!found || found->Type() == 0 || !platform::UnregisterGdiObject(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HGDIOBJ GetStockObject(int index)
{
    auto object = platform::StockObject(index);
    return object ? object.get() : nullptr;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    if (!context)
        return nullptr;
    const auto& state = context->Current();
    switch (type) {
    case OBJ_BITMAP:
        return state.bitmap.get();
    case OBJ_BRUSH:
        return state.brush.get();
    case OBJ_FONT:
        return state.font.get();
    case OBJ_PAL:
        return state.palette.get();
    default:
        return nullptr;
    }
}

DWORD GetObjectType(HGDIOBJ object)
{
    // DC handles and object handles share this function, so the DC table is tried first. Every DC
    // that is not a memory DC reports OBJ_DC, and an unknown handle gives 0.
    if (DeviceContext* context = DeviceContext::FromHandle(static_cast<HDC>(object)))
        return context->GetKind() == DeviceContext::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
    auto found = platform::FindGdiObject(object);
    return found ? found->Type() : 0;
}

int SaveDC(HDC dc)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    return context ? context->Save() : 0;
}

BOOL RestoreDC(HDC dc, int savedDC)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    return context && context->Restore(savedDC);
}

int SelectClipRgn(HDC dc, HRGN region)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    if (!context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // A null region removes the clip. A region without rectangles is different: it is stored as an
    // empty list and reported as NULLREGION.
    if (!region) {
        context->SetClip(std::nullopt);
        return SIMPLEREGION;
    }
    auto found = platform::FindGdiObjectOf<platform::RegionObject>(region);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // The DC keeps a copy: the caller's region may change or go at once.
    context->SetClip(found->rects);
    return found->rects.empty() ? NULLREGION : found->rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int GetDeviceCaps(HDC dc, int index)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    if (!context)
        return 0;
    // May be null, for instance for a memory DC without a bitmap of its own, and the resolution
    // queries then answer 0.
    const platform::Surface* target = context->Target();
    // A window or display DC measures the screen: the primary monitor.
    const bool screen
        = context->GetKind() == DeviceContext::Kind::Window || context->GetKind() == DeviceContext::Kind::Information;
    switch (index) {
    case HORZRES:
        return screen ? GetSystemMetrics(SM_CXSCREEN) : target ? target->Width() : 0;
    case VERTRES:
        return screen ? GetSystemMetrics(SM_CYSCREEN) : target ? target->Height() : 0;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return platform::ProcessDpi();
    default:
        return 0;
    }
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    if (!context)
        return CLR_INVALID;
    // Stores the new colour and returns the old one in a single step. The mask leaves 24 bits, so
    // a colour stored here cannot be mistaken for CLR_INVALID.
    return std::exchange(context->Current().backgroundColor, color & 0xFFFFFF);
}

COLORREF GetBkColor(HDC dc)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    return context ? context->Current().backgroundColor : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    // Any other mode is refused with 0, which is neither of the two valid modes, and the present
    // mode stays.
    if (!context || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(context->Current().backgroundMode, mode);
}

int GetBkMode(HDC dc)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    return context ? context->Current().backgroundMode : 0;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    if (!context)
        return CLR_INVALID;
    return std::exchange(context->Current().textColor, color & 0xFFFFFF);
}

COLORREF GetTextColor(HDC dc)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    return context ? context->Current().textColor : CLR_INVALID;
}

// The palette goes through the same path as other objects, and the last argument has no effect.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) { return static_cast<HPALETTE>(SelectObject(dc, palette)); }

// A true-colour surface has no palette to realise.
UINT RealizePalette(HDC dc) { return DeviceContext::FromHandle(dc) ? 0 : 0xFFFFFFFF; }
