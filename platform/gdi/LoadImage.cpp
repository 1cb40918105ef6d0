/*
 * Loads a bitmap from a file path and returns it as a GDI handle: the file is read under a size
 * cap, decoded by its content, and its first frame is moved into a registered bitmap object.
 */
#include "platform/base/WinError.h"
#include "platform/files/FileSystem.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/ImageDecoder.h"
#include "platform/window/Messages.h"

#include <optional>
#include <string>

// Without resources in the program, images come from files; scaling on load is not offered.
HANDLE LoadImageW(HINSTANCE, LPCWSTR name, UINT type, int width, int height, UINT flags)
{
    if (!name || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The last error tells why a file was not taken.
    const std::optional<std::string> bytes = platform::ReadRegularFile(platform::NativePath(name), platform::kMaxImageFileBytes);
    if (!bytes)
        return nullptr;
    platform::DecodedImage image;
    if (platform::DecodeImage(reinterpret_cast<const BYTE*>(bytes->data()), bytes->size(), image)
            != platform::DecodeResult::Ok
        || image.frames.empty()) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::unique_ptr<platform::Surface> surface = std::move(image.frames.front());
    // A width or height of 0 accepts the file's own size; any other value has to match exactly, so
    // 32 by 0 takes a 32 by 48 image and refuses a 64 by 48 one.
    if ((width && width != surface->Width()) || (height && height != surface->Height())) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return platform::RegisterGdiObject(std::make_shared<platform::BitmapObject>(std::move(surface)));
}
