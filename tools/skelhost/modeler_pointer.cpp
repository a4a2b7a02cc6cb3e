// The modeler script's mouse, resizing, context menus and panel pictures.
#include <cstdio>
#include <filesystem>

#include "sim/picture.h"
#include "sim/png.h"
#include "tools/skelhost/catalogue_text.h"
#include "tools/skelhost/modeler_script.h"

namespace skelhost {

namespace {

// Carries out the script's pointer, resize, menu and snapshot actions on the panel in front. The
// action methods check their words first, then ask for the front panel and pass the input to the
// host; on failure they return false with the reason in error. After a script line, afterLine
// looks for errors in the menus shown since its last call and then writes pictures if the panels
// look different. For that it keeps a count of menus seen and the last set of pictures from one
// line to the next.
constexpr int kLargestSide = 16384;

// The whole word must be a number: 12a stops at the a and is refused, and an empty word is caught
// separately because strtol would read it as 0. A number too big for long comes back as the type's
// limit and so fails the range test. One output may already be set when the other word fails.
bool parsePoint(const std::string &x, const std::string &y, int &px, int &py, std::string &error) {
    // The words are told apart by address, not by content, so equal coordinates such as 5 5 still
    // fill both outputs.
    for (const std::string *w : {&x, &y}) {
        char *end = nullptr;
        const long v = std::strtol(w->c_str(), &end, 10);
        if (w->empty() || *end || v < -100000 || v > 100000) {
            error = skelhost::quoted(*w) + " is not a panel coordinate";
            return false;
        }
        (w == &x ? px : py) = static_cast<int>(v);
    }
    return true;
}

// A file name from a panel title: letters and digits kept, the rest as '_'.
std::string fileWord(const std::string &title) {
    std::string out;
    // Unsigned, because isalnum is undefined for the negative values a plain char may hold.
    for (unsigned char c : title)
        out += std::isalnum(c) ? char(c) : '_';
    // Bone Weights (2) becomes Bone_Weights__2_ and loses its last underscore here. A title of
    // symbols alone ends up empty and gets the fallback name.
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out.empty() ? "panel" : out;
}

} // namespace

// The caller must supply at least two words, as they are indexed without a test. Further words may
// come in any order: keys add up, while a later button replaces an earlier one.
bool ModelerScript::click(const Words &words, std::string &error) {
    int x = 0, y = 0;
    if (!parsePoint(words[0], words[1], x, y, error))
        return false;
    int button = MOUSE_LEFT, keys = 0;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string &w = words[i];
        if (w == "left" || w == "right" || w == "middle")
            button = w == "left" ? MOUSE_LEFT : w == "right" ? MOUSE_RIGHT : MOUSE_MIDDLE;
        else if (w == "ctrl" || w == "shift" || w == "alt")
            keys |= w == "ctrl" ? MOUSE_CTRL : w == "shift" ? MOUSE_SHIFT : MOUSE_ALT;
        else {
            error = skelhost::quoted(w) + " is not a button or key (left, right, middle, ctrl, shift, alt)";
            return false;
        }
    }
    sim::Panel *panel = front(error);
    if (!panel)
        return false;
    // A press and then a release at the same point, told apart by MOUSE_DOWN. For 10 20 right ctrl
    // both carry MOUSE_RIGHT and MOUSE_CTRL.
    host_.panels().mouseButton(*panel, MOUSE_DOWN | button | keys, x, y);
    host_.panels().mouseButton(*panel, button | keys, x, y);
    return true;
}

// Needs four words. The pointer goes from the first point to the second in a single move with the
// left button held, so the panel sees no points in between.
bool ModelerScript::drag(const Words &words, std::string &error) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!parsePoint(words[0], words[1], x1, y1, error) || !parsePoint(words[2], words[3], x2, y2, error))
        return false;
    sim::Panel *panel = front(error);
    if (!panel)
        return false;
    sim::Panels &panels = host_.panels();
    panels.mouseButton(*panel, MOUSE_DOWN | MOUSE_LEFT, x1, y1);
    panels.mouseMove(*panel, MOUSE_DOWN | MOUSE_LEFT, x2, y2);
    panels.mouseButton(*panel, MOUSE_LEFT, x2, y2);
    return true;
}

// Uses the coordinate parser for width and height. It accepts zero and negative numbers, so a size
// such as 0 200 is refused only by the test below.
bool ModelerScript::resize(const Words &words, std::string &error) {
    int w = 0, h = 0;
    if (!parsePoint(words[0], words[1], w, h, error))
        return false;
    // Beyond what a screen shows, a panel's picture would not fit in memory.
    if (w <= 0 || h <= 0 || w > kLargestSide || h > kLargestSide) {
        error = "a panel's size is above 0 and at most " + std::to_string(kLargestSide) + " a side";
        return false;
    }
    sim::Panel *panel = front(error);
    if (panel)
        host_.panels().resize(*panel, w, h);
    return panel != nullptr;
}

// Only hands over the choice for the next menu, so the line must come before the click that opens
// it. An error from the menu surfaces in afterLine.
bool ModelerScript::menu(const Words &words, std::string &) {
    host_.contextMenus().chooseNext(words[0]);
    return true;
}

// Writes to the file named in the script, whether or not a snapshot folder is set, and reports the
// picture only once it is written.
bool ModelerScript::snapshot(const Words &words, std::string &error) {
    sim::Panel *panel = front(error);
    if (!panel || !sim::writePanelPicture(*panel, words[0], error))
        return false;
    emit({{"kind", "snapshot"}, {"panel", panel->title()}, {"file", words[0]}});
    return true;
}

void ModelerScript::menuShown(const sim::ContextMenus::Shown &shown) {
    nlohmann::json chosen = nullptr;
    // A negative index means that nothing was chosen and leaves null in the event. With two
    // entries, an index of 1 reports the second one's text.
    if (shown.chosen >= 0)
        chosen = shown.entries[std::size_t(shown.chosen)];
    emit({{"kind", "menu"}, {"entries", shown.entries}, {"chosen", chosen}});
}

bool ModelerScript::afterLine(int line, std::string &error) {
    const auto &shown = host_.contextMenus().shown();
    for (; menusSeen_ < shown.size(); ++menusSeen_)
        if (!shown[menusSeen_].error.empty()) {
            error = shown[menusSeen_].error;
            // Marks the remaining menus as seen too, so that only the first error is reported and
            // the next call starts with new menus.
            menusSeen_ = shown.size();
            return false;
        }
    if (snapshotDir_.empty())
        return true;
    // Pictures of every open panel, when one of them, or which are open, changed.
    std::vector<std::pair<const sim::Panel *, std::vector<std::uint8_t>>> now;
    // Kept in the order of the open panels, because the writing loop below pairs image and panel
    // by index.
    std::vector<sim::Image> images;
    for (sim::Panel *panel : host_.panels().openPanels()) {
        images.push_back(sim::panelPicture(*panel));
        now.emplace_back(panel, images.back().rgba);
    }
    // Compares the panels as well as their pixels, so opening or closing one counts as a change.
    // When the last panel closes, the empty set is remembered and no file is written.
    if (now == lastPictures_)
        return true;
    lastPictures_ = now;
    // With an error code the call does not throw; if the folder could not be made, writing the
    // picture fails and gives the reason.
    std::error_code ec;
    std::filesystem::create_directories(snapshotDir_, ec);
    const auto open = host_.panels().openPanels();
    for (std::size_t i = 0; i < open.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "line%03d-", line);
        const std::string path =
            (std::filesystem::path(snapshotDir_) / (name + fileWord(open[i]->title()) + ".png")).string();
        if (!sim::writePng(images[i], path, error))
            return false;
        emit({{"kind", "snapshot"}, {"panel", open[i]->title()}, {"file", path}});
    }
    return true;
}

} // namespace skelhost
