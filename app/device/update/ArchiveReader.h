#pragma once

// Reading zip archives (minizip over zlib) into a base folder. Every entry stays inside the folder: names
// that could leave it, links and other special files are refused (kArchiveRefused), not rewritten; written
// files never get execute permission. What one extraction writes is bounded: an entry whose size would pass
// the bytes left is refused, and so is an entry that does not hold all the bytes it declares.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

// Results; the reader also keeps the last one.
constexpr DWORD kArchiveOk = 0;
constexpr DWORD kArchiveNoFile = 0x200;
constexpr DWORD kArchiveWriteFailed = 0x400;
constexpr DWORD kArchiveHeaderFailed = 0x700;
constexpr DWORD kArchivePositionFailed = 0x800;
constexpr DWORD kArchivePassword = 0x1000;
constexpr DWORD kArchiveBadArguments = 0x10000;
constexpr DWORD kArchiveRefused = 0x20000;
constexpr DWORD kArchiveInflateFailed = 0x5000000;

// What ExtractArchive writes at most: sixteen times the largest package downloaded.
constexpr std::uint64_t kMaxExtractedBytes = 1ull << 30;
// The most entries an archive may have: what an archive without 64-bit records can count.
constexpr std::uint64_t kMaxArchiveEntries = 65535;

struct ArchiveEntry {
    // For the request -1: the number of entries.
    int index = -1;
    CString name;
    DWORD attributes = 0;
    FILETIME accessTime {};
    FILETIME creationTime {};
    FILETIME modificationTime {};
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
};

class ArchiveHandle;
struct ArchiveHandleClose {
    void operator()(ArchiveHandle* handle) const;
};
using ArchivePointer = std::unique_ptr<ArchiveHandle, ArchiveHandleClose>;

// What an extraction wrote, relative to its target folder.
struct ExtractedItems {
    // The first path element of each entry written, once each, in archive order.
    std::vector<CString> topNames;
    // Every file written and every folder made, in the order they were made.
    std::vector<CString> paths;
};

// Null when the file does not open, is no archive, or counts more entries than kMaxArchiveEntries or than its
// size can hold. The base folder starts as the current directory.
ArchivePointer OpenArchive(const CString& path);
// Index -1 fills only the entry count. An entry whose name or kind is refused fills the record and gives
// kArchiveRefused.
DWORD GetArchiveItem(ArchiveHandle* handle, int index, ArchiveEntry& entry);
// Writes the entry under the base folder as targetName (which must be a safe name too).
DWORD ExtractArchiveItem(ArchiveHandle* handle, int index, const CString& targetName);
// Creates each folder of the relative path under base, parent first; existing folders stay. made, when given,
// receives the relative path of each folder created.
bool EnsureFolder(const CString& base, const CString& relative, std::vector<CString>* made = nullptr);
DWORD CloseArchive(ArchivePointer handle);
// Every entry under target (a '/' is appended when it ends in no separator); true when the archive opened,
// whatever the entries gave. extracted, when given, receives what was written. Entries are written while their
// sizes stay within maxBytes in all.
bool ExtractArchive(const CString& archivePath, const CString& targetFolder, ExtractedItems* extracted = nullptr,
    std::uint64_t maxBytes = kMaxExtractedBytes);
// Removes what an extraction into the folder wrote: its files, then its folders that are empty by then.
void RemoveExtracted(const CString& targetFolder, const ExtractedItems& extracted);
