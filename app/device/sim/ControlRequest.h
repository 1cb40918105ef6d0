#pragma once

// The requests of the control socket, answered on the simulated devices of a registry:
//   plug <device>                      unplug <device>
//   link <device>                      unlink <device>          (a receiver's mouse)
//   battery <device> <level> <charging>                          (0 to 100; 0 or 1)
//   notify <device> dpi-stage <index> <count>
//   notify <device> report <hex bytes>                           (any input report on the vendor interface)
//   refuse <device> <hex command> | none                         (answered as refused and not carried out)
//   dump [<device>]                                              (key=value lines)
// The answer is "ok" and its lines, or "error " and the problem, each line ended by a newline.
#include "app/device/sim/DeviceRegistry.h"

#include <string>
#include <string_view>

namespace hidsim {

std::string AnswerControlRequest(DeviceRegistry& registry, std::string_view request);

}
