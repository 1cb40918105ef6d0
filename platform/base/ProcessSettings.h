#pragma once

// Settings the layer takes from the process environment, for tests and for runs that must stay on the machine.
#include <optional>
#include <string>

namespace platform {

// VEXTOR_EXTRA_CA_BUNDLE: a PEM file whose certificates HTTPS transfers trust besides the system's.
std::optional<std::string> ExtraCaBundle();
// VEXTOR_CONFIG_DIR: the folder that holds the program's configuration and model files instead of the
// program's own folder.
std::optional<std::string> ConfigFolder();

}
