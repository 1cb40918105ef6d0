#pragma once

#include "app/device/sim/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hidsim {

// One top-level collection of a HID interface, as hidapi lists it.
struct Collection {
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
};

// One USB HID interface: one hidraw node, listed once per top-level collection.
struct InterfaceLayout {
    int number = 0;
    std::vector<Collection> collections;
    // 0: the interface does not number its reports.
    std::uint8_t reportId = 0;
};

// What the next exchanges with the device should suffer.
struct Faults {
    int failWrites = 0; // hid_write returns -1
    int dropReplies = 0; // the answer is lost
    int failReplies = 0; // the answer carries a failure status in byte 1
    int replyDelayMs = 0; // every answer arrives this much later (on the bus's clock)
    std::uint8_t lateCommand = 0; // the answers to this command (byte 0 of the report) arrive lateReplyMs later
    int lateReplyMs = 0;
    std::uint8_t unansweredCommand = 0; // the answers to this command are lost
    std::uint8_t refusedCommand = 0; // this command is answered as refused and not carried out
    bool failOpen = false; // hid_open_path returns null
};

// A simulated USB HID device. The bus owns the plugged devices; tests keep shared pointers to steer them.
class Device {
public:
    Device(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t release,
        std::vector<InterfaceLayout> interfaces);
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    std::uint16_t VendorId() const { return m_vendorId; }
    std::uint16_t ProductId() const { return m_productId; }
    std::uint16_t Release() const { return m_release; }

    // The hidraw path of an interface while plugged (the last one after unplugging); empty when never plugged.
    std::string Path(int interfaceNumber) const;
    // Every buffer the program passed to hid_write on that interface, report id byte included.
    std::vector<Bytes> Written(int interfaceNumber) const;

    void SetFaults(const Faults& faults);
    Faults GetFaults() const;

    // Sends an unsolicited input report (without report id) on an interface.
    void SendInput(int interfaceNumber, Bytes report, int delayMs = 0);

    // Called by the bus, under its lock, with an output report as the device receives it: the report id byte
    // is removed when it is 0 or the interface numbers its reports. Returns the input reports that answer it.
    virtual std::vector<Bytes> Receive(int interfaceNumber, std::uint8_t reportId, const Bytes& report);
    // Called by the bus, under its lock, for each write to an interface: true makes that hid_write fail.
    virtual bool RefusesWrite(int interfaceNumber);

private:
    friend class Bus;
    std::uint16_t m_vendorId;
    std::uint16_t m_productId;
    std::uint16_t m_release;
    std::vector<InterfaceLayout> m_interfaces;
    std::vector<std::string> m_paths;
    Faults m_faults;
};

}
