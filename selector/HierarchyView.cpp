/*
 * Shows a tree as rows with two scroll bars and handles its clicks, drags and scrolling. The tree
 * belongs to the owner of the view: it is read through callbacks, and the selected and expanded
 * flags are written back through itemInfo. layoutView flattens the expanded part into rowItems and
 * rowDepths, which drawing, clicking and scrolling then index, so it has to run again whenever the
 * tree or its expansion changes. View sizes, scroll offsets and thumb positions are in eighths of
 * a pixel, content sizes and mouse positions in whole pixels. HierarchyGlyphs turns label
 * characters into display lists that belong to one device context.
 */
#include "selector/HierarchyView.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

// Scale between pixels and the view's units: 8 units make one pixel. Check which of the two a
// value is in before combining it with another.
constexpr std::int32_t kEighth = 8;
constexpr std::int32_t kBarEighths = kBarThickness * kEighth;  // 96
constexpr std::int32_t kMinThumbEighths = kMinThumb * kEighth; // 160

// The callbacks without which no item can be read. itemColour, selectionChanged and contextMenu
// are optional and tested where they are used.
bool ready(const HierarchyView &view) {
    return view.userData && view.countChildren && view.childAt && view.itemInfo;
}

// itemInfo serves for reading and for writing. The flags start at 0 for a read, whereas the
// writing functions below pass kItemWritten along with the bits.
std::uint32_t flagsOf(HierarchyView &view, HierarchyItem item) {
    std::uint32_t flags = 0;
    view.itemInfo(view.userData, item, &flags);
    return flags;
}

// Replaces the whole flag word, so callers first read the flags and change only their own bit.
void storeFlags(HierarchyView &view, HierarchyItem item, std::uint32_t flags) {
    view.itemInfo(view.userData, item, &flags);
}

std::int32_t childCountOf(HierarchyView &view, HierarchyItem item) {
    return view.countChildren(view.userData, item);
}

// Visits the items below `top` (none: the whole tree) in pre-order: an item, then each of its
// children in order. `descend` says whether the children of an item are visited. Iterative,
// because a skeleton's chains can be deeper than the stack would allow.
template <class Visit, class Descend>
void walk(HierarchyView &view, HierarchyItem top, Visit &&visit, Descend &&descend) {
    struct Frame {
        HierarchyItem item;
        std::int32_t next, count;
    };
    std::vector<Frame> stack;
    // The start item gets a frame but no visit; selectSubtree therefore selects its item
    // separately.
    stack.push_back({top, 0, childCountOf(view, top)});
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next >= frame.count) {
            stack.pop_back();
            continue;
        }
        // The frame is advanced before anything is pushed. The push at the end of the loop can
        // move the stack's memory, so the reference must not be used after it.
        const HierarchyItem child =
            view.childAt(view.userData, frame.item, static_cast<std::uint32_t>(frame.next++));
        // The stack height is the depth: children of the start item have depth 1, their children
        // 2.
        const std::uint32_t depth = static_cast<std::uint32_t>(stack.size());
        visit(child, depth);
        if (descend(child))
            stack.push_back({child, 0, childCountOf(view, child)});
    }
}

// Hands the callback the selected items in tree order, or null with a count of 0. The array is
// local, so the pointer is good only during the callback.
void report(HierarchyView &view, void (*callback)(void *, std::uint32_t, HierarchyItem *)) {
    if (!callback)
        return;
    HierarchyArray<HierarchyItem> selected;
    collectSelected(view, selected);
    callback(view.userData, selected.count(), selected.count() ? selected.data() : nullptr);
}

template <class T>
T clamp(T value, T low, T high) {
    return value < low ? low : value > high ? high : value;
}

} // namespace

// Works out one scroll bar, for either direction. For a view of 1696 and 400 pixels of content:
// the track is 1696 - 96 = 1600, the content 3200, the excess 1600. The thumb is 1600 * 1600 /
// 3200 = 800, which leaves 800 of free track, and an offset of 400 puts the thumb at 200.
void layoutScrollBar(std::int32_t viewLength, std::int32_t contentPixels, std::int32_t &offset,
                     std::int32_t &thumbPos, std::int32_t &freeTrack, std::int32_t &thumbLength) {
    const std::int64_t track = std::int64_t(viewLength) - kBarEighths;
    const std::int64_t content = std::int64_t(contentPixels) * kEighth;
    const std::int64_t over = content - track;
    // Either the content fits or the track has no room to move even the smallest thumb. The offset
    // goes back to 0 and the thumb fills the whole length; a free track of 0 tells dragView and
    // scrollToRow that there is nothing to scroll.
    if (track < kMinThumbEighths + 1 || over <= 0) {
        thumbPos = freeTrack = offset = 0;
        thumbLength = viewLength < 0 ? 0 : viewLength;
        return;
    }
    // The thumb is to the track as the track is to the content, but never below the minimum. The
    // products need 64 bits.
    std::int64_t length = track * track / content;
    length = std::min(std::max<std::int64_t>(length, kMinThumbEighths), track);
    const std::int64_t free = track - length;
    const std::int64_t pos = free > 0 ? clamp<std::int64_t>(free * offset / over, 0, free) : 0;
    thumbLength = static_cast<std::int32_t>(length);
    freeTrack = static_cast<std::int32_t>(free);
    thumbPos = static_cast<std::int32_t>(pos);
    // The offset is derived again from the rounded thumb position, so that the two agree. In the
    // example above an offset of 401 also gives thumb position 200 and comes back as 400.
    offset = free > 0 ? static_cast<std::int32_t>(pos * over / free) : 0;
}

namespace {

void rect(float x0, float y0, float x1, float y1) {
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

// "ＭＳ ゴシック" in Shift-JIS.
constexpr const char *kFaceName = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

// Full-width characters outside code page 932 (Hangul, the later CJK blocks, emoji); inside
// it the font's own rule holds: its double-byte characters are full-width.
bool wideOutsideCodePage(char32_t c) {
    // Both ends of each range are included.
    static const char32_t ranges[][2] = {
        {0x1100, 0x115F},   {0x2329, 0x232A},   {0x2E80, 0x303E},   {0x3040, 0xA4CF},   {0xAC00, 0xD7A3},
        {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},
        {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    for (const auto &range : ranges)
        if (range[0] <= c && c <= range[1])
            return true;
    return false;
}

// The rows [first, end) of `count` that lie in the view of height h pixels, with two rows
// more on each side: a glyph, marker or stripe of a row further out reaches no pixel of it.
struct Shown {
    std::uint32_t first, end;
};
// With the view scrolled down by exactly five rows, the first row returned is 3.
Shown shownRows(const HierarchyView &view, float h, std::uint32_t count) {
    constexpr std::int64_t kMargin = 2;
    const std::int64_t top = std::int64_t(view.vOffset) / kEighth;
    const std::int64_t first = std::max<std::int64_t>(0, top / kRowHeight - kMargin);
    const std::int64_t end = (top + std::int64_t(h)) / kRowHeight + 1 + kMargin;
    // Both ends are limited to the count, so a view scrolled past the content gives an empty range
    // and not a bad index.
    return {static_cast<std::uint32_t>(std::min<std::int64_t>(first, count)),
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(end, 0, count))};
}

// Returns the number of units written. U+1F600 leaves 0xF600 after the subtraction and becomes
// 0xD83D, 0xDE00.
int toUtf16(char32_t c, LWWideChar units[2]) {
    if (c < 0x10000) {
        units[0] = static_cast<LWWideChar>(c);
        return 1;
    }
    c -= 0x10000;
    units[0] = static_cast<LWWideChar>(0xD800 + (c >> 10));
    units[1] = static_cast<LWWideChar>(0xDC00 + (c & 0x3FF));
    return 2;
}

// Puts the font back on whichever return drawView takes, including the early one for a view
// without callbacks.
struct EndDraw {
    HierarchyGlyphs &glyphs;
    ~EndDraw() { glyphs.endDraw(); }
};

} // namespace

HierarchyGlyphs::~HierarchyGlyphs() { release(); }

// The 128 ASCII characters have fixed slots; any other character gets its entry on first use.
HierarchyGlyphs::Glyph &HierarchyGlyphs::glyph(char32_t c) { return c < 128 ? ascii_[c] : others_[c]; }

// Returns the member buffer, which the next call overwrites. A loop over the result must not
// decode another label; list and cells do not.
const std::vector<char32_t> &HierarchyGlyphs::decode(const char *label) {
    chars_.clear();
    const std::size_t length = std::strlen(label);
    // Fallback for text that is not converted: each byte from 0x80 up becomes U+FFFD, the
    // replacement character.
    auto byteByByte = [&] {
        for (std::size_t k = 0; k < length; ++k) {
            const auto b = static_cast<unsigned char>(label[k]);
            chars_.push_back(b < 0x80 ? b : 0xFFFD);
        }
    };
    std::size_t ascii = 0;
    while (ascii < length && static_cast<unsigned char>(label[ascii]) < 0x80)
        ++ascii;
    // Plain ASCII needs no conversion. A length beyond INT32_MAX cannot be passed to
    // MultiByteToWideChar, which takes an int.
    if (ascii == length || length > std::size_t(INT32_MAX)) {
        byteByByte();
        return chars_;
    }
    // A UTF-8 text never needs more UTF-16 units than it has bytes.
    wide_.resize(length);
    const int units = MultiByteToWideChar(CP_UTF8, 0, label, static_cast<int>(length), wide_.data(),
                                          static_cast<int>(length));
    if (units <= 0) {
        byteByByte();
        return chars_;
    }
    for (int k = 0; k < units; ++k) {
        const char32_t u = wide_[std::size_t(k)];
        // Joins a surrogate pair: 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
        // increment of k inside the expression steps over the second half.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units && wide_[std::size_t(k) + 1] >= 0xDC00 &&
            wide_[std::size_t(k) + 1] <= 0xDFFF) {
            chars_.push_back(0x10000 + ((u - 0xD800) << 10) + (wide_[std::size_t(++k)] - 0xDC00));
        } else {
            // Half of a pair standing alone is no character and becomes U+FFFD.
            chars_.push_back(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
        }
    }
    return chars_;
}

// Width of a character in columns of the fixed-pitch font, 1 or 2. It is measured once and kept,
// with 0 meaning not yet measured.
std::uint32_t HierarchyGlyphs::cells(char32_t c) {
    if (c < 128)
        return 1;
    Glyph &g = glyph(c);
    if (g.cells == 0) {
        LWWideChar units[2];
        char bytes[8];
        int usedDefault = 0;
        // Code page 932 uses two bytes for its full-width characters, so the byte count is the
        // width. WC_NO_BEST_FIT_CHARS prevents a look-alike from being substituted, so a character
        // the page lacks shows up in usedDefault and goes to the range table.
        const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, units, toUtf16(c, units), bytes,
                                          sizeof bytes, nullptr, &usedDefault);
        if (n > 0 && !usedDefault)
            g.cells = n >= 2 ? 2 : 1;
        else
            g.cells = wideOutsideCodePage(c) ? 2 : 1;
    }
    return g.cells;
}

std::uint64_t HierarchyGlyphs::labelCells(const char *label) {
    std::uint64_t n = 0;
    for (char32_t c : decode(label))
        n += cells(c);
    return n;
}

// Returns the display list that draws the character, making it on first need, or 0 when there is
// none. New lists are made only for the device context the cache belongs to.
unsigned HierarchyGlyphs::list(char32_t c, HDC dc) {
    Glyph &g = glyph(c);
    if (g.asked || !dc || dc != dc_)
        return g.list;
    // The font is created only once a new character turns up, so a draw with all its lists at hand
    // creates none. After a failure the rest of this draw does not try again; endDraw allows the
    // next one to.
    if (!font_) {
        // One font for every list this draw makes; put back by endDraw.
        if (fontFailed_)
            return 0;
        font_ = CreateFontA(12, 6, 0, 0, 100, 0, 0, 0, SHIFTJIS_CHARSET, 7, 0, 4, 0, kFaceName);
        if (!font_) {
            fontFailed_ = true;
            return 0;
        }
        previous_ = SelectObject(dc, font_);
    }
    // Set before the attempt, so that a character that fails is not tried again at each draw until
    // the context changes.
    g.asked = true;
    const unsigned name = glGenLists(1);
    if (name == 0)
        return 0;
    // On failure the reserved list name is given back, since nothing would refer to it afterwards.
    if (!wglUseFontBitmapsW(dc, static_cast<unsigned long>(c), 1, name)) {
        glDeleteLists(name, 1);
        return 0;
    }
    ++made_;
    return g.list = name;
}

// The previous font has to be selected again before the deletion, because a font must not be
// deleted while a device context holds it. Calling this with no font made is harmless.
void HierarchyGlyphs::endDraw() {
    fontFailed_ = false;
    if (!font_)
        return;
    if (previous_) // null when the font could not be selected
        SelectObject(dc_, previous_);
    DeleteObject(font_);
    font_ = nullptr;
    previous_ = nullptr;
}

// The lists of the previous context stay in it (they cannot be deleted from another context)
// and go when it goes.
void HierarchyGlyphs::moveTo(HDC dc) {
    // Has to come first: it restores the font in the old device context, which dc_ still names at
    // this point.
    endDraw();
    // The measured width stays, as it does not depend on the context.
    auto forget = [](Glyph &g) {
        g.asked = false;
        g.list = 0;
    };
    for (Glyph &g : ascii_)
        forget(g);
    for (auto &entry : others_)
        forget(entry.second);
    made_ = 0;
    dc_ = dc;
}

std::size_t HierarchyGlyphs::lists() const { return made_; }

// glDeleteLists acts on the context that is current, so lists are deleted only while their own
// device context is. Otherwise they are left to go with their context.
void HierarchyGlyphs::release() {
    endDraw();
    if (made_ == 0 || !dc_ || wglGetCurrentDC() != dc_)
        return;
    auto drop = [](const Glyph &g) {
        if (g.list)
            glDeleteLists(g.list, 1);
    };
    for (const Glyph &g : ascii_)
        drop(g);
    for (const auto &entry : others_)
        drop(entry.second);
    made_ = 0;
}

void layoutView(HierarchyView &view) {
    view.rowItems.empty();
    view.rowDepths.empty();
    if (ready(view)) {
        // Collapsed items become rows themselves, but nothing below them does. A view without its
        // callbacks gets no rows.
        walk(
            view, nullptr,
            [&](HierarchyItem item, std::uint32_t depth) {
                view.rowItems.push(item);
                view.rowDepths.push(depth);
            },
            [&](HierarchyItem item) { return (flagsOf(view, item) & kItemExpanded) != 0; });
    }
    std::int32_t width = 0;
    for (std::uint32_t i = 0; i < view.rowItems.count(); ++i) {
        std::uint32_t flags = 0;
        const char *label = view.itemInfo(view.userData, view.rowItems[i], &flags);
        // Width of a row in pixels: the indent of its depth, 10 pixels and the label's columns. It
        // is summed in 64 bits because labels and depths have no limit here.
        const std::int64_t w =
            std::int64_t(kIndent) * view.rowDepths[i] + 10 +
            (label ? std::int64_t(kCellWidth) *
                         std::int64_t(std::min<std::uint64_t>(view.glyphs.labelCells(label), INT32_MAX))
                   : 0);
        // The cap of INT32_MAX / 8 lets the content size in eighths still fit 32 bits; the height
        // below has the same cap.
        width = static_cast<std::int32_t>(
            std::max<std::int64_t>(width, std::min<std::int64_t>(w, INT32_MAX / 8)));
    }
    view.contentWidth = width;
    view.contentHeight = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t(kRowHeight) * view.rowItems.count(), INT32_MAX / 8));
    // Needs the new content sizes. It also pulls the offset back when the content has become
    // shorter than the old scroll position.
    layoutScrollBar(view.viewWidth, view.contentWidth, view.hOffset, view.hThumbPos, view.hFreeTrack,
                    view.hThumbLength);
    layoutScrollBar(view.viewHeight, view.contentHeight, view.vOffset, view.vThumbPos, view.vFreeTrack,
                    view.vThumbLength);
}

void drawView(HierarchyView &view) {
    HDC dc = wglGetCurrentDC();
    // The cached lists belong to the former context, so a new one makes the glyph cache start
    // over.
    if (dc && dc != view.deviceContext) {
        view.deviceContext = dc;
        view.glyphs.moveTo(dc);
    }
    if (!view.deviceContext)
        return;
    const EndDraw endDraw{view.glyphs};

    // From here on the units are pixels, with y growing downwards because the bottom of the
    // projection is h and the top 0.
    const float w = view.viewWidth / 8.0f, h = view.viewHeight / 8.0f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, h, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    // Shifts the scene by the scroll offset, so that rows are drawn at their content positions
    // until the scroll bars reset it.
    glTranslatef(-view.hOffset / 8.0f, -view.vOffset / 8.0f, 0);

    const std::uint32_t rows = view.rowItems.count();
    const bool canRead = ready(view);
    // Also asked about stripes below the last row, hence the test against the row count.
    auto selected = [&](std::uint32_t i) {
        return canRead && i < rows && (flagsOf(view, view.rowItems[i]) & kItemSelected) != 0;
    };

    // Stripes, over the rows and down to the bottom of the view; of every row only those near
    // the view are drawn, since the others would draw no pixel.
    const std::uint32_t stripes = std::max(static_cast<std::uint32_t>((h + 13) / kRowHeight), rows);
    const Shown shown = shownRows(view, h, stripes);
    // The wider of content and view, so that a stripe reaches the right edge when scrolled
    // sideways and when the labels are short.
    const float right = std::max(static_cast<float>(view.contentWidth), w);
    for (std::uint32_t i = shown.first; i < shown.end; ++i) {
        const bool odd = i % 2 != 0;
        if (selected(i)) {
            if (odd)
                glColor3f(0.6598039f, 0.6401961f, 0.5970588f);
            else
                glColor3f(0.6098039f, 0.5901961f, 0.5470588f);
        } else {
            const float grey = odd ? 0.5f : 0.4f;
            glColor3f(grey, grey, grey);
        }
        rect(0, float(kRowHeight * i), right, float(kRowHeight * (i + 1)));
    }
    if (!canRead) {
        glFlush();
        return;
    }

    // Dotted connectors from each branch to its child rows. A row's parent is the latest row
    // one level up, so one pass finds every branch's last child. Only the lines that reach the
    // rows near the view are drawn (each dotted from its own start).
    glColor3f(0.2f, 0.2f, 0.2f);
    glLineWidth(1);
    glLineStipple(1, 0xAAAA);
    glEnable(GL_LINE_STIPPLE);
    {
        std::vector<std::int64_t> lastOfDepth; // row of the latest row at each depth
        std::vector<std::int64_t> lastChild(rows, -1);
        glBegin(GL_LINES);
        // Runs over all rows and not just the shown ones, since the parent of a shown row may be
        // far above and a branch's last child far below. Depths 1, 2, 3, 2 show the method: row 1
        // sets lastChild[0] to 1, row 2 sets lastChild[1] to 2, and row 3 finds row 0 again as its
        // parent and sets lastChild[0] to 3.
        for (std::uint32_t j = 0; j < rows; ++j) {
            const std::uint32_t d = view.rowDepths[j];
            if (lastOfDepth.size() < d + 1)
                lastOfDepth.resize(d + 1, -1);
            lastOfDepth[d] = j;
            // Rows of depth 1 have no parent row and get no connector.
            if (d >= 2 && lastOfDepth[d - 1] >= 0 &&
                view.rowDepths[static_cast<std::uint32_t>(lastOfDepth[d - 1])] == d - 1) {
                const std::int64_t parent = lastOfDepth[d - 1];
                lastChild[parent] = j;
                const float x = float(kIndent * (d - 1)) - 2, y = float(kRowHeight * j) + 7;
                if (j >= shown.first && j < shown.end) {
                    glVertex2f(x, y);
                    glVertex2f(x + 12, y);
                }
            }
            // Deeper rows belong to this row from now on.
            lastOfDepth.resize(d + 1);
        }
        // Starts at row 0 because the vertical line of a branch above the view can pass through
        // it.
        for (std::uint32_t i = 0; i < std::min(shown.end, rows); ++i) {
            if (lastChild[i] < 0 || lastChild[i] < shown.first)
                continue; // none, or every child above the view
            const float x = float(kIndent * view.rowDepths[i]) - 2;
            glVertex2f(x, float(kRowHeight * i) + 7);
            glVertex2f(x, float(kRowHeight * lastChild[i]) + 7);
        }
        glEnd();
    }
    glDisable(GL_LINE_STIPPLE);

    // Markers and labels, in a frame centred on the marker, 6 pixels across and 12 down.
    for (std::uint32_t i = shown.first; i < std::min(shown.end, rows); ++i) {
        const HierarchyItem item = view.rowItems[i];
        const std::uint32_t d = view.rowDepths[i];
        glPushMatrix();
        // After the scaling one unit is a character cell across and 12 pixels down, so marker and
        // label coordinates below are in cells.
        glTranslatef(10.0f + float(kCellWidth) * (2.0f * d - 2.0f), float(kRowHeight * i) + 7, 0);
        glScalef(float(kCellWidth), 12, 1);
        if (view.itemColour) {
            const std::uint8_t *c = view.itemColour(view.userData, item);
            if (c)
                glColor4ub(c[0], c[1], c[2], c[3]);
            else
                glColor4ub(205, 205, 205, 255);
        } else {
            glColor4f(0.8f, 0.8f, 0.8f, 1);
        }
        std::uint32_t flags = 0;
        const char *label = view.itemInfo(view.userData, item, &flags);
        // A small square for an item without children, a triangle pointing down for an expanded
        // one and to the right for a collapsed one.
        if (childCountOf(view, item) <= 0) {
            rect(-0.24f, -0.12f, 0.24f, 0.12f);
        } else if (flags & kItemExpanded) {
            glBegin(GL_TRIANGLES);
            glVertex2f(-0.5f, -0.333f);
            glVertex2f(0, 0.533f);
            glVertex2f(0.5f, -0.333f);
            glEnd();
        } else {
            glBegin(GL_TRIANGLES);
            glVertex2f(-0.866f, 0.25f);
            glVertex2f(-0.866f, -0.25f);
            glVertex2f(0.866f, 0);
            glEnd();
        }
        glColor4f(0, 0, 0, 1);
        if (label) {
            float x = 1;
            for (char32_t c : view.glyphs.decode(label)) {
                if (const unsigned list = view.glyphs.list(c, dc)) {
                    glRasterPos2f(x, 0.4f);
                    glCallList(list);
                }
                // Advances even when the character has no list, so the ones after it keep their
                // columns and the label stays as wide as layoutView measured it.
                x += float(view.glyphs.cells(c));
            }
        }
        glPopMatrix();
    }

    // Scroll bars, over the unscrolled window.
    glLoadIdentity();
    const float bar = float(kBarThickness);
    glColor3f(0.3f, 0.3f, 0.3f);
    rect(0, h - bar, w - bar, h);
    rect(w - bar, 0, w, h - bar);
    glColor3f(0.7f, 0.7f, 0.7f);
    const float hx = view.hThumbPos / 8.0f, vy = view.vThumbPos / 8.0f;
    // Thumb positions and lengths are in eighths and become pixels here.
    rect(hx, h - bar, hx + view.hThumbLength / 8.0f, h);
    rect(w - bar, vy, w, vy + view.vThumbLength / 8.0f);
    glColor3f(0.2f, 0.2f, 0.2f);
    rect(w - bar, h - bar, w, h);
    glFlush();
}

// Returns false only for a point outside the view. The bars are tested before the rows because
// they lie over them, and the drag mode chosen here decides what dragView does next.
bool clickView(HierarchyView &view, std::uint32_t flags, std::int32_t x, std::int32_t y) {
    const std::int32_t width = view.viewWidth / kEighth, height = view.viewHeight / kEighth;
    if (x < 0 || y < 0 || x >= width || y >= height) {
        view.dragMode = kDragNone;
        return false;
    }
    if (x < width - kBarThickness && y >= height - kBarThickness) {
        view.lastX = x;
        view.lastY = y;
        // A left press anywhere on the bar starts a drag. The thumb does not jump to the mouse,
        // since dragView moves it by the distance travelled.
        view.dragMode = flags & kClickLeft ? kDragHorizontal : kDragTracking;
        return true;
    }
    if (x >= width - kBarThickness && y < height - kBarThickness) {
        view.lastX = x;
        view.lastY = y;
        view.dragMode = flags & kClickLeft ? kDragVertical : kDragTracking;
        return true;
    }
    if (ready(view)) {
        // From window to content position, in whole pixels.
        const std::int64_t cx = view.hOffset / kEighth + std::int64_t(x);
        const std::int64_t cy = view.vOffset / kEighth + std::int64_t(y);
        const std::int64_t r = cy / kRowHeight;
        const std::uint32_t rows = view.rowItems.count();
        const bool exists = r >= 0 && r < rows;
        const std::int64_t d = exists ? view.rowDepths[static_cast<std::uint32_t>(r)] : 0;
        // The marker's zone is 24 pixels wide and moves right with the depth. The next line leaves
        // out a zone reaching 3 pixels further left; a click in that strip counts as neither
        // marker nor row and clears the selection, like one below the last row.
        const bool markerHit = exists && kIndent * d - 14 <= cx && cx < kIndent * d + 10;
        const bool rowHit = exists && !(kIndent * d - 17 <= cx && cx < kIndent * d + 10);
        if (markerHit) {
            if (flags & kClickLeft) {
                toggleExpanded(view, view.rowItems[static_cast<std::uint32_t>(r)]);
                // Expanding or collapsing changes the row list, so it is rebuilt at once. The
                // anchor is a row number and may now mean another item, so it is dropped.
                layoutView(view);
                view.anchor = -1;
            }
        } else if (!rowHit) {
            if (flags & (kClickLeft | kClickRight)) {
                clearSelection(view);
                view.anchor = -1;
                report(view, view.selectionChanged);
            }
        } else if (flags & kClickLeft) {
            const std::int32_t row = static_cast<std::int32_t>(r);
            const HierarchyItem item = view.rowItems[static_cast<std::uint32_t>(r)];
            bool changed = true;
            // Exactly one modifier or none is acted on. A combination falls to the default and
            // leaves selection and anchor alone.
            switch (flags & (kClickRange | kClickToggle | kClickSubtree)) {
            case kClickToggle: toggleSelected(view, item); break;
            case kClickRange: {
                // An anchor left from before the rows changed may lie past the last row.
                const std::int32_t from = view.anchor < 0 ? row : std::min(view.anchor, row);
                const std::int32_t to = view.anchor < 0 ? row : std::max(view.anchor, row);
                // Adds to the selection without clearing it. With the anchor at 2, a click on row
                // 5 selects rows 2 to 5, and 5 becomes the new anchor.
                for (std::int32_t i = from; i <= to && i < static_cast<std::int32_t>(rows); ++i)
                    selectItem(view, view.rowItems[static_cast<std::uint32_t>(i)]);
                break;
            }
            // Includes descendants hidden in collapsed branches.
            case kClickSubtree:
                clearSelection(view);
                selectSubtree(view, item);
                break;
            case 0:
                clearSelection(view);
                selectItem(view, item);
                break;
            default: changed = false;
            }
            if (changed) {
                view.anchor = row;
                report(view, view.selectionChanged);
            }
        } else if (flags & kClickRight) {
            // A right click on a row does not change the selection; the menu gets the items
            // selected before.
            view.anchor = -1;
            report(view, view.contextMenu);
        }
    }
    // Tracking makes dragView accept the movement without scrolling.
    view.dragMode = kDragTracking;
    view.lastX = x;
    view.lastY = y;
    return true;
}

// Moves the thumb by the mouse's travel and derives the offset from it, the reverse of
// layoutScrollBar. With its example, 10 pixels of travel take the thumb from 200 to 280, and the
// offset becomes 1600 * 280 / 800 = 560.
bool dragView(HierarchyView &view, std::int32_t x, std::int32_t y) {
    if (view.dragMode == kDragNone)
        return false;
    if (view.dragMode == kDragHorizontal && view.hFreeTrack > 0) {
        // The sum is formed in 64 bits and limited to 32 before the cast; the outer clamp then
        // keeps the thumb on its track.
        view.hThumbPos = clamp<std::int32_t>(
            static_cast<std::int32_t>(clamp<std::int64_t>(view.hThumbPos + 8 * (std::int64_t(x) - view.lastX),
                                                          INT32_MIN, INT32_MAX)),
            0, view.hFreeTrack);
        view.hOffset =
            static_cast<std::int32_t>((std::int64_t(view.contentWidth) * 8 - view.viewWidth + kBarEighths) *
                                      view.hThumbPos / view.hFreeTrack);
    } else if (view.dragMode == kDragVertical && view.vFreeTrack > 0) {
        view.vThumbPos = clamp<std::int32_t>(
            static_cast<std::int32_t>(clamp<std::int64_t>(view.vThumbPos + 8 * (std::int64_t(y) - view.lastY),
                                                          INT32_MIN, INT32_MAX)),
            0, view.vFreeTrack);
        view.vOffset =
            static_cast<std::int32_t>((std::int64_t(view.contentHeight) * 8 - view.viewHeight + kBarEighths) *
                                      view.vThumbPos / view.vFreeTrack);
    }
    // Updated even when the thumb is at its end, so it moves as soon as the mouse turns back.
    view.lastX = x;
    view.lastY = y;
    return true;
}

// Uses the free track and content height of the last layoutView. A row whose top edge is already
// in view causes no scrolling.
void scrollToRow(HierarchyView &view, std::int32_t row) {
    if (view.rowItems.count() == 0 || view.vFreeTrack <= 0)
        return;
    const std::int64_t top = std::int64_t(kRowHeight * kEighth) * row;
    const std::int64_t track = std::int64_t(view.viewHeight) - kBarEighths;
    if (view.vOffset <= top && top < view.vOffset + track)
        return;
    const std::int64_t over = std::int64_t(view.contentHeight) * 8 - track;
    if (over <= 0)
        return;
    // Aims to bring the row to the top, limited to the end of the track. With a free track of 800
    // and an excess of 1600, a row at 2000 asks for thumb position 1000, gets 800, and the offset
    // becomes 1600.
    view.vThumbPos =
        static_cast<std::int32_t>(clamp<std::int64_t>(view.vFreeTrack * top / over, 0, view.vFreeTrack));
    view.vOffset = static_cast<std::int32_t>(std::int64_t(view.vThumbPos) * over / view.vFreeTrack);
}

void scrollToSelection(HierarchyView &view) {
    if (view.rowItems.count() == 0 || view.vFreeTrack <= 0 || !ready(view))
        return;
    // Looks at rows only, so a selected item inside a collapsed branch is not found. The first one
    // in row order decides.
    for (std::uint32_t i = 0; i < view.rowItems.count(); ++i) {
        if (flagsOf(view, view.rowItems[i]) & kItemSelected) {
            scrollToRow(view, static_cast<std::int32_t>(i));
            return;
        }
    }
}

// Walks the whole tree, collapsed branches included, so no hidden item stays selected.
void clearSelection(HierarchyView &view) {
    if (!ready(view))
        return;
    walk(
        view, nullptr,
        [&](HierarchyItem item, std::uint32_t) {
            storeFlags(view, item, (flagsOf(view, item) & ~kItemSelected) | kItemWritten);
        },
        [](HierarchyItem) { return true; });
}

void selectItem(HierarchyView &view, HierarchyItem item) {
    if (ready(view))
        storeFlags(view, item, flagsOf(view, item) | kItemWritten | kItemSelected);
}

void selectSubtree(HierarchyView &view, HierarchyItem item) {
    if (!ready(view))
        return;
    selectItem(view, item);
    walk(
        view, item, [&](HierarchyItem child, std::uint32_t) { selectItem(view, child); },
        [](HierarchyItem) { return true; });
}

// The exclusive or flips the selected bit alone; kItemWritten is set beforehand with an or, so it
// is on either way.
void toggleSelected(HierarchyView &view, HierarchyItem item) {
    if (ready(view))
        storeFlags(view, item, (flagsOf(view, item) | kItemWritten) ^ kItemSelected);
}

// Changes the flag only. The caller has to run layoutView before the rows match again.
void toggleExpanded(HierarchyView &view, HierarchyItem item) {
    if (ready(view))
        storeFlags(view, item, (flagsOf(view, item) | kItemWritten) ^ kItemExpanded);
}

// Gathers the selected items in tree order, those in collapsed branches too. The output is reset
// first, so a view without callbacks yields no items.
void collectSelected(HierarchyView &view, HierarchyArray<HierarchyItem> &out) {
    out.empty();
    if (!ready(view))
        return;
    walk(
        view, nullptr,
        [&](HierarchyItem item, std::uint32_t) {
            if (flagsOf(view, item) & kItemSelected)
                out.push(item);
        },
        [](HierarchyItem) { return true; });
}
