#pragma once

// The store of the registry functions (Registry.h) that did not read back whole is set aside and the defaults
// take over; the program tells its user where the store went.
#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

namespace platform::registry {

struct DamagedStore {
    std::string path;
    // Where it was kept; empty when it could not be moved, and the error that kept it in place.
    std::string keptAs;
    DWORD error = 0;
};

// The stores set aside (or found damaged and left in place) since the last call, in their order.
std::vector<DamagedStore> TakeDamagedStores();

}
