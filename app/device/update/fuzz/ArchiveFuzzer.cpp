// The archive reader on any bytes: whatever the archive holds, the extraction writes only inside its target
// folder, nothing it writes can be run, it lists every path it wrote, and removing those leaves the folder empty.
#include "app/device/update/ArchiveReader.h"
#include "platform/text/CodePage.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// What one extraction may write in all: enough for every entry of a small archive, little for a bomb.
constexpr std::uint64_t kMaxBytes = 1 << 20;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

CString Wide(const std::string& text) { return CString(platform::FromUtf8(text).c_str()); }

// The folder of every run: the archive and the target, nothing else, before and after.
class Place {
public:
    Place()
    {
        char pattern[] = "/tmp/vextor-archive-fuzz-XXXXXX";
        Check(mkdtemp(pattern) != nullptr);
        root = pattern;
        target = root + "/target/inner";
    }
    ~Place() { fs::remove_all(root); }

    std::string root;
    std::string target;
};

std::vector<std::string> Contents(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    return names;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static Place place;
    const std::string archive = place.root + "/package.zip";
    std::ofstream(archive, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fs::create_directories(place.target);

    if (ArchivePointer handle = OpenArchive(Wide(archive))) {
        ArchiveEntry count;
        Check(GetArchiveItem(handle.get(), -1, count) == kArchiveOk);
        for (int index = 0; index < count.index; ++index) {
            ArchiveEntry entry;
            if (GetArchiveItem(handle.get(), index, entry) == kArchivePositionFailed)
                break;
        }
    }
    ExtractedItems extracted;
    ExtractArchive(Wide(archive), Wide(place.target), &extracted, kMaxBytes);

    Check(Contents(place.root) == std::vector<std::string> { "package.zip", "target" });
    Check(Contents(place.root + "/target") == std::vector<std::string> { "inner" });
    std::uint64_t written = 0;
    for (const auto& item : fs::recursive_directory_iterator(place.target)) {
        Check(!item.is_symlink() && (item.is_regular_file() || item.is_directory()));
        if (item.is_regular_file()) {
            written += item.file_size();
            Check(
                (item.status().permissions() & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec))
                == fs::perms::none);
        }
    }
    Check(written <= kMaxBytes);
    RemoveExtracted(Wide(place.target), extracted);
    Check(fs::is_empty(place.target));
    fs::remove_all(place.root + "/target");
    return 0;
}
