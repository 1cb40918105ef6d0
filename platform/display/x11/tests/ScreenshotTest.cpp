// A small skinned window driven by injected input and photographed from the X server: skin
// images and text drawn into the window's pixels, a button that shows its pressed frame and
// counts clicks, and a field that shows what was typed.
#include "X11TestSupport.h"

#include "platform/text/CodePage.h"
#include "platform/window/Messages.h"

#include <X11/keysym.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <filesystem>
#include <numbers>
#include <string>

using namespace testing_support;

namespace {

constexpr int Width = 360;
constexpr int Height = 200;
constexpr RECT ButtonRect { 220, 130, 340, 170 };
constexpr RECT FieldRect { 20, 80, 340, 112 };
// Colours are 0xAARRGGBB and opaque, so a pixel read back with its alpha forced to 0xFF compares
// equal to them.
constexpr DWORD ButtonNormal = 0xFF2F6FD0;
constexpr DWORD ButtonPressed = 0xFF174080;
constexpr DWORD Stripe = 0xFFD95A1A;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

Surface MakeSurface(int width, int height)
{
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
}

void SetColour(cairo_t* cr, DWORD argb)
{
    // Cairo takes each channel as a fraction: for 0xFFD95A1A red is 0xD9 / 255, about 0.85, and
    // alpha is 1.
    cairo_set_source_rgba(
        cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Starts afresh, so that no line joins an earlier current point to the first arc. Cairo draws
    // the straight edges itself, from the end of one arc to the start of the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

// The skin files the window loads, written the way a skin generator would: a background and a
// two-frame button strip (normal, pressed).
void WriteSkin(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    {
        Surface surface = MakeSurface(Width, Height);
        Context cr(cairo_create(surface.get()), cairo_destroy);
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, Height);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.16, 0.17, 0.20);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.07, 0.08, 0.10);
        cairo_set_source(cr.get(), gradient);
        cairo_paint(cr.get());
        cairo_pattern_destroy(gradient);
        SetColour(cr.get(), Stripe);
        cairo_rectangle(cr.get(), 0, 0, Width, 4);
        cairo_fill(cr.get());
        cairo_surface_write_to_png(surface.get(), (folder / "bk_main.png").c_str());
    }
    {
        // The button is 120 by 40, so the strip is 240 by 40, with the normal frame at x 0 and the
        // pressed one at x 120.
        int w = ButtonRect.right - ButtonRect.left, h = ButtonRect.bottom - ButtonRect.top;
        Surface surface = MakeSurface(w * 2, h);
        Context cr(cairo_create(surface.get()), cairo_destroy);
        for (int frame = 0; frame < 2; ++frame) {
            // The corners outside the arcs stay transparent, and the window's background shows
            // through them.
            RoundedRectangle(cr.get(), frame * w, 0, w, h, 8);
            SetColour(cr.get(), frame ? ButtonPressed : ButtonNormal);
            cairo_fill(cr.get());
        }
        cairo_surface_write_to_png(surface.get(), (folder / "btn_apply.png").c_str());
    }
}

// What the window shows and the code that shows it: Handle changes the state and invalidates the
// part affected, and Paint draws everything from the state. Both images start out null and must be
// loaded before the first paint.
struct SkinnedWindow {
    Surface background { nullptr, cairo_surface_destroy };
    Surface button { nullptr, cairo_surface_destroy };
    // Chooses the button's frame, and remembers that the press began on the button.
    bool pressed = false;
    int clicks = 0;
    std::wstring typed;

    static bool InButton(LPARAM point)
    {
        int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
        // The right and bottom edges lie outside, as usual for a RECT: x 339 is in the button, x
        // 340 is not.
        return x >= ButtonRect.left && x < ButtonRect.right && y >= ButtonRect.top && y < ButtonRect.bottom;
    }

    void Text(cairo_t* cr, const std::string& text, int x, int y, const char* font, DWORD colour)
    {
        PangoLayout* layout = pango_cairo_create_layout(cr);
        PangoFontDescription* description = pango_font_description_from_string(font);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_text(layout, text.c_str(), -1);
        SetColour(cr, colour);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
        pango_font_description_free(description);
        g_object_unref(layout);
    }

    void Paint(HWND window)
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        platform::WindowDCInfo info;
        // Without the surface's details the drawing is skipped, but EndPaint below still closes
        // the paint.
        if (platform::QueryWindowDC(dc, &info)) {
            // The window may start inside a larger surface. Its first pixel is origin.y rows of
            // stride bytes down and origin.x pixels of 4 bytes across.
            BYTE* origin = info.surface.pixels + info.origin.y * info.surface.stride + info.origin.x * 4;
            // Cairo draws straight into the window's pixels here, with no copy, so the surface
            // must be gone before EndPaint. It is declared before the context, which is therefore
            // destroyed first.
            Surface target(
                cairo_image_surface_create_for_data(origin, CAIRO_FORMAT_ARGB32, Width, Height, info.surface.stride),
                cairo_surface_destroy);
            Context cr(cairo_create(target.get()), cairo_destroy);
            cairo_set_source_surface(cr.get(), background.get(), 0, 0);
            cairo_paint(cr.get());
            Text(cr.get(), "Vextor Mouse", 20, 18, "Open Sans Bold 16", 0xFFFFFFFF);
            Text(cr.get(), "Clicked " + std::to_string(clicks) + (clicks == 1 ? " time" : " times"), 20, 140,
                "Open Sans 11", 0xFFB0B8C0);

            RoundedRectangle(cr.get(), FieldRect.left, FieldRect.top, FieldRect.right - FieldRect.left,
                FieldRect.bottom - FieldRect.top, 4);
            SetColour(cr.get(), 0xFFF4F4F4);
            cairo_fill(cr.get());
            Text(cr.get(), platform::ToUtf8(typed), FieldRect.left + 8, FieldRect.top + 5, "Open Sans 11", 0xFF202020);

            int w = ButtonRect.right - ButtonRect.left, h = ButtonRect.bottom - ButtonRect.top;
            cairo_save(cr.get());
            // The clip keeps the other frame of the strip from being drawn beside the button.
            cairo_rectangle(cr.get(), ButtonRect.left, ButtonRect.top, w, h);
            cairo_clip(cr.get());
            // Pressed, the strip starts at 220 - 120 = 100, which puts its second frame at 220 to
            // 340, exactly over the button.
            cairo_set_source_surface(cr.get(), button.get(), ButtonRect.left - (pressed ? w : 0), ButtonRect.top);
            cairo_paint(cr.get());
            cairo_restore(cr.get());
            Text(cr.get(), "Apply", ButtonRect.left + 38, ButtonRect.top + 9, "Open Sans Bold 11", 0xFFFFFFFF);
            // Completes any drawing cairo still holds back, so that the pixels are final when
            // EndPaint runs.
            cairo_surface_flush(target.get());
        }
        EndPaint(window, &paint);
    }

    // A value is the message's result; nullopt says that the message was not handled here.
    std::optional<LRESULT> Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_LBUTTONDOWN:
            if (InButton(lParam)) {
                pressed = true;
                InvalidateRect(window, &ButtonRect, FALSE);
            }
            return 0;
        case WM_LBUTTONUP:
            // A click needs both ends on the button: a release there without a press there does
            // not count.
            if (pressed && InButton(lParam))
                ++clicks;
            pressed = false;
            // The whole window is invalidated, because the click count is drawn outside the
            // button's rectangle.
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_CHAR:
            // Backspace arrives as character 8, the value of VK_BACK, and on an empty text does
            // nothing. Other characters below 0x20, such as Return, are dropped.
            if (wParam == VK_BACK) {
                if (!typed.empty())
                    typed.pop_back();
            } else if (wParam >= 0x20) {
                typed += static_cast<wchar_t>(wParam);
            }
            InvalidateRect(window, &FieldRect, FALSE);
            return 0;
        default:
            return std::nullopt;
        }
    }
};

}

TEST_F(X11DisplayTest, SkinnedWindowDrivenByInputCanBeScreenshotted)
{
    // The process id keeps test programs running at the same time out of each other's folder.
    auto skin = std::filesystem::temp_directory_path() / ("x11-skin-" + std::to_string(getpid()));
    WriteSkin(skin);
    SkinnedWindow state;
    state.background.reset(cairo_image_surface_create_from_png((skin / "bk_main.png").c_str()));
    state.button.reset(cairo_image_surface_create_from_png((skin / "btn_apply.png").c_str()));
    // Both images are fully decoded into memory by now, so the files can go.
    std::filesystem::remove_all(skin);
    // Cairo reports a failed load through the status of the surface it returns, not through a null
    // pointer.
    ASSERT_EQ(cairo_surface_status(state.background.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_status(state.button.get()), CAIRO_STATUS_SUCCESS);

    // Set before the window is made, so that its first paint already finds the skin.
    recorder_.handler = [&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        return state.Handle(window, message, wParam, lParam);
    };
    const int left = 120, top = 100;
    HWND window = MakeWindow(&recorder_, WS_POPUP | WS_VISIBLE, { left, top, left + Width, top + Height });
    ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
    UpdateWindow(window);

    // Reads a pixel, given in window coordinates, from the root window, and so sees what is on the
    // screen and not just what the program drew. The alpha byte is forced to 0xFF to match the
    // colour constants. A failed read gives 0, which equals none of them.
    auto screenPixel = [&](int x, int y) {
        XImage* image = XGetImage(probe_, DefaultRootWindow(probe_), left + x, top + y, 1, 1, AllPlanes, ZPixmap);
        DWORD pixel = image ? static_cast<DWORD>(XGetPixel(image, 0, 0)) | 0xFF000000u : 0;
        if (image)
            XDestroyImage(image);
        return pixel;
    };
    // The point (280, 134) is 4 rows below the button's top edge, above the label that starts at
    // row 9, so it shows the plain frame colour.
    const int buttonX = (ButtonRect.left + ButtonRect.right) / 2, buttonY = ButtonRect.top + 4;
    EXPECT_TRUE(PumpUntil([&] { return screenPixel(buttonX, buttonY) == ButtonNormal; }));

    // Pressing shows the pressed frame of the skin; releasing counts the click.
    MovePointer(left + buttonX, top + buttonY + 10);
    Button(Button1, true);
    // Waits for the pressed frame before letting go; otherwise the release could be handled before
    // that frame was ever seen on the screen.
    EXPECT_TRUE(PumpUntil([&] { return screenPixel(buttonX, buttonY) == ButtonPressed; }));
    Button(Button1, false);
    EXPECT_TRUE(PumpUntil([&] { return state.clicks == 1 && screenPixel(buttonX, buttonY) == ButtonNormal; }));

    // Typing into the field, with Shift for the capitals and a correction.
    for (KeySym key : { XK_d, XK_p, XK_i, XK_space, XK_8, XK_0, XK_0, XK_x, XK_BackSpace }) {
        // The keysyms are lower case and Shift makes the capitals. The nine taps give "DPI 800x",
        // and the Backspace leaves "DPI 800".
        bool capital = key == XK_d || key == XK_p || key == XK_i;
        if (capital)
            Key(XK_Shift_L, true);
        Tap(key);
        if (capital)
            Key(XK_Shift_L, false);
    }
    EXPECT_TRUE(PumpUntil([&] { return state.typed == L"DPI 800"; })) << platform::ToUtf8(state.typed);
    // The typed text shows once its paint has reached the X server, which the program does not wait for.
    auto darkInField = [&] {
        const int width = FieldRect.right - FieldRect.left, height = FieldRect.bottom - FieldRect.top;
        XImage* field = XGetImage(probe_, DefaultRootWindow(probe_), left + FieldRect.left, top + FieldRect.top,
            width, height, AllPlanes, ZPixmap);
        int dark = 0;
        for (int y = 0; field && y < height; ++y) {
            // Only the low byte, blue, is compared: the text's 0x20 counts as dark, the field's
            // 0xF4 does not.
            for (int x = 0; x < width; ++x)
                dark += (XGetPixel(field, x, y) & 0xFF) < 0x80;
        }
        if (field)
            XDestroyImage(field);
        return dark;
    };
    // The field's rounded corners let some dark background through, about (4 - pi) * 4 * 4 = 14
    // pixels, so the limit lies well above what an empty field gives.
    EXPECT_TRUE(PumpUntil([&] { return darkInField() > 50; })) << "the typed text shows in the field";

    // The photograph: what the X server shows, as a PNG beside the test program.
    XImage* shot = XGetImage(probe_, DefaultRootWindow(probe_), left, top, Width, Height, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    Surface photo = MakeSurface(Width, Height);
    for (int y = 0; y < Height; ++y) {
        // The stride is in bytes, so the row's address is worked out on the byte pointer before
        // the cast to pixels.
        auto* row = reinterpret_cast<DWORD*>(
            cairo_image_surface_get_data(photo.get()) + y * cairo_image_surface_get_stride(photo.get()));
        for (int x = 0; x < Width; ++x)
            row[x] = static_cast<DWORD>(XGetPixel(shot, x, y)) | 0xFF000000u;
    }
    XDestroyImage(shot);
    // Cairo must be told that the pixels were written behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(photo.get());
    // Found through the running executable, so the place does not depend on the current directory.
    auto path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "x11-screenshot.png";
    EXPECT_EQ(cairo_surface_write_to_png(photo.get(), path.c_str()), CAIRO_STATUS_SUCCESS);
    RecordProperty("screenshot", path.string());
    // Row 1 is within the stripe's four rows.
    EXPECT_EQ(screenPixel(2, 1), Stripe) << "the skin's top stripe";
}
