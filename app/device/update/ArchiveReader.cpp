/*
 * Reads zip archives through minizip and writes their entries below a base folder. GetArchiveItem
 * moves minizip's cursor to an entry, decodes its header and caches the outcome in the handle.
 * ExtractArchiveItem makes that lookup first, then relies on the cursor's place and on the cached
 * size and encryption flag while it makes folders and streams the data out. ExtractArchive runs
 * both over the whole archive, and RemoveExtracted undoes the work from the recorded paths. The
 * handle's cursor, byte budget and last result have no lock, so calls on one handle must not
 * overlap.
 */
#include "app/device/update/ArchiveReader.h"

#include "app/device/log/WriteLog.h"
#include "app/device/update/ArchiveEntryName.h"
#include "app/device/update/OutputFile.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PathFunctions.h"
#include "platform/text/CodePage.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kOutputBufferSize = 16384;
constexpr mode_t kFolderMode = 0755;
constexpr unsigned long kEncryptedFlag = 0x0001;
constexpr unsigned long kUtf8NameFlag = 0x0800;
// Hosts of the "version made by" field whose external attributes are MS-DOS attribute bits.
constexpr unsigned kDosHosts[] = { 0, 7, 11, 14 };
constexpr DWORD kDosAttributeBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
    | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE;
// Unix hosts keep the file mode in the upper 16 bits of the external attributes: owner write
// (0200, bit 7) becomes bit 23 and the folder type (040000, bit 14) becomes bit 30.
constexpr unsigned long kUnixOwnerWrite = 1ul << 23;
constexpr unsigned long kUnixDirectory = 1ul << 30;
constexpr unsigned kExtendedTimestampId = 0x5455;
// The smallest record of an entry in the central directory: its fixed fields, with no name.
constexpr std::uint64_t kCentralRecordSize = 46;
// Seconds from 1601-01-01 to 1970-01-01, and FILETIME ticks per second.
constexpr std::int64_t kEpochDifference = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;

// Adds the epoch difference before scaling to 100 ns ticks, so Unix second 0 becomes
// 116444736000000000. Dates before 1970 stay positive as long as they are not before 1601.
FILETIME FileTimeOf(std::int64_t unixSeconds)
{
    const auto ticks = static_cast<std::uint64_t>((unixSeconds + kEpochDifference) * kTicksPerSecond);
    return { static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32) };
}

timespec TimespecOf(const FILETIME& time)
{
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    const std::int64_t seconds = static_cast<std::int64_t>(ticks / kTicksPerSecond) - kEpochDifference;
    // The remainder counts 100 ns ticks: half a second is 5000000 of them, which gives 500000000
    // ns.
    return { static_cast<time_t>(seconds), static_cast<long>(ticks % kTicksPerSecond) * 100 };
}

// The entry's MS-DOS date and time are local time.
std::int64_t DosTimeSeconds(const tm_unz& date)
{
    std::tm local {};
    // minizip gives the full year while std::tm counts from 1900, so 2024 becomes 124. Months run
    // from 0 to 11 in both.
    local.tm_year = static_cast<int>(date.tm_year) - 1900;
    local.tm_mon = static_cast<int>(date.tm_mon);
    local.tm_mday = static_cast<int>(date.tm_mday);
    local.tm_hour = static_cast<int>(date.tm_hour);
    local.tm_min = static_cast<int>(date.tm_min);
    local.tm_sec = static_cast<int>(date.tm_sec);
    // A negative value makes mktime work out for itself whether daylight saving time applied on
    // that date.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

std::uint32_t Little32(const unsigned char* bytes)
{
    // The top byte is widened to unsigned first: as an int, a value of 0x80 or more would be
    // shifted into the sign bit.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The times of an extended-timestamp ("UT") extra field: modification, access and creation as flagged.
void ApplyExtendedTimestamps(const std::vector<unsigned char>& extra, ArchiveEntry& entry)
{
    // The extra data is a chain of blocks, each with a 2-byte id, a 2-byte size and then its data,
    // low byte first. The condition keeps the 4 header bytes inside the vector.
    for (size_t at = 0; at + 4 <= extra.size();) {
        const unsigned id = extra[at] | extra[at + 1] << 8;
        const size_t size = extra[at + 2] | extra[at + 3] << 8;
        const size_t data = at + 4;
        // A block that claims more than is there ends the walk. Without this test the reads below
        // could run past the vector.
        if (data + size > extra.size())
            return;
        if (id == kExtendedTimestampId && size >= 1) {
            const unsigned flags = extra[data];
            size_t field = data + 1;
            FILETIME* times[] = { &entry.modificationTime, &entry.accessTime, &entry.creationTime };
            for (unsigned bit = 0; bit < 3; ++bit) {
                // Times that are present lie packed together, so an absent one takes no room: with
                // flags 5, modification is at data + 1 and creation at data + 5. A block may flag
                // more times than it holds, as central directory copies do; those times keep the
                // value set by the caller.
                if (!(flags & (1u << bit)) || field + 4 > data + size)
                    continue;
                *times[bit] = FileTimeOf(static_cast<std::int32_t>(Little32(&extra[field])));
                field += 4;
            }
        }
        at = data + size;
    }
}

bool IsDosHost(unsigned host)
{
    for (unsigned dos : kDosHosts) {
        if (host == dos)
            return true;
    }
    return false;
}

DWORD AttributesOf(const unz_file_info64& info)
{
    const unsigned host = info.version >> 8;
    if (IsDosHost(host))
        return static_cast<DWORD>(info.external_fa) & kDosAttributeBits;
    // For other hosts only two mode bits are translated: mode 0644 gives a plain archive
    // attribute, 0444 adds read-only.
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    if (!(info.external_fa & kUnixOwnerWrite))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (info.external_fa & kUnixDirectory)
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    return attributes;
}

// Links, devices, pipes and sockets of archives made on Unix-like hosts.
bool IsSpecialFile(const unz_file_info64& info)
{
    // DOS hosts store no Unix file type, so the upper half of the attributes says nothing about
    // links there.
    if (IsDosHost(info.version >> 8))
        return false;
    const unsigned type = (info.external_fa >> 16) & S_IFMT;
    // Type 0 means that no file type was stored, and passes. A symbolic link (0120000) is neither
    // a regular file nor a folder, and so counts as special.
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

// Either sign is enough, the attribute or a trailing separator. The name given is the extraction
// target, so a target ending in a separator makes a folder even when the entry is a file.
bool IsFolderEntry(const ArchiveEntry& entry, const CString& name)
{
    const wchar_t last = name.IsEmpty() ? L'\0' : name[name.GetLength() - 1];
    return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) || last == L'/' || last == L'\\';
}

// minizip looks for the end record of the central directory only after the file's first byte, so it
// cannot open an archive without entries, which is that record alone (and its comment).
bool IsArchiveWithoutEntries(const std::string& path)
{
    constexpr size_t kEndRecordLength = 22;
    constexpr size_t kLongestComment = 0xFFFF;
    constexpr char kEndSignature[] = { 'P', 'K', 5, 6 };
    // The comment's length is a 16-bit field, so a file of this kind has at most 22 + 65535 =
    // 65557 bytes.
    const std::optional<std::string> bytes = platform::ReadRegularFile(path, kEndRecordLength + kLongestComment);
    if (!bytes || bytes->size() < kEndRecordLength || bytes->compare(0, 4, kEndSignature, 4) != 0)
        return false;
    const auto field = [&bytes](size_t at) {
        return static_cast<unsigned>(
            static_cast<unsigned char>((*bytes)[at]) | static_cast<unsigned char>((*bytes)[at + 1]) << 8);
    };
    const unsigned entriesHere = field(8);
    const unsigned entries = field(10);
    const unsigned commentLength = field(20);
    // The size must match exactly: with a comment length of 5, only a file of 27 bytes passes, so
    // data after the record is not overlooked.
    return entriesHere == 0 && entries == 0 && bytes->size() == kEndRecordLength + commentLength;
}

// True when the folder is there afterwards; made tells whether this call created it.
bool MakeFolder(const std::string& path, bool& made)
{
    // Creating first and examining afterwards leaves no gap between a test and the creation in
    // which another process could make the folder.
    made = mkdir(path.c_str(), kFolderMode) == 0;
    if (made)
        return true;
    struct stat status { };
    // errno is read before lstat can change it. lstat does not follow links, so a symbolic link to
    // a folder is not accepted as the folder.
    return errno == EEXIST && lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// An archive's count of entries is believed only when the file is large enough to list them all.
bool PlausibleEntryCount(const std::string& path, std::uint64_t entries)
{
    struct stat status { };
    if (stat(path.c_str(), &status) != 0)
        return false;
    // The limit is tested first, which keeps the product small (65535 * 46 = 3014610) and lets the
    // count fit an int later. A claim of 100 entries needs a file of at least 4600 bytes.
    return entries <= kMaxArchiveEntries && entries * kCentralRecordSize <= static_cast<std::uint64_t>(status.st_size);
}

}

// State behind an ArchivePointer. zip is null for an archive without entries; entryCount is then
// 0, and the index check in GetArchiveItem keeps the minizip calls from being reached.
class ArchiveHandle {
public:
    unzFile zip = nullptr;
    int entryCount = 0;
    // The entry minizip points at and the one open for reading (-1 none).
    int position = -1;
    int openEntry = -1;
    // Index of the entry that the cached fields below describe, -1 for none. While it is set,
    // minizip's cursor stands on that same entry, which ExtractArchiveItem depends on.
    int lookedUp = -1;
    ArchiveEntry lookedUpEntry;
    DWORD lookedUpResult = kArchiveOk;
    bool lookedUpEncrypted = false;
    // The full 64-bit size. ArchiveEntry has room for 32 bits only, so the budget and the length
    // check use this one.
    std::uint64_t lookedUpSize = 0;
    // What the entries still to be extracted may write; minizip never inflates beyond an entry's size.
    std::uint64_t bytesLeft = UINT64_MAX;
    std::vector<char> output;
    // Put in front of relative paths by plain concatenation, so it must be empty or end in a
    // separator.
    CString base;
    // Where the files written and folders made are listed, when someone asked.
    std::vector<CString>* made = nullptr;
    DWORD lastResult = kArchiveOk;

    DWORD Remember(DWORD result)
    {
        lastResult = result;
        return result;
    }

    void CloseOpenEntry()
    {
        if (openEntry >= 0)
            unzCloseCurrentFile(zip);
        openEntry = -1;
    }

    // Steps forward from the current entry, or rewinds when the index lies behind it: from 5 to 7
    // takes two steps, from 5 to 3 a rewind and three steps. Ascending requests therefore cost one
    // pass in all. The open entry is closed first, because its reading state belongs to the old
    // position.
    bool MoveTo(int index)
    {
        CloseOpenEntry();
        if (position < 0 || index < position) {
            if (unzGoToFirstFile(zip) != UNZ_OK)
                return false;
            position = 0;
        }
        while (position < index) {
            if (unzGoToNextFile(zip) != UNZ_OK) {
                // After a failed step the cursor's place is not known; -1 makes the next call
                // start from the first entry.
                position = -1;
                return false;
            }
            ++position;
        }
        return true;
    }
};

// The entry must be closed before its archive, and the archive before the handle that holds it is
// deleted. unique_ptr does not call this for a null pointer.
void ArchiveHandleClose::operator()(ArchiveHandle* handle) const
{
    handle->CloseOpenEntry();
    if (handle->zip)
        unzClose(handle->zip);
    delete handle;
}

ArchivePointer OpenArchive(const CString& path)
{
    const std::string native = platform::NativePath(path);
    unzFile zip = unzOpen64(native.c_str());
    // A null zip is accepted for an archive that is only an end record; global then stays zero,
    // and so does the entry count.
    if (!zip && !IsArchiveWithoutEntries(native))
        return nullptr;
    ArchivePointer handle(new ArchiveHandle());
    handle->zip = zip;
    unz_global_info64 global {};
    if (zip && unzGetGlobalInfo64(zip, &global) != UNZ_OK)
        return nullptr;
    if (!PlausibleEntryCount(native, global.number_entry)) {
        WriteLog(kLogLevel, "archive %s claims %llu entries", native.c_str(),
            static_cast<unsigned long long>(global.number_entry));
        return nullptr;
    }
    handle->entryCount = static_cast<int>(global.number_entry);
    char current[4096];
    // If the current directory cannot be read, base stays empty and paths are still resolved
    // against that directory.
    if (getcwd(current, sizeof(current)))
        handle->base = CString(platform::FromUtf8(current).c_str()) + L"/";
    return handle;
}

DWORD GetArchiveItem(ArchiveHandle* handle, int index, ArchiveEntry& entry)
{
    if (!handle)
        return kArchiveBadArguments;
    if (index == -1) {
        entry = ArchiveEntry();
        entry.index = handle->entryCount;
        return handle->Remember(kArchiveOk);
    }
    if (index < -1 || index >= handle->entryCount)
        return handle->Remember(kArchiveBadArguments);
    // ExtractArchiveItem repeats the lookup its caller has just made; the cache answers it,
    // refusals included, without reading the header again.
    if (index == handle->lookedUp) {
        entry = handle->lookedUpEntry;
        return handle->Remember(handle->lookedUpResult);
    }
    // Cleared before the cursor moves, so that a failure below cannot leave a cached record that
    // no longer matches the cursor.
    handle->lookedUp = -1;
    if (!handle->MoveTo(index))
        return handle->Remember(kArchivePositionFailed);
    unz_file_info64 info {};
    // The first call gives just the lengths and the second fills buffers of that size. The name
    // gets one byte more for the terminator minizip adds when there is room.
    if (unzGetCurrentFileInfo64(handle->zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return handle->Remember(kArchiveHeaderFailed);
    std::vector<char> name(info.size_filename + 1);
    std::vector<unsigned char> extra(info.size_file_extra);
    if (unzGetCurrentFileInfo64(handle->zip, &info, name.data(), static_cast<uLong>(name.size()), extra.data(),
            static_cast<uLong>(extra.size()), nullptr, 0)
        != UNZ_OK)
        return handle->Remember(kArchiveHeaderFailed);

    ArchiveEntry found;
    found.index = index;
    const std::string_view nameBytes(name.data(), info.size_filename);
    const std::optional<std::wstring> decoded
        = platform::DecodeBytesStrict((info.flag & kUtf8NameFlag) ? CP_UTF8 : CP_ACP, nameBytes);
    // The name would be cut at a NUL when it is copied from c_str(), and the check would then
    // judge another name than the archive holds.
    const bool embeddedNull = nameBytes.find('\0') != std::string_view::npos;
    if (decoded && !embeddedNull)
        found.name = decoded->c_str();
    found.attributes = AttributesOf(info);
    const FILETIME dosTime = FileTimeOf(DosTimeSeconds(info.tmu_date));
    // The DOS time, exact to two seconds, is the default for all three; the extended timestamps
    // must come afterwards to replace those they carry.
    found.accessTime = found.creationTime = found.modificationTime = dosTime;
    ApplyExtendedTimestamps(extra, found);
    found.compressedSize = static_cast<std::uint32_t>(info.compressed_size);
    found.uncompressedSize = static_cast<std::uint32_t>(info.uncompressed_size);

    DWORD result = kArchiveOk;
    if (!decoded || embeddedNull || !IsSafeArchiveName(found.name) || IsSpecialFile(info)) {
        WriteLog(kLogLevel, "archive entry %d refused: %s", index, std::string(nameBytes).c_str());
        result = kArchiveRefused;
    }
    handle->lookedUp = index;
    // A refused entry is cached and returned too, so the caller still gets its record along with
    // the result.
    handle->lookedUpEntry = found;
    handle->lookedUpResult = result;
    handle->lookedUpEncrypted = info.flag & kEncryptedFlag;
    handle->lookedUpSize = info.uncompressed_size;
    entry = found;
    return handle->Remember(result);
}

bool EnsureFolder(const CString& base, const CString& relative, std::vector<CString>* made)
{
    if (!IsSafeArchiveName(relative))
        return false;
    const CString path = ArchivePathOf(relative);
    // Each separator ends one prefix: a/b/c gives a, then a/b, then the whole path once Find
    // returns -1.
    for (int end = path.Find(L'/');; end = path.Find(L'/', end + 1)) {
        const CString prefix = end < 0 ? path : path.Left(end);
        // Skips the empty prefix before a leading separator and the repeat after a trailing one:
        // a/b/ has already made a/b.
        if (!prefix.IsEmpty() && prefix.Right(1) != L"/") {
            bool created = false;
            if (!MakeFolder(platform::NativePath(base + prefix), created))
                return false;
            // Folders that were there before are not listed, so RemoveExtracted does not touch
            // them.
            if (created && made)
                made->push_back(prefix);
        }
        if (end < 0)
            return true;
    }
}

DWORD ExtractArchiveItem(ArchiveHandle* handle, int index, const CString& targetName)
{
    if (!handle)
        return kArchiveBadArguments;
    if (!IsSafeArchiveName(targetName))
        return handle->Remember(kArchiveRefused);
    ArchiveEntry entry;
    // Besides the record, this puts the cursor on the entry and fills the cached size and
    // encryption flag used below.
    const DWORD lookup = GetArchiveItem(handle, index, entry);
    if (lookup != kArchiveOk)
        return lookup;
    const CString path = ArchivePathOf(targetName);
    if (IsFolderEntry(entry, targetName))
        return handle->Remember(EnsureFolder(handle->base, path, handle->made) ? kArchiveOk : kArchiveNoFile);
    if (handle->lookedUpEncrypted)
        return handle->Remember(kArchivePassword);
    // The declared size is tested before the output is opened, so a refusal leaves no file behind.
    // With 100 bytes left, an entry of 100 passes and one of 101 does not.
    if (handle->lookedUpSize > handle->bytesLeft) {
        WriteLog(kLogLevel, "archive entry %d refused: larger than what is left to extract", index);
        return handle->Remember(kArchiveRefused);
    }
    const int slash = path.ReverseFind(L'/');
    if (slash > 0 && !EnsureFolder(handle->base, path.Left(slash), handle->made))
        return handle->Remember(kArchiveNoFile);

    const CString target = handle->base + path;
    OutputFile file(target, entry.attributes & FILE_ATTRIBUTE_READONLY);
    if (!file.IsOpen())
        return handle->Remember(kArchiveNoFile);
    if (unzOpenCurrentFile(handle->zip) != UNZ_OK) {
        file.Close();
        unlink(platform::NativePath(target).c_str());
        return handle->Remember(kArchiveHeaderFailed);
    }
    // Lets the handle's closing end the entry if an exception leaves this function before the
    // close below.
    handle->openEntry = index;
    handle->output.resize(kOutputBufferSize);
    DWORD result = kArchiveOk;
    std::uint64_t written = 0;
    for (;;) {
        // A positive count is data, 0 the end of the entry and a negative value an error in the
        // compressed data or its reading.
        const int read = unzReadCurrentFile(handle->zip, handle->output.data(), kOutputBufferSize);
        if (read < 0) {
            result = kArchiveInflateFailed;
            break;
        }
        if (read == 0)
            break;
        if (!file.WriteAll(handle->output.data(), static_cast<size_t>(read))) {
            result = kArchiveWriteFailed;
            break;
        }
        written += static_cast<std::uint64_t>(read);
    }
    // minizip checks the CRC on closing only when every declared byte was read: data that ends early (a cut
    // deflate stream, stored data shorter than declared) is otherwise taken as it is.
    const bool intact = unzCloseCurrentFile(handle->zip) == UNZ_OK;
    handle->openEntry = -1;
    if (result == kArchiveOk && written != handle->lookedUpSize) {
        WriteLog(kLogLevel, "archive entry %d holds %llu of the %llu bytes it declares", index,
            static_cast<unsigned long long>(written), static_cast<unsigned long long>(handle->lookedUpSize));
        result = kArchiveInflateFailed;
    }
    // The first failure found is the one reported; a bad CRC counts only when reading and writing
    // went well.
    if (result == kArchiveOk && !intact)
        result = kArchiveInflateFailed;
    // Close stands first in the condition so that it runs whatever the result is. It can itself
    // reveal that the data was not written.
    if (!file.Close() && result == kArchiveOk)
        result = kArchiveWriteFailed;
    const std::string native = platform::NativePath(target);
    if (result != kArchiveOk) {
        unlink(native.c_str());
        return handle->Remember(result);
    }
    // Only a completely written entry uses up the budget. The test above ensures that the size is
    // not larger than bytesLeft, so this cannot wrap.
    handle->bytesLeft -= handle->lookedUpSize;
    if (handle->made)
        handle->made->push_back(path);
    // The order is fixed by utimensat: access, then modification. It has no place for the creation
    // time. The times are set after the file is closed because writing would change them, and a
    // failure here does not fail the entry.
    const timespec times[2] = { TimespecOf(entry.accessTime), TimespecOf(entry.modificationTime) };
    utimensat(AT_FDCWD, native.c_str(), times, AT_SYMLINK_NOFOLLOW);
    return handle->Remember(kArchiveOk);
}

// Takes the pointer by value, so the caller gives up ownership and the archive is closed on
// return.
DWORD CloseArchive(ArchivePointer handle)
{
    if (!handle)
        return kArchiveBadArguments;
    handle.reset();
    return kArchiveOk;
}

bool ExtractArchive(
    const CString& archivePath, const CString& targetFolder, ExtractedItems* extracted, std::uint64_t maxBytes)
{
    ArchivePointer archive = OpenArchive(archivePath);
    if (!archive)
        return false;
    // Budget, list and base replace the defaults from OpenArchive and must be set before the first
    // entry is extracted.
    archive->bytesLeft = maxBytes;
    archive->made = extracted ? &extracted->paths : nullptr;
    archive->base = targetFolder;
    if (!archive->base.IsEmpty() && archive->base.Right(1) != L"/" && archive->base.Right(1) != L"\\")
        archive->base += L"/";
    ArchiveEntry count;
    GetArchiveItem(archive.get(), -1, count);
    std::set<std::wstring> listed;
    for (int index = 0; index < count.index; ++index) {
        ArchiveEntry entry;
        DWORD result = GetArchiveItem(archive.get(), index, entry);
        if (result == kArchiveOk)
            result = ExtractArchiveItem(archive.get(), index, entry.name);
        if (result == kArchivePositionFailed) {
            // The directory ends before its count: no later entry can be reached either.
            WriteLog(kLogLevel, "archive entry %d cannot be found; the rest is not extracted", index);
            break;
        }
        // One bad entry does not stop the others; its index and result are found in the log alone.
        if (result != kArchiveOk) {
            WriteLog(kLogLevel, "archive entry %d not extracted: 0x%X", index, result);
            continue;
        }
        const CString path = ArchivePathOf(entry.name);
        const int slash = path.Find(L'/');
        const CString top = slash < 0 ? path : path.Left(slash);
        // The set keeps each name to one listing: a/x and a/y both give a. Entries that failed
        // never get here.
        if (extracted && listed.insert(top.GetString()).second)
            extracted->topNames.push_back(top);
    }
    CloseArchive(std::move(archive));
    return true;
}

void RemoveExtracted(const CString& targetFolder, const ExtractedItems& extracted)
{
    CString base = targetFolder;
    // Joined in the same way as in ExtractArchive, so the recorded paths lead to the same files.
    if (!base.IsEmpty() && base.Right(1) != L"/" && base.Right(1) != L"\\")
        base += L"/";
    // Files and folders inside one come after it: removed from the last, a folder's files are gone before it.
    for (auto path = extracted.paths.rbegin(); path != extracted.paths.rend(); ++path) {
        const std::string native = platform::NativePath(base + *path);
        struct stat status { };
        // lstat describes a link itself, so a link found at a recorded path is removed and not
        // what it points to. Paths already gone are skipped.
        if (lstat(native.c_str(), &status) != 0)
            continue;
        // rmdir fails on a folder that is not empty, so files that others put there stay.
        if (S_ISDIR(status.st_mode))
            rmdir(native.c_str());
        else
            unlink(native.c_str());
    }
}
