// The C tables of "LWPanelServices 3" and "Info Messages 4" that each session's panels hand the
// module: their entries find the panel or control they are given, check it, and act on it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>

#include "sim/escape.h"
#include "sim/host.h"
#include "sim/panels.h"
#include "sim/process.h"
#include "sim/validator.h"

namespace sim {

// The panels of the newest living session: the tables carry no session.
Panels *Panels::active() { return Host::active() ? &Host::current().panels() : nullptr; }

namespace {

using namespace panel_rule;

// Handles are looked up in this set by address alone, so a stale or invented one can be refused
// without reading through it.
std::set<const LWControl *> &liveControls() { return process().liveControls; }

// One row drives a type's whole treatment: the description addControl demands, whether the label
// takes space in front, and how get and set convert values.
struct ControlType {
    const char *name;
    Control::Kind kind;
    Control::Role role;
    bool labelInFront;
    int description; // the description type it takes; LWT_NULL: none needed
};

// A new type needs a row here and a branch in addControl's chain of sizes; without the branch its
// value part is 0 wide and kRow high. LWT_NULL does not forbid a description: NumControl,
// NumInfoControl and TextControl read one when it has the right type.
const ControlType kControlTypes[] = {
    {"EditControl", Control::Kind::Text, Control::Role::Field, true, LWT_STRING},
    {"ButtonControl", Control::Kind::None, Control::Role::Button, false, LWT_AREA},
    {"BoolButtonControl", Control::Kind::Int, Control::Role::Button, false, LWT_AREA},
    {"BoolControl", Control::Kind::Int, Control::Role::Field, false, LWT_NULL},
    {"BorderControl", Control::Kind::None, Control::Role::Decoration, false, LWT_AREA},
    {"PopupControl", Control::Kind::Int, Control::Role::Field, true, LWT_CHOICE},
    {"TabChoiceControl", Control::Kind::Int, Control::Role::Field, true, LWT_CHOICE},
    {"CustomPopupControl", Control::Kind::Int, Control::Role::Field, true, LWT_POPUP},
    {"MiniSliderControl", Control::Kind::Int, Control::Role::Field, true, LWT_RANGE},
    {"PercentControl", Control::Kind::Float, Control::Role::Field, true, LWT_RANGE},
    {"MiniFloatControl", Control::Kind::Float, Control::Role::Field, true, LWT_RANGE},
    {"MiniDistanceControl", Control::Kind::Float, Control::Role::Field, true, LWT_RANGE},
    {"AngleControl", Control::Kind::Float, Control::Role::Field, true, LWT_RANGE},
    {"NumControl", Control::Kind::Int, Control::Role::Field, true, LWT_NULL},
    {"NumInfoControl", Control::Kind::Int, Control::Role::Decoration, true, LWT_NULL},
    {"TextControl", Control::Kind::None, Control::Role::Decoration, true, LWT_NULL},
    {"OpenGLControl", Control::Kind::None, Control::Role::Decoration, false, LWT_AREA},
};

const ControlType *controlType(const char *name) {
    for (const ControlType &t : kControlTypes)
        if (std::strcmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

bool isSlider(const std::string &type) {
#define SIM_RANGE_TYPE(name) name,
    static const char *const kTypes[] = {LW_RANGE_CONTROL_TYPES(SIM_RANGE_TYPE)};
#undef SIM_RANGE_TYPE
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// A null-terminated list of texts, copied: the module may rebuild its own lists later.
std::vector<std::string> copyList(const char *const *items) {
    // A null list gives no items, and kMaxEntries bounds the walk when no null entry turns up
    // before it.
    std::vector<std::string> out;
    for (int i = 0; items && items[i] && i < kMaxEntries; ++i)
        out.emplace_back(items[i]);
    return out;
}

int labelTextWidth(const std::string &label) {
    return !label.empty() && label[0] == kIconByte ? kIconWidth : textWidth(label);
}

int clampToInt(double value) {
    // clamp would hand NaN through, and converting NaN to int is undefined.
    if (std::isnan(value))
        return 0;
    // Both limits are exact as doubles, so the cast stays in range: 3e9 gives 2147483647, and -2.7
    // is cut to -2.
    return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

} // namespace

// ---- The C entries of the tables ----

struct PanelEntries {
    // The C entries carry no session, so those without a panel or control work on the active one.
    // Null comes back after the report, and each caller then returns a neutral result.
    static Panels *panels(const char *entry) {
        Panels *p = Panels::active();
        if (!p)
            validator::misuse(std::string("panel entry ") + entry + " called with no host session");
        return p;
    }

    // The set is asked before priv_data is read: a handle outside it may not point at an LWControl
    // at all.
    static Control *control(LWControl *handle, const char *entry) {
        if (!handle || !liveControls().count(handle)) {
            validator::misuse(std::string("control entry ") + entry +
                              " called with a control the host never gave out");
            return nullptr;
        }
        return static_cast<Control *>(handle->priv_data);
    }

    // ---- LWPanelFuncs ----
    static LWPanelID create(const char *title) {
        Panels *p = panels("create");
        if (!p)
            return nullptr;
        auto panel = std::unique_ptr<Panel>(new Panel);
        panel->panels_ = p;
        // The id is a counter value in the shape of a pointer, not an address; the entries turn it
        // back into a panel through Panels::owner.
        panel->id_ = reinterpret_cast<LWPanelID>(process().nextPanel++);
        panel->title_ = title ? title : "";
        p->panels_.push_back(std::move(panel));
        return p->panels_.back()->id_;
    }

    // Panel, type and description are checked before anything is made, so a refused call leaves
    // the panel as it was. After that the control gets its size from its type and its place from
    // the controls already there.
    static LWControl *addControl(LWPanelID id, const char *type, LWPanControlDesc *desc, const char *label) {
        Panel *panel = Panels::owner(id, "addControl");
        if (!panel)
            return nullptr;
        const ControlType *t = type ? controlType(type) : nullptr;
        if (!t) {
            validator::misuse(std::string("addControl with a control type the host does not know: ") +
                              (type ? type : "(null)"));
            return nullptr;
        }
        // The size branches below read the description's member for this type without testing it
        // again, so a missing or different one has to stop here.
        if (t->description != LWT_NULL && (!desc || desc->type != t->description)) {
            validator::misuse(std::string("addControl of a ") + t->name +
                              " without the description it takes (type " + std::to_string(t->description) +
                              ")");
            return nullptr;
        }
        auto c = std::unique_ptr<Control>(new Control);
        c->handle_ = std::make_unique<LWControl>();
        c->handle_->draw = draw;
        c->handle_->get = get;
        c->handle_->set = set;
        // A raw pointer back to the handle's owner. It holds because the control lives on the
        // heap: moving the unique_ptr into controls_, or growing that list, does not move the
        // control.
        c->handle_->priv_data = c.get();
        c->panel_ = panel;
        c->type_ = t->name;
        c->label_ = label ? label : "";
        c->number_ = static_cast<int>(panel->controls_.size());
        c->kind_ = t->kind;
        c->role_ = t->role;
        const int text = labelTextWidth(c->label_);
        // Buttons and BoolControl have no label in front; they count the text in their value width
        // below.
        c->labelWidth_ = t->labelInFront && !c->label_.empty() ? text + kLabelGap : 0;
        int value = 0, height = kRow;
        const std::string name = t->name;
        if (name == "EditControl") {
            value = std::max(0, desc->string.width) * kCharWidth + 8;
        } else if (name == "ButtonControl" || name == "BoolButtonControl" || name == "BorderControl" ||
                   name == "OpenGLControl") {
            const bool area = desc && desc->type == LWT_AREA;
            value = area && desc->area.width > 0 ? desc->area.width : text + 16;
            height = area && desc->area.height > 0 ? desc->area.height : kRow;
            // These two take the area as given, even 0, where a button falls back: for a width of
            // 0 a button becomes text + 16 wide, a border 0.
            if (name == "BorderControl" || name == "OpenGLControl")
                value = std::max(0, desc->area.width), height = std::max(0, desc->area.height);
        } else if (name == "BoolControl") {
            value = 20 + text;
        } else if (name == "PopupControl" || name == "TabChoiceControl") {
            c->items_ = copyList(desc->choice.items);
            c->vertical_ = desc->choice.vertical != 0;
            // Text widths of 30 and 50 give a popup without its own width 74, vertical tabs 74 by
            // two rows, and horizontal tabs 46 + 66 = 112.
            int widest = 0, sum = 0;
            for (const std::string &item : c->items_) {
                widest = std::max(widest, textWidth(item));
                sum += textWidth(item) + 16;
            }
            if (name == "PopupControl")
                value = desc->choice.width > 0 ? desc->choice.width : widest + 24;
            else if (c->vertical_)
                value = widest + 24, height = kRow * std::max<int>(1, static_cast<int>(c->items_.size()));
            else
                value = sum;
        } else if (name == "CustomPopupControl") {
            value = desc->popup.width > 0 ? desc->popup.width : 100;
            c->countFn_ = desc->popup.countFn;
            c->nameFn_ = desc->popup.nameFn;
        } else if (isSlider(name)) {
            value = std::max(0, desc->range.width) * kCharWidth + 20;
            c->min_ = desc->range.min;
            c->max_ = desc->range.max;
        } else if (name == "NumControl" || name == "NumInfoControl") {
            // The description is optional here: without one, or with a width of 0 or less, room is
            // made for 8 characters.
            const int chars =
                desc && desc->type == LWT_INTEGER && desc->integer.width > 0 ? desc->integer.width : 8;
            value = chars * kCharWidth + 8;
        } else if (name == "TextControl") {
            // Without a text description the control has no lines; its value part is then 0 wide
            // but still one row high.
            if (desc && desc->type == LWT_TEXT)
                c->lines_ = copyList(desc->text.text);
            int widest = 0;
            for (const std::string &line : c->lines_)
                widest = std::max(widest, textWidth(line));
            value = widest;
            height = kRow * std::max<int>(1, static_cast<int>(c->lines_.size()));
        }
        c->w_ = c->labelWidth_ + value;
        c->h_ = height;
        // A new control starts below the lowest edge of those already on the panel, wherever they
        // have been moved: edges at 20 and 50 put it at 50.
        for (const auto &other : panel->controls_)
            c->y_ = std::max(c->y_, other->y_ + other->h_);
        // Registered before the move, while `c` still owns the handle; until it is in the set, its
        // own draw, get and set would refuse it.
        liveControls().insert(c->handle_.get());
        panel->controls_.push_back(std::move(c));
        return panel->controls_.back()->handle_.get();
    }

    static bool isHook(int code) {
        // Callback codes; a new panel callback is one more entry here.
        return code == PAN_USERDRAW || code == PAN_USEROPEN || code == PAN_USERCLOSE ||
               code == PAN_MOUSEBUTTON || code == PAN_MOUSEMOVE || code == PAN_USERRESIZE;
    }

    // What `value` means depends on the code: user data and hooks store the pointer itself, a
    // title is copied from a C string, and sizes and positions are read from an int.
    static void panelSet(LWPanelID id, int code, void *value) {
        Panel *panel = Panels::owner(id, "set");
        if (!panel)
            return;
        if (code == PAN_USERDATA) {
            panel->userData_ = value;
        } else if (isHook(code)) {
            // A null hook is stored as null, which open treats like one that was never set.
            panel->hooks_[code] = value;
        } else if (code == PAN_TITLE) {
            panel->title_ = value ? static_cast<const char *>(value) : "";
        } else if (code >= PAN_X && code <= PAN_H) {
            if (!value) {
                validator::misuse("panel set of a size or position without a value");
                return;
            }
            const int v = *static_cast<const int *>(value);
            // Indexed by the code itself, so PAN_X to PAN_H must be 0 to 3 in the order x, y, w,
            // h; panelGet relies on the same.
            int *field[] = {&panel->x_, &panel->y_, &panel->w_, &panel->h_};
            *field[code] = v;
            // Once the module has given a width or height the flag stays set, whatever is set
            // later.
            panel->wSet_ = panel->wSet_ || code == PAN_W;
            panel->hSet_ = panel->hSet_ || code == PAN_H;
        } else if (code == PAN_MIN_W || code == PAN_MIN_H) {
            if (!value) {
                validator::misuse("panel set of a minimum size without a value");
                return;
            }
            (code == PAN_MIN_W ? panel->minW_ : panel->minH_) = std::max(0, *static_cast<const int *>(value));
        } else {
            validator::misuse("panel set with a code the host does not know: " + std::to_string(code));
        }
    }

    // `value` is the place to write to, and its type follows the code: void * for user data and
    // hooks, const char * for the title, int for the rest. The title pointer belongs to the panel
    // and can dangle once the title changes.
    static void panelGet(LWPanelID id, int code, void *value) {
        Panel *panel = Panels::owner(id, "get");
        if (!panel)
            return;
        if (!value) {
            validator::misuse("panel get without a place for the value");
            return;
        }
        if (code == PAN_USERDATA) {
            *static_cast<void **>(value) = panel->userData_;
        } else if (isHook(code)) {
            auto it = panel->hooks_.find(code);
            *static_cast<void **>(value) = it == panel->hooks_.end() ? nullptr : it->second;
        } else if (code == PAN_TITLE) {
            *static_cast<const char **>(value) = panel->title_.c_str();
        } else if (code >= PAN_X && code <= PAN_H) {
            const Rect r = panel->rect();
            const int field[] = {r.x, r.y, r.w, r.h};
            *static_cast<int *>(value) = field[code];
        } else if (code == PAN_MIN_W || code == PAN_MIN_H) {
            *static_cast<int *>(value) = code == PAN_MIN_W ? panel->minW_ : panel->minH_;
        } else {
            validator::misuse("panel get with a code the host does not know: " + std::to_string(code));
        }
    }

    static int open(LWPanelID id, int flags) {
        Panel *panel = Panels::owner(id, "open");
        Panels *p = panel ? panel->panels_ : nullptr;
        if (!panel)
            return 0;
        // Opening an open panel only raises it: the new flags are ignored and the open callback
        // does not run again.
        if (panel->open_) {
            p->bringToFront(*panel);
            return 1;
        }
        // Marked open and put in the order before any callback runs, so that a call back into open
        // from there takes the branch above instead of recursing.
        panel->open_ = true;
        panel->flags_ = flags;
        p->order_.push_back(panel);
        if (p->onOpen)
            p->onOpen(*panel);
        if (void *hook = panel->hooks_[PAN_USEROPEN]) {
            void *data = panel->userData_;
            validator::callModule("the open callback of panel " + quoted(panel->title_),
                                  [&] { reinterpret_cast<LWPanHookFunc>(hook)(id, data); });
        }
        // The callback may have closed the panel again; then nothing is drawn and the module gets
        // 0.
        if (panel->open_)
            p->drawPanel(*panel, DR_RENDER);
        return panel->open_ ? 1 : 0;
    }

    static void panelDraw(LWPanelID id, int mode) {
        Panel *panel = Panels::owner(id, "draw");
        Panels *p = panel ? panel->panels_ : nullptr;
        if (!panel)
            return;
        if (mode != DR_RENDER && mode != DR_REFRESH) {
            validator::misuse("panel draw with a mode other than render or refresh: " + std::to_string(mode));
            return;
        }
        // Drawing from inside the draw callback would start the same drawing again, so it is
        // refused.
        if (panel->inDraw_) {
            validator::misuse("panel draw called from the panel's own draw callback");
            return;
        }
        p->drawPanel(*panel, mode);
    }

    static void close(LWPanelID id) {
        Panel *panel = Panels::owner(id, "close");
        Panels *p = panel ? panel->panels_ : nullptr;
        if (panel)
            p->closePanel(*panel);
    }

    static void drawBorder(LWPanelID id, int indent, int x, int y, int w, int h) {
        Panel *panel = Panels::owner(id, "drawBorder");
        if (!panel)
            return;
        if (!panel->inDraw_) {
            validator::misuse("drawBorder called outside the panel's draw callback");
            return;
        }
        // The border is recorded rather than painted, in the order of the calls.
        panel->drawing_.push_back({indent, x, y, w, h});
    }

    // ---- LWControl ----
    static void draw(LWControl *handle, int mode) {
        Control *c = control(handle, "draw");
        if (!c)
            return;
        // DR_RENDER brings back a control that was erased or ghosted; DR_ERASE leaves ghosted_
        // alone, and DR_REFRESH leaves both flags.
        switch (mode) {
        case DR_ERASE: c->erased_ = true; break;
        case DR_RENDER:
            c->erased_ = false;
            c->ghosted_ = false;
            break;
        case DR_GHOST:
            c->erased_ = false;
            c->ghosted_ = true;
            break;
        case DR_REFRESH: break;
        default:
            validator::misuse("control draw with a mode the host does not know: " + std::to_string(mode));
            return;
        }
        // Only an OpenGL control draws anything here, and also when ghosted; erasing must not run
        // its drawing.
        if (c->type_ == "OpenGLControl" && mode != DR_ERASE && c->panel_->panels_)
            c->panel_->panels_->drawOpenGL(*c);
    }

    static void get(LWControl *handle, int code, LWValue *value) {
        Control *c = control(handle, "get");
        if (!c)
            return;
        if (!value) {
            validator::misuse("control get without a value");
            return;
        }
        auto answerInt = [&](int v) {
            value->intv.type = LWT_INTEGER;
            value->intv.value = v;
            value->intv.defVal = 0;
        };
        const Rect hot = c->hot();
        switch (code) {
        case CTL_X: return answerInt(c->x_);
        case CTL_Y: return answerInt(c->y_);
        case CTL_W: return answerInt(c->w_);
        case CTL_H: return answerInt(c->h_);
        case CTL_HOTX: return answerInt(hot.x);
        case CTL_HOTY: return answerInt(hot.y);
        case CTL_HOTW: return answerInt(hot.w);
        case CTL_HOTH: return answerInt(hot.h);
        case CTL_LABELWIDTH: return answerInt(c->labelWidth_);
        case CTL_USERDATA:
            value->ptr.type = LWT_POINTER;
            value->ptr.ptr = c->userData_;
            return;
        case CTL_USEREVENT:
            value->ptr.type = LWT_POINTER;
            value->ptr.ptr = reinterpret_cast<void *>(c->event_);
            return;
        case CTL_VALUE: break;
        default:
            validator::misuse("control get with a code the host does not know: " + std::to_string(code));
            return;
        }
        // On a value request `type` is an input: the caller names the form it wants, and LWT_NULL
        // asks for the control's own. A control without a value falls to the integer.
        int wanted = value->type;
        if (wanted == LWT_NULL)
            wanted = c->kind_ == Control::Kind::Text    ? LWT_STRING
                     : c->kind_ == Control::Kind::Float ? LWT_FLOAT
                                                        : LWT_INTEGER;
        switch (wanted) {
        case LWT_STRING: {
            if (!value->str.buf || value->str.bufLen <= 0) {
                validator::misuse("control get of a text without a buffer");
                return;
            }
            const std::string text = c->kind_ == Control::Kind::Text ? c->text_ : c->shownValue();
            // One byte is left for the terminator: "Left" into a buffer of 3 gives "Le".
            const std::size_t n = std::min(text.size(), static_cast<std::size_t>(value->str.bufLen - 1));
            std::memcpy(value->str.buf, text.data(), n);
            value->str.buf[n] = '\0';
            return;
        }
        case LWT_INTEGER:
            // Fractions are cut, so 2.9 gives 2; a text is read up to the first character that is
            // no part of a number, so "12px" gives 12 and "abc" 0.
            return answerInt(c->kind_ == Control::Kind::Float  ? clampToInt(c->float_)
                             : c->kind_ == Control::Kind::Text ? std::atoi(c->text_.c_str())
                                                               : c->int_);
        case LWT_FLOAT:
            value->flt.type = LWT_FLOAT;
            value->flt.value = c->kind_ == Control::Kind::Float  ? c->float_
                               : c->kind_ == Control::Kind::Text ? std::atof(c->text_.c_str())
                                                                 : c->int_;
            value->flt.defVal = 0;
            return;
        default:
            validator::misuse("control get of a value kind the host does not know: " +
                              std::to_string(wanted));
        }
    }

    static void set(LWControl *handle, int code, LWValue *value) {
        Control *c = control(handle, "set");
        if (!c)
            return;
        if (!value) {
            validator::misuse("control set without a value");
            return;
        }
        // Positions, sizes and pointers are taken from their member without a look at `type`; only
        // CTL_VALUE goes by it.
        switch (code) {
        case CTL_X: c->x_ = value->intv.value; return;
        case CTL_Y: c->y_ = value->intv.value; return;
        // The width includes the label in front, so it cannot go below that: with a label of 60, a
        // width of 40 becomes 60.
        case CTL_W: c->w_ = std::max(c->labelWidth_, value->intv.value); return;
        case CTL_H: c->h_ = std::max(0, value->intv.value); return;
        case CTL_USERDATA: c->userData_ = value->ptr.ptr; return;
        case CTL_USEREVENT: c->event_ = reinterpret_cast<LWCtlEventFunc>(value->ptr.ptr); return;
        case CTL_VALUE: break;
        default:
            validator::misuse("control set with a code the host does not know: " + std::to_string(code));
            return;
        }
        // Tested only after the switch, so that a button or border can still be moved and given
        // user data or an event.
        if (c->kind_ == Control::Kind::None) {
            validator::misuse("control set of a value on a " + c->type_ + ", which has none");
            return;
        }
        int given = value->type;
        if (given == LWT_NULL)
            given = c->kind_ == Control::Kind::Text    ? LWT_STRING
                    : c->kind_ == Control::Kind::Float ? LWT_FLOAT
                                                       : LWT_INTEGER;
        // The value is turned into both forms first, so that whichever kind was given can go into
        // whichever kind the control holds.
        double number = 0;
        std::string text;
        switch (given) {
        case LWT_STRING: {
            if (!value->str.buf) {
                validator::misuse("control set of a text without a buffer");
                return;
            }
            // With a length the read stops there, so the text needs no terminator within it;
            // without one it must be terminated.
            const std::size_t n = value->str.bufLen > 0
                                      ? strnlen(value->str.buf, static_cast<std::size_t>(value->str.bufLen))
                                      : std::strlen(value->str.buf);
            text.assign(value->str.buf, n);
            number = std::atof(text.c_str());
            break;
        }
        case LWT_INTEGER:
            number = value->intv.value;
            text = std::to_string(value->intv.value);
            break;
        case LWT_FLOAT:
            number = std::isfinite(value->flt.value) ? value->flt.value : 0;
            text = numberText(number);
            break;
        default:
            validator::misuse("control set of a value kind the host does not know: " + std::to_string(given));
            return;
        }
        // Only the field of the control's kind is written, and the event callback is not run:
        // "3.7" given to an integer control stores 3, to a text control the text itself.
        if (c->kind_ == Control::Kind::Text)
            c->text_ = text;
        else if (c->kind_ == Control::Kind::Float)
            c->float_ = number;
        else
            c->int_ = clampToInt(number);
    }

    // ---- LWMessageFuncs ----
    static void info(const char *line1, const char *line2) {
        Panels *p = panels("info");
        if (!p)
            return;
        Message m;
        m.line1 = line1 ? line1 : "";
        m.line2 = line2 ? line2 : "";
        // The answer of askUser is dropped, as an info message has nothing to decide. The message
        // is recorded only after it returns.
        if (p->askUser)
            p->askUser(m);
        p->messages_.push_back(m);
        if (p->onMessage)
            p->onMessage(m);
    }

    static int okCancel(const char *title, const char *line1, const char *line2) {
        Panels *p = panels("okCancel");
        if (!p)
            return 0;
        Message m;
        m.kind = Message::Kind::Question;
        m.title = title ? title : "";
        m.line1 = line1 ? line1 : "";
        m.line2 = line2 ? line2 : "";
        // Answers queued in advance go first, each serving one question, then askUser; with
        // neither, m.ok keeps its initial value and the message is marked as defaulted.
        if (p->answers_.empty() && p->askUser) {
            m.ok = p->askUser(m);
        } else if (p->answers_.empty()) {
            m.defaulted = true;
        } else {
            m.ok = p->answers_.front();
            p->answers_.erase(p->answers_.begin());
        }
        p->messages_.push_back(m);
        if (p->onMessage)
            p->onMessage(m);
        return m.ok ? 1 : 0;
    }
};

// An entry reaches the module only if it is assigned here, and the tables only through the two
// provide calls. They are given by address, so they must live as long as the module may call them.
void Panels::installTables() {
    funcs_.create = PanelEntries::create;
    funcs_.addControl = PanelEntries::addControl;
    funcs_.set = PanelEntries::panelSet;
    funcs_.get = PanelEntries::panelGet;
    funcs_.open = PanelEntries::open;
    funcs_.draw = PanelEntries::panelDraw;
    funcs_.close = PanelEntries::close;
    funcs_.drawFuncs = &drawFuncs_;
    drawFuncs_.drawBorder = PanelEntries::drawBorder;
    messageFuncs_.info = PanelEntries::info;
    messageFuncs_.okCancel = PanelEntries::okCancel;
    services_.provide(LWPANELFUNCS_GLOBAL, &funcs_);
    services_.provide(LWMESSAGEFUNCS_GLOBAL, &messageFuncs_);
}

} // namespace sim
