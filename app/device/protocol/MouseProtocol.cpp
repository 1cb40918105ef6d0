/*
 * Turns raw bytes from the mouse into profile rows and small value structs. DecodeSettings picks a
 * row decoder by the read command that was sent, and the reply decoders take their bytes at fixed
 * distances from Data. Reads from replies and notifications go through ByteAt, so a short one
 * decodes as zeros instead of reading out of bounds. No state is kept between calls, which is why
 * the sensor id needed to interpret DPI codes is passed in.
 */
#include "app/device/protocol/MouseProtocol.h"

#include "app/device/hid/NotificationReport.h"
#include "app/device/protocol/DpiConversion.h"
#include "app/device/protocol/SensorTable.h"
#include "app/device/protocol/SettingValue.h"

#include <algorithm>

namespace {

constexpr size_t Data = CommandReport::kReplyDataFirst;

// Replies come from outside: a byte beyond the reply reads as 0.
int ByteAt(MouseProtocol::Reply reply, size_t index) { return index < reply.size() ? reply[index] : 0; }

// The format holds one %d, filled with the zero-based stage: stage 2 of "dpi_group%d_value" gives
// "dpi_group2_value".
CString StageKey(const wchar_t* format, int stage)
{
    CString key;
    key.Format(format, stage);
    return key;
}

// The capability is compared as a whole value, not tested bit by bit, so 0 or a mix such as 0x30
// gets level 4.
int ReportRateLevel(int capability)
{
    switch (capability) {
    case 0x10:
        return 5;
    case 0x20:
        return 6;
    case 0x40:
        return 7;
    default:
        return 4;
    }
}

}

DeviceInfoSummary MouseProtocol::DecodeDeviceInfo(const DeviceInfoBlock& block)
{
    DeviceInfoSummary summary;
    summary.sensorId = block[DeviceInfoLayout::kSensorId];
    summary.limits = LookupSensor(summary.sensorId);
    summary.reportRateLevel = ReportRateLevel(block[DeviceInfoLayout::kRateCapability]);
    summary.charging = block[DeviceInfoLayout::kCharging];
    summary.battery = block[DeviceInfoLayout::kBattery];
    summary.linkState = block[DeviceInfoLayout::kLinkState];
    return summary;
}

// Only the DPI stages depend on sensorId. A command without a row decoder gives an empty list, the
// same result as a colour reply that is refused.
SettingValues MouseProtocol::DecodeSettings(VendorCommand read, Reply reply, int sensorId)
{
    switch (read) {
    case VendorCommand::ReadReportRate:
        return DecodeReportRate(reply);
    case VendorCommand::ReadDpiStages:
        return DecodeDpiStages(reply, sensorId);
    case VendorCommand::ReadDpiColors:
        return DecodeDpiColors(reply);
    case VendorCommand::ReadSensorOptions:
        return DecodeSensorOptions(reply);
    case VendorCommand::ReadSleepOptions:
        return DecodeSleepOptions(reply);
    default:
        return {};
    }
}

SettingValues MouseProtocol::DecodeReportRate(Reply reply)
{
    // The mouse reports one rate byte, and both rows receive it.
    const CString rate = DecimalSetting(ByteAt(reply, Data));
    return { { L"report_rate", rate }, { L"report_rate_wireless", rate } };
}

SettingValues MouseProtocol::DecodeDpiStages(Reply reply, int sensorId)
{
    const int stages = ByteAt(reply, Data);
    // The low half is the count and the high half the active stage: 0x26 means 6 stages with stage
    // 2 active. Each half is checked on its own, so a bad count does not lose a good index.
    const int count = stages & 0x0F;
    const int index = stages >> 4;
    SettingValues rows;
    if (IsStageCount(count))
        rows.insert(rows.end(), { { L"dpi_flag", DecimalSetting(count) }, { L"dpi_count", DecimalSetting(count) } });
    if (IsStageIndex(index))
        rows.push_back({ L"dpi_index", DecimalSetting(index) });
    const int highest = LookupSensor(sensorId).dpiMax;
    for (int stage = 0; stage < DpiStages; ++stage) {
        // A stage takes four bytes after the count byte, so stage 2 starts at Data + 9. Only the
        // first two are read; SettingEncoder::DpiStages sends the same code in both pairs.
        const size_t first = Data + 1 + 4 * static_cast<size_t>(stage);
        const int code = ByteAt(reply, first) | ByteAt(reply, first + 1) << 8;
        const int dpi = SensorCodeToDpi(sensorId, code);
        // A code the sensor cannot have is no stage value: the profile keeps its own.
        if (dpi >= LowestStoredDpi && dpi <= highest)
            rows.push_back({ StageKey(L"dpi_group%d_value", stage), DecimalSetting(dpi) });
    }
    return rows;
}

SettingValues MouseProtocol::DecodeDpiColors(Reply reply)
{
    // A mouse without stored colours answers zeros: the profile keeps its own.
    bool anyColour = false;
    for (size_t i = Data; i < Data + 4; ++i)
        anyColour = anyColour || ByteAt(reply, i) != 0;
    if (!anyColour)
        return {};
    SettingValues rows;
    for (int stage = 0; stage < DpiStages; ++stage) {
        const size_t first = Data + 3 * static_cast<size_t>(stage);
        // Lowest byte first, as AppendColor in the encoder sends it: 0x11, 0x22, 0x33 become
        // 0x332211.
        const int colour = ByteAt(reply, first) | ByteAt(reply, first + 1) << 8 | ByteAt(reply, first + 2) << 16;
        rows.push_back({ StageKey(L"dpi_group%d_rgb", stage), DecimalSetting(colour) });
    }
    return rows;
}

LightingState MouseProtocol::DecodeLighting(Reply reply)
{
    const int levels = ByteAt(reply, Data + 1);
    // The second byte is split in halves, upper half first: 0x43 gives 4, then 3.
    return { ByteAt(reply, Data), levels >> 4, levels & 0x0F };
}

SettingValues MouseProtocol::DecodeSensorOptions(Reply reply)
{
    constexpr int SecondOptionBit = 0x04;
    constexpr int FirstOptionBit = 0x08;
    // Built only from the two bits of ReadSensorBits (0x04 | 0x08 = 0x0C), so WithReadSensorBits
    // can merge the result into a stored flag. The third data byte sets 0x04 and the second sets
    // 0x08, and only a byte of exactly 1 counts.
    int flags = 0;
    if (ByteAt(reply, Data + 2) == 1)
        flags += SecondOptionBit;
    if (ByteAt(reply, Data + 1) == 1)
        flags += FirstOptionBit;
    return { { L"liftoff_height", DecimalSetting(ByteAt(reply, Data)) }, { L"sensor_flag", DecimalSetting(flags) } };
}

SettingValues MouseProtocol::DecodeSleepOptions(Reply reply)
{
    // The byte order matches the one SettingEncoder::SleepOptions sends; change both together.
    return {
        { L"sleep_light", DecimalSetting(ByteAt(reply, Data)) },
        { L"move_wakeup", DecimalSetting(ByteAt(reply, Data + 1)) },
        { L"move_closelight", DecimalSetting(ByteAt(reply, Data + 2)) },
        { L"button_respondtime", DecimalSetting(ByteAt(reply, Data + 3)) },
    };
}

CString MouseProtocol::DecodeFirmwareVersion(Reply reply)
{
    CString version;
    // The second byte is padded to two hex digits, so 1 and 5 read "105" and cannot be confused
    // with a shorter number.
    version.Format(L"%X%02X", ByteAt(reply, Data), ByteAt(reply, Data + 1));
    return version;
}

DeviceNotification MouseProtocol::DecodeNotification(Reply report)
{
    DeviceNotification notification;
    switch (ByteAt(report, NotificationReport::kKindByte)) {
    case NotificationReport::kLinkState:
        notification.kind = DeviceNotification::Kind::LinkState;
        notification.linked = ByteAt(report, NotificationReport::kLinkedByte) == NotificationReport::kLinked;
        notification.battery = ByteAt(report, NotificationReport::kBatteryByte);
        notification.charging = ByteAt(report, NotificationReport::kChargingByte);
        break;
    case NotificationReport::kDpiStage: {
        const int stages = ByteAt(report, NotificationReport::kStageByte);
        const int count = stages & 0x0F;
        const int index = stages >> 4;
        // Here one bad half drops the whole notification, unlike in DecodeDpiStages. The kind is
        // set only after this check, so a refused report keeps the kind it was constructed with.
        if (!IsStageCount(count) || !IsStageIndex(index))
            break;
        notification.kind = DeviceNotification::Kind::DpiStage;
        notification.stageCount = count;
        notification.stageIndex = index;
        break;
    }
    default:
        break;
    }
    return notification;
}
