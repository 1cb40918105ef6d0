#pragma once

#include "tools/hidsim/Bytes.h"
#include "tools/hidsim/Device.h"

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
// with their input queues, and a virtual clock. Reads never wait in real time: a read that finds nothing
// advances the clock by its time-out, and a reply due within the time-out is returned at its due time.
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
    // For the program run against the simulated mouse: reads wait in real time for their input, the clock
    // follows the system's, and no history (events, written reports) is kept, so that a long run stays small.
    void SetRealTime(bool realTime);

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
    std::chrono::steady_clock::time_point m_epoch;
    std::condition_variable_any m_inputArrived;
};

}
