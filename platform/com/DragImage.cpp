/*
 * Keeps a copied picture for each dragged data object and shows the current one in a topmost
 * layered window that follows the pointer. A source stores its picture through
 * InitializeFromBitmap; DragEnter finds it again by the data object's address and creates the
 * window, DragOver moves it, and DragLeave or Drop destroys it. Pictures and window live in one
 * process-wide state behind a mutex, not in the helper, so source and target may use different
 * helper objects. EndDragImage has to close a drag, since only it removes a stored picture.
 */
#include "platform/com/DragImage.h"

#include "platform/gdi/Gdi.h"
#include "platform/module/Module.h"
#include "platform/window/WinUser.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

namespace {

    constexpr wchar_t IMAGE_CLASS[] = L"VextorDragImage";
    // The image is drawn a little translucent, so that the target stays visible under it.
    constexpr unsigned IMAGE_ALPHA = 192;

    struct DragImage {
        SIZE size {};
        // The point of the image that stays under the pointer. With offset (10, 5) and the pointer
        // at (200, 100), the window's corner is at (190, 95).
        POINT offset {};
        std::vector<std::uint32_t> pixels; // premultiplied BGRA, rows top-down
    };

    // The mutex guards the other three fields. Keys are bare addresses on which no reference is
    // taken, so an entry has to go before another data object can get the same address. At most
    // one window exists at a time; shown is the data object it was made for.
    struct DragImages {
        std::mutex mutex;
        std::map<IDataObject*, DragImage> images;
        HWND window = nullptr;
        IDataObject* shown = nullptr;
    };

    DragImages& Images()
    {
        static DragImages images;
        return images;
    }

    // The bitmap's pixels, the colour key made transparent; false when it cannot be read.
    bool ReadImage(const SHDRAGIMAGE& source, DragImage& image)
    {
        BITMAP description {};
        if (!source.hbmpDragImage || !GetObjectW(source.hbmpDragImage, sizeof(description), &description)
            || description.bmWidth <= 0 || description.bmHeight <= 0)
            return false;
        const int width = description.bmWidth;
        const int height = std::abs(description.bmHeight);
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel the rows have no padding, so width times height elements hold the
        // whole image.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        image.pixels.assign(static_cast<size_t>(width) * height, 0);
        HDC screen = GetDC(nullptr);
        int lines = GetDIBits(
            screen, source.hbmpDragImage, 0, static_cast<UINT>(height), image.pixels.data(), &info, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        if (lines != height)
            return false;
        // A COLORREF has red in its low byte, the DIB pixels have blue there, so the key is turned
        // round: RGB(255, 0, 128) is 0x8000FF as a COLORREF and 0xFF0080 here.
        const std::uint32_t key = GetBValue(source.crColorKey) | GetGValue(source.crColorKey) << 8
            | static_cast<std::uint32_t>(GetRValue(source.crColorKey)) << 16;
        for (std::uint32_t& pixel : image.pixels) {
            if ((pixel & 0xFFFFFF) == key) {
                // Alpha 0 needs colour 0 as well, because the pixels are premultiplied.
                pixel = 0;
                continue;
            }
            // Premultiplies by the fixed alpha: 255 becomes 192 and 100 becomes 75, so no channel
            // exceeds the alpha. The source's own top byte is ignored.
            auto scale = [](std::uint32_t channel) { return channel * IMAGE_ALPHA / 255; };
            pixel = IMAGE_ALPHA << 24 | scale((pixel >> 16) & 0xFF) << 16 | scale((pixel >> 8) & 0xFF) << 8
                | scale(pixel & 0xFF);
        }
        image.size = { width, height };
        image.offset = source.ptOffset;
        return true;
    }

    HWND CreateImageWindow(const DragImage& image, POINT at)
    {
        static std::once_flag registered;
        HINSTANCE instance = ModuleFromAddress(reinterpret_cast<const void*>(&CreateDragDropHelper));
        std::call_once(registered, [instance] {
            WNDCLASSEXW windowClass {};
            windowClass.cbSize = sizeof(windowClass);
            // DefWindowProcW takes the window's messages, so those sent while the mutex is held do
            // not come back into this code and lock it again.
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = instance;
            windowClass.lpszClassName = IMAGE_CLASS;
            RegisterClassExW(&windowClass);
        });
        // WS_EX_TRANSPARENT together with WS_EX_LAYERED lets the mouse through to the windows
        // below; otherwise the image would itself be the window under the pointer.
        // WS_EX_NOACTIVATE leaves the active window as it is.
        HWND window
            = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                IMAGE_CLASS, L"", WS_POPUP, at.x - image.offset.x, at.y - image.offset.y, image.size.cx, image.size.cy,
                nullptr, nullptr, instance, nullptr);
        if (!window)
            return nullptr;
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = image.size.cx;
        info.bmiHeader.biHeight = image.size.cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC memory = bitmap ? CreateCompatibleDC(nullptr) : nullptr;
        if (memory) {
            std::memcpy(bits, image.pixels.data(), image.pixels.size() * 4);
            HGDIOBJ previous = SelectObject(memory, bitmap);
            POINT origin { at.x - image.offset.x, at.y - image.offset.y };
            POINT source { 0, 0 };
            SIZE size = image.size;
            // The constant alpha of 255 adds no fading of its own; the translucency is already in
            // the pixels.
            BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
            UpdateLayeredWindow(window, nullptr, &origin, &size, memory, &source, 0, &blend, ULW_ALPHA);
            // The bitmap has to leave the device context before it can be deleted.
            SelectObject(memory, previous);
            DeleteDC(memory);
        }
        if (bitmap)
            DeleteObject(bitmap);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        return window;
    }

    // The caller holds the mutex, which is not recursive. The picture stays in the map, so the
    // same drag can enter another target and show it again. Without a window this only clears
    // shown.
    void HideLocked(DragImages& images)
    {
        if (images.window)
            DestroyWindow(images.window);
        images.window = nullptr;
        images.shown = nullptr;
    }

    class DragDropHelper final : public IDragSourceHelper, public IDropTargetHelper {
    public:
        HRESULT QueryInterface(REFIID iid, void** object) override
        {
            if (!object)
                return E_POINTER;
            *object = nullptr;
            // IUnknown is answered with the same base each time, as COM compares these pointers to
            // tell whether two interfaces belong to one object.
            if (iid == IID_IUnknown || iid == IID_IDragSourceHelper)
                *object = static_cast<IDragSourceHelper*>(this);
            else if (iid == IID_IDropTargetHelper)
                *object = static_cast<IDropTargetHelper*>(this);
            else
                return E_NOINTERFACE;
            AddRef();
            return S_OK;
        }
        ULONG AddRef() override { return ++m_references; }
        ULONG Release() override
        {
            ULONG count = --m_references;
            if (count == 0)
                delete this;
            return count;
        }

        // The caller keeps its bitmap: the image is a copy.
        HRESULT InitializeFromBitmap(SHDRAGIMAGE* image, IDataObject* data) override
        {
            if (!image || !data)
                return E_INVALIDARG;
            // Filled before the mutex is taken, so a failed read leaves an earlier picture of this
            // data object in place and a successful one replaces it.
            DragImage copy;
            if (!ReadImage(*image, copy))
                return E_FAIL;
            auto& images = Images();
            std::lock_guard lock(images.mutex);
            images.images[data] = std::move(copy);
            return S_OK;
        }
        HRESULT InitializeFromWindow(HWND, POINT*, IDataObject*) override { return E_NOTIMPL; }

        HRESULT DragEnter(HWND, IDataObject* data, POINT* point, DWORD) override
        {
            if (!data || !point)
                return E_INVALIDARG;
            auto& images = Images();
            std::lock_guard lock(images.mutex);
            // Comes before the lookup, so that entering with a data object without a picture also
            // clears the previous image.
            HideLocked(images);
            auto found = images.images.find(data);
            if (found == images.images.end())
                return S_OK;
            images.window = CreateImageWindow(found->second, *point);
            images.shown = data;
            return S_OK;
        }
        HRESULT DragOver(POINT* point, DWORD) override
        {
            if (!point)
                return E_INVALIDARG;
            auto& images = Images();
            std::lock_guard lock(images.mutex);
            // While nothing is shown this looks up null, which is never a key because
            // InitializeFromBitmap refuses null data.
            auto found = images.images.find(images.shown);
            if (images.window && found != images.images.end())
                SetWindowPos(images.window, nullptr, point->x - found->second.offset.x,
                    point->y - found->second.offset.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return S_OK;
        }
        HRESULT DragLeave() override
        {
            auto& images = Images();
            std::lock_guard lock(images.mutex);
            HideLocked(images);
            return S_OK;
        }
        HRESULT Drop(IDataObject*, POINT*, DWORD) override { return DragLeave(); }
        HRESULT Show(BOOL show) override
        {
            auto& images = Images();
            std::lock_guard lock(images.mutex);
            if (images.window)
                ShowWindow(images.window, show ? SW_SHOWNOACTIVATE : SW_HIDE);
            return S_OK;
        }

    private:
        ~DragDropHelper() = default;
        std::atomic<ULONG> m_references { 1 };
    };

}

IUnknown* CreateDragDropHelper() { return static_cast<IDragSourceHelper*>(new DragDropHelper); }

void EndDragImage(IDataObject* data)
{
    auto& images = Images();
    std::lock_guard lock(images.mutex);
    // The window goes only if it shows this data object; the image of another drag is left alone.
    if (images.shown == data)
        HideLocked(images);
    images.images.erase(data);
}

}
