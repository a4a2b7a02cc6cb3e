// Test main: a test fails when the host validator recorded a misuse of the host interface.
#include <gtest/gtest.h>

#include "sim/validator.h"

namespace {

class ValidatorCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override {
        if (sim::validator::first() && !reported_) {
            reported_ = true;
            std::fprintf(stderr, "FAILED: the module misused the host: %s\n",
                         sim::validator::first()->c_str());
        }
    }
    bool reported_ = false;
};

} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ValidatorCheck);
    const int result = RUN_ALL_TESTS();
    return sim::validator::first() ? 1 : result;
}
