// The firmware reports against the simulated mouse's bootloader interface.
#include "app/device/update/BootloaderLink.h"
#include "app/device/hid/tests/HidTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>
#include <utility>

namespace {

using hidsim::Bytes;

// Byte i is (7 + i) mod 256, so byte 249 wraps to 0. A shorter image is a prefix of a longer one,
// which lets a partial transfer be compared with ImageOf of the received length.
Bytes ImageOf(size_t length)
{
    Bytes image(length);
    std::iota(image.begin(), image.end(), std::uint8_t { 7 });
    return image;
}

// What the bootloader holds after an image: whole 16-byte blocks, the last one padded with 0xFF.
Bytes Padded(Bytes image)
{
    // Rounds up to a multiple of 16: 100 bytes become 112, the last twelve 0xFF, while 96 stay 96.
    image.resize((image.size() + 15) / 16 * 16, 0xFF);
    return image;
}

class BootloaderLinkTest : public hidtest::ManagerTest {
protected:
    BootloaderLinkTest()
    {
        // The mouse is plugged in first, so that there is a bootloader interface to open.
        m_mouse = PlugWired();
        m_manager.SetBootloaderHandle(m_manager.OpenBootloaderInterface(hidtest::kVid, hidtest::kWiredPid));
    }
    ~BootloaderLinkTest() override
    {
        m_manager.CloseInterface(m_manager.GetBootloaderHandle());
        m_manager.SetBootloaderHandle(nullptr);
    }

    // Enter, the image, leave; the result of the image's reports.
    bool Update(const Bytes& image)
    {
        // A failed enter returns before any report. After a successful one the leave runs even if
        // the image failed, so the next case starts outside update mode; its own result is
        // dropped.
        if (!m_link.EnterBootloader())
            return false;
        const bool sent = m_link.SendImage(image, [this](int percent) { m_progress.push_back(percent); });
        m_link.LeaveBootloader();
        return sent;
    }

    hidsim::Bootloader& Loader() { return m_mouse->GetBootloader(); }

    std::shared_ptr<hidsim::WiredMouse> m_mouse;
    std::vector<DWORD> m_pauses;
    // Pauses are recorded and advance the simulated bus by the same time, so tests can check their
    // exact sequence.
    BootloaderLink m_link { m_manager, [this](DWORD milliseconds) {
                               m_pauses.push_back(milliseconds);
                               hidsim::Bus::Instance().Advance(milliseconds);
                               return true;
                           } };
    std::vector<int> m_progress;
};

TEST_F(BootloaderLinkTest, TheBootloaderReassemblesTheImageWithProgressPerFullReport)
{
    struct Case {
        size_t length;
        std::vector<int> progress;
        std::vector<DWORD> pauses;
    };
    // A full report carries 48 bytes and progress runs from 10 to 100: with two reports the first
    // gives 10 + 90 * 1 / 2 = 55. A shorter tail, such as the last 4 of 100 bytes, is sent without
    // progress. Only the first two full reports are followed by a pause, even when there are ten.
    const Case cases[] = {
        { 96, { 55, 100 }, { 10, 10 } },
        { 100, { 55, 100 }, { 10, 10 } },
        { 20, {}, {} },
        { 48, { 100 }, { 10 } },
        { 480, { 19, 28, 37, 46, 55, 64, 73, 82, 91, 100 }, { 10, 10 } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.length);
        m_progress.clear();
        m_pauses.clear();
        const Bytes image = ImageOf(test.length);
        EXPECT_TRUE(Update(image));
        EXPECT_EQ(Loader().Firmware(), Padded(image));
        EXPECT_FALSE(Loader().InUpdateMode());
        EXPECT_TRUE(Loader().BadBlocks().empty());
        EXPECT_EQ(m_progress, test.progress);
        EXPECT_EQ(m_pauses, test.pauses);
    }
}

TEST_F(BootloaderLinkTest, AFailedWriteIsRetriedAndCountsOnceTheBootloaderAnswers)
{
    const Bytes image = ImageOf(200);
    ASSERT_TRUE(m_link.EnterBootloader());
    Loader().FailWrites(1);
    EXPECT_TRUE(m_link.SendImage(image, [](int) {}));
    EXPECT_TRUE(m_link.LeaveBootloader());
    EXPECT_EQ(Loader().Firmware(), Padded(image));
    // The 3 and 5 belong to the failed write and its retry; the two 10s are those of an
    // undisturbed transfer.
    EXPECT_EQ(m_pauses, (std::vector<DWORD> { 3, 5, 10, 10 }));
}

TEST_F(BootloaderLinkTest, ARetryThatFailsOrIsNotAnsweredEndsTheTransfer)
{
    struct Case {
        const char* what;
        int failedWrites;
        bool silent;
        size_t received;
    };
    // The unanswered retry reached the bootloader; of two failed writes (both answered) the retry did not.
    const Case cases[] = { { "retry unanswered", 1, true, 96 }, { "retry failed", 2, false, 48 } };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Both cases share one bootloader, so its leave count is compared with the value before
        // the case.
        const int leaves = Loader().LeaveCount();
        ASSERT_TRUE(m_link.EnterBootloader());
        // Silence from the start does not stop the first report: an answer matters only after a
        // failed write.
        Loader().SetSilent(test.silent);
        bool first = true;
        // The second of three reports fails.
        EXPECT_FALSE(m_link.SendImage(ImageOf(144), [&](int) {
            // Progress is first called once report one is through, so the failures hit report two.
            // The exchange arms them only once.
            if (std::exchange(first, false))
                Loader().FailWrites(test.failedWrites);
        }));
        Loader().SetSilent(false);
        EXPECT_TRUE(m_link.LeaveBootloader());
        EXPECT_EQ(Loader().LeaveCount(), leaves + 1);
        // Nothing after the report that was not sent reached the bootloader: no gap, no bad block.
        EXPECT_EQ(Loader().ReceivedImage(), ImageOf(test.received));
        EXPECT_TRUE(Loader().BadBlocks().empty());
    }
}

TEST_F(BootloaderLinkTest, WithoutTheBootloaderInterfaceNothingIsSent)
{
    // The mouse stays plugged in; only the manager's handle is gone, so the enter count shows that
    // nothing reached the device.
    m_manager.CloseInterface(m_manager.GetBootloaderHandle());
    m_manager.SetBootloaderHandle(nullptr);
    EXPECT_FALSE(m_link.EnterBootloader());
    EXPECT_FALSE(m_link.SendImage(ImageOf(48), [](int) {}));
    EXPECT_FALSE(m_link.LeaveBootloader());
    EXPECT_EQ(Loader().EnterCount(), 0);
}

}
