// What the drawing layer reads from files given by path (bitmaps, icons, fonts) when something else lies there.
#include "platform/base/WinError.h"
#include "platform/files/tests/HostileFiles.h"
#include "platform/gdi/FontSystem.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

// A FIFO without a writer, a link to /dev/zero and a file of 130 MB are refused at once, with the reason as the
// last error where the function gives one.
TEST(ReadingFilesTest, WhatIsNoRegularFileWithinTheLimitIsRefusedAtOnce)
{
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vextor-gdi-reading-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    const testing_support::HostileFiles hostile(folder, ".png");
    ASSERT_TRUE(hostile.Ready());

    // The readers run under a deadline, since opening a FIFO without a writer can block for good.
    // The lambda returns its findings as text instead of using EXPECT, and an empty text means
    // that all went well.
    const std::optional<std::string> answer = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
        struct Reader {
            const char* name;
            std::function<bool(const std::wstring&)> takes;
        };
        const Reader readers[] = {
            { "LoadImageW",
                [](const std::wstring& path) {
                    return LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE) != nullptr;
                } },
            { "ExtractAssociatedIconW",
                [](std::wstring path) {
                    // The function takes a writable path, hence the lambda's own copy of the
                    // string.
                    WORD index = 0;
                    return ExtractAssociatedIconW(nullptr, path.data(), &index) != nullptr;
                } },
            { "AddProcessFontFile",
                [](const std::wstring& path) {
                    // Success is a list of faces, so an empty list counts as refused.
                    return !platform::AddProcessFontFile(std::filesystem::path(path).string()).empty();
                } },
        };
        std::string wrong;
        for (const Reader& reader : readers) {
            for (const auto& file : hostile.Files()) {
                // Clears what the previous reader left, so the error read below belongs to this
                // call.
                SetLastError(ERROR_SUCCESS);
                const bool taken = reader.takes(file.path.wstring());
                const DWORD error = GetLastError();
                const bool large = file.kind == testing_support::HostileFiles::Kind::LargeFile;
                // Size has its own error; the FIFO and the device link share the other.
                const DWORD expected = large ? ERROR_FILE_TOO_LARGE : ERROR_ACCESS_DENIED;
                // AddProcessFontFile reports no reason, so for it only the refusal itself counts.
                const bool toldWhy = std::string(reader.name) == "AddProcessFontFile" || error == expected;
                if (taken || !toldWhy)
                    wrong += std::string(reader.name) + " " + file.what + ": " + (taken ? "taken" : "refused")
                        + ", error " + std::to_string(error) + "\n";
            }
        }
        return wrong;
    });
    // Comes before the assertion, which would leave the function and the folder behind.
    std::filesystem::remove_all(folder);
    // Must precede the dereference below: there is no text when the deadline passed.
    ASSERT_TRUE(answer) << "a reader waited or went on past the deadline";
    EXPECT_EQ(*answer, "");
}

}
