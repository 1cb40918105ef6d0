/*
 * Maps device names to simulated devices, carries out operations on them and writes their state to
 * a file. An operation looks its entry up under the bus's lock, acts on the device and, where kept
 * state changes, rewrites the whole file through Save, which the devices also reach through their
 * change listener. At startup the order matters: Add the devices, then UseStateFile, which loads
 * only into devices already added, then PlugAsLeft, which relies on the state read there.
 */
#include "app/device/sim/DeviceRegistry.h"

#include "app/device/sim/Bus.h"
#include "platform/base/WinError.h"
#include "platform/registry/AtomicFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace hidsim {

namespace {

    constexpr std::uintmax_t kMaxStateFileSize = 16 * 1024 * 1024;
    constexpr int kMaxNibble = 15;

    // Fills text only on success; otherwise error names the path and the problem. A file of
    // exactly kMaxStateFileSize bytes is still accepted.
    bool ReadFile(const std::string& path, std::string& text, std::string& error)
    {
        std::error_code failure;
        const std::uintmax_t size = std::filesystem::file_size(path, failure);
        if (failure) {
            error = path + ": " + failure.message();
            return false;
        }
        if (size > kMaxStateFileSize) {
            error = path + ": too large";
            return false;
        }
        std::ifstream file(path, std::ios::binary);
        std::ostringstream contents;
        contents << file.rdbuf();
        // Tests the input stream, which is in a failed state if the open failed. An empty file
        // marks only contents as failed, so it passes and yields empty text.
        if (!file) {
            error = path + ": cannot be read";
            return false;
        }
        text = contents.str();
        return true;
    }

}

// The listeners capture this, and the devices are shared, so one may outlive the registry; without
// the reset its next change would call into a destroyed object.
DeviceRegistry::~DeviceRegistry()
{
    auto guard = Bus::Instance().Guard();
    for (Entry& entry : m_entries)
        entry.device->SetChangeListener(nullptr);
}

void DeviceRegistry::Add(const std::string& name, std::shared_ptr<VendorDevice> device)
{
    auto guard = Bus::Instance().Guard();
    device->SetChangeListener([this] { Save(); });
    m_entries.push_back({ name, std::move(device), false });
}

// Loading leaves the entries' plugged flags false; PlugAsLeft acts on those later from m_leftAs.
// m_stateFile stays set even when the file is missing or unusable, so the next save creates a new
// one at the same path.
bool DeviceRegistry::UseStateFile(const std::string& path, std::string& error)
{
    auto guard = Bus::Instance().Guard();
    m_stateFile = path;
    // The program runs once per user, so no other writer is at work: what a killed one left goes.
    platform::registry::RemoveStaleTemporaries(path);
    if (!std::filesystem::exists(path))
        return true;
    std::string text;
    StateMap state;
    std::string problem;
    // Both steps must succeed before a device is touched, so a file that fails to parse leaves the
    // devices as they were made.
    if (!ReadFile(path, text, problem) || !ParseState(text, state, problem)) {
        error = "the simulated devices' state " + path + " is unusable (" + problem + "); it is kept as " + path
            + ".unreadable";
        std::error_code ignored;
        std::filesystem::rename(path, path + ".unreadable", ignored);
        return false;
    }
    m_leftAs = state;
    for (Entry& entry : m_entries)
        entry.device->LoadState(entry.name + ".", state);
    return true;
}

// Reads the copy taken at load, not the file, because each Plug saves at once. With "wired" and
// "receiver" both left plugged, plugging "wired" writes receiver.plugged as 0, while m_leftAs
// still holds 1 and "receiver" is plugged next.
void DeviceRegistry::PlugAsLeft()
{
    for (Entry& entry : m_entries) {
        if (StateNumber(m_leftAs, entry.name + ".plugged", 0, 1) == 0)
            continue;
        std::string ignored;
        Plug(entry.name, ignored);
    }
}

bool DeviceRegistry::Plug(const std::string& name, std::string& error)
{
    std::shared_ptr<VendorDevice> device;
    {
        auto guard = Bus::Instance().Guard();
        Entry* entry = Find(name, error);
        if (!entry)
            return false;
        if (entry->plugged) {
            error = name + " is plugged already";
            return false;
        }
        // Set before the lock is dropped, so a second request for the same name is turned away
        // while the bus is still plugging. The shared pointer is copied because the entry must not
        // be used once the lock is gone.
        entry->plugged = true;
        device = entry->device;
    }
    // The notices are handled by the program's windows, which may look at the bus at once.
    Bus::Instance().Plug(device);
    // Save reads all the entries, so the lock is taken again for it.
    auto guard = Bus::Instance().Guard();
    Save();
    return true;
}

bool DeviceRegistry::Unplug(const std::string& name, std::string& error)
{
    std::shared_ptr<VendorDevice> device;
    {
        auto guard = Bus::Instance().Guard();
        Entry* entry = Find(name, error);
        if (!entry)
            return false;
        if (!entry->plugged) {
            error = name + " is not plugged";
            return false;
        }
        entry->plugged = false;
        device = entry->device;
    }
    // Called without the lock, for the same reason as in Plug.
    Bus::Instance().Unplug(*device);
    auto guard = Bus::Instance().Guard();
    Save();
    return true;
}

bool DeviceRegistry::SetLinked(const std::string& name, bool linked, std::string& error)
{
    auto guard = Bus::Instance().Guard();
    Entry* entry = Find(name, error);
    if (!entry)
        return false;
    // Only a Receiver can link a mouse; for other devices the cast gives null and the request
    // fails with nothing changed.
    auto* receiver = dynamic_cast<Receiver*>(entry->device.get());
    if (!receiver) {
        error = name + " has no mouse to link";
        return false;
    }
    receiver->SetLinked(linked);
    Save();
    return true;
}

bool DeviceRegistry::SetBattery(const std::string& name, int level, int charging, std::string& error)
{
    // Checked as int before the casts below, since 256 cast to a byte would pass as 0.
    if (level < 0 || level > Mouse::kMaxBattery || charging < 0 || charging > 1) {
        error = "the battery is a level from 0 to 100 and a charging flag 0 or 1";
        return false;
    }
    auto guard = Bus::Instance().Guard();
    Entry* entry = Find(name, error);
    if (!entry)
        return false;
    entry->device->SetBattery(static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(charging));
    Save();
    return true;
}

bool DeviceRegistry::NotifyDpiStage(const std::string& name, int index, int count, std::string& error)
{
    if (index < 0 || index > kMaxNibble || count < 0 || count > kMaxNibble) {
        error = "a DPI stage index and count are 0 to 15";
        return false;
    }
    auto guard = Bus::Instance().Guard();
    Entry* entry = Find(name, error);
    if (!entry)
        return false;
    entry->device->NotifyDpiStage(index, count);
    return true;
}

bool DeviceRegistry::SendReport(const std::string& name, Bytes report, std::string& error)
{
    if (report.empty() || report.size() > Mouse::kReportLength) {
        error = "an input report is 1 to 64 bytes";
        return false;
    }
    // Held from the lookup through the sending; SendInput takes the same lock again inside.
    auto guard = Bus::Instance().Guard();
    Entry* entry = Find(name, error);
    if (!entry)
        return false;
    entry->device->SendInput(kVendorInterface, std::move(report));
    return true;
}

bool DeviceRegistry::RefuseCommand(const std::string& name, std::uint8_t command, std::string& error)
{
    auto guard = Bus::Instance().Guard();
    Entry* entry = Find(name, error);
    if (!entry)
        return false;
    // The faults are set as a whole, so the current ones are read, changed in one field and put
    // back under a single guard; other faults survive.
    Faults faults = entry->device->GetFaults();
    faults.refusedCommand = command;
    entry->device->SetFaults(faults);
    return true;
}

// Adds to state without clearing it first. With an unknown name, state is left untouched and error
// is set.
bool DeviceRegistry::Dump(const std::string& name, StateMap& state, std::string& error) const
{
    auto guard = Bus::Instance().Guard();
    if (name.empty()) {
        for (const Entry& entry : m_entries)
            SaveEntry(entry, state);
        return true;
    }
    const Entry* entry = Find(name, error);
    if (!entry)
        return false;
    SaveEntry(*entry, state);
    return true;
}

// Shares the const search; casting const away is sound because this overload is called on a
// non-const registry. The pointer leads into m_entries, so an Add may invalidate it.
DeviceRegistry::Entry* DeviceRegistry::Find(const std::string& name, std::string& error)
{
    return const_cast<Entry*>(std::as_const(*this).Find(name, error));
}

const DeviceRegistry::Entry* DeviceRegistry::Find(const std::string& name, std::string& error) const
{
    for (const Entry& entry : m_entries) {
        if (entry.name == name)
            return &entry;
    }
    error = "no simulated device is called \"" + name + "\"";
    return nullptr;
}

void DeviceRegistry::SaveEntry(const Entry& entry, StateMap& state) const
{
    const std::string prefix = entry.name + ".";
    // "0x", four digits and the terminating zero take 7 bytes, and a 16-bit id never needs more
    // digits: 0x5 is written as "0x0005".
    char id[8];
    std::snprintf(id, sizeof id, "0x%04x", entry.device->VendorId());
    state[prefix + "vid"] = id;
    std::snprintf(id, sizeof id, "0x%04x", entry.device->ProductId());
    state[prefix + "pid"] = id;
    state[prefix + "plugged"] = entry.plugged ? "1" : "0";
    entry.device->SaveState(prefix, state);
}

void DeviceRegistry::SetSaveListener(std::function<void()> listener)
{
    auto guard = Bus::Instance().Guard();
    m_saveListener = std::move(listener);
}

// The callers here hold the bus's lock, so the entries stay consistent while they are collected.
// Does nothing until UseStateFile has set a path.
void DeviceRegistry::Save()
{
    if (m_stateFile.empty())
        return;
    if (m_saveListener)
        m_saveListener();
    StateMap state;
    for (const Entry& entry : m_entries)
        SaveEntry(entry, state);
    const DWORD result = platform::registry::WriteFileAtomically(m_stateFile, FormatState(state));
    // A failure is told once, not at every change.
    const std::string problem = result == ERROR_SUCCESS ? std::string() : "error " + std::to_string(result);
    if (!problem.empty() && problem != m_lastSaveError)
        std::fprintf(stderr, "The simulated devices' state cannot be written to %s (%s)\n", m_stateFile.c_str(),
            problem.c_str());
    // Success stores an empty string, so a failure that returns later is reported again. Results
    // 5, 5, 0, 5 print at the first and the last.
    m_lastSaveError = problem;
}

}
