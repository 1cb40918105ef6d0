#pragma once

// The control command: the words of a request given on the command line, sent to the running program's
// control socket; the answer's lines go to standard output, a problem to standard error.
#include <string>
#include <vector>

namespace hidsim {

// 0 when the program did what was asked, 1 otherwise.
int RunControlCommand(const std::vector<std::string>& words);

}
