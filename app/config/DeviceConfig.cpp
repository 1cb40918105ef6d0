/*
 * Reads the models, their connection modes and the software's details from one configuration file
 * and hands the modes to the HID manager. Read walks the document forward: it searches device
 * first and software after it, so a software element that stands earlier is not found. ReadModels
 * fills devices and has ReadModes append each model's modes to one flat list.
 * RegisterSupportedDevices works from that list alone, so a model without modes adds nothing to
 * the manager.
 */
#include "app/config/DeviceConfig.h"

#include "app/config/ConfigNumbers.h"
#include "app/device/hid/HidDeviceManager.h"
#include "app/storage/xml/XmlDocument.h"

namespace {

// Uses entry as a working copy that already holds the model's name, type and image. Each pass
// overwrites the same six fields, so an attribute missing from one mode does not keep the previous
// mode's value.
void ReadModes(XmlDocument& document, DeviceListEntry& entry, std::vector<DeviceListEntry>& modes)
{
    document.EnterElement();
    while (document.FindElement(L"mode")) {
        entry.mode = DecimalAttribute(document.GetAttribute(L"value"));
        entry.desc = document.GetAttribute(L"desc");
        entry.vid = HexAttribute(document.GetAttribute(L"vid"));
        entry.pid = HexAttribute(document.GetAttribute(L"pid"));
        entry.dev_id = document.GetAttribute(L"dev_id");
        entry.hid_interface = document.GetAttribute(L"hid_interface");
        modes.push_back(entry);
    }
    document.LeaveElement();
}

void ReadModels(XmlDocument& document, const CString& imagePrefix, DeviceConfig& config)
{
    document.EnterElement();
    while (document.FindElement(L"mouse")) {
        DeviceListEntry entry;
        entry.name = document.GetAttribute(L"name");
        entry.device_type = DecimalAttribute(document.GetAttribute(L"device_type"));
        entry.device_attr = document.GetAttribute(L"device_attr");
        entry.image = imagePrefix + document.GetAttribute(L"image");
        // Stored before ReadModes changes entry, so the model's own mode and ids stay 0.
        config.devices.push_back(entry);
        ReadModes(document, entry, config.modes);
    }
    document.LeaveElement();
}

// Each link is searched after the last one found, so the order of the file matters.
void ReadSoftware(XmlDocument& document, DeviceConfig& config)
{
    config.caption = document.GetAttribute(L"caption");
    config.swVersion = document.GetAttribute(L"version");
    document.EnterElement();
    const std::pair<const wchar_t*, CString*> links[] = {
        { L"website", &config.websiteUrl },
        { L"feedback", &config.feedbackUrl },
        { L"qa", &config.qaUrl },
        { L"store", &config.storeUrl },
        { L"upgrade", &config.upgradeUrl },
    };
    // An absent link keeps its empty text and leaves the search where it was, so later links can
    // still be found.
    for (const auto& [element, url] : links) {
        if (document.FindElement(element))
            *url = document.GetAttribute(L"url");
    }
    if (document.FindElement(L"copyright"))
        config.copyright = document.GetAttribute(L"info");
    document.LeaveElement();
}

}

XmlFileStatus DeviceConfig::Read(const CString& path, const CString& imagePrefix, DeviceConfig& config)
{
    // Reset before loading, so a failed read leaves an empty config and not the previous one.
    config = DeviceConfig();
    XmlDocument document;
    const XmlFileStatus status = XmlFileStatus::Load(document, path, L"config");
    if (!status.Ok())
        return status;
    document.EnterElement();
    if (document.FindElement(L"device"))
        ReadModels(document, imagePrefix, config);
    if (document.FindElement(L"software"))
        ReadSoftware(document, config);
    return status;
}

void DeviceConfig::RegisterSupportedDevices(HidDeviceManager& manager) const
{
    manager.ClearSupportedDevices();
    for (const DeviceListEntry& mode : modes)
        manager.AddSupportedDevice({ mode.vid, mode.pid, CString(), mode.device_type, mode.mode, mode.dev_id });
}
