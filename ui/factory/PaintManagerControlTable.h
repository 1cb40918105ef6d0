#pragma once

#include "ui/core/ControlFactory.h"

namespace DUI {

// The classes a window's paint manager builds for its top-level controls, in the order the names are compared.
std::span<const ControlClass> PaintManagerControlTable();

}
