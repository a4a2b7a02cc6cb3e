// The host boundary: nothing raised inside the module ever reaches the host.
#pragma once

#include <exception>
#include <utility>

#include "lwtool2/lwtool2.h"

namespace lw {

namespace detail {
inline void report_escaped(const char *source, int line, const char *what) noexcept {
    try {
        report_error(source, line, "%s", what);
    } catch (...) {
        // Reporting itself failed (out of memory): nothing more can be shown.
    }
}
} // namespace detail

// Runs the body of a function the host calls (activation, panel or control callback, draw,
// menu or registry callback) and returns its result, or `fallback` when it raised. A host
// library failure (ex::CBaseEx) was already shown where it was raised; anything else is
// reported here.
template <class R, class Body>
R guarded(const char *source, int line, R fallback, Body &&body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const ex::CBaseEx &) {
    } catch (const std::exception &e) {
        detail::report_escaped(source, line, e.what());
    } catch (...) {
        detail::report_escaped(source, line, "unexpected failure");
    }
    return fallback;
}

template <class Body> void guarded(const char *source, int line, Body &&body) noexcept {
    guarded(source, line, 0, [&] {
        std::forward<Body>(body)();
        return 0;
    });
}

} // namespace lw
