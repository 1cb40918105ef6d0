/*
 * Runs the thread that reads one HID interface and sorts its input into notifications and replies.
 * Run passes notifications to the handler without holding the lock, and queues replies only while
 * an Exchange is open. BeginExchange, NextReply and EndExchange run on the commanding thread and
 * share the queue and its flags with Run under m_lock, with m_changed signalling changes. The
 * state serves one exchange at a time, so callers have to run their exchanges one after another.
 */
#include "app/device/hid/DeviceReader.h"

#include "app/device/hid/NotificationReport.h"
#include "app/device/log/WriteLog.h"

namespace {

}

// The thread starts inside the initialiser list and uses the other members at once, so m_thread
// has to stay the last member declared.
DeviceReader::DeviceReader(HidBackend& backend, hid_device* handle, NotificationHandler onNotification, Now now)
    : m_backend(backend)
    , m_handle(handle)
    , m_onNotification(std::move(onNotification))
    , m_now(std::move(now))
    , m_thread([this] { Run(); })
{
}

DeviceReader::~DeviceReader()
{
    RequestStop();
    Join();
}

void DeviceReader::RequestStop()
{
    {
        // The flag is atomic, yet it is set under the lock: otherwise a waiter that has just
        // checked it but does not sleep yet would miss the notification.
        std::lock_guard guard(m_lock);
        m_stopRequested = true;
    }
    m_changed.notify_all();
    m_backend.CancelRead(m_handle);
}

void DeviceReader::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

// A reply is taken never to begin with a notification's kind byte (the simulated mouse begins one with its
// command).
bool DeviceReader::IsNotification(const Input& input)
{
    if (input.length == 0)
        return false;
    const std::uint8_t kind = input.bytes[NotificationReport::kKindByte];
    return kind == NotificationReport::kLinkState || kind == NotificationReport::kDpiStage;
}

void DeviceReader::Run()
{
    const int timeout = m_backend.ReaderTimeoutMs();
    while (!m_stopRequested) {
        Input input;
        const int count = m_backend.ReadTimeout(m_handle, input.bytes.data(), input.bytes.size(), timeout);
        // Taken before the lock, so that a delay in getting the lock cannot make an old report
        // look newer than the exchange.
        const Clock::time_point readAt = m_now();
        if (count < 0) {
            // The interface is gone: nothing more comes from it, and the waiting exchange fails at once.
            std::lock_guard guard(m_lock);
            m_failed = true;
            m_changed.notify_all();
            return;
        }
        // The read timed out or was cancelled; the loop condition then looks at the stop request.
        if (count == 0)
            continue;
        input.length = static_cast<size_t>(count);
        if (IsNotification(input)) {
            m_onNotification(input);
            continue;
        }
        bool stale = false;
        {
            std::lock_guard guard(m_lock);
            m_silent = false;
            // A report read before the exchange began is a reply to an earlier one, however late it is handed on.
            stale = !m_collecting || readAt <= m_exchangeBegan;
            // The owed reply has now come and is dropped; clearing the flag releases a
            // BeginExchange that waits for it.
            if (stale)
                m_owed = false;
            else
                m_replies.push_back(input);
        }
        m_changed.notify_all();
        if (stale)
            WriteLog(kLogLevel, "stale reply dropped");
    }
}

// Waits only for what is left of the late window. With a time-out at 1000 ms and a window of 300
// ms, an exchange that begins at 1100 ms waits until 1300 ms at most, and one that begins at 1400
// ms does not wait. If the wait ends without the reply, the device counts as silent.
void DeviceReader::BeginExchange(Clock::duration lateWindow)
{
    std::unique_lock guard(m_lock);
    if (m_owed) {
        const bool arrived = m_changed.wait_until(
            guard, m_owedSince + lateWindow, [this] { return !m_owed || m_failed || m_stopRequested; });
        m_silent = !arrived;
        m_owed = false;
    }
    m_replies.clear();
    m_collecting = true;
    // Set after the wait and from the same clock as readAt in Run, because the two are compared.
    m_exchangeBegan = m_now();
}

void DeviceReader::EndExchange(bool answered)
{
    std::lock_guard guard(m_lock);
    m_collecting = false;
    m_replies.clear();
    if (!answered && !m_failed && !m_silent) {
        m_owed = true;
        // Uses the steady clock itself, not m_now, because wait_until measures the late window
        // against that clock.
        m_owedSince = Clock::now();
    }
}

// Has to be constructed before the command is written; a quick reply would otherwise find no
// exchange collecting and be dropped as stale.
DeviceReader::Exchange::Exchange(DeviceReader& reader, Clock::duration lateWindow)
    : m_reader(reader)
{
    m_reader.BeginExchange(lateWindow);
}

DeviceReader::Exchange::~Exchange() { m_reader.EndExchange(m_answered); }

DeviceReader::Outcome DeviceReader::Exchange::NextReply(Input& input, Clock::time_point deadline)
{
    std::unique_lock guard(m_reader.m_lock);
    const bool ready = m_reader.m_changed.wait_until(guard, deadline,
        [this] { return !m_reader.m_replies.empty() || m_reader.m_failed || m_reader.m_stopRequested; });
    // Queued replies are handed out first, even after the interface has failed or a stop was
    // requested. With an empty queue, a true result of the wait can only mean failure or stop.
    if (!m_reader.m_replies.empty()) {
        input = m_reader.m_replies.front();
        m_reader.m_replies.pop_front();
        return Outcome::Reply;
    }
    return ready ? Outcome::Failed : Outcome::TimedOut;
}
