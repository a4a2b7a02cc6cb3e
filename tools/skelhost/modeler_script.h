// The script language of `skelhost modeler`: a user's session in the simulated Modeler, one
// action a line, and the events the user sees (messages, questions, edits, panels refreshed).
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/context_menu.h"
#include "sim/files.h"
#include "sim/host.h"
#include "sim/modeler.h"
#include "sim/module.h"
#include "sim/object.h"
#include "sim/panels.h"
#include "tools/skelhost/script_words.h"

namespace skelhost {

class ModelerScript {
public:
    // The session the script drives; `module` may be null (then `run` refuses). `saveTo` is
    // where `save` without a file writes (empty: nowhere).
    ModelerScript(sim::Host &host, sim::Modeler &modeler, sim::Module *module, std::string saveTo);
    ~ModelerScript();
    ModelerScript(const ModelerScript &) = delete;
    ModelerScript &operator=(const ModelerScript &) = delete;

    // Runs the script's lines in order and stops at the first that fails, with an "error"
    // event naming its line. Saves are only written by `commit`.
    bool run(const std::string &script);
    // The save of the object at the end of a session, to `saveTo`: false, with the error as
    // of no line (line 0), when it cannot be.
    bool saveAtEnd();
    // Writes the saves the script asked for, all or none, each "save" event told as it has
    // landed; false with `error` (and an "error" event of line 0) when one cannot be written.
    bool commit(std::string &error);
    // The file the object was opened from, as it was just before: a save over it that finds
    // it changed since is refused, unless forced.
    void setOpened(const std::string &path, const sim::FileStamp &stamp);
    void setForce(bool force) { force_ = force; }
    // Whether the object has edits that no save since has kept (a save counts once it landed).
    bool unsaved() const { return unsaved_; }
    // After each line that changed what a panel shows, a picture of every open panel is
    // written into this folder (empty: none).
    void setSnapshotDir(std::string dir) { snapshotDir_ = std::move(dir); }

    // Each event as it happens; with keepEvents, every event so far too (a long session keeps
    // none unless asked).
    void keepEvents(bool keep) { keepEvents_ = keep; }
    const nlohmann::json &events() const { return events_; }
    std::function<void(const nlohmann::json &event)> onEvent;
    // With onChange, an edit's changes are handed over one at a time as they are made, and
    // onEditEnd after the last of them; its event then goes to neither onEvent nor the kept
    // events, so that an edit of every skelegon is never held whole.
    std::function<void(const nlohmann::json &change)> onChange;
    std::function<void()> onEditEnd;
    // The text lines of each event but an error as it happens (an error is the caller's to
    // report: error() and errorLine()). An edit's lines come a change at a time, and its event
    // is only made as JSON for onEvent or the kept events.
    std::function<void(const std::string &line)> onLine;
    // Whether a save of the script so far named the file.
    bool savedTo(const std::string &file) const { return savedTo_.count(file) != 0; }
    // The error of the line that failed (without its line number), and that line's number.
    const std::string &error() const { return error_; }
    int errorLine() const { return errorLine_; }

    // The text lines of one event, as skelhost prints them.
    static std::vector<std::string> lines(const nlohmann::json &event);
    // The same lines handed over one at a time (an edit of every skelegon has one a polygon).
    static void eachLine(const nlohmann::json &event, const std::function<void(std::string line)> &take);

    // ---- For the actions ----
    using Words = std::vector<std::string>;
    struct Verb {
        const char *name;
        const char *usage;
        std::size_t minWords, maxWords; // after the verb
        bool (ModelerScript::*run)(const Words &words, std::string &error);
        bool listed = true; // named in the error of an unknown action, which stays one short line
    };
    static const std::vector<Verb> &verbs();

    sim::Host &host() { return host_; }
    sim::Modeler &modeler() { return modeler_; }
    void emit(nlohmann::json event);

private:
    bool layers(const Words &words, std::string &error);
    bool select(const Words &words, std::string &error);
    bool runServer(const Words &words, std::string &error);
    bool set(const Words &words, std::string &error);
    bool press(const Words &words, std::string &error);
    bool tab(const Words &words, std::string &error);
    bool answer(const Words &words, std::string &error);
    bool panel(const Words &words, std::string &error);
    bool close(const Words &words, std::string &error);
    bool save(const Words &words, std::string &error);
    bool load(const Words &words, std::string &error);
    bool undo(const Words &words, std::string &error);
    bool redo(const Words &words, std::string &error);
    bool step(bool back, std::string &error);
    // The mouse, resizing, context menus and pictures (modeler_pointer.cpp).
    bool click(const Words &words, std::string &error);
    bool drag(const Words &words, std::string &error);
    bool resize(const Words &words, std::string &error);
    bool menu(const Words &words, std::string &error);
    bool snapshot(const Words &words, std::string &error);
    // After each line: a context menu's choice that named no entry fails it; with a snapshot
    // folder, pictures of the open panels when they changed (modeler_pointer.cpp).
    bool afterLine(int line, std::string &error);
    void menuShown(const sim::ContextMenus::Shown &shown);
    sim::Panel *front(std::string &error);
    void editEnded(const sim::Object &after, const sim::Modeler::EditBefore &changed);
    // An event's way on after its lines were given to onLine.
    void pass(nlohmann::json event);
    // The lines of an event other than an edit.
    static std::vector<std::string> otherLines(const nlohmann::json &event);

    sim::Host &host_;
    sim::Modeler &modeler_;
    sim::Module *module_;
    std::string saveTo_;
    nlohmann::json events_ = nlohmann::json::array();
    bool keepEvents_ = false;
    std::set<std::string> savedTo_;
    // A save of the script: the file and its bytes as at the save, or why it cannot be stored
    // (told by commit). The bytes, not a copy of the object: they are a fraction of its size.
    struct Save {
        std::string path, bytes, error;
        bool stored = false;
        bool unsavedAfter = false; // whether edits came after it
    };
    std::vector<Save> saves_;
    bool unsaved_ = false, force_ = false;
    std::string opened_; // the opened file, its links followed
    sim::FileStamp openedStamp_;
    std::string error_;
    int errorLine_ = 0;
    std::string snapshotDir_;
    std::vector<std::pair<const sim::Panel *, std::vector<std::uint8_t>>> lastPictures_;
    std::size_t menusSeen_ = 0;
};

} // namespace skelhost
