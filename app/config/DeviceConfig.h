#pragma once

#include "app/config/DeviceListEntry.h"
#include "app/config/XmlFileStatus.h"
#include "platform/base/CString.h"

#include <vector>

class HidDeviceManager;

// The models of the configuration file with their connection modes, and the software's version and links.
struct DeviceConfig {
    std::vector<DeviceListEntry> devices;
    std::vector<DeviceListEntry> modes;
    CString caption;
    CString swVersion;
    CString websiteUrl;
    CString feedbackUrl;
    CString qaUrl;
    CString storeUrl;
    CString upgradeUrl;
    CString copyright;

    // Replaces the whole config; imagePrefix (the skin folder's "device/" sub-folder) is put before each
    // model's picture name.
    static XmlFileStatus Read(const CString& path, const CString& imagePrefix, DeviceConfig& config);
    // Makes the connection modes the manager's table of supported interfaces.
    void RegisterSupportedDevices(HidDeviceManager& manager) const;
};
