/*
 * Translates setting groups between report bytes, typed fields and text state lines. TakeWrite
 * unpacks a group from byte 4 of a command report, and ReadData packs it into a 27-byte block that
 * starts at index 0, so the same field sits 4 lower there. Restore copies one group from another
 * object, while Save and Load cover all groups at once. TakeWrite and ReadData share their
 * layouts, and Save and Load their key names, so a change to one needs the same change in its
 * partner. Nothing here locks; Mouse calls it under the bus's guard.
 */
#include "app/device/sim/MouseSettings.h"

#include <algorithm>
#include <cstdio>

namespace hidsim {

namespace {
    constexpr size_t kData = 4;
    constexpr size_t kDataLength = 27;
    constexpr std::uint8_t kFirstWrite = 0x02;
    constexpr std::uint8_t kReadOffset = 0x10;
    // Order matters: the position is the write command minus 0x02, so 0x02 is ReportRate and 0x07
    // is Sleep.
    constexpr MouseSettings::Group kGroups[]
        = { MouseSettings::Group::ReportRate, MouseSettings::Group::DpiStages, MouseSettings::Group::DpiColors,
              MouseSettings::Group::Lighting, MouseSettings::Group::Sensor, MouseSettings::Group::Sleep };

    // The lighting layouts: what follows the mode and the brightness-speed byte.
    constexpr std::uint8_t kModeWithColors = 2;
    // This mode puts its color at data byte 2; the mode with colors has a count there and its
    // colors from byte 3 on.
    constexpr std::uint8_t kModeWithOneColor = 3;

    // A byte past the end reads as 0, so TakeWrite can take a short report without a length check
    // of its own.
    std::uint8_t At(const Bytes& report, size_t index) { return index < report.size() ? report[index] : 0; }

    Rgb ColorAt(const Bytes& report, size_t first)
    {
        return { At(report, first), At(report, first + 1), At(report, first + 2) };
    }

    // The caller must leave room for three bytes from first on; nothing is appended to data.
    void PutColor(Bytes& data, size_t first, const Rgb& color)
    {
        std::copy(color.begin(), color.end(), data.begin() + static_cast<std::ptrdiff_t>(first));
    }

    std::string ColorText(const Rgb& color) { return ToHex({ color[0], color[1], color[2] }); }

    // Gives a color only for a line that holds exactly three bytes of hex; with anything else
    // LoadColor keeps the old color.
    std::optional<Rgb> ColorFrom(const StateMap& state, const std::string& key)
    {
        auto found = state.find(key);
        if (found == state.end())
            return std::nullopt;
        std::optional<Bytes> bytes = FromHex(found->second);
        if (!bytes || bytes->size() != 3)
            return std::nullopt;
        return Rgb { (*bytes)[0], (*bytes)[1], (*bytes)[2] };
    }

    // Nibbles share a byte with another field.
    constexpr int kByteMaximum = 0xFF;
    // A larger value would not survive packing: a brightness of 16 shifted left by 4 falls out of
    // the byte and reads back as 0.
    constexpr int kNibbleMaximum = 0x0F;

    // The field keeps its value when StateNumber yields none. The maximum must not exceed 255, or
    // the cast would drop the high bits.
    void LoadByte(const StateMap& state, const std::string& key, std::uint8_t& field, int maximum = kByteMaximum)
    {
        if (std::optional<int> value = StateNumber(state, key, 0, maximum))
            field = static_cast<std::uint8_t>(*value);
    }

    void LoadCode(const StateMap& state, const std::string& key, std::uint16_t& field)
    {
        if (std::optional<int> value = StateNumber(state, key, 0, 0xFFFF))
            field = static_cast<std::uint16_t>(*value);
    }

    void LoadColor(const StateMap& state, const std::string& key, Rgb& field)
    {
        if (std::optional<Rgb> color = ColorFrom(state, key))
            field = *color;
    }

    std::string Indexed(const char* format, int index)
    {
        // The format must hold exactly one %d. snprintf cuts a name longer than 39 characters,
        // which would let different settings share a key, so key names must stay short.
        char key[40];
        std::snprintf(key, sizeof key, format, index);
        return key;
    }
}

// Sets only the stages, with one code for both axes; the other fields keep what a new
// MouseSettings holds.
MouseSettings MouseSettings::Factory()
{
    MouseSettings settings;
    constexpr std::uint16_t codes[kDpiStages] = { 15, 31, 47, 63, 127, 255 };
    constexpr Rgb colors[kDpiStages] = { Rgb { 0xFF, 0, 0 }, { 0, 0, 0xFF }, { 0, 0xFF, 0 }, { 0xFF, 0xFF, 0 },
        { 0xFF, 0, 0xFF }, { 0, 0xFF, 0xFF } };
    for (int stage = 0; stage < kDpiStages; ++stage)
        settings.dpi[stage] = { codes[stage], codes[stage], colors[stage] };
    return settings;
}

std::optional<MouseSettings::Group> MouseSettings::WrittenGroup(std::uint8_t command)
{
    // Computed as int, so a command below the first write turns negative and is refused: 0x01
    // gives -1, and 0x08 gives 6, one past the last group.
    const int index = command - kFirstWrite;
    if (index < 0 || index >= static_cast<int>(std::size(kGroups)))
        return std::nullopt;
    return kGroups[index];
}

std::optional<MouseSettings::Group> MouseSettings::ReadGroup(std::uint8_t command)
{
    if (command < kReadOffset)
        return std::nullopt;
    // 0x13 becomes 0x03, which is the DpiStages group.
    return WrittenGroup(static_cast<std::uint8_t>(command - kReadOffset));
}

// Changes the fields of the one group and stores the values as they come, without a range check.
void MouseSettings::TakeWrite(Group group, const Bytes& report)
{
    switch (group) {
    case Group::ReportRate:
        reportRate = At(report, kData);
        break;
    case Group::DpiStages: {
        const std::uint8_t stages = At(report, kData);
        // One byte carries both: 0x25 means index 2 of 5 stages.
        dpiIndex = stages >> 4;
        dpiCount = stages & 0x0F;
        for (size_t stage = 0; stage < dpi.size(); ++stage) {
            // Each stage takes four bytes after the shared first byte, so stage 1 starts at report
            // byte 9.
            const size_t first = kData + 1 + 4 * stage;
            // Low byte first: 0x2C then 0x01 gives 0x012C, which is 300.
            dpi[stage].x = static_cast<std::uint16_t>(At(report, first) | At(report, first + 1) << 8);
            dpi[stage].y = static_cast<std::uint16_t>(At(report, first + 2) | At(report, first + 3) << 8);
        }
        break;
    }
    case Group::DpiColors:
        // Colors are packed without a leading byte, so stage 2 starts at report byte 10. The x and
        // y codes in the same array stay as they are.
        for (size_t stage = 0; stage < dpi.size(); ++stage)
            dpi[stage].color = ColorAt(report, kData + 3 * stage);
        break;
    case Group::Lighting: {
        lightMode = At(report, kData);
        brightness = At(report, kData + 1) >> 4;
        speed = At(report, kData + 1) & 0x0F;
        // The remaining colors are kept, so a later switch to the mode with colors still finds
        // them. Other modes leave every color alone.
        if (lightMode == kModeWithOneColor)
            lightColors[0] = ColorAt(report, kData + 2);
        if (lightMode == kModeWithColors) {
            // The count comes from the report, so it is capped to keep the loop inside
            // lightColors. Slots beyond a smaller count keep their earlier colors.
            const size_t count = std::min<size_t>(At(report, kData + 2), kLightColors);
            for (size_t slot = 0; slot < count; ++slot)
                lightColors[slot] = ColorAt(report, kData + 3 + 3 * slot);
        }
        break;
    }
    case Group::Sensor:
        liftoff = At(report, kData);
        angleSnapping = At(report, kData + 1);
        motionSync = At(report, kData + 2);
        break;
    case Group::Sleep:
        sleepTime = At(report, kData);
        wakeOnMove = At(report, kData + 1);
        lightOffOnMove = At(report, kData + 2);
        responseTime = At(report, kData + 3);
        break;
    }
}

Bytes MouseSettings::ReadData(Group group) const
{
    Bytes data(kDataLength, 0);
    switch (group) {
    case Group::ReportRate:
        data[0] = reportRate;
        break;
    case Group::DpiStages:
        // The reverse of TakeWrite: index 2 and count 5 give 0x25. The mask keeps a count above 15
        // from spilling into the index bits.
        data[0] = static_cast<std::uint8_t>(dpiIndex << 4 | (dpiCount & 0x0F));
        for (size_t stage = 0; stage < dpi.size(); ++stage) {
            const size_t first = 1 + 4 * stage;
            data[first] = dpi[stage].x & 0xFF;
            data[first + 1] = dpi[stage].x >> 8;
            data[first + 2] = dpi[stage].y & 0xFF;
            data[first + 3] = dpi[stage].y >> 8;
        }
        break;
    case Group::DpiColors:
        for (size_t stage = 0; stage < dpi.size(); ++stage)
            PutColor(data, 3 * stage, dpi[stage].color);
        break;
    case Group::Lighting:
        data[0] = lightMode;
        data[1] = static_cast<std::uint8_t>(brightness << 4 | (speed & 0x0F));
        if (lightMode == kModeWithOneColor)
            PutColor(data, 2, lightColors[0]);
        if (lightMode == kModeWithColors) {
            // Answers with every slot, even if the last write carried fewer, so the slots that
            // write left out show their older colors.
            data[2] = kLightColors;
            for (size_t slot = 0; slot < lightColors.size(); ++slot)
                PutColor(data, 3 + 3 * slot, lightColors[slot]);
        }
        break;
    case Group::Sensor:
        // The assignment shrinks data to three bytes; the resize after the switch brings it back
        // to full length with zeros.
        data = { liftoff, angleSnapping, motionSync };
        break;
    case Group::Sleep:
        data = { sleepTime, wakeOnMove, lightOffOnMove, responseTime };
        break;
    }
    data.resize(kDataLength);
    return data;
}

// Stages and colors are separate groups but share the dpi array, so each case copies single
// fields. Copying whole stages would reset the colors along with the codes.
void MouseSettings::Restore(Group group, const MouseSettings& factory)
{
    switch (group) {
    case Group::ReportRate:
        reportRate = factory.reportRate;
        break;
    case Group::DpiStages:
        dpiIndex = factory.dpiIndex;
        dpiCount = factory.dpiCount;
        for (size_t stage = 0; stage < dpi.size(); ++stage) {
            dpi[stage].x = factory.dpi[stage].x;
            dpi[stage].y = factory.dpi[stage].y;
        }
        break;
    case Group::DpiColors:
        for (size_t stage = 0; stage < dpi.size(); ++stage)
            dpi[stage].color = factory.dpi[stage].color;
        break;
    case Group::Lighting:
        lightMode = factory.lightMode;
        brightness = factory.brightness;
        speed = factory.speed;
        // Takes back all slots whatever the mode, including those a read in the current mode does
        // not show.
        lightColors = factory.lightColors;
        break;
    case Group::Sensor:
        liftoff = factory.liftoff;
        angleSnapping = factory.angleSnapping;
        motionSync = factory.motionSync;
        break;
    case Group::Sleep:
        sleepTime = factory.sleepTime;
        wakeOnMove = factory.wakeOnMove;
        lightOffOnMove = factory.lightOffOnMove;
        responseTime = factory.responseTime;
        break;
    }
}

// Numbers are written in decimal and colors as hex. Unlike ReadData, this stores the light colors
// in every mode, so colors that are hidden now survive a save and load.
void MouseSettings::Save(const std::string& prefix, StateMap& state) const
{
    const std::string key = prefix + "setting.";
    state[key + "report_rate"] = std::to_string(reportRate);
    state[key + "dpi.index"] = std::to_string(dpiIndex);
    state[key + "dpi.count"] = std::to_string(dpiCount);
    for (int stage = 0; stage < kDpiStages; ++stage) {
        state[key + Indexed("dpi.stage%d.x", stage)] = std::to_string(dpi[stage].x);
        state[key + Indexed("dpi.stage%d.y", stage)] = std::to_string(dpi[stage].y);
        state[key + Indexed("dpi.stage%d.color", stage)] = ColorText(dpi[stage].color);
    }
    state[key + "light.mode"] = std::to_string(lightMode);
    state[key + "light.brightness"] = std::to_string(brightness);
    state[key + "light.speed"] = std::to_string(speed);
    // Color names count from 1 while stage names count from 0: slot 0 is saved as "light.color1".
    // Load uses the same shift.
    for (int slot = 0; slot < kLightColors; ++slot)
        state[key + Indexed("light.color%d", slot + 1)] = ColorText(lightColors[slot]);
    state[key + "sensor.liftoff"] = std::to_string(liftoff);
    state[key + "sensor.angle_snapping"] = std::to_string(angleSnapping);
    state[key + "sensor.motion_sync"] = std::to_string(motionSync);
    state[key + "sleep.time"] = std::to_string(sleepTime);
    state[key + "sleep.wake_on_move"] = std::to_string(wakeOnMove);
    state[key + "sleep.light_off_on_move"] = std::to_string(lightOffOnMove);
    state[key + "sleep.response_time"] = std::to_string(responseTime);
}

// Each line is taken on its own, so a missing or unusable one leaves just its field unchanged and
// the others still load.
void MouseSettings::Load(const std::string& prefix, const StateMap& state)
{
    const std::string key = prefix + "setting.";
    LoadByte(state, key + "report_rate", reportRate);
    // Index and count share one byte in a report, hence the limit of 15; brightness and speed
    // below have it for the same reason.
    LoadByte(state, key + "dpi.index", dpiIndex, kNibbleMaximum);
    LoadByte(state, key + "dpi.count", dpiCount, kNibbleMaximum);
    for (int stage = 0; stage < kDpiStages; ++stage) {
        // Codes are 16 bits wide, so they go through LoadCode; LoadByte would refuse anything
        // above 255.
        LoadCode(state, key + Indexed("dpi.stage%d.x", stage), dpi[stage].x);
        LoadCode(state, key + Indexed("dpi.stage%d.y", stage), dpi[stage].y);
        LoadColor(state, key + Indexed("dpi.stage%d.color", stage), dpi[stage].color);
    }
    LoadByte(state, key + "light.mode", lightMode);
    LoadByte(state, key + "light.brightness", brightness, kNibbleMaximum);
    LoadByte(state, key + "light.speed", speed, kNibbleMaximum);
    for (int slot = 0; slot < kLightColors; ++slot)
        LoadColor(state, key + Indexed("light.color%d", slot + 1), lightColors[slot]);
    LoadByte(state, key + "sensor.liftoff", liftoff);
    LoadByte(state, key + "sensor.angle_snapping", angleSnapping);
    LoadByte(state, key + "sensor.motion_sync", motionSync);
    LoadByte(state, key + "sleep.time", sleepTime);
    LoadByte(state, key + "sleep.wake_on_move", wakeOnMove);
    LoadByte(state, key + "sleep.light_off_on_move", lightOffOnMove);
    LoadByte(state, key + "sleep.response_time", responseTime);
}

}
