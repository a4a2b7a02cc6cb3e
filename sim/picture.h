// Pictures of the test host's panels, as a user would see them, in one plain look:
//
// - the panel face is light grey (212, 208, 200); text is IPA Gothic at a 10-pixel em (5 pixels
//   a half-width character, 10 a full-width one, as the panels' placement counts), black;
// - a label stands left of its control's value part, 4 pixels in, on the row's middle;
// - edit fields, number fields and sliders are white boxes with a dark grey frame showing the
//   value (number infos, which take no input, are grey boxes); popups are raised boxes showing
//   their chosen entry and a small downward arrow (a popup too narrow for a character, a
//   picker, only its arrow); tab choosers show each entry as a tab, the
//   chosen one white; buttons are raised boxes with their label centred, a bool button that is
//   on is drawn pressed in blue-grey; check boxes are a small box, filled when on, before the
//   label; borders are a grey frame; text headings are their lines;
// - an OpenGL control shows its own window's pixels, as last drawn;
// - the lines the panel's draw callback drew with drawBorder: sunken (dark above and left) for an
//   indent above 0, raised otherwise;
// - a ghosted control is drawn faded halfway into the face; a hidden one (erased, or outside the
//   panel) is not drawn.
//
// The picture is exactly the panel's size; the title is not part of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/opengl.h"
#include "sim/panels.h"

namespace sim {

Image panelPicture(Panel &panel);

// A text as the panel's picture draws it: the control it belongs to, the box its pixels fill
// (uncut), and the box it was cut to.
struct TextBox {
    const Control *control = nullptr;
    std::string text;
    Rect box, clip;
};

// The texts of the panel's picture, in drawing order.
std::vector<TextBox> panelTextBoxes(Panel &panel);

// Writes the panel's picture as PNG; false with `error` set on failure.
bool writePanelPicture(Panel &panel, const std::string &path, std::string &error);

// Text as the panels write it, from (x, top) on a 20-pixel row, in a colour (red, green, blue).
void writeText(Image &image, int x, int top, const std::string &text, const std::uint8_t colour[3]);

} // namespace sim
