// The session: the test host's windows over the desktop, and the modal loops of its lists and
// dialogs. Modeler's and Layout's sessions derive from it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/panels.h"
#include "tools/skelhost/window/desktop.h"
#include "tools/skelhost/window/glfw_desktop.h"
#include "tools/skelhost/window/record_file.h"
#include "tools/skelhost/window/text_edit.h"
#include "tools/skelhost/window/viewport.h"
#include "tools/skelhost/window/widgets.h"

namespace skelhost::window::detail {

class Session {
public:
    enum class Mode { Modeler, Layout };

    Session(Mode mode, sim::Host &host, const WindowOptions &options)
        : mode_(mode), host_(host), panels_(host.panels()), options_(options) {}

    virtual ~Session() {
        panels_.askUser = nullptr;
        host_.contextMenus().askUser = nullptr;
    }

    int run();

protected:
    // Runs one line of the script language as the user's action; false with the error shown.
    virtual bool perform(const std::string &line, std::string &error) = 0;
    virtual void buildScene() = 0;
    virtual std::vector<std::string> menuTitles() = 0;
    virtual std::vector<std::string> menuEntries(std::size_t menu) = 0;
    virtual void menuChosen(std::size_t menu, std::size_t entry) = 0;
    virtual bool key(int key, int mods) = 0; // keys of the main window; true when taken
    virtual void viewportPick(float, float, float, float, bool, bool) {}
    virtual void drawLayerBar(sim::Image &) {}
    virtual void layerBarClick(int, int, int) {}
    virtual bool mayQuit() { return true; }
    virtual void dropped(const std::string &) {} // a file dropped on the main window
    virtual std::string title() = 0;

    void fitScene() { frameAll(); }
    void redrawMain() {
        sceneDirty_ = true;
        drawMain();
    }
    // While the module runs: the moves of the view that came in meanwhile are taken (the rest
    // waits for the run's end), so that the view answers between the run's steps.
    void answerView();
    // An action of the user: the front panel brought up first when it is not, the line run,
    // and recorded after the answers and menu choices it took.
    // `record` false: the caller records the line once it knows how it ended.
    bool act(const std::string &line, sim::Panel *panel = nullptr, bool record = true);
    void status(const std::string &text) {
        status_ = text;
        mainDirty_ = true;
    }
    void dirtyAll() {
        mainDirty_ = sceneDirty_ = true;
        for (auto &w : desktop_.windows())
            w->stale = true;
    }
    // A list under a point of the screen (above `aboveY`, the top of what it opens under, when it
    // does not fit below); the entry chosen, none when dismissed.
    std::optional<std::size_t> pickList(const std::vector<std::string> &entries, int screenX, int screenY,
                                        int minWidth, int chosen = -1, int aboveY = -1);
    int dialog(const std::string &title, const std::vector<std::string> &lines,
               const std::vector<std::string> &buttons, TextEdit *field = nullptr);
    void runModal(Win *win, const std::function<sim::Image()> &draw,
                  const std::function<bool(const Input &, bool &dirty)> &take);

    Mode mode_;
    sim::Host &host_;
    sim::Panels &panels_;
    WindowOptions options_;
    Desktop desktop_;
    Win *main_ = nullptr;
    Camera camera_;
    Scene scene_;
    std::vector<Pickable> pickable_;
    bool sceneDirty_ = true, mainDirty_ = true, fitted_ = false, quit_ = false;
    std::string status_;
    double progress_ = -1;
    RecordFile record_;
    std::vector<std::string> taken_; // answers and menu choices the running action took
    int inModule_ = 0;
    std::string shownTitle_;

private:
    void syncPanels();
    void redrawStale(); // the panels, and the main window, that need it
    void drawMain();
    void drawPanel(Win &win);
    void handle(const Input &input);
    void mainInput(const Input &input);
    void panelInput(Win &win, const Input &input);
    void panelPress(Win &win, int button, int mods, int x, int y);
    void panelRelease(Win &win, int button, int mods, int x, int y);
    void panelKey(Win &win, int key, int mods);
    void wheel(Win &win, int x, int y, int steps); // steps up (> 0) or down over a panel
    void commitField();
    void focusField(sim::Panel &panel, sim::Control &control, int x);
    std::string reference(sim::Panel &panel, sim::Control &control, int x, int y);
    void frameAll();
    sim::Rect viewportRect() const;
    void openMenu(std::size_t menu);
    void shortcut(int key, int mods); // a key of the window's own, whichever window has it

    // The viewport's mouse.
    struct Drag {
        bool active = false;
        int button = 0, mods = 0;
        double x0 = 0, y0 = 0, x = 0, y = 0;
        bool moved = false;
    } view_;
    // A panel's mouse: a press not yet released.
    struct PanelDrag {
        int window = 0, button = -1, mods = 0, x0 = 0, y0 = 0, x = 0, y = 0;
        bool moved = false;
        sim::Control *slider = nullptr;
        double start = 0;
    } press_;
    // The field being typed into.
    struct Focus {
        sim::Panel *panel = nullptr;
        sim::Control *control = nullptr;
        std::string ref;
        TextEdit edit;
    } focus_;
    std::map<const sim::Panel *, Win *> panelWindows_;
    std::map<const sim::Panel *, sim::Rect> panelSizes_;
    int nextPanelX_ = 0;
};

} // namespace skelhost::window::detail
