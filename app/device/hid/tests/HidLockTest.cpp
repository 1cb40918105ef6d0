/*
 * Checks that a device refresh on one thread cannot close a handle while another thread is between
 * writing a command and reading its reply. A write hook parks the worker in that gap through a
 * gate, a second thread starts the refresh, and the test looks for a close event before it opens
 * the gate. Once both threads have ended, it judges the outcome from the bus's events and
 * violations and the manager's records.
 */
#include "app/device/hid/CommandReport.h"
#include "app/device/hid/tests/HidTestSupport.h"
#include "platform/base/tests/WaitDeadline.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using hidsim::Bus;
using hidsim::Bytes;
using hidsim::Event;
using hidsim::kVendorInterface;

namespace hidtest {
namespace {

    // Holds the worker inside its exchange, after the write, until the test lets it go.
    class ExchangeGate {
    public:
        // Both waits give up after 10 s, so a missed step ends in a failed expectation or a
        // resumed exchange and not in a hang.
        void Wait()
        {
            std::unique_lock lock(m_mutex);
            m_entered = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_open; });
        }
        bool WaitUntilEntered()
        {
            std::unique_lock lock(m_mutex);
            return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_entered; });
        }
        void Open()
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
            m_changed.notify_all();
        }

    private:
        std::mutex m_mutex;
        std::condition_variable m_changed;
        bool m_entered = false;
        bool m_open = false;
    };

    using HidLockTest = ManagerTest;

    TEST_F(HidLockTest, RefreshOnTheUiThreadWaitsForTheWorkersExchange)
    {
        const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
        auto mouse = PlugWired();
        Refresh();
        const std::string path = mouse->Path(kVendorInterface);

        ExchangeGate gate;
        // The hook also runs for other paths and for later writes; the flag parks just the first
        // write to the vendor interface.
        std::once_flag once;
        Bus::Instance().SetWriteHook([&](const std::string& writtenPath, const Bytes&) {
            if (writtenPath == path)
                std::call_once(once, [&] { gate.Wait(); });
        });

        // A plain bool is enough because it is read after worker.join(), which orders the worker's
        // write before the read.
        bool sent = false;
        std::thread worker([&] {
            CommandReport report
                = CommandReport::Write(VendorCommand::WriteReportRate, std::vector<std::uint8_t> { 1 });
            sent = m_manager.SendCommand(report.Bytes());
        });
        ASSERT_TRUE(gate.WaitUntilEntered());

        std::thread ui([&] { Refresh(); });
        // Give the refresh every chance to close the handle while the worker waits for its reply.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(Bus::Instance().Count(Event::Kind::Close, path), 0);
        gate.Open();
        worker.join();
        ui.join();

        EXPECT_TRUE(sent);
        EXPECT_TRUE(Bus::Instance().Violations().empty());
        // The handle was closed after the reply was read and its reader had stopped, then opened again.
        const auto events = Bus::Instance().Events();
        int lastWorkerRead = -1;
        int close = -1;
        for (int i = 0; i < static_cast<int>(events.size()); ++i) {
            if (events[i].path != path)
                continue;
            if (events[i].kind == Event::Kind::Read && events[i].result > 0 && close < 0)
                lastWorkerRead = i;
            if (events[i].kind == Event::Kind::Close && close < 0)
                close = i;
        }
        // -1 means that no close event was found, so the comparison below needs this check first.
        ASSERT_GE(close, 0);
        EXPECT_LT(lastWorkerRead, close);
        EXPECT_EQ(m_manager.GetRecords().size(), 1u);
        EXPECT_EQ(Bus::Instance().OpenHandles(path), 1);
    }

}
}
