/*
 * Writes zip files through minizip and can then rewrite a file's tail by hand so that it claims
 * another number of entries. WriteTestArchive turns each TestEntry into one archive member:
 * minizip compresses it, or, when a size is declared, the bytes are prepared here and passed on
 * raw, so that the declared size can stand beside the true CRC. ClaimEntryCount works on a
 * finished file, so it comes second; it keeps the entries and their directory and replaces the end
 * record with 64-bit ones.
 */
#include "TestArchive.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

namespace updatetest {

namespace {

    constexpr unsigned long kVersionNeeded = 20;
    constexpr unsigned long kUnixHost = 3;
    constexpr unsigned long kUtf8Flag = 0x800;
    constexpr size_t kEndRecordSize = 22;

    // The length 5 covers the flag byte and the four time bytes, lowest first. An initializer list
    // keeps the zero byte, at which a C string would end.
    std::string TimestampField(std::int32_t seconds)
    {
        const auto value = static_cast<std::uint32_t>(seconds);
        return { '\x55', '\x54', '\x05', '\x00', '\x01', static_cast<char>(value), static_cast<char>(value >> 8),
            static_cast<char>(value >> 16), static_cast<char>(value >> 24) };
    }

    // The data as a raw deflate stream (no zlib header), as an archive holds it.
    std::string Deflated(const std::string& data)
    {
        z_stream stream {};
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY)
            != Z_OK)
            return {};
        // deflateBound gives room for the worst case, so one call with Z_FINISH is enough; the
        // string is then cut to the bytes produced.
        std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FINISH);
        out.resize(stream.total_out);
        deflateEnd(&stream);
        return out;
    }

    // Lowest byte first: 0x1234 with size 2 appends 34 12. The size may be at most 8.
    void AppendLittle(std::string& bytes, std::uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>(value >> (8 * i)));
    }

    std::uint64_t ReadLittle(const std::string& bytes, size_t at, int size)
    {
        std::uint64_t value = 0;
        // Starts at the highest byte. The unsigned cast keeps a byte such as 0xFF from being
        // sign-extended over the others. The caller ensures that the range lies inside the string.
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
        return value;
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
        // A Unix mode belongs in the upper 16 bits, and readers look for it there only if the host
        // byte passed below says Unix.
        info.external_fa = entry.unixMode ? static_cast<uLong>(entry.unixMode) << 16 : entry.dosAttributes;
        const std::string extra = entry.modified ? TimestampField(*entry.modified) : std::string();
        const auto crc
            = crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size()));
        // A declared size is written with data the test compressed itself.
        const bool raw = entry.declaredSize.has_value();
        const std::string data = raw && !entry.stored ? Deflated(entry.data) : entry.data;
        // After the first failure the && skips all further entries, but the loop still runs out
        // and the archive is closed.
        written = written
            && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, extra.data(), static_cast<uInt>(extra.size()),
                   extra.data(), static_cast<uInt>(extra.size()), nullptr, entry.stored ? 0 : Z_DEFLATED,
                   Z_DEFAULT_COMPRESSION, raw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, entry.password,
                   crc, (entry.unixMode ? kUnixHost << 8 : 0) | kVersionNeeded, entry.utf8Name ? kUtf8Flag : 0, 0)
                == ZIP_OK
            && zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK
            && (raw ? zipCloseFileInZipRaw64(zip, *entry.declaredSize, crc) : zipCloseFileInZip(zip)) == ZIP_OK;
    }
    // Closing comes first in the expression so that the handle is released even when an entry
    // failed.
    return zipClose(zip, nullptr) == ZIP_OK && written;
}

bool ClaimEntryCount(const std::string& path, std::uint64_t entries)
{
    std::string bytes;
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The end record is looked for only in the last 22 bytes, so an archive with a trailing
    // comment is refused, as is a missing or shorter file.
    if (bytes.size() < kEndRecordSize || bytes.compare(bytes.size() - kEndRecordSize, 4, "PK\x05\x06") != 0)
        return false;
    const size_t end = bytes.size() - kEndRecordSize;
    const std::uint64_t directorySize = ReadLittle(bytes, end + 12, 4);
    const std::uint64_t directoryOffset = ReadLittle(bytes, end + 16, 4);
    bytes.resize(end);
    const size_t record = bytes.size();
    bytes += "PK\x06\x06";
    // The record's length leaves out its first 12 bytes: 2 + 2 + 4 + 4 + 8 + 8 + 8 + 8 = 44.
    AppendLittle(bytes, 44, 8);
    AppendLittle(bytes, 45, 2);
    AppendLittle(bytes, 45, 2);
    AppendLittle(bytes, 0, 4);
    AppendLittle(bytes, 0, 4);
    AppendLittle(bytes, entries, 8);
    AppendLittle(bytes, entries, 8);
    AppendLittle(bytes, directorySize, 8);
    AppendLittle(bytes, directoryOffset, 8);
    bytes += "PK\x06\x07";
    AppendLittle(bytes, 0, 4);
    // The locator tells where the 64-bit record starts, which is where the old end record stood.
    AppendLittle(bytes, record, 8);
    AppendLittle(bytes, 1, 4);
    bytes += "PK\x05\x06";
    AppendLittle(bytes, 0, 4);
    // Fields filled with ones send the reader to the 64-bit record for the real values.
    AppendLittle(bytes, 0xFFFF, 2);
    AppendLittle(bytes, 0xFFFF, 2);
    AppendLittle(bytes, 0xFFFFFFFF, 4);
    AppendLittle(bytes, 0xFFFFFFFF, 4);
    AppendLittle(bytes, 0, 2);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}
