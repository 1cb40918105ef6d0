// The reader of one interface over a backend like the system's hidapi: a read ends only with input or its
// time-out, and nothing can wake it.
#include "app/device/hid/DeviceReader.h"
#include "platform/base/tests/WaitDeadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class BoundedBackend final : public HidBackend {
public:
    static constexpr int kTimeoutMs = 100;

    int Init() override { return 0; }
    int Exit() override { return 0; }
    hid_device_info* Enumerate(unsigned short, unsigned short) override { return nullptr; }
    void FreeEnumeration(hid_device_info*) override { }
    hid_device* OpenPath(const char*) override { return nullptr; }
    int Write(hid_device*, const unsigned char*, size_t length) override { return static_cast<int>(length); }
    void Close(hid_device*) override { }
    int ReaderTimeoutMs() const override { return kTimeoutMs; }
    bool CancelRead(hid_device*) override
    {
        std::lock_guard guard(m_lock);
        ++cancelAsked;
        return false;
    }

    int ReadTimeout(hid_device*, unsigned char* data, size_t length, int milliseconds) override
    {
        std::unique_lock guard(m_lock);
        ++readsInProgress;
        ++reads;
        m_changed.notify_all();
        m_changed.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return !m_input.empty(); });
        --readsInProgress;
        if (m_input.empty())
            return 0;
        std::vector<std::uint8_t> report = std::move(m_input.front());
        m_input.pop_front();
        if (m_onNextReport)
            std::exchange(m_onNextReport, nullptr)();
        if (report.empty())
            return -1;
        const size_t count = std::min(length, report.size());
        std::copy_n(report.begin(), count, data);
        return static_cast<int>(count);
    }

    // An empty report makes the read fail, as one of a device that is gone.
    void Deliver(std::vector<std::uint8_t> report)
    {
        std::lock_guard guard(m_lock);
        m_input.push_back(std::move(report));
        m_changed.notify_all();
    }

    // Runs on the reading thread as it takes the next report.
    void OnNextReport(std::function<void()> action)
    {
        std::lock_guard guard(m_lock);
        m_onNextReport = std::move(action);
    }

    bool WaitForReads(int count)
    {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, 10s, [this, count] { return reads >= count; });
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::vector<std::uint8_t>> m_input;
    std::function<void()> m_onNextReport;
    int reads = 0;
    int readsInProgress = 0;
    int cancelAsked = 0;
};

// The reader's clock, which can hold the reader's thread right after it timed a read: the report is handed on
// only once the test lets it go, as by a thread that lost the processor between reading a report and handing it on.
class HoldingClock {
public:
    Clock::time_point Now()
    {
        const Clock::time_point now = Clock::now();
        std::unique_lock guard(m_lock);
        if (std::this_thread::get_id() != m_heldThread)
            return now;
        m_heldThread = {};
        m_holding = true;
        m_changed.notify_all();
        m_changed.wait(guard, [this] { return !m_holding; });
        return now;
    }

    // The calling thread's next timing holds it.
    void HoldThisThread()
    {
        std::lock_guard guard(m_lock);
        m_heldThread = std::this_thread::get_id();
    }

    bool WaitUntilHolding()
    {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, 10s, [this] { return m_holding; });
    }

    void Release()
    {
        {
            std::lock_guard guard(m_lock);
            m_holding = false;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread::id m_heldThread;
    bool m_holding = false;
};

class DeviceReaderTest : public testing::Test {
protected:
    static hid_device* Handle()
    {
        static int device;
        return reinterpret_cast<hid_device*>(&device);
    }

    static std::vector<std::uint8_t> Reply(std::uint8_t command, std::uint8_t data = 0)
    {
        std::vector<std::uint8_t> reply(64, 0);
        reply[0] = command;
        reply[kDataByte] = data;
        return reply;
    }

    static constexpr size_t kDataByte = 4;

    // First, so that it also bounds the reader's end.
    const testing_support::WaitDeadline m_stuck { "the end of the test", testing_support::kStuckLimit };
    BoundedBackend m_backend;
    std::mutex m_notificationsLock;
    std::vector<DeviceReader::Input> m_notifications;
    DeviceReader m_reader { m_backend, Handle(), [this](const DeviceReader::Input& input) {
                               std::lock_guard guard(m_notificationsLock);
                               m_notifications.push_back(input);
                           } };
};

TEST_F(DeviceReaderTest, StopsWithinOneReadWhenTheBackendCannotWakeIt)
{
    ASSERT_TRUE(m_backend.WaitForReads(1));
    const auto start = Clock::now();
    m_reader.RequestStop();
    m_reader.Join();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(BoundedBackend::kTimeoutMs) + 2s);
    std::lock_guard guard(m_backend.m_lock);
    EXPECT_EQ(m_backend.cancelAsked, 1) << "asked, though the backend cannot";
    EXPECT_EQ(m_backend.readsInProgress, 0) << "the interface may be closed now";
}

TEST_F(DeviceReaderTest, NotificationsGoToTheirHandlerAndRepliesToTheWaitingExchange)
{
    DeviceReader::Exchange exchange(m_reader, 1s);
    m_backend.Deliver({ 0xC2, 0x24 });
    m_backend.Deliver(Reply(0x13));
    DeviceReader::Input input;
    ASSERT_EQ(exchange.NextReply(input, Clock::now() + 10s), DeviceReader::Outcome::Reply);
    EXPECT_EQ(input.bytes[0], 0x13);
    EXPECT_EQ(input.length, 64u);
    exchange.Answered();
    std::lock_guard guard(m_notificationsLock);
    ASSERT_EQ(m_notifications.size(), 1u);
    EXPECT_EQ(m_notifications[0].bytes[1], 0x24);
}

TEST_F(DeviceReaderTest, AFailedReadEndsTheExchangeAtOnceAndTheReading)
{
    DeviceReader::Exchange exchange(m_reader, 1s);
    m_backend.Deliver({});
    DeviceReader::Input input;
    const auto start = Clock::now();
    EXPECT_EQ(exchange.NextReply(input, Clock::now() + 10s), DeviceReader::Outcome::Failed);
    EXPECT_LT(Clock::now() - start, 5s);
    const int reads = [this] {
        std::lock_guard guard(m_backend.m_lock);
        return m_backend.reads;
    }();
    m_reader.RequestStop();
    m_reader.Join();
    std::lock_guard guard(m_backend.m_lock);
    EXPECT_EQ(m_backend.reads, reads) << "a gone interface is not read again";
}

// A device that lets a time-out pass without its reply is waited for once, one late window long; when the
// reply does not come then either, the next time-outs cost the following commands nothing.
TEST_F(DeviceReaderTest, AnOwedReplyIsAwaitedOnceForASilentDevice)
{
    constexpr auto Window = 300ms;
    DeviceReader::Input input;
    {
        DeviceReader::Exchange first(m_reader, Window);
        EXPECT_EQ(first.NextReply(input, Clock::now() + Window), DeviceReader::Outcome::TimedOut);
    }
    auto start = Clock::now();
    {
        DeviceReader::Exchange second(m_reader, Window);
        EXPECT_GE(Clock::now() - start, Window - 50ms) << "the first command's reply is waited for";
        EXPECT_EQ(second.NextReply(input, Clock::now() + 10ms), DeviceReader::Outcome::TimedOut);
    }
    start = Clock::now();
    {
        DeviceReader::Exchange third(m_reader, Window);
        EXPECT_LT(Clock::now() - start, Window / 2) << "a silent device owes nothing";
        m_backend.Deliver(Reply(0x12));
        ASSERT_EQ(third.NextReply(input, Clock::now() + 10s), DeviceReader::Outcome::Reply);
        third.Answered();
    }
}

// A late reply of an earlier command that the reader read before the next identical command's exchange began is
// no reply to that command, however late the reader hands it on: that command takes its own.
TEST_F(DeviceReaderTest, AReplyReadBeforeAnExchangeBeganIsNotItsReply)
{
    constexpr auto Window = 50ms;
    BoundedBackend backend;
    HoldingClock clock;
    DeviceReader reader(
        backend, Handle(), [](const DeviceReader::Input&) {}, [&clock] { return clock.Now(); });
    DeviceReader::Input input;
    {
        DeviceReader::Exchange first(reader, Window);
        ASSERT_EQ(first.NextReply(input, Clock::now() + 10ms), DeviceReader::Outcome::TimedOut);
    }
    backend.OnNextReport([&clock] { clock.HoldThisThread(); });
    backend.Deliver(Reply(0x13, 0x11));
    ASSERT_TRUE(clock.WaitUntilHolding()) << "the first command's reply is read";
    {
        DeviceReader::Exchange second(reader, Window);
        clock.Release();
        backend.Deliver(Reply(0x13, 0x22));
        ASSERT_EQ(second.NextReply(input, Clock::now() + 10s), DeviceReader::Outcome::Reply);
        EXPECT_EQ(input.bytes[kDataByte], 0x22) << "the second command's own reply";
        second.Answered();
    }
}

}
