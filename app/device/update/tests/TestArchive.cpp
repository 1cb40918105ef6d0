#include "TestArchive.h"

#include <minizip/zip.h>
#include <zlib.h>

namespace updatetest {

namespace {

    constexpr unsigned long kVersionNeeded = 20;
    constexpr unsigned long kUnixHost = 3;
    constexpr unsigned long kUtf8Flag = 0x800;

    std::string TimestampField(std::int32_t seconds)
    {
        const auto value = static_cast<std::uint32_t>(seconds);
        return { '\x55', '\x54', '\x05', '\x00', '\x01', static_cast<char>(value), static_cast<char>(value >> 8),
            static_cast<char>(value >> 16), static_cast<char>(value >> 24) };
    }

}

bool WriteTestArchive(const std::string& path, const std::vector<TestEntry>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool written = true;
    for (const TestEntry& entry : entries) {
        zip_fileinfo info {};
        info.tmz_date = { 30, 15, 10, 12, 5, 2024 };
        info.external_fa = entry.unixMode ? static_cast<uLong>(entry.unixMode) << 16 : entry.dosAttributes;
        const std::string extra = entry.modified ? TimestampField(*entry.modified) : std::string();
        const auto crc
            = crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size()));
        written = written
            && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, extra.data(), static_cast<uInt>(extra.size()),
                   extra.data(), static_cast<uInt>(extra.size()), nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0,
                   -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, entry.password, crc,
                   (entry.unixMode ? kUnixHost << 8 : 0) | kVersionNeeded, entry.utf8Name ? kUtf8Flag : 0, 0)
                == ZIP_OK
            && zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && written;
}

}
