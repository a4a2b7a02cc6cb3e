// The pictures the window draws on the CPU: colours, sizes, widgets, and the control kinds they
// stand for. Shared by the session's files; not part of the window's interface.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sim/panels.h"
#include "sim/picture.h"

namespace skelhost::window::detail {

using Colour = std::array<std::uint8_t, 3>;
constexpr Colour kFace{212, 208, 200}, kText{0, 0, 0}, kFrame{96, 96, 96}, kLight{255, 255, 255},
    kBar{188, 184, 176}, kHighlight{60, 100, 170}, kHighlightText{255, 255, 255}, kSelection{170, 196, 240},
    kFocus{40, 90, 200}, kFg{250, 250, 250}, kBg{120, 120, 124}, kProgress{96, 150, 96};

constexpr int kMenuHeight = 22, kLayerHeight = 24, kStatusHeight = 22, kRow = 20, kScrollWidth = 10;
// A panel's own tree view (the selector's): its rows' height and its scroll bars' thickness.
constexpr int kViewRow = 14, kViewBar = 12;

sim::Image blank(int w, int h, Colour c);
void fill(sim::Image &image, sim::Rect r, Colour c);
void frame(sim::Image &image, sim::Rect r, Colour topLeft, Colour bottomRight);
void text(sim::Image &image, int x, int top, const std::string &s, Colour c);
void button(sim::Image &image, sim::Rect r, const std::string &label, bool pressed = false);
std::string word(const std::string &w);
bool isSlider(const std::string &type);
bool isTextField(const std::string &type);
std::string numberText(double v, bool integer);
// A slider's value dragged from a start by pixels sideways: its range over the field's width.
std::string sliderText(const sim::Control &s, double start, int dx);

} // namespace skelhost::window::detail
