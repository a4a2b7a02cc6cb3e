// The progress line: what it says, and the bone builder's status fractions it follows.
#include <gtest/gtest.h>

#include "tools/skelhost/progress.h"

namespace {

// A negative fraction means that the progress is unknown and leaves the percentage out. The number
// is padded to three places, hence two spaces before 35%, and 7.0 is held at 100%.
TEST(Progress, TheLineSaysTheStageAndHowFar) {
    EXPECT_EQ(skelhost::Progress::line("loading", -1), "skelhost: loading");
    EXPECT_EQ(skelhost::Progress::line("converting", 0.354), "skelhost: converting  35%");
    EXPECT_EQ(skelhost::Progress::line("reporting", 1.0), "skelhost: reporting 100%");
    EXPECT_EQ(skelhost::Progress::line("reporting", 7.0), "skelhost: reporting 100%");
}

TEST(Progress, StatusFractionsAsTheBuilderSendsThem) {
    struct Case {
        const char *status;
        double fraction;
        const char *text;
    };
    // A fraction counts only as a complete number from 0 to 1 in braces at the start. All else
    // gives -1 and an empty text, which keeps "{0}" apart from no fraction.
    const Case cases[] = {
        {"{0.35}Now setting bone properties...", 0.35, "Now setting bone properties..."},
        {"{1.00}Now setting bone properties...done.", 1.0, "Now setting bone properties...done."},
        {"{0}", 0.0, ""},
        {"VX:SkelegonOptimize start...", -1, ""},
        {"{}x", -1, ""},
        {"{1.5}too far", -1, ""},
        {"{-0.1}below", -1, ""},
        {"{nan}x", -1, ""},
        {"{0.5 x", -1, ""},
        {"", -1, ""},
    };
    for (const Case &c : cases) {
        // Fresh for each case, so text left by an earlier status cannot pass for this one's.
        std::string text;
        EXPECT_EQ(skelhost::statusFraction(c.status, &text), c.fraction) << c.status;
        EXPECT_EQ(text, c.text) << c.status;
    }
}

} // namespace
