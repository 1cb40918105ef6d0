#pragma once

// Whether an arriving HID interface is one that carries the vendor commands of a supported mouse.
#include "platform/base/WinTypes.h"

class HidDeviceManager;

// The interface name is a device-change notice's dbcc_name; false when the interface cannot be opened
// or read.
bool IsDesktopHidCollection(HidDeviceManager& devices, const wchar_t* interfaceName);
