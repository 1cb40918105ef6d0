#include "app/res/tests/ResourceFiles.h"
#include "app/res/tests/SkinTable.h"
#include "platform/gdi/ImageDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using platform::DecodedImage;
using platform::DecodeImage;
using platform::DecodeResult;

::testing::AssertionResult Decode(const std::filesystem::path& file, DecodedImage& image)
{
    auto bytes = ReadFileBytes(file);
    if (!bytes)
        return ::testing::AssertionFailure() << "missing " << file;
    auto result = DecodeImage(reinterpret_cast<const BYTE*>(bytes->data()), bytes->size(), image);
    if (result != DecodeResult::Ok || image.frames.empty())
        return ::testing::AssertionFailure() << "does not decode: " << file;
    return ::testing::AssertionSuccess();
}

bool SameFrame(const platform::Surface& strip, int frameWidth, int a, int b)
{
    for (int y = 0; y < strip.Height(); ++y) {
        const DWORD* row = strip.Row(y);
        if (std::memcmp(row + a * frameWidth, row + b * frameWidth, frameWidth * sizeof(DWORD)) != 0)
            return false;
    }
    return true;
}

TEST(SkinImages, EachImageDecodesWithItsFramesAndSizes)
{
    for (const SkinImageNeed& need : SkinImageTable()) {
        SCOPED_TRACE(need.name);
        DecodedImage image;
        ASSERT_TRUE(Decode(SkinFile(need.name), image));
        const platform::Surface& strip = *image.frames[0];
        EXPECT_EQ(strip.Width() % need.frames, 0) << "frames of unequal width";
        int frameWidth = strip.Width() / need.frames;
        EXPECT_GE(frameWidth, need.minFrameWidth);
        EXPECT_GE(strip.Height(), need.minHeight);
        if (need.frames > 1) {
            EXPECT_FALSE(SameFrame(strip, frameWidth, 0, 1)) << "the second state looks like the first";
        }
    }
}

TEST(SkinImages, CheckMarksShowTheirCheckedState)
{
    for (const char* name : { "btn_checkbox.png", "btn_radiobox.png" }) {
        SCOPED_TRACE(name);
        DecodedImage image;
        ASSERT_TRUE(Decode(SkinFile(name), image));
        int frameWidth = image.frames[0]->Width() / 8;
        for (int state = 0; state < 4; ++state)
            EXPECT_FALSE(SameFrame(*image.frames[0], frameWidth, state, state + 4)) << "state " << state;
    }
}

TEST(SkinImages, WaitAnimationRunsThroughSeveralFrames)
{
    for (const char* name : { "loading.gif", "loading\\loading.gif" }) {
        SCOPED_TRACE(name);
        DecodedImage image;
        ASSERT_TRUE(Decode(SkinFile(name), image));
        ASSERT_GE(image.frames.size(), 8u);
        ASSERT_EQ(image.delays.size(), image.frames.size());
        for (size_t i = 0; i < image.frames.size(); ++i) {
            EXPECT_EQ(image.frames[i]->Width(), 100);
            EXPECT_GT(image.delays[i], 0u);
        }
        EXPECT_NE(std::memcmp(image.frames[0]->Pixels(), image.frames[1]->Pixels(),
                      image.frames[0]->Stride() * image.frames[0]->Height()),
            0)
            << "the animation does not move";
    }
}

TEST(SkinImages, ProgramIconHoldsItsThreeSizes)
{
    auto bytes = ReadFileBytes(SkinFile("Vextor.ico"));
    ASSERT_TRUE(bytes);
    ASSERT_GE(bytes->size(), 6u + 3 * 16);
    auto byte = [&](size_t at) { return static_cast<unsigned char>((*bytes)[at]); };
    EXPECT_EQ(byte(2) | byte(3) << 8, 1) << "an icon file";
    ASSERT_EQ(byte(4) | byte(5) << 8, 3);
    std::set<int> sizes;
    for (int entry = 0; entry < 3; ++entry)
        sizes.insert(byte(6 + 16 * entry));
    EXPECT_EQ(sizes, (std::set<int> { 16, 32, 48 }));
}

TEST(SkinImages, NamesWrittenWithOtherSeparatorsReachTheFiles)
{
    for (const char* name : SkinNamesAsWritten()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::is_regular_file(SkinFile(name)));
    }
}

TEST(SkinImages, SourceScanFindsTheNamesAsWritten)
{
    const std::string source = R"(pic->SetImage(L"icon\\tab_home.png", 4);
        LoadBKImage("bk_prompt.png");
        name.Format(L"device\\%s.png", attr);
        SetIconImage(L"icon//icon_windows.png", 1);)";
    EXPECT_EQ(ImageNamesIn(source),
        (std::vector<std::string> { "icon\\\\tab_home.png", "bk_prompt.png", "icon//icon_windows.png" }));
    EXPECT_EQ(SkinFile("icon\\\\tab_home.png"), SkinFolder() / "icon/tab_home.png");
}

TEST(SkinImages, EveryImageTheSourcesNameExists)
{
    for (const auto& source : ProgramSources()) {
        auto text = ReadFileBytes(source);
        ASSERT_TRUE(text);
        for (const std::string& name : ImageNamesIn(*text)) {
            SCOPED_TRACE(source.string() + ": " + name);
            DecodedImage image;
            EXPECT_TRUE(Decode(SkinFile(name), image));
        }
    }
}

TEST(SkinImages, SkinFolderHoldsNothingBeyondTheTable)
{
    std::set<std::filesystem::path> known;
    for (const SkinImageNeed& need : SkinImageTable())
        known.insert(SkinFile(need.name));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SkinFolder())) {
        if (entry.is_regular_file()) {
            EXPECT_TRUE(known.contains(entry.path())) << entry.path() << " is in no table";
        }
    }
}

}
