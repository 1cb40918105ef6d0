#pragma once

// What a simulated mouse of a model comes with: the model's defaults as the program writes them for the
// mouse's sensor, and a new profile's lighting and sensor options, over the simulator's own settings for the rest.
// A mouse leaves the factory with its model's defaults; the DPI restore and the factory reset take them as the
// mouse's own.
#include "app/config/ModelDefinition.h"
#include "app/device/sim/MouseSettings.h"

hidsim::MouseSettings ModelFactorySettings(const ModelDefaults& defaults, int sensorId);
