/*
 * Counts a device as connected when either link state is positive.
 */
#include "ui/device/DeviceItem.h"

namespace DUI {

bool DeviceItem::IsOnline() const { return usbState > 0 || wirelessState > 0; }

}
