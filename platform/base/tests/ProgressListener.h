#pragma once

// The side of a test program started by its launcher: it tells the launcher the tests it is to run, each test's start
// and end, and the signal or sanitizer's report that ends it in the middle of one.
#include <string>

namespace testing_support {

// True for a program the launcher started, which has not taken its file yet.
bool StartedByLauncher();
// Takes the launcher's file for this process, narrows the run to the tests left to run when the launcher lists them,
// and tells the launcher from now on. Called after GoogleTest has read its flags.
void TellLauncherFromNowOn();

}
