#pragma once

#include "platform/base/CString.h"

// One model, or one connection mode of a model, as the configuration file lists it.
struct DeviceListEntry {
    CString name;
    int device_type = 0;
    CString device_attr;
    // The skin folder's "device/" sub-folder + the picture's file name.
    CString image;
    // 0 USB cable, 1 2.4 GHz receiver; 0 in a model entry, as are the ids.
    int mode = 0;
    int vid = 0;
    int pid = 0;
    CString dev_id;
    CString desc;
    CString reserved;
    CString hid_interface;
    int reserved1 = 0;
    int reserved2 = -1;
};
