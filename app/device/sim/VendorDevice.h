#pragma once

#include "app/device/sim/Bootloader.h"
#include "app/device/sim/Device.h"
#include "app/device/sim/Mouse.h"
#include "app/device/sim/control/StateText.h"

#include <functional>
#include <optional>
#include <string>

namespace hidsim {

// Interface numbers of the default layouts.
constexpr int kVendorInterface = 2;
constexpr int kBootloaderInterface = 3;

// Usages of the default layouts.
constexpr Collection kBootMouse { 0x0001, 0x0002 };
constexpr Collection kKeyboard { 0x0001, 0x0006 };
constexpr Collection kConsumer { 0x000C, 0x0001 };
constexpr Collection kSystemControl { 0x0001, 0x0080 };
constexpr Collection kOtherVendor { 0xFF00, 0x0001 };
constexpr Collection kWiredVendor { 0xFF01, 0x0010 };
constexpr Collection kReceiverVendor { 0x0001, 0x0000 };
constexpr Collection kBootloader { 0xFFEF, 0x0000 };
constexpr std::uint8_t kBootloaderReportId = 0x05;

// A device that speaks the vendor protocol on interface kVendorInterface (reports without id) and has the
// bootloader interface kBootloaderInterface (report id 5).
class VendorDevice : public Device {
public:
    std::vector<Bytes> Receive(int interfaceNumber, std::uint8_t reportId, const Bytes& report) override;
    bool RefusesWrite(int interfaceNumber) override;

    Bootloader& GetBootloader() { return m_bootloader; }
    const Bootloader& GetBootloader() const { return m_bootloader; }

    // What the device keeps and tells, as state lines under the prefix ("wired."), and back: each kind of
    // device writes all of its own here, so that the dump and the state file grow in one place per kind.
    virtual void SaveState(const std::string& prefix, StateMap& state) const = 0;
    virtual void LoadState(const std::string& prefix, const StateMap& state) = 0;
    // Told (under the bus's lock) each time the program changes what the device keeps.
    virtual void SetChangeListener(std::function<void()> listener) = 0;

    // The mouse's battery; a device that reports it on its own (a receiver with its mouse linked) does.
    virtual void SetBattery(std::uint8_t level, std::uint8_t charging) = 0;
    // The user switched the DPI stage with the mouse's button.
    virtual void NotifyDpiStage(int index, int count) = 0;

protected:
    using Device::Device;
    virtual std::optional<Bytes> AnswerCommand(const Bytes& report) = 0;

    static Bytes Notification(std::uint8_t kind, std::uint8_t b1, std::uint8_t b2 = 0, std::uint8_t b3 = 0);

private:
    Bootloader m_bootloader;
};

// A mouse on its USB cable. Its release number is the version of the firmware it runs, which is also what it
// answers to the firmware version request: the version in the info given is not used.
class WiredMouse : public VendorDevice {
public:
    // Interfaces 0 boot mouse; 1 keyboard, consumer and system control; 2 vendor (0xFF01, 0x10); 3 bootloader.
    static std::vector<InterfaceLayout> DefaultLayout();

    WiredMouse(std::uint16_t vendorId, std::uint16_t productId, MouseInfo info = {}, std::uint16_t release = 0x0100,
        std::vector<InterfaceLayout> interfaces = DefaultLayout());

    Mouse& GetMouse() { return m_mouse; }
    void NotifyDpiStage(int index, int count) override;
    void SaveState(const std::string& prefix, StateMap& state) const override;
    void LoadState(const std::string& prefix, const StateMap& state) override;
    void SetChangeListener(std::function<void()> listener) override;
    void SetBattery(std::uint8_t level, std::uint8_t charging) override;

protected:
    std::optional<Bytes> AnswerCommand(const Bytes& report) override;

private:
    Mouse m_mouse;
};

// A 2.4 GHz receiver and the mouse linked to it. While the mouse is not linked the receiver answers only the
// information request (link state 0) and lets other commands go unanswered.
class Receiver : public VendorDevice {
public:
    // Interfaces 0 boot mouse; 1 keyboard, consumer, system control and (0xFF00, 1); 2 vendor (1, 0);
    // 3 bootloader.
    static std::vector<InterfaceLayout> DefaultLayout();

    Receiver(std::uint16_t vendorId, std::uint16_t productId, MouseInfo info = {}, bool linked = true,
        std::uint16_t release = 0x0100, std::vector<InterfaceLayout> interfaces = DefaultLayout());

    Mouse& GetMouse() { return m_mouse; }
    bool IsLinked() const;
    // The mouse links or drops; the receiver reports it with a link-state notification.
    void SetLinked(bool linked);
    // Another mouse links to the receiver.
    void LinkMouse(const MouseInfo& info);
    void NotifyDpiStage(int index, int count) override;
    void SaveState(const std::string& prefix, StateMap& state) const override;
    void LoadState(const std::string& prefix, const StateMap& state) override;
    void SetChangeListener(std::function<void()> listener) override;
    // A linked mouse's new battery reaches the program with a link-state notification.
    void SetBattery(std::uint8_t level, std::uint8_t charging) override;

protected:
    std::optional<Bytes> AnswerCommand(const Bytes& report) override;

private:
    void NotifyLink();

    Mouse m_mouse;
    bool m_linked;
};

}
