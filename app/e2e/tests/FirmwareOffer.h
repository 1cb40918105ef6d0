#pragma once

// A newer firmware on the firmware location of a test's HTTPS server, as the program finds one.
#include "app/device/update/tests/TestArchive.h"
#include "platform/inet/tests/LocalHttpsServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace e2etest {

// An image of that many bytes counting up from the first.
inline std::vector<std::uint8_t> FirmwareImage(std::size_t size, std::uint8_t first)
{
    std::vector<std::uint8_t> image(size);
    std::iota(image.begin(), image.end(), first);
    return image;
}

inline std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char digits[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// A firmware image as the bootloader keeps it, in hexadecimal: whole blocks, the last one padded.
inline std::string WrittenFirmware(std::vector<std::uint8_t> image)
{
    image.resize((image.size() + 15) / 16 * 16, 0xFF);
    return Hex(image);
}

// A held download waits halfway until the server releases it.
enum class Download { Whole, HeldHalfway };

// The location ("/fw" on the server) names the release ("101" for 1.01) its newest and serves the image in its
// package, made in the folder. With a declared size, the image entry declares that size whatever it holds.
inline ::testing::AssertionResult OfferFirmware(testing_support::LocalHttpsServer& server, const std::string& folder,
    const std::string& release, const std::vector<std::uint8_t>& image, Download download = Download::Whole,
    std::optional<std::uint32_t> declaredSize = std::nullopt)
{
    const std::string name = "firmware-" + release;
    const std::string package = folder + "/" + name + ".zip";
    updatetest::TestEntry entry(name + ".bin", std::string(image.begin(), image.end()));
    entry.declaredSize = declaredSize;
    if (!updatetest::WriteTestArchive(package, { entry }))
        return ::testing::AssertionFailure() << "the package " << package << " was not written";
    std::ifstream packageFile(package, std::ios::binary);
    testing_support::HttpsReply reply { 200, std::string(std::istreambuf_iterator<char>(packageFile), {}) };
    if (download == Download::HeldHalfway)
        reply.holdAfter = reply.body.size() / 2;
    server.Serve("/fw//mouse//" + name + ".zip", reply);
    server.Serve("/fw/mouse/version", { 200, release });
    return ::testing::AssertionSuccess();
}

}
