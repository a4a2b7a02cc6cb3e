// Text being typed into a field, as UTF-8: the caret and selection move by whole characters.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include "sim/picture.h"

namespace skelhost::window::detail {

// caret and anchor are byte offsets that must lie on character starts or at the end of the text;
// the selection is what lies between them, in either order. Code that replaces `text` must set
// both again, as focusField does with selectAll.
struct TextEdit {
    std::string text;
    std::size_t caret = 0, anchor = 0;

    static bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
    std::size_t prev(std::size_t i) const {
        while (i > 0 && continuation(text[--i])) {
        }
        return i;
    }
    std::size_t next(std::size_t i) const {
        if (i < text.size())
            ++i;
        while (i < text.size() && continuation(text[i]))
            ++i;
        return i;
    }
    bool selection() const { return caret != anchor; }
    void selectAll() { anchor = 0, caret = text.size(); }
    // Without a selection this removes nothing and leaves the caret in place, so insert can call
    // it every time.
    void eraseSelection() {
        const std::size_t a = std::min(caret, anchor), b = std::max(caret, anchor);
        text.erase(a, b - a);
        caret = anchor = a;
    }
    void insert(const std::string &s) {
        eraseSelection();
        text.insert(caret, s);
        caret = anchor = caret + s.size();
    }
    void backspace() {
        // Selects the character before the caret and erases that; at the start the selection is
        // empty and nothing goes.
        if (!selection())
            anchor = prev(caret);
        eraseSelection();
    }
    void erase() {
        if (!selection())
            anchor = next(caret);
        eraseSelection();
    }
    // Leaving the anchor behind is what makes or extends a selection.
    void move(std::size_t to, bool extend) {
        caret = to;
        if (!extend)
            anchor = caret;
    }
    // The caret position nearest a pixel offset from the text's start.
    std::size_t at(int x) const {
        std::size_t best = 0;
        for (std::size_t i = 0;; i = next(i)) {
            // A tie keeps the earlier place: with a first letter 8 wide, 4 gives the start and 5
            // the place after it.
            if (std::abs(sim::textWidth(text.substr(0, i)) - x) <
                std::abs(sim::textWidth(text.substr(0, best)) - x))
                best = i;
            // Tested after the measuring so that the end counts as a place too; next stays put
            // there, so the loop must stop itself.
            if (i >= text.size())
                break;
        }
        return best;
    }
};

// A character's code point as UTF-8.
std::string utf8(unsigned int cp);

} // namespace skelhost::window::detail
