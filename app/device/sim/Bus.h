#pragma once

#include "app/device/sim/Bytes.h"
#include "app/device/sim/Device.h"

#include <hidapi.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace hidsim {

// One call of the program into the hidapi functions, in call order.
struct Event {
    enum class Kind { Enumerate, Open, Close, Write, Read };
    Kind kind = Kind::Enumerate;
    std::string path;
    int result = 0;
    std::uint64_t time = 0;
};

// The simulated USB bus behind the hidapi functions: plugged devices, their hidraw nodes, the open handles
// with their input queues, and a virtual clock. A read with a time-out never waits in real time: one that
// finds nothing advances the clock by its time-out, and a reply due within the time-out is returned at its
// due time. A read without time-out waits in real time until input is due on the clock (or CancelRead).
class Bus {
public:
    using ReadHook = std::function<void(const std::string& path)>;
    using WriteHook = std::function<void(const std::string& path, const Bytes& data)>;

    static Bus& Instance();

    std::unique_lock<std::recursive_mutex> Guard() const { return std::unique_lock(m_lock); }

    // Forgets every device, handle, event, hook and fault, and sets the clock to 0. Handles of the
    // previous run become invalid: call it only when nothing holds them any more.
    void Reset();
    void Plug(std::shared_ptr<Device> device);
    void Unplug(const Device& device);

    std::uint64_t Now() const;
    void Advance(std::uint64_t milliseconds);

    void SetInitFails(bool fails);
    // Reads wait in real time for their input and the clock follows the system's (the program's run).
    void SetRealTime(bool realTime);
    // Whether events and written reports are kept; the program's run keeps none, so that it stays small.
    void SetHistoryKept(bool kept);

    // Hooks run on the calling thread outside the bus lock: the read hook when a read starts (it may block
    // to hold the caller inside the read), the write hook after a write was handled.
    void SetReadHook(ReadHook hook);
    void SetWriteHook(WriteHook hook);

    std::vector<Event> Events() const;
    // Number of events of that kind, on one path or, with an empty path, on any.
    int Count(Event::Kind kind, const std::string& path = {}) const;
    // Misuse of handles seen so far: use or close after close, close while another call uses the handle.
    std::vector<std::string> Violations() const;
    int OpenHandles(const std::string& path) const;
    std::vector<Bytes> Written(const std::string& path) const;

    // Queues an input report for every open handle of the node.
    void Deliver(const std::string& path, Bytes report, int delayMs);

    int Init();
    int Exit();
    hid_device_info* Enumerate(unsigned short vendorId, unsigned short productId);
    void FreeEnumeration(hid_device_info* list);
    hid_device* Open(const char* path);
    int Write(hid_device* handle, const unsigned char* data, size_t length);
    int Read(hid_device* handle, unsigned char* data, size_t length, int milliseconds);
    // Ends the read that waits on the handle, or else the next one, at once with 0.
    void CancelRead(hid_device* handle);
    void Close(hid_device* handle);

private:
    struct Node {
        std::shared_ptr<Device> device;
        size_t interfaceIndex = 0;
        std::string path;
    };

    Bus() = default;
    ~Bus();
    const Node* FindNode(const std::string& path) const;
    void Record(Event::Kind kind, const std::string& path, int result);
    std::uint64_t CurrentTime() const;
    int ReadInRealTime(hid_device* handle, unsigned char* data, size_t length, int milliseconds,
        std::unique_lock<std::recursive_mutex>& guard);
    int ReadWhenDue(
        hid_device* handle, unsigned char* data, size_t length, std::unique_lock<std::recursive_mutex>& guard);
    static int Take(hid_device* handle, unsigned char* data, size_t length);
    void Violation(const std::string& what);

    mutable std::recursive_mutex m_lock;
    std::vector<Node> m_nodes;
    std::vector<std::unique_ptr<hid_device>> m_handles;
    std::map<std::string, std::vector<Bytes>> m_written;
    std::vector<Event> m_events;
    std::vector<std::string> m_violations;
    ReadHook m_readHook;
    WriteHook m_writeHook;
    std::uint64_t m_now = 0;
    std::uint64_t m_sequence = 0;
    int m_nextNode = 0;
    bool m_initialised = false;
    bool m_initFails = false;
    bool m_realTime = false;
    bool m_historyKept = true;
    std::chrono::steady_clock::time_point m_epoch;
    std::condition_variable_any m_inputArrived;
};

}
