#include "fresh_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

namespace testing_support {

void in_fresh_process(const std::function<void()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        int code = 0;
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception in the fresh process: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "unexpected exception in the fresh process";
        }
        if (::testing::Test::HasFailure()) {
            code = 1;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the fresh process died by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the fresh process reported failures (above)";
}

}  // namespace testing_support
