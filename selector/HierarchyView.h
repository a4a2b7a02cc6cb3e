// The hierarchy view: a tree list drawn with OpenGL inside an OpenGL control. It knows nothing
// of skelegons: a model supplies the items through callbacks. Geometry is kept in eighths of a
// pixel, except the content size, which is in pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "host/lwcodepage.h"
#include "host/lwgl.h"

// An item of the model; none (null) stands for the tree root.
using HierarchyItem = void *;

// Item flag bits, kept by the model and read or written through itemInfo.
constexpr std::uint32_t kItemWritten = 1; // set on every write made by the view
constexpr std::uint32_t kItemExpanded = 2;
constexpr std::uint32_t kItemSelected = 4;

// Click flags of clickView.
constexpr std::uint32_t kClickLeft = 2, kClickRight = 8, kClickRange = 16, kClickToggle = 32,
                        kClickSubtree = 64;

// Drag modes.
constexpr std::uint32_t kDragNone = 0, kDragTracking = 1, kDragHorizontal = 2, kDragVertical = 3;

// Geometry, in pixels.
constexpr int kRowHeight = 14;
constexpr int kIndent = 12;
constexpr int kCellWidth = 6;
constexpr int kBarThickness = 12;
constexpr int kMinThumb = 20;

// The glyphs of the characters the labels use. Labels are UTF-8; each character met gets its
// width in 6-pixel cells once and, in the OpenGL context it is drawn in, its display list once,
// made on demand through the platform's wide-character font call.
class HierarchyGlyphs {
public:
    HierarchyGlyphs() = default;
    // Deletes the lists when their context is current; otherwise they go with the context.
    ~HierarchyGlyphs();
    HierarchyGlyphs(const HierarchyGlyphs &) = delete;
    HierarchyGlyphs &operator=(const HierarchyGlyphs &) = delete;

    // The label's characters, decoded through the platform's code-page call (an invalid byte
    // becomes U+FFFD); valid until the next call.
    const std::vector<char32_t> &decode(const char *label);
    // A character's width: 2 cells for the font's full-width characters, else 1.
    std::uint32_t cells(char32_t c);
    // The label's width in cells.
    std::uint64_t labelCells(const char *label);
    // The display list of a character in the current context of dc, made on first use; 0 when
    // the platform made no glyph for it (nothing is drawn and it is not asked again).
    unsigned list(char32_t c, HDC dc);
    // Puts back the font selected while lists were made; drawView calls it when it is done.
    void endDraw();
    // The lists made so far belong to the previous context: start again in dc.
    void moveTo(HDC dc);
    // How many lists are made and kept.
    std::size_t lists() const;

private:
    struct Glyph {
        std::uint8_t cells = 0; // 0: not measured yet
        bool asked = false;     // the list was asked for
        unsigned list = 0;
    };
    Glyph &glyph(char32_t c);
    void release();

    Glyph ascii_[128] = {};
    std::unordered_map<char32_t, Glyph> others_;
    std::vector<LWWideChar> wide_;
    std::vector<char32_t> chars_;
    HDC dc_ = nullptr;     // the lists' device context
    HFONT font_ = nullptr; // selected into dc_ while lists are made in a draw
    HGDIOBJ previous_ = nullptr;
    bool fontFailed_ = false; // in this draw
    std::size_t made_ = 0;
};

// A growable array: when full, the capacity becomes the larger of twice the old one and 32.
template <class T>
class HierarchyArray {
public:
    std::uint32_t count() const { return count_; }
    std::uint32_t capacity() const { return capacity_; }
    T &operator[](std::uint32_t i) { return data_[i]; }
    const T &operator[](std::uint32_t i) const { return data_[i]; }
    void push(const T &value) {
        if (count_ == capacity_) {
            const std::uint32_t grown = capacity_ > 0x7fffffffu ? 0xffffffffu : std::max(2 * capacity_, 32u);
            if (grown == capacity_)
                throw std::length_error("hierarchy view array too large");
            auto data = std::make_unique<T[]>(grown);
            for (std::uint32_t i = 0; i < count_; ++i)
                data[i] = data_[i];
            data_ = std::move(data);
            capacity_ = grown;
        }
        data_[count_++] = value;
    }
    void empty() { count_ = 0; }
    T *data() { return data_.get(); }

private:
    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
    std::unique_ptr<T[]> data_;
};

struct HierarchyView {
    std::int32_t (*countChildren)(void *data, HierarchyItem item) = nullptr;
    HierarchyItem (*childAt)(void *data, HierarchyItem item, std::uint32_t index) = nullptr;
    // Flags 0 on entry: receives the item's flags; non-zero: stores them. Returns the label.
    const char *(*itemInfo)(void *data, HierarchyItem item, std::uint32_t *flags) = nullptr;
    // Optional: the marker colour as RGBA bytes, or null.
    const std::uint8_t *(*itemColour)(void *data, HierarchyItem item) = nullptr;
    // Optional: called after a click changed the selection.
    void (*selectionChanged)(void *data, std::uint32_t count, HierarchyItem *items) = nullptr;
    // Optional: called on a right click on a row.
    void (*contextMenu)(void *data, std::uint32_t count, HierarchyItem *items) = nullptr;
    void *userData = nullptr;
    HDC deviceContext = nullptr; // the context the glyph lists are made for
    HierarchyArray<HierarchyItem> rowItems;
    HierarchyArray<std::uint32_t> rowDepths; // top-level items have depth 1
    std::int32_t anchor = -1;
    std::uint32_t dragMode = kDragNone;
    std::int32_t lastX = 0, lastY = 0;                // pixels, control-relative
    std::int32_t contentWidth = 0, contentHeight = 0; // pixels
    std::int32_t viewWidth = 0, viewHeight = 0;       // eighths
    std::int32_t hOffset = 0, vOffset = 0;            // eighths
    std::int32_t hThumbPos = 0, hFreeTrack = 0, hThumbLength = 0;
    std::int32_t vThumbPos = 0, vFreeTrack = 0, vThumbLength = 0;
    HierarchyGlyphs glyphs;
};

// Rebuilds the rows, the content size and both scroll bars.
void layoutView(HierarchyView &view);
// One scroll bar, in eighths, for a view length and a content length in pixels: the thumb
// follows the offset from before, and the offset is made to match the thumb.
void layoutScrollBar(std::int32_t viewLength, std::int32_t contentPixels, std::int32_t &offset,
                     std::int32_t &thumbPos, std::int32_t &freeTrack, std::int32_t &thumbLength);
// Draws into the current OpenGL context; nothing without a current device context.
void drawView(HierarchyView &view);
// A mouse-button event at control-relative pixel (x, y); false when it lies outside the view.
bool clickView(HierarchyView &view, std::uint32_t flags, std::int32_t x, std::int32_t y);
// A mouse move; true asks the caller to redraw.
bool dragView(HierarchyView &view, std::int32_t x, std::int32_t y);
// Brings a row, or the first selected row, into the vertical view.
void scrollToRow(HierarchyView &view, std::int32_t row);
void scrollToSelection(HierarchyView &view);

// Item operations, through itemInfo.
void clearSelection(HierarchyView &view);
void selectItem(HierarchyView &view, HierarchyItem item);
void selectSubtree(HierarchyView &view, HierarchyItem item);
void toggleSelected(HierarchyView &view, HierarchyItem item);
void toggleExpanded(HierarchyView &view, HierarchyItem item);
// The selected items of the whole tree in pre-order, collapsed branches included.
void collectSelected(HierarchyView &view, HierarchyArray<HierarchyItem> &out);
