// The main of every suite that links the intro: each test starts from the intro's
// state at load, whatever the tests before it changed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/intro_state.h"

namespace {

class IntroStateAtLoad : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { support::intro_state_reset(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new IntroStateAtLoad);
    return RUN_ALL_TESTS();
}
