/*
 * Stands in for the hidapi backend: it keeps a table of device nodes and open handles, passes
 * writes to the simulated device and queues the replies until they are due on the bus clock. A
 * write runs through the device and its faults into Deliver, which fills the queues that Read
 * empties. State is shared under one recursive lock, so public methods can call each other while
 * holding it. Changes that may end a waiting read signal m_inputArrived, and the waiting read then
 * checks its conditions anew.
 */
#include "app/device/sim/Bus.h"

#include "app/device/sim/DeviceNotices.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>

namespace {

// One report waiting on a handle; due is in milliseconds of the bus clock, and the queue is kept
// sorted by it.
struct PendingInput {
    std::uint64_t due = 0;
    std::uint64_t sequence = 0;
    hidsim::Bytes bytes;
};

// Allocated with new[] because FreeEnumeration releases these strings with delete[].
wchar_t* EmptyWideString() { return new wchar_t[1] { L'\0' }; }

}

// Gives a body to the type hidapi declares as opaque, hence its place in the global namespace.
// Close marks a handle but keeps the object until Reset, so that a later use of the pointer can be
// detected and reported.
struct hid_device_ {
    std::string path;
    bool closed = false;
    bool readCancelled = false;
    // Atomic because BusyScope changes it before the bus lock is taken and after it is released.
    std::atomic<int> busy { 0 };
    std::deque<PendingInput> input;
};

namespace hidsim {

namespace {

    // Counts the calls running on a handle, so that a close in the middle of one is seen.
    class BusyScope {
    public:
        explicit BusyScope(hid_device* handle)
            : m_handle(handle)
        {
            ++m_handle->busy;
        }
        ~BusyScope() { --m_handle->busy; }
        // A copy would decrement the count a second time.
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        hid_device* m_handle;
    };

}

Bus& Bus::Instance()
{
    static Bus bus;
    return bus;
}

// Defined here because destroying the owned handles needs the complete hid_device_ type.
Bus::~Bus() = default;

void Bus::Reset()
{
    auto guard = Guard();
    // A device may outlive the bus's reference to it, so its paths are blanked to keep it from
    // naming nodes that are gone.
    for (auto& node : m_nodes)
        std::fill(node.device->m_paths.begin(), node.device->m_paths.end(), std::string());
    m_nodes.clear();
    m_handles.clear();
    m_written.clear();
    m_events.clear();
    m_violations.clear();
    m_readHook = nullptr;
    m_writeHook = nullptr;
    m_now = 0;
    m_sequence = 0;
    m_nextNode = 0;
    m_initialised = false;
    m_initFails = false;
    m_realTime = false;
    m_historyKept = true;
}

// Node numbers are not reused before Reset: a device with two interfaces gets hidraw0 and hidraw1
// on a fresh bus, and hidraw2 and hidraw3 when plugged in again. Handles from before therefore do
// not reach the new nodes. The announcement is made after the lock is released.
void Bus::Plug(std::shared_ptr<Device> device)
{
    InterfacePaths plugged;
    {
        auto guard = Guard();
        for (size_t i = 0; i < device->m_interfaces.size(); ++i) {
            std::string path = "/dev/hidraw" + std::to_string(m_nextNode++);
            device->m_paths[i] = path;
            m_nodes.push_back(Node { device, i, path });
            plugged.emplace_back(device->m_interfaces[i].number, path);
        }
    }
    AnnouncePlugged(device->VendorId(), device->ProductId(), plugged);
}

void Bus::Unplug(const Device& device)
{
    InterfacePaths unplugged;
    {
        auto guard = Guard();
        // The paths are gathered first, as the nodes that hold them are erased next.
        for (const Node& node : m_nodes) {
            if (node.device.get() == &device)
                unplugged.emplace_back(device.m_interfaces[node.interfaceIndex].number, node.path);
        }
        std::erase_if(m_nodes, [&device](const Node& node) { return node.device.get() == &device; });
    }
    // A read waiting on one of these nodes wakes, no longer finds the node and returns -1.
    m_inputArrived.notify_all();
    AnnounceUnplugged(device.VendorId(), device.ProductId(), unplugged);
}

std::uint64_t Bus::Now() const
{
    auto guard = Guard();
    return CurrentTime();
}

void Bus::Advance(std::uint64_t milliseconds)
{
    auto guard = Guard();
    if (m_realTime)
        return;
    m_now += milliseconds;
    m_inputArrived.notify_all();
}

void Bus::SetRealTime(bool realTime)
{
    auto guard = Guard();
    m_realTime = realTime;
    // Places the epoch so that the clock goes on from its virtual value: with m_now at 500,
    // CurrentTime gives 500 at once and 750 a quarter of a second later.
    m_epoch = std::chrono::steady_clock::now() - std::chrono::milliseconds(m_now);
    // A read that waits goes on by the other clock.
    m_inputArrived.notify_all();
}

// Turning the history off also discards what was gathered so far, except the violations.
void Bus::SetHistoryKept(bool kept)
{
    auto guard = Guard();
    m_historyKept = kept;
    if (kept)
        return;
    m_events.clear();
    m_written.clear();
}

// Reads the clock without locking, so the caller must hold the bus lock.
std::uint64_t Bus::CurrentTime() const
{
    if (!m_realTime)
        return m_now;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_epoch).count());
}

// Affects later calls of Init, including those Enumerate and Open make on a bus not yet
// initialised; it does not undo an initialisation.
void Bus::SetInitFails(bool fails)
{
    auto guard = Guard();
    m_initFails = fails;
}

void Bus::SetReadHook(ReadHook hook)
{
    auto guard = Guard();
    m_readHook = std::move(hook);
}

void Bus::SetWriteHook(WriteHook hook)
{
    auto guard = Guard();
    m_writeHook = std::move(hook);
}

std::vector<Event> Bus::Events() const
{
    auto guard = Guard();
    return m_events;
}

int Bus::Count(Event::Kind kind, const std::string& path) const
{
    auto guard = Guard();
    return static_cast<int>(std::count_if(m_events.begin(), m_events.end(),
        [&](const Event& event) { return event.kind == kind && (path.empty() || event.path == path); }));
}

std::vector<std::string> Bus::Violations() const
{
    auto guard = Guard();
    return m_violations;
}

// Closed handles stay in the list until Reset and have to be left out here.
int Bus::OpenHandles(const std::string& path) const
{
    auto guard = Guard();
    return static_cast<int>(std::count_if(m_handles.begin(), m_handles.end(),
        [&path](const std::unique_ptr<hid_device>& handle) { return !handle->closed && handle->path == path; }));
}

// Holds the buffers as the caller passed them, first byte included; refused writes are not among
// them.
std::vector<Bytes> Bus::Written(const std::string& path) const
{
    auto guard = Guard();
    auto it = m_written.find(path);
    return it == m_written.end() ? std::vector<Bytes>() : it->second;
}

void Bus::Deliver(const std::string& path, Bytes report, int delayMs)
{
    auto guard = Guard();
    const Node* node = FindNode(path);
    if (!node)
        return;
    // A numbered interface hands the report id to the reader as the first byte.
    const std::uint8_t reportId = node->device->m_interfaces[node->interfaceIndex].reportId;
    if (reportId != 0)
        report.insert(report.begin(), reportId);
    // A negative delay counts as none.
    PendingInput pending { CurrentTime() + static_cast<std::uint64_t>(std::max(delayMs, 0)), m_sequence++,
        std::move(report) };
    for (auto& handle : m_handles) {
        if (handle->closed || handle->path != path)
            continue;
        // upper_bound places the report behind those due at the same time, so equal times keep
        // their order of arrival: with reports due at 10 and 30, a new one due at 10 goes second.
        auto position = std::upper_bound(handle->input.begin(), handle->input.end(), pending,
            [](const PendingInput& a, const PendingInput& b) { return a.due < b.due; });
        // Inserted as a copy, since several handles may be open on the path and have their own
        // queues. With no open handle the report is lost.
        handle->input.insert(position, pending);
    }
    m_inputArrived.notify_all();
}

int Bus::Init()
{
    auto guard = Guard();
    if (m_initFails)
        return -1;
    m_initialised = true;
    return 0;
}

int Bus::Exit()
{
    auto guard = Guard();
    m_initialised = false;
    return 0;
}

hid_device_info* Bus::Enumerate(unsigned short vendorId, unsigned short productId)
{
    auto guard = Guard();
    Record(Event::Kind::Enumerate, {}, 0);
    if (!m_initialised && Init() != 0)
        return nullptr;
    hid_device_info* first = nullptr;
    // link points at the pointer to fill next, first the list head and then the next field of the
    // latest entry, so the first entry needs no special case.
    hid_device_info** link = &first;
    for (const Node& node : m_nodes) {
        const Device& device = *node.device;
        // An id of 0 matches any device, as in hidapi.
        if ((vendorId && vendorId != device.m_vendorId) || (productId && productId != device.m_productId))
            continue;
        const InterfaceLayout& layout = device.m_interfaces[node.interfaceIndex];
        // An interface gives one entry per collection, with the same path but its own usage page
        // and usage.
        for (const Collection& collection : layout.collections) {
            auto* info = new hid_device_info {};
            // Comes from malloc, so FreeEnumeration must release it with free and not delete.
            info->path = strdup(node.path.c_str());
            info->vendor_id = device.m_vendorId;
            info->product_id = device.m_productId;
            info->serial_number = EmptyWideString();
            info->release_number = device.m_release;
            info->manufacturer_string = EmptyWideString();
            info->product_string = EmptyWideString();
            info->usage_page = collection.usagePage;
            info->usage = collection.usage;
            info->interface_number = layout.number;
            info->bus_type = HID_API_BUS_USB;
            *link = info;
            link = &info->next;
        }
    }
    return first;
}

// Reads next before deleting the entry that holds it. A null list is accepted, and no lock is
// needed because the list is separate from the bus's state.
void Bus::FreeEnumeration(hid_device_info* list)
{
    while (list) {
        hid_device_info* next = list->next;
        std::free(list->path);
        delete[] list->serial_number;
        delete[] list->manufacturer_string;
        delete[] list->product_string;
        delete list;
        list = next;
    }
}

hid_device* Bus::Open(const char* path)
{
    auto guard = Guard();
    if (!path)
        return nullptr;
    if (!m_initialised && Init() != 0)
        return nullptr;
    const Node* node = FindNode(path);
    // Both an unknown path and the device's failOpen fault are recorded as a failed open; a null
    // path or a failed Init returns earlier without an event.
    if (!node || node->device->m_faults.failOpen) {
        Record(Event::Kind::Open, path, -1);
        return nullptr;
    }
    // Starts with an empty queue, so reports delivered before the open are not seen. The pointer
    // given out stays valid as m_handles grows, because the vector holds pointers to the handles.
    auto handle = std::make_unique<hid_device>();
    handle->path = path;
    m_handles.push_back(std::move(handle));
    Record(Event::Kind::Open, path, 0);
    return m_handles.back().get();
}

// Checks the handle, the node and the write faults in that order, then lets the device handle the
// report and queues its replies, all under one hold of the lock. A refused write returns -1 before
// it reaches the device, the written history or the hook.
int Bus::Write(hid_device* handle, const unsigned char* data, size_t length)
{
    if (!handle)
        return -1;
    BusyScope busy(handle);
    WriteHook hook;
    Bytes written;
    {
        auto guard = Guard();
        if (handle->closed) {
            Violation("write on a closed handle of " + handle->path);
            return -1;
        }
        const Node* node = FindNode(handle->path);
        if (!node || !data || length == 0) {
            Record(Event::Kind::Write, handle->path, -1);
            return -1;
        }
        Device& device = *node->device;
        if (device.m_faults.failWrites > 0) {
            --device.m_faults.failWrites;
            Record(Event::Kind::Write, handle->path, -1);
            return -1;
        }
        const InterfaceLayout& layout = device.m_interfaces[node->interfaceIndex];
        if (device.RefusesWrite(layout.number)) {
            Record(Event::Kind::Write, handle->path, -1);
            return -1;
        }
        written.assign(data, data + length);
        if (m_historyKept)
            m_written[handle->path].push_back(written);
        Record(Event::Kind::Write, handle->path, static_cast<int>(length));

        // hidraw sends the buffer as it is, except that a report id of 0 is not transmitted.
        const std::uint8_t reportId = layout.reportId != 0 || data[0] == 0 ? data[0] : 0;
        Bytes report(data + (reportId != 0 || data[0] == 0 ? 1 : 0), data + length);
        const std::string path = handle->path;
        for (Bytes& reply : device.Receive(layout.number, reportId, report)) {
            Faults& faults = device.m_faults;
            // Counts replies and not writes: with dropReplies at 2, a write that yields three
            // replies queues the third. A dropped reply does not use up failReplies.
            if (faults.dropReplies > 0) {
                --faults.dropReplies;
                continue;
            }
            if (faults.unansweredCommand != 0 && !report.empty() && report[0] == faults.unansweredCommand)
                continue;
            // The reply does not yet carry its report id, which Deliver adds on a numbered
            // interface, so the reader finds this byte at position 2 there.
            if (faults.failReplies > 0 && reply.size() > 1) {
                --faults.failReplies;
                reply[1] = 0xFF;
            }
            int delay = faults.replyDelayMs;
            if (faults.lateCommand != 0 && !report.empty() && report[0] == faults.lateCommand)
                delay += faults.lateReplyMs;
            Deliver(path, std::move(reply), delay);
        }
        // Copied under the lock and called after its release, so the hook may block or be replaced
        // meanwhile without holding up the bus.
        hook = m_writeHook;
    }
    if (hook)
        hook(handle->path, written);
    return static_cast<int>(length);
}

// Chooses one of three ways to wait: real time, no time-out on the virtual clock, or a time-out on
// the virtual clock, which is settled here without sleeping.
int Bus::Read(hid_device* handle, unsigned char* data, size_t length, int milliseconds)
{
    if (!handle)
        return -1;
    BusyScope busy(handle);
    ReadHook hook;
    {
        auto guard = Guard();
        hook = m_readHook;
    }
    if (hook)
        hook(handle->path);

    // The handle and node are checked after the hook, because the handle may have been closed or
    // the device unplugged while the hook ran.
    auto guard = Guard();
    if (handle->closed) {
        Violation("read on a closed handle of " + handle->path);
        return -1;
    }
    if (!FindNode(handle->path) || !data) {
        Record(Event::Kind::Read, handle->path, -1);
        return -1;
    }
    if (m_realTime)
        return ReadInRealTime(handle, data, length, milliseconds, guard);
    if (milliseconds < 0)
        return ReadWhenDue(handle, data, length, guard);
    auto& input = handle->input;
    // With the clock at 100 and a time-out of 50, a report due at 130 is returned and the clock
    // moves to 130; one due at 200 stays queued, the clock moves to 150 and the read returns 0.
    const bool arrives = !input.empty() && input.front().due <= m_now + static_cast<std::uint64_t>(milliseconds);
    if (!arrives) {
        m_now += static_cast<std::uint64_t>(milliseconds);
        Record(Event::Kind::Read, handle->path, 0);
        return 0;
    }
    // A report that was already due must not turn the clock back.
    m_now = std::max(m_now, input.front().due);
    const int count = Take(handle, data, length);
    Record(Event::Kind::Read, handle->path, count);
    return count;
}

void Bus::CancelRead(hid_device* handle)
{
    if (!handle)
        return;
    auto guard = Guard();
    // The flag stays set until a waiting read consumes it, so a cancel that comes just before the
    // wait is not lost.
    handle->readCancelled = true;
    m_inputArrived.notify_all();
}

void Bus::Close(hid_device* handle)
{
    if (!handle)
        return;
    auto guard = Guard();
    if (handle->closed) {
        Violation("second close of a handle of " + handle->path);
        return;
    }
    // Close does not count itself, so a count above 0 means a read or write is still running on
    // the handle. The close is carried out all the same.
    if (handle->busy > 0)
        Violation("close of a handle of " + handle->path + " while another call uses it");
    handle->closed = true;
    handle->readCancelled = false;
    handle->input.clear();
    // Wakes a read waiting on this handle, which then sees it closed and returns -1.
    m_inputArrived.notify_all();
    Record(Event::Kind::Close, handle->path, 0);
}

// The pointer leads into m_nodes, so it holds only while the caller keeps the lock and no node is
// added or removed.
const Bus::Node* Bus::FindNode(const std::string& path) const
{
    auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&path](const Node& node) { return node.path == path; });
    return it == m_nodes.end() ? nullptr : &*it;
}

void Bus::Record(Event::Kind kind, const std::string& path, int result)
{
    if (m_historyKept)
        m_events.push_back(Event { kind, path, result, CurrentTime() });
}

// The queue must not be empty. A report longer than the buffer is cut and its rest is lost: 64
// bytes read with a length of 32 return 32, and the next read starts with the next report.
int Bus::Take(hid_device* handle, unsigned char* data, size_t length)
{
    PendingInput pending = std::move(handle->input.front());
    handle->input.pop_front();
    const size_t count = std::min(length, pending.bytes.size());
    std::copy_n(pending.bytes.begin(), count, data);
    return static_cast<int>(count);
}

// Waiting releases one level of the recursive lock, so the caller must hold it exactly once, as
// Read does; a second level would keep other threads from delivering input.
int Bus::ReadWhenDue(
    hid_device* handle, unsigned char* data, size_t length, std::unique_lock<std::recursive_mutex>& guard)
{
    for (;;) {
        // SetRealTime may have switched the clock during the wait; the read goes on there, still
        // without a time-out.
        if (m_realTime)
            return ReadInRealTime(handle, data, length, -1, guard);
        if (handle->closed || !FindNode(handle->path)) {
            Record(Event::Kind::Read, handle->path, -1);
            return -1;
        }
        // Clears the flag as it reads it, so one cancel ends one read. This comes before the input
        // check, so a report that is due stays queued for the next read.
        if (std::exchange(handle->readCancelled, false)) {
            Record(Event::Kind::Read, handle->path, 0);
            return 0;
        }
        if (!handle->input.empty() && handle->input.front().due <= m_now) {
            const int count = Take(handle, data, length);
            Record(Event::Kind::Read, handle->path, count);
            return count;
        }
        m_inputArrived.wait(guard);
    }
}

int Bus::ReadInRealTime(hid_device* handle, unsigned char* data, size_t length, int milliseconds,
    std::unique_lock<std::recursive_mutex>& guard)
{
    // The time-out runs on the clock itself: counted in whole milliseconds of the bus it could end early.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline
        = milliseconds < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (handle->closed || !FindNode(handle->path)) {
            Record(Event::Kind::Read, handle->path, -1);
            return -1;
        }
        if (std::exchange(handle->readCancelled, false)) {
            Record(Event::Kind::Read, handle->path, 0);
            return 0;
        }
        auto& input = handle->input;
        // Checked before the deadline, so a read with a time-out of 0 still gets a report that is
        // already due.
        if (!input.empty() && input.front().due <= CurrentTime()) {
            const int count = Take(handle, data, length);
            Record(Event::Kind::Read, handle->path, count);
            return count;
        }
        if (Clock::now() >= deadline) {
            Record(Event::Kind::Read, handle->path, 0);
            return 0;
        }
        Clock::time_point wakeAt = deadline;
        // Sleeps until the deadline or the first report's due time, whichever is earlier: with a
        // time-out of 100 and a report due in 30, it wakes after 30. A new delivery wakes it
        // sooner, and the loop works out the time again.
        if (!input.empty())
            wakeAt = std::min(wakeAt, m_epoch + std::chrono::milliseconds(input.front().due));
        // With neither a deadline nor queued input there is no time to wait for, so a notification
        // has to end the wait.
        if (wakeAt == Clock::time_point::max())
            m_inputArrived.wait(guard);
        else
            m_inputArrived.wait_until(guard, wakeAt);
    }
}

// Kept regardless of m_historyKept; the caller holds the lock.
void Bus::Violation(const std::string& what) { m_violations.push_back(what); }

}
