/*
 * Paints simple widgets into RGBA images on the CPU and turns control values into the text they
 * show. The painting rests on one clipped rectangle fill, from which the frames and buttons are
 * made, so these may reach past the image's edges. The value helpers sort control types by name
 * and work out what a dragged slider reads, without changing the control.
 */
#include "tools/skelhost/window/widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "host/lwpanel.h"
#include "tools/skelhost/window/selection_line.h"

namespace skelhost::window::detail {

// ---- Pictures drawn on the CPU ----

sim::Image blank(int w, int h, Colour c) {
    sim::Image image;
    // At least one pixel each way, so a collapsed size still gives a usable image.
    image.width = std::max(w, 1);
    image.height = std::max(h, 1);
    image.rgba.resize(std::size_t(image.width) * image.height * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        image.rgba[i] = c[0], image.rgba[i + 1] = c[1], image.rgba[i + 2] = c[2], image.rgba[i + 3] = 255;
    return image;
}

void fill(sim::Image &image, sim::Rect r, Colour c) {
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, image.height); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, image.width); ++x) {
            std::uint8_t *p = image.at(x, y);
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
}

void frame(sim::Image &image, sim::Rect r, Colour topLeft, Colour bottomRight) {
    fill(image, {r.x, r.y, r.w, 1}, topLeft);
    fill(image, {r.x, r.y, 1, r.h}, topLeft);
    // Drawn after the light edges, so the corners shared with them take this colour.
    fill(image, {r.x, r.y + r.h - 1, r.w, 1}, bottomRight);
    fill(image, {r.x + r.w - 1, r.y, 1, r.h}, bottomRight);
}

void text(sim::Image &image, int x, int top, const std::string &s, Colour c) {
    sim::writeText(image, x, top, s, c.data());
}

void button(sim::Image &image, sim::Rect r, const std::string &label, bool pressed) {
    fill(image, r, pressed ? Colour{150, 170, 200} : Colour{232, 230, 226});
    // Swapping the two edge colours makes the button look sunk.
    frame(image, r, pressed ? kFrame : kLight, pressed ? kLight : kFrame);
    text(image, r.x + (r.w - sim::textWidth(label)) / 2, r.y + (r.h - kRow) / 2, label, kText);
}

std::string word(const std::string &w) { return scriptWord(w); }

bool isSlider(const std::string &type) {
// Turns the list macro's entries into the array's initialisers, each followed by a comma.
#define WINDOW_RANGE_TYPE(name) name,
    static const char *const kTypes[] = {LW_RANGE_CONTROL_TYPES(WINDOW_RANGE_TYPE)};
#undef WINDOW_RANGE_TYPE
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}
bool isTextField(const std::string &type) {
    return type == "EditControl" || type == "NumControl" || isSlider(type);
}

std::string numberText(double v, bool integer) {
    // Halves round away from zero, so 2.5 reads 3.
    if (integer)
        return std::to_string(long(std::lround(v)));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4g", v);
    return buffer;
}

std::string sliderText(const sim::Control &s, double start, int dx) {
    const bool integer = s.kind() != sim::Control::Kind::Float;
    // The step per pixel for a control without a range, whose value isn't clamped below either.
    double step = integer ? 0.5 : 0.01;
    if (s.rangeMax() > s.rangeMin())
        step = double(s.rangeMax() - s.rangeMin()) / std::max(s.hot().w, 1);
    double value = start + dx * step;
    if (s.rangeMax() > s.rangeMin())
        value = std::clamp(value, double(s.rangeMin()), double(s.rangeMax()));
    return numberText(value, integer);
}

} // namespace skelhost::window::detail
