#pragma once

// The simulated devices a program runs against, by name ("wired", "receiver"). What they keep can live in a
// state file, written atomically after every change, so that a restart finds them as they were left (as a
// real mouse keeps its settings). Plugging and unplugging reach the program as the device-change notices of
// real devices. Every operation runs under the bus's lock, except the plugging itself, whose notices the
// program handles on its own threads.
#include "app/device/sim/VendorDevice.h"
#include "app/device/sim/control/StateText.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hidsim {

class DeviceRegistry {
public:
    DeviceRegistry() = default;
    ~DeviceRegistry();
    DeviceRegistry(const DeviceRegistry&) = delete;
    DeviceRegistry& operator=(const DeviceRegistry&) = delete;

    void Add(const std::string& name, std::shared_ptr<VendorDevice> device);
    // Takes what the devices kept from the file when there is one and keeps it there from now on. An
    // unreadable file is moved aside (".unreadable") and the devices start as made; false with the problem.
    // The temporary files of a write cut short beside it are removed: only one program may use the file.
    bool UseStateFile(const std::string& path, std::string& error);
    // Plugs every device the state file did not leave unplugged.
    void PlugAsLeft();
    // Told, under the bus's lock, before each write of the state file (tests end a run there).
    void SetSaveListener(std::function<void()> listener);

    bool Plug(const std::string& name, std::string& error);
    bool Unplug(const std::string& name, std::string& error);
    // A receiver's mouse links or drops.
    bool SetLinked(const std::string& name, bool linked, std::string& error);
    bool SetBattery(const std::string& name, int level, int charging, std::string& error);
    bool NotifyDpiStage(const std::string& name, int index, int count, std::string& error);
    // An input report as the device sends it on its vendor interface.
    bool SendReport(const std::string& name, Bytes report, std::string& error);
    // From now on the device answers the command as refused without carrying it out; 0 takes that back.
    bool RefuseCommand(const std::string& name, std::uint8_t command, std::string& error);
    // The state of every device, or of the one named.
    bool Dump(const std::string& name, StateMap& state, std::string& error) const;

private:
    struct Entry {
        std::string name;
        std::shared_ptr<VendorDevice> device;
        bool plugged = false;
    };

    Entry* Find(const std::string& name, std::string& error);
    const Entry* Find(const std::string& name, std::string& error) const;
    void SaveEntry(const Entry& entry, StateMap& state) const;
    void Save();

    std::vector<Entry> m_entries;
    std::string m_stateFile;
    StateMap m_leftAs;
    std::string m_lastSaveError;
    std::function<void()> m_saveListener;
};

}
