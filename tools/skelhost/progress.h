// The one progress line of a long run on standard error: it redraws in place, and is shown on a
// terminal only, unless asked for (--progress); --quiet keeps only errors.
#pragma once

#include <chrono>
#include <string>

namespace skelhost {

class Progress {
public:
    enum class Mode { Auto, Always, Quiet };
    // The choice of the command line; Auto shows the line when standard error is a terminal.
    static void setMode(Mode mode);
    static bool quiet();
    static bool shown();

    // The stage ("loading", "converting", "reporting") and how far it is, from 0 to 1 (none
    // when unknown). Redrawn at most a few times a second, and always when the stage changes.
    static void show(const std::string &stage, double fraction = -1);
    // Takes the line away, so that what follows on standard error starts a line of its own.
    static void clear();
    // Where standard output is a terminal too, results written there take the line away first,
    // so that none of them starts after it; `show` draws it again below them. Called once,
    // after setMode and before anything is written to standard output.
    static void guardStandardOutput();
    // The line that `show` draws, without the redrawing.
    static std::string line(const std::string &stage, double fraction);
};

// A bone builder's status text with a fraction in front ("{0.35}Now setting bone
// properties..."): the fraction, or -1 when it has none.
double statusFraction(const std::string &status, std::string *text = nullptr);

} // namespace skelhost
