/*
 * Drives the simulated HID bus through the calls a program makes: enumerate, open by path, write,
 * read with a time-out, close. The usual path is to plug a mouse, open its vendor interface, write
 * a 65-byte command and check the reply, the clock or what the bus recorded. The tests meet in the
 * single Bus::Instance(), so their counts of entries and violations presume a bus that starts
 * empty. Faults, hooks and the choice of clock are set on the mouse or the bus before the calls
 * they are to affect.
 */
#include "app/device/sim/VendorDevice.h"
#include "app/device/sim/tests/SimTestSupport.h"
#include "platform/base/tests/WaitDeadline.h"

#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace hidsim {
namespace {

    struct Listed {
        std::string path;
        unsigned short usagePage;
        unsigned short usage;
        int interfaceNumber;
    };

    // Zero is a wildcard for either number. The entries are copied into strings and integers
    // before the C list is freed, so the result stays valid afterwards; when nothing matches, the
    // list is null and the result is empty.
    std::vector<Listed> List(unsigned short vendorId = 0, unsigned short productId = 0)
    {
        std::vector<Listed> listed;
        hid_device_info* list = Hid().Enumerate(vendorId, productId);
        for (hid_device_info* info = list; info; info = info->next)
            listed.push_back({ info->path, info->usage_page, info->usage, info->interface_number });
        Hid().FreeEnumeration(list);
        return listed;
    }

    class BusTest : public SimTest {
    protected:
        // Built anew for each test and not yet plugged, so a test can set faults before the bus
        // knows the mouse.
        std::shared_ptr<WiredMouse> m_mouse = std::make_shared<WiredMouse>(0x1209, 0x0001);
    };

    TEST_F(BusTest, ListsOneEntryPerCollectionWithTheInterfacePath)
    {
        Bus::Instance().Plug(m_mouse);
        const auto listed = List();
        ASSERT_EQ(listed.size(), 6u);
        // Grouping by interface number keeps the enumeration order within each interface but makes
        // the checks independent of the order of the interfaces.
        std::map<int, std::vector<Listed>> byInterface;
        for (const Listed& entry : listed)
            byInterface[entry.interfaceNumber].push_back(entry);
        // Three of the six entries belong to interface 1. They are separate collections of one
        // node, so they share a path, while interface 0 has another.
        ASSERT_EQ(byInterface[1].size(), 3u);
        EXPECT_EQ(byInterface[1][0].path, byInterface[1][2].path);
        EXPECT_NE(byInterface[0][0].path, byInterface[1][0].path);
        EXPECT_EQ(byInterface[kVendorInterface][0].usagePage, 0xFF01);
        EXPECT_EQ(byInterface[kVendorInterface][0].path, m_mouse->Path(kVendorInterface));
        EXPECT_EQ(byInterface[kBootloaderInterface][0].usagePage, 0xFFEF);
    }

    TEST_F(BusTest, FiltersByVendorAndProductAndForgetsUnpluggedDevices)
    {
        auto other = std::make_shared<WiredMouse>(0x1209, 0x0002);
        Bus::Instance().Plug(m_mouse);
        Bus::Instance().Plug(other);
        // Two mice with six entries each make 12; the product filter leaves one mouse's six, and
        // so does the unplug below.
        EXPECT_EQ(List().size(), 12u);
        EXPECT_EQ(List(0x1209, 0x0002).size(), 6u);
        // The product is a wildcard here, so the vendor number alone has to exclude both mice.
        EXPECT_TRUE(List(0x1234, 0).empty());
        Bus::Instance().Unplug(*m_mouse);
        EXPECT_EQ(List().size(), 6u);
    }

    TEST_F(BusTest, ShortOutputReportIsNotPaddedAndGoesUnanswered)
    {
        Bus::Instance().Plug(m_mouse);
        hid_device* handle = Hid().OpenPath(m_mouse->Path(kVendorInterface).c_str());
        ASSERT_NE(handle, nullptr);
        auto report = Command(0x10);
        unsigned char reply[65] {};

        // The write takes the 33 bytes as they are, but the mouse does not answer a command of
        // that length: the read runs out its 30 ms and returns 0.
        EXPECT_EQ(Hid().Write(handle, report.data(), 33), 33);
        EXPECT_EQ(Hid().ReadTimeout(handle, reply, sizeof reply, 30), 0);

        EXPECT_EQ(Hid().Write(handle, report.data(), report.size()), 65);
        // The 65 bytes written are the report number and 64 bytes of data. This interface has no
        // numbered reports, so the reply comes without that first byte and is 64 long.
        EXPECT_EQ(Hid().ReadTimeout(handle, reply, sizeof reply, 30), 64);
        EXPECT_EQ(reply[0], 0x10);
        EXPECT_EQ(reply[1], 0x00);
        const auto written = m_mouse->Written(kVendorInterface);
        ASSERT_EQ(written.size(), 2u);
        // The record keeps the length handed over; padding anywhere on the way would show here as
        // 65.
        EXPECT_EQ(written[0].size(), 33u);
        EXPECT_EQ(written[1].size(), 65u);
        Hid().Close(handle);
    }

    TEST_F(BusTest, ReadsRunOnTheVirtualClock)
    {
        m_mouse->SetFaults({ .replyDelayMs = 100 });
        Bus::Instance().Plug(m_mouse);
        hid_device* handle = Hid().OpenPath(m_mouse->Path(kVendorInterface).c_str());
        auto report = Command(0x10);
        unsigned char reply[65] {};
        ASSERT_EQ(Hid().Write(handle, report.data(), report.size()), 65);
        EXPECT_EQ(Hid().ReadTimeout(handle, reply, 33, 30), 0);
        EXPECT_EQ(Hid().ReadTimeout(handle, reply, 33, 30), 0);
        EXPECT_EQ(Hid().ReadTimeout(handle, reply, 33, 30), 0);
        // Three empty reads of 30 ms move the clock to 90. The reply is due at 100, so the fourth
        // read ends after 10 ms of its 30 and leaves the clock at 100, not 120.
        EXPECT_EQ(Bus::Instance().Now(), 90u);
        EXPECT_EQ(Hid().ReadTimeout(handle, reply, 33, 30), 33);
        EXPECT_EQ(Bus::Instance().Now(), 100u);
        Hid().Close(handle);
    }

    // The program's run against the simulated mouse: reads wait in real time, and a reply or a notification
    // that comes meanwhile ends the wait.
    TEST_F(BusTest, RealTimeReadsWaitForTheirInputAndKeepNoHistory)
    {
        // Held for the whole test, because the read with a time-out of -1 further down has no
        // limit of its own.
        const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
        Bus::Instance().SetRealTime(true);
        Bus::Instance().SetHistoryKept(false);
        m_mouse->SetFaults({ .replyDelayMs = 40 });
        Bus::Instance().Plug(m_mouse);
        hid_device* handle = Hid().OpenPath(m_mouse->Path(kVendorInterface).c_str());
        ASSERT_NE(handle, nullptr);
        unsigned char reply[65] {};
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Hid().ReadTimeout(handle, reply, 33, 30), 0);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30)) << "nothing came";

        auto report = Command(0x10);
        ASSERT_EQ(Hid().Write(handle, report.data(), report.size()), 65);
        // Taken after the write, when the 40 ms delay is already running, so the lower bound below
        // is 35 and not 40. The upper bound of 4 s lies under the 5 s time-out, which shows that
        // the reply ended the wait.
        start = std::chrono::steady_clock::now();
        EXPECT_EQ(Hid().ReadTimeout(handle, reply, 33, 5000), 33);
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, std::chrono::milliseconds(35)) << "the reply is due after its delay";
        EXPECT_LT(waited, std::chrono::seconds(4)) << "and ends the wait when it comes";

        std::thread unplug([this] {
            // Gives the read below time to start waiting, so that the unplug has to wake it.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Bus::Instance().Unplug(*m_mouse);
        });
        EXPECT_EQ(Hid().ReadTimeout(handle, reply, 33, -1), -1) << "an unplug ends a read without time-out";
        unplug.join();
        // A plug, a write and an unplug have taken place; both records are empty because history
        // was switched off before them.
        EXPECT_TRUE(Bus::Instance().Events().empty());
        EXPECT_TRUE(m_mouse->Written(kVendorInterface).empty());
        Hid().Close(handle);
    }

    TEST_F(BusTest, InputReachesEveryOpenHandleOfTheNodeAndIsTruncatedToTheBuffer)
    {
        Bus::Instance().Plug(m_mouse);
        const std::string path = m_mouse->Path(kVendorInterface);
        hid_device* first = Hid().OpenPath(path.c_str());
        hid_device* second = Hid().OpenPath(path.c_str());
        EXPECT_EQ(Bus::Instance().OpenHandles(path), 2);
        m_mouse->SendInput(kVendorInterface, Bytes(200, 0xAB));
        unsigned char buffer[8] {};
        // Each handle has its own queue: reading on the first takes nothing from the second. Of
        // the 200 bytes 8 fit, and the other 192 are dropped, so the next read finds nothing.
        EXPECT_EQ(Hid().ReadTimeout(first, buffer, sizeof buffer, 0), 8);
        EXPECT_EQ(Hid().ReadTimeout(second, buffer, sizeof buffer, 0), 8);
        EXPECT_EQ(Hid().ReadTimeout(second, buffer, sizeof buffer, 0), 0);
        Hid().Close(first);
        Hid().Close(second);
        EXPECT_EQ(Bus::Instance().OpenHandles(path), 0);
    }

    TEST_F(BusTest, NumberedInterfaceKeepsTheReportId)
    {
        Bus::Instance().Plug(m_mouse);
        hid_device* handle = Hid().OpenPath(m_mouse->Path(kBootloaderInterface).c_str());
        unsigned char report[64] { kBootloaderReportId, 0x02, 0x02 };
        EXPECT_EQ(Hid().Write(handle, report, sizeof report), 64);
        // Two bytes are sent and three are read: the report id is put in front on a numbered
        // interface.
        m_mouse->SendInput(kBootloaderInterface, Bytes { 0x02, 0x00 });
        unsigned char input[64] {};
        ASSERT_EQ(Hid().ReadTimeout(handle, input, sizeof input, 0), 3);
        EXPECT_EQ(input[0], kBootloaderReportId);
        EXPECT_EQ(m_mouse->Written(kBootloaderInterface).at(0).at(0), kBootloaderReportId);
        Hid().Close(handle);
    }

    TEST_F(BusTest, UnpluggedDeviceFailsItsOpenHandles)
    {
        Bus::Instance().Plug(m_mouse);
        const std::string path = m_mouse->Path(kVendorInterface);
        hid_device* handle = Hid().OpenPath(path.c_str());
        Bus::Instance().Unplug(*m_mouse);
        auto report = Command(0x10);
        unsigned char reply[65] {};
        // The handle outlives the device: calls on it fail with -1, and it still has to be closed.
        // That close is proper use and leaves no violation.
        EXPECT_EQ(Hid().Write(handle, report.data(), report.size()), -1);
        EXPECT_EQ(Hid().ReadTimeout(handle, reply, 33, 30), -1);
        EXPECT_EQ(Hid().OpenPath(path.c_str()), nullptr);
        Hid().Close(handle);
        EXPECT_TRUE(Bus::Instance().Violations().empty());
    }

    TEST_F(BusTest, FaultsFailWritesOpensAndReplies)
    {
        Bus::Instance().Plug(m_mouse);
        const std::string path = m_mouse->Path(kVendorInterface);
        m_mouse->SetFaults({ .failOpen = true });
        EXPECT_EQ(Hid().OpenPath(path.c_str()), nullptr);
        // These faults replace the earlier ones, so opening works again. Each count is used up by
        // one event: the first write fails, the second is accepted but its reply is dropped, the
        // third is answered with status 0xFF, and the fourth goes through with 0x00.
        m_mouse->SetFaults({ .failWrites = 1, .dropReplies = 1, .failReplies = 1 });
        hid_device* handle = Hid().OpenPath(path.c_str());
        ASSERT_NE(handle, nullptr);
        auto report = Command(0x10);
        unsigned char reply[65] {};
        EXPECT_EQ(Hid().Write(handle, report.data(), report.size()), -1);
        EXPECT_EQ(Hid().Write(handle, report.data(), report.size()), 65);
        EXPECT_EQ(Hid().ReadTimeout(handle, reply, 33, 30), 0);
        EXPECT_EQ(Hid().Write(handle, report.data(), report.size()), 65);
        EXPECT_EQ(Hid().ReadTimeout(handle, reply, 33, 30), 33);
        EXPECT_EQ(reply[1], 0xFF);
        EXPECT_EQ(Hid().Write(handle, report.data(), report.size()), 65);
        EXPECT_EQ(Hid().ReadTimeout(handle, reply, 33, 30), 33);
        EXPECT_EQ(reply[1], 0x00);
        Hid().Close(handle);
    }

    TEST_F(BusTest, RecordsMisuseOfHandles)
    {
        Bus::Instance().Plug(m_mouse);
        hid_device* handle = Hid().OpenPath(m_mouse->Path(kVendorInterface).c_str());
        Hid().Close(handle);
        unsigned char buffer[33] {};
        // The read and the second close on a closed handle add one violation each, which makes the
        // two counted below.
        EXPECT_EQ(Hid().ReadTimeout(handle, buffer, sizeof buffer, 0), -1);
        Hid().Close(handle);
        EXPECT_EQ(Bus::Instance().Violations().size(), 2u);
    }

    TEST_F(BusTest, CloseDuringAReadOfAnotherThreadIsAViolation)
    {
        const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
        Bus::Instance().Plug(m_mouse);
        hid_device* handle = Hid().OpenPath(m_mouse->Path(kVendorInterface).c_str());
        // Closing from the hook places the close inside the read call, so the overlap does not
        // depend on thread timing.
        Bus::Instance().SetReadHook([handle](const std::string&) { Hid().Close(handle); });
        unsigned char buffer[33] {};
        std::thread reader([&] { Hid().ReadTimeout(handle, buffer, sizeof buffer, 0); });
        reader.join();
        const auto violations = Bus::Instance().Violations();
        ASSERT_FALSE(violations.empty());
        EXPECT_NE(violations[0].find("while another call uses it"), std::string::npos);
    }

    TEST_F(BusTest, InitialisationFailureFailsEnumerationAndOpen)
    {
        Bus::Instance().Plug(m_mouse);
        // The mouse is already plugged, so the empty enumeration can only come from the failed
        // initialisation.
        Bus::Instance().SetInitFails(true);
        EXPECT_EQ(Hid().Init(), -1);
        EXPECT_EQ(Hid().Enumerate(0, 0), nullptr);
        EXPECT_EQ(Hid().OpenPath(m_mouse->Path(kVendorInterface).c_str()), nullptr);
        Bus::Instance().SetInitFails(false);
        // The failure does not stick: enumeration works again without another call of Init.
        EXPECT_EQ(List().size(), 6u);
    }

}
}
