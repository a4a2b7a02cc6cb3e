// The host boundary: nothing raised inside the module ever reaches the host.
#pragma once

#include <exception>
#include <type_traits>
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

template <class Body>
void guarded(const char *source, int line, Body &&body) noexcept {
    guarded(source, line, 0, [&] {
        std::forward<Body>(body)();
        return 0;
    });
}

// ---- Host-callable entry points -------------------------------------------------------------
//
// lw::callback makes a function for the host (a panel, control, draw, close, popup, menu or
// registry callback) from a lambda without captures; the function runs the lambda under
// lw::guarded, so nothing raised reaches the host. When the body raised, the function answers
// `fallback` (a value-initialised result unless given). The lambda's own parameter list is the
// callback's signature. The result is an lw::Guarded: it converts to the plain function pointer
// the host takes, and the panel kit's setters (lwtool2/panel_kit.h) accept nothing else, so an
// unguarded function cannot be given to the host through them:
//
//     lw::panel::set_event(control, lw::callback(kSource, __LINE__, [](LWControl *c, void *data) {
//         static_cast<CSkgPropPanel *>(data)->apply(c);
//     }), this);
//     auto drawBorder = lw::callback(kSource, __LINE__, [](LWPanelID panel, void *data, int mode) {...});
//     desc.countFn = lw::callback(kSource, __LINE__, [](void *data) { return 3; });
//     desc.nameFn = lw::callback(kSource, __LINE__, "", [](void *data, int index) -> const char * {...});
//     CSkgPanelRegistry::instance().add(this, lw::callback(kSource, __LINE__, [](void *self, int code)
//     {...}));
//
// Each lambda expression makes one function; its source and line are those of its first use.
namespace detail {
template <class Lambda, class R, class... Args>
struct HostEntry;
} // namespace detail

// A host function of type F (a plain function pointer type) made by lw::callback; empty when
// default-made.
template <class F>
class Guarded {
public:
    constexpr Guarded() = default;
    constexpr operator F() const { return function_; }
    constexpr F get() const { return function_; }
    explicit constexpr operator bool() const { return function_ != nullptr; }

private:
    template <class, class, class...>
    friend struct detail::HostEntry;
    constexpr explicit Guarded(F function) : function_(function) {}
    F function_ = nullptr;
};

namespace detail {

template <class Lambda, class R, class... Args>
struct HostEntry {
    static inline R (*body)(Args...) = nullptr;
    static inline const char *source = "";
    static inline int line = 0;
    using Fallback = std::conditional_t<std::is_void_v<R>, int, std::decay_t<R>>;
    static inline Fallback fallback{};

    static R call(Args... args) noexcept {
        if constexpr (std::is_void_v<R>) {
            guarded(source, line, [&] { body(args...); });
        } else {
            return guarded(source, line, R(fallback), [&]() -> R { return body(args...); });
        }
    }

    static Guarded<R (*)(Args...)> entry() { return Guarded<R (*)(Args...)>(&call); }
};

template <class Lambda, class Member>
struct EntryOf;
template <class Lambda, class C, class R, class... Args>
struct EntryOf<Lambda, R (C::*)(Args...) const> {
    using type = HostEntry<Lambda, R, Args...>;
    using pointer = R (*)(Args...);
};

} // namespace detail

template <class Lambda, class Fallback>
auto callback(const char *source, int line, Fallback fallback, Lambda body)
    -> Guarded<typename detail::EntryOf<Lambda, decltype(&Lambda::operator())>::pointer> {
    using Entry = typename detail::EntryOf<Lambda, decltype(&Lambda::operator())>::type;
    using Pointer = typename detail::EntryOf<Lambda, decltype(&Lambda::operator())>::pointer;
    static_assert(std::is_convertible_v<Lambda, Pointer>, "a host callback takes no captures");
    if (!Entry::body) {
        Entry::body = body;
        Entry::source = source;
        Entry::line = line;
        Entry::fallback = fallback;
    }
    return Entry::entry();
}

template <class Lambda>
auto callback(const char *source, int line, Lambda body)
    -> Guarded<typename detail::EntryOf<Lambda, decltype(&Lambda::operator())>::pointer> {
    using Entry = typename detail::EntryOf<Lambda, decltype(&Lambda::operator())>::type;
    return callback(source, line, typename Entry::Fallback{}, body);
}

} // namespace lw
