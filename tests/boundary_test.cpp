// Nothing raised inside the module reaches the host.
#include <gtest/gtest.h>

#include <stdexcept>

#include "lwtool2/boundary.h"
#include "sim/host.h"

namespace {

TEST(Boundary, ResultsPassAndFailuresGiveTheFallback) {
    sim::Host host(sim::App::Layout);
    ASSERT_TRUE(lw::AcquireHostServices(true, host.global(), nullptr));
    EXPECT_EQ(lw::guarded("test", 1, -1, [] { return 5; }), 5);
    EXPECT_EQ(lw::guarded("test", 1, -1, []() -> int { throw lw::ex::CBaseEx("polTag() !"); }), -1);
    EXPECT_EQ(lw::guarded("test", 1, -1, []() -> int { throw std::runtime_error("disk full"); }), -1);
    EXPECT_EQ(lw::guarded("test", 1, -1, []() -> int { throw 42; }), -1);
    bool ran = false;
    lw::guarded("test", 1, [&] { ran = true; throw std::bad_alloc(); });
    EXPECT_TRUE(ran);
    // A host library failure was shown where it was raised; the others are shown here.
    EXPECT_EQ(host.commands(), (std::vector<std::string>{"StatusMsg *** ERROR: disk full ***",
                                                         "StatusMsg *** ERROR: unexpected failure ***",
                                                         "StatusMsg *** ERROR: std::bad_alloc ***"}));
}

} // namespace
