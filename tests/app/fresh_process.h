// Runs a test body in a forked child, so that it starts from the intro's state at load:
// every table and flag of the intro is static and changed in place by a run.
#pragma once

#include <functional>

namespace testing_support {

// Assertions inside `body` report in the child as usual; the parent then fails the test
// when the child had any failure, crashed or threw.
void in_fresh_process(const std::function<void()>& body);

}  // namespace testing_support
