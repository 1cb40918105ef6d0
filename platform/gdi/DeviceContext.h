#pragma once

// The object behind an HDC: the surface it draws into and its current and saved drawing state.
#include "platform/gdi/GdiObjects.h"
#include "platform/window/WindowDC.h"

#include <optional>
#include <vector>

namespace platform {

class DeviceContext {
public:
    enum class Kind { Memory, External, Information, Window };

    struct State {
        std::shared_ptr<BitmapObject> bitmap;
        std::shared_ptr<BrushObject> brush;
        std::shared_ptr<FontObject> font;
        std::shared_ptr<PaletteObject> palette;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF backgroundColor = RGB(255, 255, 255);
        int backgroundMode = OPAQUE;
        // The parts drawing may change, in the DC's coordinates; none selected lets it reach every pixel.
        std::optional<std::vector<RECT>> clip;
    };

    static HDC Register(std::unique_ptr<DeviceContext> dc);
    // A window DC of the window core is bound to its window's pixels here on first use and
    // follows the window's current framebuffer, origin and clip on every later one.
    static DeviceContext* FromHandle(HDC dc);
    static bool Unregister(HDC dc);

    DeviceContext(Kind kind, std::unique_ptr<Surface> external);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    Kind GetKind() const { return m_kind; }
    // The pixels drawn into; null for an information context.
    Surface* Target() const;
    // A Cairo context on the target, in its default state; null without a target.
    cairo_t* Cairo();
    State& Current() { return m_state; }

    HGDIOBJ Select(const std::shared_ptr<GdiObject>& object);
    void SetClip(std::optional<std::vector<RECT>> clip);
    // Narrows the clip of a context just made on the target (or just reset) to the selected clip.
    void ClipToSelected(cairo_t* cr) const;
    int Save();
    bool Restore(int saved);

private:
    void SetBitmap(std::shared_ptr<BitmapObject> bitmap);
    void Bind(const WindowDCInfo& window);
    void DropCairo();

    WindowDCInfo m_window {};

    Kind m_kind;
    std::unique_ptr<Surface> m_external;
    State m_state;
    std::vector<State> m_saved;
    cairo_t* m_cairo = nullptr;
    Surface* m_cairoTarget = nullptr;
};

}
