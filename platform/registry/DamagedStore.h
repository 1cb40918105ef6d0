#pragma once

// The store of the registry functions (Registry.h) that did not read back whole is set aside and the defaults
// take over; the program tells its user where the store went.
#include <string>
#include <vector>

namespace platform::registry {

struct DamagedStore {
    std::string path;
    // Where it was kept; empty when it could not be moved, and the reason why.
    std::string keptAs;
    std::string reason;
};

// The stores set aside (or found damaged and left in place) since the last call, in their order.
std::vector<DamagedStore> TakeDamagedStores();

}
