#pragma once

// The condition every wait on kernel objects waits on, under platform::WaitLock(), for waits that also
// watch something else (a window thread's queue).
#include <condition_variable>

namespace platform {

std::condition_variable& WaitCondition();

}
