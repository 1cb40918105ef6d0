#pragma once

// Where the simulated mouse keeps its control socket and its stored state: a folder of the user's alone, in
// the user's runtime folder ($XDG_RUNTIME_DIR), or, without one, in the temporary folder ($TMPDIR, else /tmp)
// under a name that holds the user id.
#include <string>

namespace hidsim {

inline constexpr const char* kControlSocketName = "control.sock";
inline constexpr const char* kStateFileName = "devices.state";

// The folder, made when missing and asked to (owner only). False with the problem when it is missing or
// cannot be made, or when what stands there is not a folder, is not the user's, or is open to others.
bool ControlFolder(std::string& folder, std::string& error, bool create = true);

}
