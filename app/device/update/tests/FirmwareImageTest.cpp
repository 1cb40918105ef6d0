/*
 * Checks which paths ReadFirmwareImage accepts, using real files in a temporary folder that each
 * test creates and removes. Accepted files must come back byte for byte, at sizes from one byte up
 * to the bootloader's limit. Refused ones must give an empty optional, which differs from an
 * optional holding no bytes. Every case reads the same name, so what stands under that name
 * decides the result.
 */
#include "app/device/update/FirmwareImage.h"

#include "app/device/protocol/BootloaderReport.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FirmwareImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/vextor-image-XXXXXX";
        m_folder = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    std::vector<std::uint8_t> WriteImage(const std::string& name, size_t size) const
    {
        std::vector<std::uint8_t> bytes(size);
        // Values wrap at 256 (byte 36 is 255, byte 37 is 6) and repeat only after 256 bytes, so
        // shifted or missing data shows.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before a read.
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }

    std::optional<std::vector<std::uint8_t>> Read(const std::string& name) const
    {
        return ReadFirmwareImage(CString(platform::FromUtf8(Path(name)).c_str()));
    }

    std::string m_folder;
};

TEST_F(FirmwareImageTest, APlainFileWithinTheBootloadersReachIsReadWhole)
{
    for (size_t size : { size_t { 1 }, size_t { 1600 }, BootloaderReport::kMaxImageBytes }) {
        const std::vector<std::uint8_t> written = WriteImage("image.bin", size);
        const auto image = Read("image.bin");
        ASSERT_TRUE(image) << size;
        EXPECT_EQ(*image, written) << size;
    }
}

// Only a plain file of a size the bootloader can take is an image: a link to one is refused as well.
TEST_F(FirmwareImageTest, AnythingElseIsNoImage)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        { "missing", [] {} },
        { "empty", [this] { WriteImage("image.bin", 0); } },
        { "beyond the block index", [this] { WriteImage("image.bin", BootloaderReport::kMaxImageBytes + 1); } },
        { "a folder", [this] { fs::create_directory(Path("image.bin")); } },
        { "a link to an image",
            [this] {
                // The target has a size accepted when read directly, so only the link can cause
                // the refusal.
                WriteImage("elsewhere.bin", 1600);
                fs::create_symlink(Path("elsewhere.bin"), Path("image.bin"));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left under the name; otherwise creating the folder or the
        // link would fail.
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        c.arrange();
        EXPECT_FALSE(Read("image.bin"));
    }
}

}
