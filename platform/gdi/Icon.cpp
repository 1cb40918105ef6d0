/*
 * Keeps icons as single surfaces in the GDI handle table and offers three calls on them: extract
 * one from an icon file, describe it, destroy it. ExtractAssociatedIconW reads and decodes the
 * file and registers the first frame under a handle that DestroyIcon later removes. GetIconInfo
 * hands out a copy of the pixels, not the icon's own.
 */
#include "platform/base/WinError.h"
#include "platform/files/FileSystem.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/ImageDecoder.h"

#include <cstring>
#include <optional>
#include <string>

namespace platform {

namespace {

    constexpr std::size_t kMaxIconFileBytes = 16u << 20;

}

// Not a GDI object on Windows either: DeleteObject refuses it, DestroyIcon frees it.
class IconObject final : public GdiObject {
public:
    explicit IconObject(std::unique_ptr<Surface> pixels)
        : surface(std::move(pixels))
    {
    }
    // 0 equals none of the OBJ_ codes, which keeps an icon apart from bitmaps, brushes and the
    // rest.
    DWORD Type() const override { return 0; }
    std::unique_ptr<Surface> surface;
};

}

using platform::IconObject;

BOOL DestroyIcon(HICON icon)
{
    // The lookup by type comes first, so a bitmap or region handle passed here is refused rather
    // than unregistered.
    if (!platform::FindGdiObjectOf<IconObject>(icon) || !platform::UnregisterGdiObject(icon)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL GetIconInfo(HICON iconHandle, ICONINFO* info)
{
    auto icon = platform::FindGdiObjectOf<IconObject>(iconHandle);
    if (!icon || !info) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const platform::Surface& source = *icon->surface;
    // The bitmap gets its own pixels, so drawing on it or deleting it leaves the icon unchanged.
    auto copy = platform::Surface::Create(source.Width(), source.Height());
    if (!copy) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    std::memcpy(copy->Pixels(), source.Pixels(), static_cast<std::size_t>(source.Stride()) * source.Height());
    auto bitmap = std::make_shared<platform::BitmapObject>(std::move(copy));
    *info = ICONINFO { TRUE, static_cast<DWORD>(source.Width() / 2), static_cast<DWORD>(source.Height() / 2), nullptr,
        static_cast<HBITMAP>(platform::RegisterGdiObject(std::move(bitmap))) };
    return TRUE;
}

// Without a desktop's file associations, only an icon file has an icon: its own.
HICON ExtractAssociatedIconW(HINSTANCE, LPWSTR path, WORD* iconIndex)
{
    if (!path || !iconIndex) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::optional<std::string> bytes
        = platform::ReadRegularFile(platform::NativePath(path), platform::kMaxIconFileBytes);
    if (!bytes)
        return nullptr;
    platform::DecodedImage image;
    // A readable PNG or BMP is refused too: the decoded format has to be Ico.
    if (platform::DecodeImage(reinterpret_cast<const BYTE*>(bytes->data()), bytes->size(), image)
            != platform::DecodeResult::Ok
        || image.format != platform::ImageFormat::Ico) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    *iconIndex = 0;
    auto icon = std::make_shared<IconObject>(std::move(image.frames.front()));
    return static_cast<HICON>(platform::RegisterGdiObject(std::move(icon)));
}
