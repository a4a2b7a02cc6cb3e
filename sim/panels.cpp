/*
 * Models the panels a plug-in module opens through the host, and drives them by text in place of a
 * user's mouse and keyboard. A caller looks up a panel with findOpen and a control with find, then
 * changes it with set, press or pickTab, which store the new value and call the module's event
 * callback through validator::callModule. Those calls run between beginAction and endAction, so
 * drawPanel can tell which other panels a single action redrew. Lookups that fail return null or
 * false and fill an error text listing what could have been named. Panels outlive the session
 * object that made them by moving to a process-wide orphan list.
 */
#include "sim/panels.h"
#include "sim/escape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include "sim/process.h"
#include "sim/validator.h"

namespace sim {

namespace {

using namespace panel_rule;

std::vector<std::unique_ptr<Panel>> &orphans() { return process().orphanPanels; }
std::vector<Panels *> &livingPanels() { return process().livingPanels; }

// Drops a leading kIconByte, so labels are matched and printed as the text that follows it.
std::string shownText(const std::string &label) {
    return !label.empty() && label[0] == kIconByte ? label.substr(1) : label;
}

// Accepts a value only when the whole string is consumed: "12" and "-3" pass, while "12x", " 12",
// "+12", an empty string and a number too big for int fail.
bool parseInt(const std::string &text, int &value) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// strtod skips leading blanks by itself, so they are refused up front; the cast matters because
// isspace is undefined for negative char values. The final test rejects trailing text, and also
// "inf", "nan" and overflow such as 1e999.
bool parseDouble(const std::string &text, double &value) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

} // namespace

// %g keeps six significant digits and drops trailing zeros: 2.50 gives "2.5" and 1234567 gives
// "1.23457e+06".
std::string numberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Decodes UTF-8 by hand, one code point per round, and adds a wide or a normal width for each. The
// bytes E6 97 A5 start as 6, become 0x197, then 0x65E5, which is at least 0x1100 and so counts as
// wide.
int textWidth(const std::string &utf8) {
    int width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        std::uint32_t code = byte;
        std::size_t length = 1;
        if (byte >= 0xF0)
            length = 4, code = byte & 0x07;
        else if (byte >= 0xE0)
            length = 3, code = byte & 0x0F;
        else if (byte >= 0xC0)
            length = 2, code = byte & 0x1F;
        // The bound on i + k stops a sequence cut off at the end of the string from reading past
        // it; i then steps beyond the size and the outer loop ends.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        width += code >= 0x1100 ? kWideCharWidth : kCharWidth;
        i += length;
    }
    return width;
}

// ---- Control ----

std::string Control::shownLabel() const { return shownText(label_); }

// The part of the control to the right of its label. With x 10, width 100 and label width 30 it
// starts at 40 and is 70 wide; a label wider than the control leaves width 0, not a negative one.
Rect Control::hot() const { return {x_ + labelWidth_, y_, std::max(0, w_ - labelWidth_), h_}; }

// A control counts as shown only if it lies wholly inside the panel. In a panel 200 wide, one at x
// 150 with width 60 ends at 210 and is hidden, so moving controls out of bounds hides them just as
// erasing does.
bool Control::shown() const {
    if (erased_)
        return false;
    const Rect p = panel_->rect();
    return x_ >= 0 && y_ >= 0 && x_ + w_ <= p.w && y_ + h_ <= p.h;
}

// The type name is tested before the kind because these types store a plain number that reads
// differently on screen: a flag, an index into items_, or radians. An index outside items_ shows
// as empty text.
std::string Control::shownValue() const {
    if (type_ == "BoolControl" || type_ == "BoolButtonControl")
        return int_ ? "on" : "off";
    if (type_ == "PopupControl" || type_ == "TabChoiceControl")
        return int_ >= 0 && static_cast<std::size_t>(int_) < items_.size() ? items_[int_] : "";
    if (type_ == "AngleControl")
        return numberText(float_ * kDegreesPerRadian); // shown in degrees; the value in radians
    switch (kind_) {
    case Kind::Text: return text_;
    case Kind::Int: return std::to_string(int_);
    case Kind::Float: return numberText(float_);
    case Kind::None: break;
    }
    return "";
}

// Custom popups keep no list of their own; the module is asked afresh on each call, so the result
// can differ between calls.
std::vector<std::string> Control::entries() {
    if (type_ != "CustomPopupControl")
        return items_;
    std::vector<std::string> out;
    if (!countFn_ || !nameFn_)
        return out;
    const std::string what = "the entry callbacks of custom popup " + quoted(shownLabel()) + " of panel " +
                             quoted(panel_->title());
    int count = 0;
    validator::callModule(what, [&] { count = countFn_(userData_); });
    // The count comes from the module, so a negative one becomes 0 and a huge one stops at
    // kMaxEntries.
    count = std::clamp(count, 0, kMaxEntries);
    for (int i = 0; i < count; ++i) {
        const char *name = nullptr;
        validator::callModule(what, [&] { name = nameFn_(userData_, i); });
        // A null name still adds an empty entry, which keeps positions in the list equal to the
        // module's own indexes.
        out.emplace_back(name ? name : "");
    }
    return out;
}

// ---- Panel ----

Rect Panel::rect() const {
    // A size that was not set is worked out from the furthest right and bottom edges of the
    // controls plus a margin of 5. Erased controls still count here, so erasing one does not
    // shrink the panel.
    int w = 0, h = 0;
    for (const auto &c : controls_) {
        w = std::max(w, c->x_ + c->w_);
        h = std::max(h, c->y_ + c->h_);
    }
    return {x_, y_, wSet_ ? w_ : w + 5, hSet_ ? h_ : h + 5};
}

std::vector<Control *> Panel::shownControls() const {
    std::vector<Control *> out;
    for (const auto &c : controls_)
        if (c->shown())
            out.push_back(c.get());
    return out;
}

// ---- Panels ----

Panels::Panels(ServiceBoard &services) : services_(services) {
    livingPanels().push_back(this);
    installTables();
}

// Leaves the living list first, then hands each panel to the orphans instead of freeing it,
// because a module may still hold its ID. owner() can later move such a panel into a new session.
Panels::~Panels() {
    livingPanels().erase(std::find(livingPanels().begin(), livingPanels().end(), this));
    for (auto &panel : panels_) {
        panel->open_ = false; // its window went with the session
        panel->panels_ = nullptr;
        orphans().push_back(std::move(panel));
    }
}

// Resolves an ID by comparing it with those of known panels and never dereferences it, so a stale
// or made-up ID ends in a misuse report and null. Living sessions are searched first, then the
// orphans; an orphan is adopted by the active session.
Panel *Panels::owner(LWPanelID id, const char *entry) {
    for (const Panels *panels : livingPanels())
        for (const auto &p : panels->panels_)
            if (p->id_ == id)
                return p.get();
    auto &left = orphans();
    for (auto it = left.begin(); it != left.end(); ++it)
        if ((*it)->id_ == id) {
            Panels *now = active();
            if (!now) {
                validator::misuse(std::string("panel entry ") + entry + " called with no host session");
                return nullptr;
            }
            // The raw pointer is taken before the move empties the list's unique_ptr. It stays
            // good afterwards, since only ownership changes and the panel itself does not move.
            Panel *panel = it->get();
            panel->panels_ = now;
            now->panels_.push_back(std::move(*it));
            left.erase(it);
            return panel;
        }
    validator::misuse(std::string("panel entry ") + entry + " called with a panel the host never gave out");
    return nullptr;
}

std::vector<Panel *> Panels::all() const {
    std::vector<Panel *> out;
    for (const auto &p : panels_)
        out.push_back(p.get());
    return out;
}

std::vector<Panel *> Panels::openPanels() const { return order_; }

// order_ runs from back to front, so the last element is the panel in front.
Panel *Panels::front() const { return order_.empty() ? nullptr : order_.back(); }

void Panels::bringToFront(Panel &panel) {
    auto it = std::find(order_.begin(), order_.end(), &panel);
    if (it == order_.end())
        return;
    order_.erase(it);
    order_.push_back(&panel);
}

// Succeeds only when exactly one open title starts with the prefix. With "Tool" and "Tool Options"
// open, "Tool" is ambiguous although it equals a whole title; an empty prefix matches every open
// panel.
Panel *Panels::findOpen(const std::string &prefix, std::string &error) const {
    std::vector<Panel *> found;
    for (Panel *p : order_)
        if (p->title_.compare(0, prefix.size(), prefix) == 0)
            found.push_back(p);
    if (found.size() == 1)
        return found.front();
    std::string titles;
    for (Panel *p : order_)
        titles += (titles.empty() ? "" : ", ") + quoted(p->title_);
    error =
        (found.empty() ? "no open panel's title starts with " : "several open panels' titles start with ") +
        quoted(prefix) + " (open panels: " + (titles.empty() ? "none" : titles) + ")";
    return nullptr;
}

void Panels::drawPanel(Panel &panel, int mode) {
    if (!panel.open_)
        return;
    ++panel.fullDraws_;
    for (const auto &control : panel.controls_)
        if (control->type_ == "OpenGLControl")
            drawOpenGL(*control);
    // Reports a redraw once per action, and only for a panel other than the acting one that was
    // already open when the action began. The panel is marked before onRefresh runs, so a draw
    // nested inside that handler does not report it again.
    if (actionDepth_ > 0 && &panel != acting_ && actionOpen_.count(&panel) && !refreshed_.count(&panel)) {
        refreshed_.insert(&panel);
        if (onRefresh)
            onRefresh(panel);
    }
    void *hook = panel.hooks_[PAN_USERDRAW];
    if (!hook)
        return;
    // drawing_ collects afresh on each draw and replaces borders_ only after the callback returns;
    // a panel without a draw callback keeps its borders_ untouched.
    panel.drawing_.clear();
    panel.inDraw_ = true;
    LWPanelID id = panel.id_;
    void *data = panel.userData_;
    validator::callModule("the draw callback of panel " + quoted(panel.title_),
                          [&] { reinterpret_cast<LWPanDrawFunc>(hook)(id, data, mode); });
    panel.inDraw_ = false;
    panel.borders_ = panel.drawing_;
}

void Panels::closePanel(Panel &panel) {
    if (!panel.open_)
        return;
    // The panel is marked closed and taken out of order_ before any callback runs, so a close
    // callback that closes the same panel again returns at once. onClose hears of it before the
    // module does.
    panel.open_ = false;
    order_.erase(std::find(order_.begin(), order_.end(), &panel));
    if (onClose)
        onClose(panel);
    if (void *hook = panel.hooks_[PAN_USERCLOSE]) {
        LWPanelID id = panel.id_;
        void *data = panel.userData_;
        validator::callModule("the close callback of panel " + quoted(panel.title_),
                              [&] { reinterpret_cast<LWPanHookFunc>(hook)(id, data); });
    }
}

// Actions nest, since a callback may start another one. Only the outermost call records the acting
// panel and the set of open panels; inner ones just raise the depth, and endAction clears the
// records when it falls back to 0. Each call must be paired with one endAction.
void Panels::beginAction(Panel *acting) {
    if (actionDepth_++ > 0)
        return;
    acting_ = acting;
    actionOpen_ = std::set<Panel *>(order_.begin(), order_.end());
    refreshed_.clear();
}

void Panels::endAction() {
    if (--actionDepth_ > 0)
        return;
    acting_ = nullptr;
    actionOpen_.clear();
    refreshed_.clear();
}

void Panels::fire(Control &control) {
    if (!control.event_)
        return;
    // Everything the callback needs is copied out first, so the call itself reads nothing from the
    // control, which the module may change meanwhile.
    LWControl *handle = control.handle_.get();
    void *data = control.userData_;
    LWCtlEventFunc event = control.event_;
    validator::callModule("the event of control " + quoted(control.shownLabel()) + " of panel " +
                              quoted(control.panel_->title_),
                          [&] { event(handle, data); });
}

// Unlabelled controls are left out and a repeated label is listed once, in the order the controls
// stand in the panel.
std::vector<std::string> Panels::shownLabels(const Panel &panel) {
    std::vector<std::string> labels;
    for (Control *c : panel.shownControls()) {
        const std::string label = c->shownLabel();
        if (!label.empty() && std::find(labels.begin(), labels.end(), label) == labels.end())
            labels.push_back(label);
    }
    return labels;
}

namespace {

std::string labelList(const Panel &panel) {
    std::string out;
    for (const std::string &label : Panels::shownLabels(panel))
        out += (out.empty() ? "" : ", ") + quoted(label);
    return "shown labels: " + (out.empty() ? std::string("none") : out);
}

} // namespace

// Tries three forms in turn: "@X,Y" for a point, an exact label, then "label#n" for the nth
// control sharing a label. A name starting with @ is always read as a point.
Control *Panels::find(Panel &panel, const std::string &name, std::string &error) const {
    const std::vector<Control *> shown = panel.shownControls();
    if (!name.empty() && name[0] == '@') {
        const std::size_t comma = name.find(',');
        int x = 0, y = 0;
        if (comma == std::string::npos || !parseInt(name.substr(1, comma - 1), x) ||
            !parseInt(name.substr(comma + 1), y)) {
            error = quoted(name) + " is not a point: write @X,Y with whole numbers";
            return nullptr;
        }
        std::vector<Control *> at;
        for (Control *c : shown)
            if (c->rect().contains(x, y))
                at.push_back(c);
        // Narrows the candidates only if at least one passes; otherwise the list stays as it was.
        // Where one control's label overlaps another's active area, the first pass keeps the
        // latter, and the second prefers controls that take input over decorations.
        auto keep = [&at](auto &&better) {
            std::vector<Control *> kept;
            for (Control *c : at)
                if (better(c))
                    kept.push_back(c);
            if (!kept.empty())
                at = kept;
        };
        keep([&](Control *c) { return c->hot().contains(x, y); });
        keep([](Control *c) { return c->role() != Control::Role::Decoration; });
        if (at.size() == 1)
            return at.front();
        error = at.empty() ? "no shown control at " + name.substr(1)
                           : std::to_string(at.size()) + " controls at " + name.substr(1);
        error += "; " + labelList(panel);
        return nullptr;
    }
    std::vector<Control *> same;
    for (Control *c : shown)
        if (c->shownLabel() == name)
            same.push_back(c);
    if (same.size() == 1)
        return same.front();
    if (same.size() > 1) {
        error = quoted(name) + " names " + std::to_string(same.size()) + " shown controls (write " +
                quoted(name + "#1") + " to " + quoted(name + "#" + std::to_string(same.size())) + "); " +
                labelList(panel);
        return nullptr;
    }
    // Reached only when no label equals the whole name, so a label that itself contains "#2" still
    // wins. "Size#2" splits at the last # into "Size" and 2 and returns numbered[1]; counting
    // starts at 1.
    const std::size_t hash = name.rfind('#');
    int n = 0;
    if (hash != std::string::npos && parseInt(name.substr(hash + 1), n) && n >= 1) {
        const std::string label = name.substr(0, hash);
        std::vector<Control *> numbered;
        for (Control *c : shown)
            if (c->shownLabel() == label)
                numbered.push_back(c);
        if (static_cast<std::size_t>(n) <= numbered.size())
            return numbered[n - 1];
        if (!numbered.empty()) {
            error = quoted(label) + " names only " + std::to_string(numbered.size()) +
                    " shown controls, not " + std::to_string(n) + "; " + labelList(panel);
            return nullptr;
        }
    }
    error =
        quoted(name) + " names no shown control of panel " + quoted(panel.title_) + "; " + labelList(panel);
    return nullptr;
}

// Checks the text against the control's type and stores it only once it is valid, so a refused
// value leaves the control unchanged and fires no event. An accepted value fires the event even if
// it equals the old one.
bool Panels::set(Control &control, const std::string &value, std::string &error) {
    const std::string name = quoted(control.shownLabel());
    if (!control.shown() || control.ghosted()) {
        error = name + (control.ghosted() ? " is ghosted" : " is not shown");
        return false;
    }
    const std::string &type = control.type();
    // The type is tested as well as the role, so a BoolButtonControl gets past this point and can
    // be set to on or off.
    if (control.role() == Control::Role::Button && type == "ButtonControl") {
        error = name + " is a button: press it";
        return false;
    }
    if (control.role() == Control::Role::Decoration) {
        error = name + " takes no input";
        return false;
    }
    if (type == "BoolControl" || type == "BoolButtonControl") {
        if (value != "on" && value != "off") {
            error = name + " is a check box: write on or off, not " + quoted(value);
            return false;
        }
        control.int_ = value == "on";
    } else if (type == "PopupControl" || type == "TabChoiceControl" || type == "CustomPopupControl") {
        const std::vector<std::string> entries = control.entries();
        int index = -1;
        // "#2" picks the third entry by index, which also reaches entries with the same text,
        // where a lookup by text stops at the first. If what follows # is not a whole number, the
        // value is looked up as entry text.
        if (value.size() > 1 && value[0] == '#' && parseInt(value.substr(1), index)) {
            if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) {
                error = name + " has " + std::to_string(entries.size()) + " entries, #0 to #" +
                        std::to_string(static_cast<int>(entries.size()) - 1) + ", not " + value;
                return false;
            }
        } else {
            auto it = std::find(entries.begin(), entries.end(), value);
            if (it == entries.end()) {
                std::string list;
                for (const std::string &e : entries)
                    list += (list.empty() ? "" : ", ") + quoted(e);
                error = name + " has no entry " + quoted(value) +
                        " (entries: " + (list.empty() ? "none" : list) + ")";
                return false;
            }
            index = static_cast<int>(it - entries.begin());
        }
        control.int_ = index;
    } else if (control.kind() == Control::Kind::Text) {
        control.text_ = value;
    } else if (control.kind() == Control::Kind::Int) {
        int number = 0;
        if (!parseInt(value, number)) {
            error = name + " takes a whole number, not " + quoted(value);
            return false;
        }
        control.int_ = number;
    } else if (control.kind() == Control::Kind::Float) {
        double number = 0;
        if (!parseDouble(value, number)) {
            error = name + " takes a number, not " + quoted(value);
            return false;
        }
        // Undoes the conversion in shownValue: 180 typed into an AngleControl is stored as about
        // 3.14159.
        control.float_ = type == "AngleControl" ? number / kDegreesPerRadian : number; // typed in degrees
    }
    beginAction(control.panel_);
    fire(control);
    endAction();
    return true;
}

bool Panels::press(Control &control, std::string &error) {
    const std::string name = quoted(control.shownLabel());
    if (!control.shown() || control.ghosted()) {
        error = name + (control.ghosted() ? " is ghosted" : " is not shown");
        return false;
    }
    if (control.role() != Control::Role::Button) {
        error = name + " is not a button (a " + control.type() + "): use set";
        return false;
    }
    // The flip comes before the event so that the module's callback already sees the new state.
    if (control.type() == "BoolButtonControl")
        control.int_ = !control.int_;
    beginAction(control.panel_);
    fire(control);
    endAction();
    return true;
}

// Looks for the entry across all shown, unghosted tab choosers and needs exactly one chooser to
// have it. The find on found keeps a chooser that lists the entry twice from counting as two.
bool Panels::pickTab(Panel &panel, const std::string &entry, std::string &error) {
    std::vector<Control *> found;
    std::string all;
    for (Control *c : panel.shownControls()) {
        if (c->type() != "TabChoiceControl" || c->ghosted())
            continue;
        for (const std::string &e : c->items_) {
            all += (all.empty() ? "" : ", ") + quoted(e);
            if (e == entry && std::find(found.begin(), found.end(), c) == found.end())
                found.push_back(c);
        }
    }
    if (found.size() != 1) {
        error = (found.empty() ? "no shown tab chooser has the entry "
                               : "several shown tab choosers have the entry ") +
                quoted(entry) + " (tabs: " + (all.empty() ? "none" : all) + ")";
        return false;
    }
    return set(*found.front(), entry, error);
}

// Closing counts as an action, so other panels that the close callback redraws are reported
// through onRefresh.
void Panels::close(Panel &panel) {
    beginAction(&panel);
    closePanel(panel);
    endAction();
}

} // namespace sim
