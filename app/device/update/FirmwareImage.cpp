/*
 * Loads a firmware image into memory after checking the file's kind and size.
 */
#include "app/device/update/FirmwareImage.h"

#include "app/device/log/WriteLog.h"
#include "app/device/protocol/BootloaderReport.h"
#include "platform/files/FileSystem.h"

#include <sys/stat.h>

namespace {

}

std::optional<std::vector<std::uint8_t>> ReadFirmwareImage(const CString& path)
{
    const std::string native = platform::NativePath(path);
    struct stat status { };
    // lstat looks at the path itself, so a symbolic link is refused even when it leads to a
    // regular file.
    if (lstat(native.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0
        || static_cast<std::uint64_t>(status.st_size) > BootloaderReport::kMaxImageBytes) {
        WriteLog(kLogLevel, "no usable firmware image at %s", native.c_str());
        return std::nullopt;
    }
    const std::optional<std::string> bytes = platform::ReadRegularFile(native, BootloaderReport::kMaxImageBytes);
    // Checked again because the file can change between lstat and the read.
    if (!bytes || bytes->empty() || bytes->size() > BootloaderReport::kMaxImageBytes)
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}
