#pragma once

#include "ui/device/RecordItem.h"

#include <memory>
#include <vector>

namespace DUI {

// The event a key or button event pairs with: the release of its press, or the press of its release; -1 for a
// delay, an index outside the records or an event left without one. A press and a release of one key or button
// that share their time stamp pair first, as they were inserted together; the others pair in their order, each
// press with the first free release after it.
int PairedRecord(const std::vector<std::unique_ptr<RecordItem>>& records, int index);

}
