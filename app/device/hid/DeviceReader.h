#pragma once

// The one reader of an open interface, on a thread of its own: it owns all of the interface's input. A
// notification (told apart by its kind byte) goes to the notification handler as it comes; every other
// report is a reply, handed to the command exchange that waits for one, or dropped when none waits.
#include "app/device/hid/HidBackend.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class DeviceReader {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kReportLength = 65;

    struct Input {
        std::array<std::uint8_t, kReportLength> bytes {};
        size_t length = 0;
    };
    // Runs on the reader's thread.
    using NotificationHandler = std::function<void(const Input& input)>;

    enum class Outcome { Reply, TimedOut, Failed };

    // One command exchange: from before its write to its end. A reply that did not come within the exchange
    // is still owed: the next exchange first waits for it, up to the late window after the time-out, and
    // drops it, so that it is never taken for another command's.
    class Exchange {
    public:
        Exchange(DeviceReader& reader, Clock::duration lateWindow);
        ~Exchange();
        Exchange(const Exchange&) = delete;
        Exchange& operator=(const Exchange&) = delete;

        // The next reply until the deadline; Failed once the interface cannot be read.
        Outcome NextReply(Input& input, Clock::time_point deadline);
        void Answered() { m_answered = true; }

    private:
        DeviceReader& m_reader;
        bool m_answered = false;
    };

    // The time a report was read and an exchange began, compared to tell a reply to an earlier command.
    using Now = std::function<Clock::time_point()>;

    DeviceReader(HidBackend& backend, hid_device* handle, NotificationHandler onNotification, Now now = &Clock::now);
    // Stops the thread; the interface may be closed afterwards.
    ~DeviceReader();
    DeviceReader(const DeviceReader&) = delete;
    DeviceReader& operator=(const DeviceReader&) = delete;

    // Stopping in two steps, so that several readers of a backend without CancelRead end in one wait.
    void RequestStop();
    void Join();

    hid_device* Handle() const { return m_handle; }

    static bool IsNotification(const Input& input);

private:
    void Run();
    void BeginExchange(Clock::duration lateWindow);
    void EndExchange(bool answered);

    HidBackend& m_backend;
    hid_device* m_handle;
    NotificationHandler m_onNotification;
    Now m_now;
    std::atomic<bool> m_stopRequested { false };

    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_failed = false;
    bool m_collecting = false;
    Clock::time_point m_exchangeBegan;
    std::deque<Input> m_replies;
    // A time-out left a reply owed; a device that let one owed reply pass without it is silent, and its
    // next time-outs owe nothing until it answers again.
    bool m_owed = false;
    Clock::time_point m_owedSince;
    bool m_silent = false;

    std::thread m_thread;
};
