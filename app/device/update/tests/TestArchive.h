#pragma once

// Zip archives written by the tests (minizip's writer), with the entry names, kinds and flags they need.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace updatetest {

struct TestEntry {
    TestEntry(std::string entryName, std::string entryData)
        : name(std::move(entryName))
        , data(std::move(entryData))
    {
    }

    std::string name; // the bytes stored as the name
    std::string data;
    // 0: an MS-DOS entry with dosAttributes; else a Unix entry with this mode (type and permission bits).
    unsigned unixMode = 0;
    unsigned dosAttributes = 0x20;
    bool utf8Name = false;
    const char* password = nullptr;
    // Seconds since 1970 in an extended-timestamp field.
    std::optional<std::int32_t> modified;
    // Stored as it is rather than deflated.
    bool stored = false;
    // An uncompressed size to declare in place of the data's own (the CRC stays the data's).
    std::optional<std::uint32_t> declaredSize;
};

// False when the archive could not be written.
bool WriteTestArchive(const std::string& path, const std::vector<TestEntry>& entries);
// The archive's end rewritten as 64-bit records that count this many entries; false when it could not be.
bool ClaimEntryCount(const std::string& path, std::uint64_t entries);

}
