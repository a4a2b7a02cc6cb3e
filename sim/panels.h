// The test host's classic panels ("LWPanelServices 3") and info messages ("Info Messages 4").
//
// The module creates panels and controls through the host tables; tests and skelhost find
// controls (by shown label, LABEL#N or a point), read them and drive them as a user would, and
// every callback of the module runs under the validator.
//
// Placement rule (what CTL_LABELWIDTH, CTL_W and CTL_H answer), so that layouts are
// reproducible and a point finds the control under it:
// - Text is 5 pixels per character; a character of U+1100 or above is 10. A label that starts
//   with the byte 3 is a host icon: it shows as the text after that byte, 16 pixels wide.
// - Every control is one row, 20 pixels, high unless said otherwise.
// - Controls with the label in front of the value part (edit fields, popups, custom popups, tab
//   choosers, sliders, number fields, number infos, text headings) report a label width of the
//   label's text plus 8, or 0 without a label. Buttons, bool buttons, check boxes and borders
//   carry the label on their face and report 0.
// - Value parts: edit field width x 5 + 8 (width in characters); popup the given width, or the
//   widest entry + 24; custom popup the given width (0: 100); tab chooser, horizontal, each
//   entry's text + 16, vertical the widest + 24 and one row per entry; sliders (mini slider,
//   percent, mini float, mini distance, angle) width x 5 + 20; number field and number info
//   width (0: 8) x 5 + 8; check box 20 + the label's text; button and bool button the given
//   width and height (0: the label's text + 16, one row); border the given area; text heading
//   the widest line, one row per line (at least one); OpenGL control the given area.
// - A new control stands at x 0 under the lowest control so far, until the module moves it.
// - A control is shown when it is not erased and its rectangle lies inside the panel (a
//   control moved to 800, 800 of a 320 x 130 panel is not shown).
// - A point of the panel finds the shown controls whose rectangle holds it; of several, those
//   whose value part holds it win, and of those, controls that take input win over borders
//   and text headings.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/lwpanel.h"

namespace sim {

// An angle control shows and takes degrees, as the host's do; its value is in radians.
constexpr double kDegreesPerRadian = 57.295779513082320876798;

class ServiceBoard;
class Panel;
class Panels;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    bool operator==(const Rect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// The sizes of the placement rule above, and the limits the tables keep to.
namespace panel_rule {
constexpr int kCharWidth = 5, kWideCharWidth = 10, kIconWidth = 16, kRow = 20, kLabelGap = 8;
// Lists longer than this are taken as a list without its end.
constexpr int kMaxEntries = 100000;
constexpr char kIconByte = '\x03';
} // namespace panel_rule

// The width of a text as the test host shows it.
int textWidth(const std::string &utf8);
// A number as the test host shows it.
std::string numberText(double value);

// One control of a panel.
class Control {
public:
    enum class Kind { None, Int, Float, Text }; // the kind of its value
    enum class Role { Field, Button, Decoration };

    LWControl *handle() { return handle_.get(); }
    Panel &panel() { return *panel_; }
    const std::string &type() const { return type_; }
    // The label as the module gave it, and as the user sees it (an icon by its text).
    const std::string &label() const { return label_; }
    std::string shownLabel() const;
    int number() const { return number_; } // creation order in its panel, from 0
    Kind kind() const { return kind_; }
    Role role() const { return role_; }

    Rect rect() const { return {x_, y_, w_, h_}; }
    Rect hot() const;
    int labelWidth() const { return labelWidth_; }
    bool erased() const { return erased_; }
    bool ghosted() const { return ghosted_; }
    bool shown() const; // not erased and inside its panel

    int intValue() const { return int_; }
    double floatValue() const { return float_; }
    const std::string &text() const { return text_; }
    // The value as shown: the text, "on"/"off", the number, or the picked entry.
    std::string shownValue() const;
    // The entries of a popup, tab chooser or custom popup (whose count and name callbacks of
    // the module this calls).
    std::vector<std::string> entries();
    int rangeMin() const { return min_; }
    int rangeMax() const { return max_; }

    void *userData() const { return userData_; }
    bool hasEvent() const { return event_ != nullptr; }
    // A text heading's lines.
    const std::vector<std::string> &lines() const { return lines_; }

private:
    friend class Panel;
    friend class Panels;
    friend struct PanelEntries;
    Control() = default;
    std::unique_ptr<LWControl> handle_;
    Panel *panel_ = nullptr;
    std::string type_, label_;
    int number_ = 0;
    Kind kind_ = Kind::None;
    Role role_ = Role::Field;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0, labelWidth_ = 0;
    bool erased_ = false, ghosted_ = false;
    int int_ = 0;
    double float_ = 0;
    std::string text_;
    std::vector<std::string> items_; // popups and tab choosers
    bool vertical_ = false;
    std::vector<std::string> lines_; // text headings
    int min_ = 0, max_ = 0;
    int (*countFn_)(void *) = nullptr;
    const char *(*nameFn_)(void *, int) = nullptr;
    void *userData_ = nullptr;
    LWCtlEventFunc event_ = nullptr;
};

// One panel the module created.
class Panel {
public:
    LWPanelID id() const { return id_; }
    const std::string &title() const { return title_; }
    bool isOpen() const { return open_; }
    int openFlags() const { return flags_; }
    // Until the module sets a width or height, the panel fits its controls.
    Rect rect() const;
    void *userData() const { return userData_; }
    // The smallest size the user can resize the panel to (PAN_MIN_W, PAN_MIN_H).
    int minWidth() const { return minW_; }
    int minHeight() const { return minH_; }
    const std::vector<std::unique_ptr<Control>> &controls() const { return controls_; }
    std::vector<Control *> shownControls() const;

    // Lines drawn with drawBorder by the draw callback in the latest full draw.
    struct Border {
        int indent, x, y, w, h;
        bool operator==(const Border &o) const {
            return indent == o.indent && x == o.x && y == o.y && w == o.w && h == o.h;
        }
    };
    const std::vector<Border> &borders() const { return borders_; }
    int fullDraws() const { return fullDraws_; } // whole-panel draws since creation

private:
    friend class Panels;
    friend struct PanelEntries;
    Panel() = default;
    Panels *panels_ = nullptr;
    LWPanelID id_ = nullptr;
    std::string title_;
    bool open_ = false;
    int flags_ = 0;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    bool wSet_ = false, hSet_ = false; // the module set the width, the height
    int minW_ = 0, minH_ = 0;
    void *userData_ = nullptr;
    std::map<int, void *> hooks_; // callbacks by panel code
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<Border> borders_, drawing_;
    bool inDraw_ = false;
    int fullDraws_ = 0;
};

// A message box or question the module showed.
struct Message {
    enum class Kind { Info, Question };
    Kind kind = Kind::Info;
    std::string title, line1, line2;
    bool ok = false;        // a question's answer
    bool defaulted = false; // no answer was waiting: Cancel
};

class Panels {
public:
    // Answers "LWPanelServices 3" and "Info Messages 4" for the session.
    explicit Panels(ServiceBoard &services);
    ~Panels();
    Panels(const Panels &) = delete;
    Panels &operator=(const Panels &) = delete;

    // The newest session's panels (where new panels and messages go), or null.
    static Panels *active();

    LWPanelFuncs *table() { return &funcs_; }

    // ---- Panels ----
    // Every panel the module created, in creation order.
    std::vector<Panel *> all() const;
    // The open panels, front last (the newest opened is front until another is brought up).
    std::vector<Panel *> openPanels() const;
    Panel *front() const;
    void bringToFront(Panel &panel);
    // The open panel whose title starts with `prefix`; null with `error` for none or several.
    Panel *findOpen(const std::string &prefix, std::string &error) const;
    // Closes the panel as the user does; its close callback runs.
    void close(Panel &panel);

    // ---- Controls, as the user finds and drives them ----
    // By shown label, LABEL#N (the N-th shown control with that label, from 1) or @X,Y (a
    // point of the panel). Null with `error` for none or several; the error lists the shown
    // labels.
    Control *find(Panel &panel, const std::string &name, std::string &error) const;
    // The shown labels, each once, in creation order.
    static std::vector<std::string> shownLabels(const Panel &panel);
    // Sets a shown control from the text a user gives and fires its event: text for edit
    // fields; on/off for check boxes and bool buttons; a number for sliders and number
    // fields; an entry's shown text, or #N from 0, for popups, custom popups and tab choosers.
    bool set(Control &control, const std::string &value, std::string &error);
    // Presses a shown button (a bool button toggles) and fires its event.
    bool press(Control &control, std::string &error);
    // Picks the entry on the panel's one shown tab chooser that has it.
    bool pickTab(Panel &panel, const std::string &entry, std::string &error);

    // ---- Messages ----
    const std::vector<Message> &messages() const { return messages_; }
    // Answers for the next questions, in order; a question with none waiting gets Cancel.
    void answerNext(bool ok) { answers_.push_back(ok); }
    std::size_t answersWaiting() const { return answers_.size(); }
    // A person at a window: shown every message, and asked each question no answer waits for
    // (true for OK). Unset, questions without an answer get Cancel.
    std::function<bool(const Message &)> askUser;
    // Forgets the messages shown and the answers waiting, as between two users' sessions.
    void forgetMessages() {
        messages_.clear();
        answers_.clear();
    }

    // ---- Observers (skelhost prints what happens as it happens) ----
    std::function<void(const Message &)> onMessage;
    std::function<void(const Panel &)> onOpen, onClose;
    // A whole-panel draw of a panel other than the one the user is acting on.
    std::function<void(const Panel &)> onRefresh;

    // A user action outside the panels (an activation, say): open panels that redraw during
    // it count as refreshed. set, press, pickTab and close are actions of their own.
    void beginAction(Panel *acting = nullptr);
    void endAction();

    // ---- Mouse and size, as the user drives them (sim/panel_input.cpp) ----
    // A press (qualifiers with MOUSE_DOWN) or release of a button at a point of the panel, or
    // a move with a button held: the panel's mouse callbacks run.
    void mouseButton(Panel &panel, int qualifiers, int x, int y);
    void mouseMove(Panel &panel, int qualifiers, int x, int y);
    // Resizes an open panel as the user drags its corner, never below its minimum size: its
    // resize callback runs, then the panel is drawn again.
    void resize(Panel &panel, int width, int height);

private:
    friend struct PanelEntries;
    // The panel behind an id, of any living session; null with a misuse for one never given out.
    static Panel *owner(LWPanelID id, const char *entry);
    void fire(Control &control);
    void drawPanel(Panel &panel, int mode);
    void closePanel(Panel &panel);
    // An OpenGL control's event, with its window's context current (sim/panel_input.cpp).
    void drawOpenGL(Control &control);
    ServiceBoard &services_;
    // Fills the tables and hands them to the host (sim/panel_tables.cpp).
    void installTables();
    LWPanelFuncs funcs_{};
    LWDrawFuncs drawFuncs_{};
    LWMessageFuncs messageFuncs_{};
    std::vector<std::unique_ptr<Panel>> panels_;
    std::vector<Panel *> order_; // open panels, front last
    std::vector<Message> messages_;
    std::vector<bool> answers_;
    // The user's current action: its panel, the panels open at its start, those refreshed.
    int actionDepth_ = 0;
    Panel *acting_ = nullptr;
    std::set<Panel *> actionOpen_, refreshed_;
};

} // namespace sim
