/*
 * Runs a test body in a forked child, so that changes it makes to the process's memory do not
 * reach the parent. The child reduces its new test failures and exceptions to exit code 0 or 1,
 * and the parent waits for it and fails the test on anything but 0.
 */
#include "fresh_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

namespace testing_support {

void in_fresh_process(const std::function<void()>& body) {
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        // Failures the test had before the fork are the parent's to report.
        const ::testing::TestResult* result =
            ::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int parts_before = result->total_part_count();
        int code = 0;
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception in the fresh process: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "unexpected exception in the fresh process";
        }
        for (int i = parts_before; i < result->total_part_count(); ++i) {
            code = result->GetTestPartResult(i).failed() ? 1 : code;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        // Skips exit handlers and static destructors inherited from the parent; it does not flush
        // stdio either, hence the flushes before it.
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the fresh process died by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the fresh process reported failures (above)";
}

}  // namespace testing_support
