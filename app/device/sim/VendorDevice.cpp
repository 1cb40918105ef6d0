/*
 * Plays the USB side of a mouse on its cable and of a wireless receiver. Reports from the program
 * enter at Receive, which sends them to the bootloader or, through AnswerCommand, to the Mouse,
 * and what it returns is the reply. News that the program did not ask for, such as a DPI stage, a
 * link or a battery change, leaves through SendInput on the vendor interface. State is saved and
 * loaded under one prefix, with the bootloader's lines one level below it.
 */
#include "app/device/sim/VendorDevice.h"

#include "app/device/sim/Bus.h"

namespace hidsim {

namespace {
    constexpr std::uint8_t kLinkStateReport = 0xC0;
    constexpr std::uint8_t kDpiStageReport = 0xC2;
    constexpr std::uint8_t kInfoCommand = 0x10;
    // The state lines of the bootloader interface, under the device's prefix.
    constexpr char kBootloaderPrefix[] = "bootloader.";

    std::uint8_t StageByte(int index, int count)
    {
        // The index goes in the high four bits and the count in the low four: index 1 of 5 gives
        // 0x15. The masks keep a value above 15 from spilling into the other half.
        return static_cast<std::uint8_t>((index & 0x0F) << 4 | (count & 0x0F));
    }

    // The answer to a command the device does not carry out.
    Bytes Refusal(std::uint8_t command)
    {
        // A full-length report that repeats the command in byte 0, so that the program can match
        // it to its request, with the refused status in byte 1 and zeros after it.
        Bytes answer(Mouse::kReportLength, 0);
        answer[0] = command;
        answer[1] = static_cast<std::uint8_t>(ReplyStatus::Refused);
        return answer;
    }

    MouseInfo RunningFirmware(MouseInfo info, std::uint16_t release)
    {
        // The high byte is the major version and the low byte the minor: release 0x0123 gives 1
        // and 0x23 (35).
        info.firmwareMajor = static_cast<std::uint8_t>(release >> 8);
        info.firmwareMinor = static_cast<std::uint8_t>(release & 0xFF);
        return info;
    }
}

std::vector<Bytes> VendorDevice::Receive(int interfaceNumber, std::uint8_t reportId, const Bytes& report)
{
    if (interfaceNumber == kBootloaderInterface && reportId == kBootloaderReportId) {
        // Bootloader reports get no direct reply; the sender learns of a problem through
        // RefusesWrite instead.
        m_bootloader.Receive(report);
        return {};
    }
    if (interfaceNumber != kVendorInterface || reportId != 0)
        return {};
    // The fault is looked at before AnswerCommand, so a refused command does not reach the mouse
    // and changes none of its settings. Zero means that no command is refused, and the empty check
    // protects the read of byte 0.
    const std::uint8_t refused = GetFaults().refusedCommand;
    if (refused != 0 && !report.empty() && report[0] == refused)
        return { Refusal(refused) };
    auto answer = AnswerCommand(report);
    if (!answer)
        return {};
    return { std::move(*answer) };
}

bool VendorDevice::RefusesWrite(int interfaceNumber)
{
    if (interfaceNumber != kBootloaderInterface)
        return false;
    // FailsWrite decides whether this write fails and may fill in a report. That report goes out
    // as input on the bootloader interface, while the true returned here marks the write itself as
    // refused.
    std::optional<Bytes> answer;
    if (!m_bootloader.FailsWrite(answer))
        return false;
    if (answer)
        SendInput(kBootloaderInterface, std::move(*answer));
    return true;
}

Bytes VendorDevice::Notification(std::uint8_t kind, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    Bytes report(Mouse::kReportLength, 0);
    report[0] = kind;
    report[1] = b1;
    report[2] = b2;
    report[3] = b3;
    return report;
}

std::vector<InterfaceLayout> WiredMouse::DefaultLayout()
{
    // Receive tests for fixed interface numbers and report ids, so the vendor entry has to stay at
    // id 0 and the bootloader entry at kBootloaderReportId, or their reports are dropped.
    return {
        { 0, { kBootMouse }, 0 },
        { 1, { kKeyboard, kConsumer, kSystemControl }, 1 },
        { kVendorInterface, { kWiredVendor }, 0 },
        { kBootloaderInterface, { kBootloader }, kBootloaderReportId },
    };
}

WiredMouse::WiredMouse(std::uint16_t vendorId, std::uint16_t productId, MouseInfo info, std::uint16_t release,
    std::vector<InterfaceLayout> interfaces)
    : VendorDevice(vendorId, productId, release, std::move(interfaces))
    , m_mouse(RunningFirmware(std::move(info), release))
{
}

void WiredMouse::NotifyDpiStage(int index, int count)
{
    // The mouse takes the new stage before the report goes out, so a program that reacts by
    // reading the settings finds the stage it was told about.
    m_mouse.TakeDpiStage(static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(count));
    SendInput(kVendorInterface, Notification(kDpiStageReport, StageByte(index, count)));
}

std::optional<Bytes> WiredMouse::AnswerCommand(const Bytes& report) { return m_mouse.Answer(report, 1); }

void WiredMouse::SaveState(const std::string& prefix, StateMap& state) const
{
    state[prefix + "kind"] = "wired-mouse";
    m_mouse.SaveState(prefix, state);
    GetBootloader().SaveState(prefix + kBootloaderPrefix, state);
}

void WiredMouse::LoadState(const std::string& prefix, const StateMap& state)
{
    m_mouse.LoadState(prefix, state);
    GetBootloader().LoadState(prefix + kBootloaderPrefix, state);
}

void WiredMouse::SetChangeListener(std::function<void()> listener)
{
    // The bootloader gets a copy and the mouse takes the original. The order matters: after the
    // move the listener has nothing dependable left to copy.
    GetBootloader().SetChangeListener(listener);
    m_mouse.SetChangeListener(std::move(listener));
}

void WiredMouse::SetBattery(std::uint8_t level, std::uint8_t charging)
{
    auto guard = Bus::Instance().Guard();
    // The information is copied, changed in two fields and put back whole, so the other fields
    // keep their values. The guard spans all three steps, so no other holder of the lock can
    // change it in between.
    MouseInfo info = m_mouse.Info();
    info.battery = level;
    info.charging = charging;
    m_mouse.SetInfo(info);
}

std::vector<InterfaceLayout> Receiver::DefaultLayout()
{
    return {
        { 0, { kBootMouse }, 0 },
        { 1, { kKeyboard, kConsumer, kSystemControl, kOtherVendor }, 1 },
        { kVendorInterface, { kReceiverVendor }, 0 },
        { kBootloaderInterface, { kBootloader }, kBootloaderReportId },
    };
}

Receiver::Receiver(std::uint16_t vendorId, std::uint16_t productId, MouseInfo info, bool linked, std::uint16_t release,
    std::vector<InterfaceLayout> interfaces)
    : VendorDevice(vendorId, productId, release, std::move(interfaces))
    , m_mouse(std::move(info))
    , m_linked(linked)
{
}

bool Receiver::IsLinked() const
{
    auto guard = Bus::Instance().Guard();
    return m_linked;
}

void Receiver::SetLinked(bool linked)
{
    auto guard = Bus::Instance().Guard();
    // The flag changes first because NotifyLink builds its report from it. A call that repeats the
    // present state still sends a report.
    m_linked = linked;
    NotifyLink();
}

void Receiver::LinkMouse(const MouseInfo& info)
{
    auto guard = Bus::Instance().Guard();
    m_mouse.SetInfo(info);
    m_linked = true;
    NotifyLink();
}

void Receiver::NotifyDpiStage(int index, int count)
{
    auto guard = Bus::Instance().Guard();
    // An unlinked mouse cannot pass its button press on, so neither the stored stage nor the
    // program sees it.
    if (!m_linked)
        return;
    m_mouse.TakeDpiStage(static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(count));
    SendInput(kVendorInterface, Notification(kDpiStageReport, StageByte(index, count)));
}

void Receiver::SaveState(const std::string& prefix, StateMap& state) const
{
    auto guard = Bus::Instance().Guard();
    state[prefix + "kind"] = "receiver";
    state[prefix + "linked"] = m_linked ? "1" : "0";
    m_mouse.SaveState(prefix, state);
    GetBootloader().SaveState(prefix + kBootloaderPrefix, state);
}

void Receiver::LoadState(const std::string& prefix, const StateMap& state)
{
    auto guard = Bus::Instance().Guard();
    // A missing line or a value other than 0 and 1 keeps the present link state. Loading sends no
    // link notification.
    if (auto linked = StateNumber(state, prefix + "linked", 0, 1))
        m_linked = *linked == 1;
    m_mouse.LoadState(prefix, state);
    GetBootloader().LoadState(prefix + kBootloaderPrefix, state);
}

void Receiver::SetChangeListener(std::function<void()> listener)
{
    GetBootloader().SetChangeListener(listener);
    m_mouse.SetChangeListener(std::move(listener));
}

void Receiver::SetBattery(std::uint8_t level, std::uint8_t charging)
{
    auto guard = Bus::Instance().Guard();
    MouseInfo info = m_mouse.Info();
    info.battery = level;
    info.charging = charging;
    m_mouse.SetInfo(info);
    // While unlinked the new level is stored without a report; the next link notification reads it
    // from the mouse's information.
    if (m_linked)
        NotifyLink();
}

void Receiver::NotifyLink()
{
    const MouseInfo info = m_mouse.Info();
    // Linked with battery 30 and charging 1, the report starts C0 01 1E 01. Unlinked it starts C0
    // 00, and battery and charging stay zero.
    SendInput(kVendorInterface,
        m_linked ? Notification(kLinkStateReport, 1, info.battery, info.charging) : Notification(kLinkStateReport, 0));
}

std::optional<Bytes> Receiver::AnswerCommand(const Bytes& report)
{
    if (m_linked)
        return m_mouse.Answer(report, 1);
    // The length is tested before byte 0 is read, so an empty report is harmless here. The second
    // argument, 0, makes the mouse's answer carry the unlinked state; with nullopt, Receive sends
    // no reply at all.
    if (report.size() == Mouse::kReportLength && report[0] == kInfoCommand)
        return m_mouse.Answer(report, 0);
    return std::nullopt;
}

}
