#pragma once

// A test program runs its tests in a copy of itself that it starts and watches. A test that ends that copy (a crash, a
// wait that never ends) fails under its own name with what ended it, and the tests after it run in a new copy, so that
// one such test neither hides which it was nor keeps the others from running. When every test ends as tests do, the
// one copy was all it cost. The XML report that --gtest_output=xml asks for is the launcher's, of the whole run
// (TestReport.h).

namespace testing_support {

// Whether this run goes through the launcher: not a death test's own run, nor a listing, a repeated or a shuffled
// run, which run in this process. Called after GoogleTest has read its flags.
bool RunsThroughLauncher();
// Runs the tests as above with the program's own arguments, as they were before GoogleTest read its flags; returns
// the exit code of the whole run, a failure when any test failed or ended its program.
int RunTestsInLaunchedPrograms(char** arguments);

}
