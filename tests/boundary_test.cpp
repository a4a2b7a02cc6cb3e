// Nothing raised inside the module reaches the host.
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/lwpanel.h"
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
    lw::guarded("test", 1, [&] {
        ran = true;
        throw std::bad_alloc();
    });
    EXPECT_TRUE(ran);
    // A host library failure was shown where it was raised; the others are shown here.
    EXPECT_EQ(host.commands(), (std::vector<std::string>{"StatusMsg *** ERROR: disk full ***",
                                                         "StatusMsg *** ERROR: unexpected failure ***",
                                                         "StatusMsg *** ERROR: std::bad_alloc ***"}));
}

// Host callbacks made with lw::callback: the C signatures the host calls, guarded bodies.
TEST(Boundary, CallbacksRunTheirBodyAndAnswerTheFallbackWhenItRaised) {
    sim::Host host(sim::App::Layout);
    ASSERT_TRUE(lw::AcquireHostServices(true, host.global(), nullptr));

    // A control event: void (LWControl *, void *).
    void (*event)(LWControl *, void *) = lw::callback("MST_Test", 10, [](LWControl *, void *data) {
        int &calls = *static_cast<int *>(data);
        if (++calls == 2)
            throw std::runtime_error("event failed");
    });
    int calls = 0;
    event(nullptr, &calls);
    event(nullptr, &calls); // raises inside; nothing leaves the callback
    EXPECT_EQ(calls, 2);

    // A popup count (int (void *)) and a popup name (const char *(void *, int)) with fallbacks.
    int (*count)(void *) = lw::callback("MST_Test", 20, [](void *data) -> int {
        if (!data)
            throw lw::ex::CBaseEx("polyInfo() !");
        return 3;
    });
    EXPECT_EQ(count(&calls), 3);
    EXPECT_EQ(count(nullptr), 0);
    const char *(*name)(void *, int) =
        lw::callback("MST_Test", 30, "--", [](void *, int index) -> const char * {
            if (index > 2)
                throw std::out_of_range("no such entry");
            return index == 0 ? "rename" : "skgProp";
        });
    EXPECT_STREQ(name(nullptr, 0), "rename");
    EXPECT_STREQ(name(nullptr, 5), "--");

    // Only failures that the host library did not show already are reported, with their
    // callback's source and line.
    EXPECT_EQ(host.commands(), (std::vector<std::string>{"StatusMsg *** ERROR: event failed ***",
                                                         "StatusMsg *** ERROR: no such entry ***"}));
    EXPECT_EQ(lw::last_error_report().source, "MST_Test");
    EXPECT_EQ(lw::last_error_report().line, 30);
}

TEST(Boundary, EachCallbackKeepsItsOwnSourceAndLine) {
    sim::Host host(sim::App::Layout);
    ASSERT_TRUE(lw::AcquireHostServices(true, host.global(), nullptr));
    auto first = lw::callback("A", 1, []() { throw std::runtime_error("first"); });
    auto second = lw::callback("B", 2, []() { throw std::runtime_error("second"); });
    second();
    EXPECT_EQ(lw::last_error_report().source, "B");
    EXPECT_EQ(lw::last_error_report().line, 2);
    first();
    EXPECT_EQ(lw::last_error_report().source, "A");
    EXPECT_EQ(lw::last_error_report().line, 1);
    EXPECT_EQ(lw::last_error_report().message, "first");
}

TEST(Boundary, FailShowsTheMessageThenRaisesIt) {
    sim::Host host(sim::App::Layout);
    ASSERT_TRUE(lw::AcquireHostServices(true, host.global(), nullptr));
    try {
        lw::fail("polSelect() !");
        ADD_FAILURE() << "no exception";
    } catch (const lw::ex::CBaseEx &e) {
        EXPECT_EQ(e.message, "polSelect() !");
    }
    EXPECT_EQ(host.commands(), std::vector<std::string>{"StatusMsg *** ERROR: polSelect() ! ***"});
}

} // namespace
