#pragma once

#include "ui/core/ControlFactory.h"

namespace DUI {

// The classes a panel builds for its children, in the order the names are compared.
std::span<const ControlClass> PanelControlTable();

}
