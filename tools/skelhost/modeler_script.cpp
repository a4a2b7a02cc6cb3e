/*
 * Runs a script of Modeler actions line by line and reports what happens as events, as lines of
 * text, or both. run() looks each line's first word up in a table and calls the method it names.
 * Callbacks set on the host and the modeler turn messages, panels, menus and edits into events,
 * which go out through emit() and pass(). A save only keeps the object's bytes in memory; commit()
 * later writes all waiting saves together, and a failing line drops them. Undo and redo report
 * their changes through the same code as an edit.
 */
#include "tools/skelhost/modeler_script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "sim/escape.h"
#include "sim/files.h"
#include "sim/host.h"
#include "sim/lwo_file.h"
#include "sim/panels.h"
#include "tools/skelhost/catalogue_text.h"
#include "tools/skelhost/standard_streams.h"

namespace skelhost {

namespace {

// The whole text must be the number: no blanks, no plus sign, no overflow. On false, `value` may
// still have changed, as "12x" leaves 12 in it.
bool parseNumber(const std::string &text, int &value) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

nlohmann::json optionalText(const std::string *text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// The text of the type in a polygon's tags, null when it has none.
const std::string *refOf(const sim::Object::TagRefs &tags, std::uint32_t code) {
    for (const auto &[type, text] : tags)
        if (type == code)
            return text;
    return nullptr;
}

// A text that may be absent (null) as JSON, and the same as a pointer.
const std::string *text(const nlohmann::json &value) {
    // The pointer leads into the JSON value itself, so it holds only as long as that value lives
    // unchanged.
    return value.is_null() ? nullptr : &value.get_ref<const std::string &>();
}

void appendShown(std::string &out, const std::string *value) {
    if (value)
        appendQuoted(out, *value);
    else
        out += "(absent)";
}

// The line of one tag an edit changed (a name or value of null is absent), made in `out`.
void makeEditLine(std::string &out, std::size_t polygon, const std::string *name, const std::string &tagLabel,
                  const std::string *was, const std::string *is) {
    // assign() keeps the string's room, so a caller making many lines in one string seldom
    // allocates.
    out.assign("edit polygon ");
    // The largest 64-bit number has 20 digits. to_chars writes no closing NUL, so the end it
    // returns bounds the append.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, polygon).ptr);
    out += ' ';
    if (name)
        appendQuoted(out, *name);
    else
        out += "(no name)";
    out += ' ';
    out += tagLabel;
    out += ' ';
    appendShown(out, was);
    out += " -> ";
    appendShown(out, is);
}

// The same line in a string of its own, for events that are turned into text after the fact.
std::string editLine(std::size_t polygon, const std::string *name, const std::string &tagLabel,
                     const std::string *was, const std::string *is) {
    std::string line;
    makeEditLine(line, polygon, name, tagLabel, was, is);
    return line;
}

constexpr std::size_t kShownBytes = 64; // of a long value in an error

// The first bytes of a long text, cut on a character boundary.
std::string cut(const std::string &text) {
    if (text.size() <= kShownBytes)
        return text;
    std::size_t n = kShownBytes;
    // text[n] is the first byte left out. While it is a UTF-8 continuation byte (10xxxxxx) the cut
    // would split a character, so it moves back: a two-byte character at bytes 63 and 64 is
    // dropped whole and 63 bytes are kept.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n) + "...";
}

void replaceAll(std::string &text, const std::string &from, const std::string &to) {
    // The search goes on after the text just put in, so a `to` that contains `from` is not
    // replaced again without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A line's error as one line of text: the line's long words cut wherever the message repeats
// them (as written, quoted or escaped), and control bytes as \xNN, so that nothing in it can
// split the line or act on the terminal.
std::string messageLine(std::string error, const std::vector<std::string> &words) {
    for (const std::string &word : words)
        if (word.size() > kShownBytes) {
            replaceAll(error, skelhost::quoted(word), skelhost::quoted(cut(word)));
            replaceAll(error, sim::escaped(word), sim::escaped(cut(word)));
            replaceAll(error, word, cut(word));
        }
    // Escaped last: done earlier, a word with control bytes would no longer match its copy in the
    // message.
    return sim::escapedControls(error);
}

} // namespace

// The two numbers bound the words after the action's name, which run() checks before it calls the
// method, so a method may read words[0] up to its minimum without a check. A final false keeps the
// action out of the list that the unknown action error prints.
const std::vector<ModelerScript::Verb> &ModelerScript::verbs() {
    // One entry per action; a new action is one more entry and its function.
    static const std::vector<Verb> table = {
        {"layers", "layers N...", 1, 1000, &ModelerScript::layers},
        {"select", "select all | select none | select NAME|#N|#N-M...", 1, 100000, &ModelerScript::select},
        {"run", "run SERVER", 1, 1, &ModelerScript::runServer},
        {"set", "set CONTROL VALUE", 2, 2, &ModelerScript::set},
        {"press", "press CONTROL", 1, 1, &ModelerScript::press},
        {"tab", "tab TEXT", 1, 1, &ModelerScript::tab},
        {"answer", "answer ok | answer cancel", 1, 1, &ModelerScript::answer},
        {"panel", "panel TITLE", 1, 1, &ModelerScript::panel},
        {"close", "close", 0, 0, &ModelerScript::close},
        {"save", "save [FILE]", 0, 1, &ModelerScript::save},
        {"load", "load FILE", 1, 1, &ModelerScript::load, false},
        {"undo", "undo", 0, 0, &ModelerScript::undo, false},
        {"redo", "redo", 0, 0, &ModelerScript::redo, false},
        {"click", "click X Y [left|right|middle] [ctrl] [shift] [alt]", 2, 6, &ModelerScript::click},
        {"drag", "drag X1 Y1 X2 Y2", 4, 4, &ModelerScript::drag},
        {"resize", "resize W H", 2, 2, &ModelerScript::resize},
        {"menu", "menu ENTRY", 1, 1, &ModelerScript::menu},
        {"snapshot", "snapshot FILE.png", 1, 1, &ModelerScript::snapshot},
    };
    return table;
}

// Ties this object to the host and the modeler, which are held by reference and must outlive it.
// `module` may be null; only the run action needs it.
ModelerScript::ModelerScript(sim::Host &host, sim::Modeler &modeler, sim::Module *module, std::string saveTo)
    : host_(host), modeler_(modeler), module_(module), saveTo_(std::move(saveTo)) {
    sim::Panels &panels = host_.panels();
    panels.onMessage = [this](const sim::Message &m) {
        if (m.kind == sim::Message::Kind::Info) {
            emit({{"kind", "info"}, {"line1", m.line1}, {"line2", m.line2}});
        } else {
            // "answered" is false when no answer was waiting and the default was taken, which the
            // text line then points out.
            emit({{"kind", "question"},
                  {"title", m.title},
                  {"line1", m.line1},
                  {"line2", m.line2},
                  {"answer", m.ok ? "ok" : "cancel"},
                  {"answered", !m.defaulted}});
        }
    };
    panels.onOpen = [this](const sim::Panel &p) {
        emit({{"kind", "panel"}, {"action", "open"}, {"title", p.title()}});
    };
    panels.onClose = [this](const sim::Panel &p) {
        emit({{"kind", "panel"}, {"action", "close"}, {"title", p.title()}});
    };
    panels.onRefresh = [this](const sim::Panel &p) { emit({{"kind", "notify"}, {"panel", p.title()}}); };
    modeler_.onEditEnded = [this](const sim::Object &after, const sim::Modeler::EditBefore &changed) {
        editEnded(after, changed);
    };
    host_.contextMenus().onShow = [this](const sim::ContextMenus::Shown &shown) { menuShown(shown); };
}

// The callbacks hold `this`, so they are emptied here; left in place, the next message or edit
// would call into a destroyed object.
ModelerScript::~ModelerScript() {
    sim::Panels &panels = host_.panels();
    panels.onMessage = nullptr;
    panels.onOpen = panels.onClose = panels.onRefresh = nullptr;
    modeler_.onEditEnded = nullptr;
    host_.contextMenus().onShow = nullptr;
}

// Sends an event both as text lines and whole. Errors get no line here; their text is also kept in
// error_ or handed back to the caller.
void ModelerScript::emit(nlohmann::json event) {
    if (onLine && event["kind"] != "error")
        eachLine(event, onLine);
    // The lines are made first, because the event is moved away here.
    pass(std::move(event));
}

// Hands on the event without making lines, for edits whose lines have already been sent. onEvent
// sees it before it is moved into the kept list.
void ModelerScript::pass(nlohmann::json event) {
    if (onEvent)
        onEvent(event);
    if (keepEvents_)
        events_.push_back(std::move(event));
}

// Compares the tags of each touched polygon before and after, and tells every difference in the
// forms that have a taker: a line for onLine, one JSON change for onChange, or a single edit event
// holding them all. An edit that changed no tag reports nothing and does not count as unsaved
// work.
void ModelerScript::editEnded(const sim::Object &after, const sim::Modeler::EditBefore &changed) {
    // An edit of every skelegon has a change a polygon, and as JSON they take many times the
    // object's size: made only for those that take whole events.
    const bool whole = (onEvent && !onChange) || keepEvents_;
    nlohmann::json changes = nlohmann::json::array();
    bool any = false;
    sim::Object::TagRefs old, now; // the texts are the object's: nothing copied a polygon
    std::string line;              // each line made in the same room
    std::vector<std::pair<std::uint32_t, std::string>> names; // of the tag types met, each once
    // The returned reference holds only until the next new type is added, as the vector may then
    // move its strings; it is used at once below.
    const auto nameOf = [&names](std::uint32_t code) -> const std::string & {
        for (const auto &[known, name] : names)
            if (known == code)
                return name;
        return names.emplace_back(code, tagName(code)).second;
    };
    for (const sim::Modeler::PolygonBefore &before : changed.polygons) {
        const std::size_t i = before.polygon;
        changed.tagRefs(before, after, old);
        now.clear();
        // A polygon past the end of the object is no longer there: `now` stays empty and each of
        // its old tags is told as gone.
        if (i < after.polygons.size())
            after.tagRefs(i, now);
        // The name it has now, or the one it had, so that a polygon that lost its name can still
        // be told by it.
        const std::string *name = refOf(now, sim::kBone);
        if (!name)
            name = refOf(old, sim::kBone);
        // Both lists in the order of their types: each type once, with what it was and is.
        for (std::size_t a = 0, b = 0; a < old.size() || b < now.size();) {
            // A merge of two sorted lists. With old types 1 and 3 and new types 2 and 3, the
            // passes give 1 (old only), 2 (new only) and 3 (both). Out of order, one type would
            // come out as a removal and an addition.
            const bool fromOld = b == now.size() || (a < old.size() && old[a].first <= now[b].first);
            const bool fromNow = a == old.size() || (b < now.size() && now[b].first <= old[a].first);
            const std::uint32_t code = fromOld ? old[a].first : now[b].first;
            const std::string *was = fromOld ? old[a++].second : nullptr;
            const std::string *is = fromNow ? now[b++].second : nullptr;
            // The same pointer settles it without reading the text; different pointers may still
            // hold equal texts.
            if (was == is || (was && is && *was == *is))
                continue;
            any = true;
            if (onLine) {
                makeEditLine(line, i, name, nameOf(code), was, is);
                onLine(line);
            }
            // With lines alone wanted, no JSON is made.
            if (!whole && !onChange)
                continue;
            nlohmann::json change = tagFields(code);
            change["polygon"] = i;
            change["name"] = optionalText(name);
            change["old"] = optionalText(was);
            change["new"] = optionalText(is);
            // Called before the change is moved into the list below.
            if (onChange)
                onChange(change);
            if (whole)
                changes.push_back(std::move(change));
        }
    }
    if (any && onChange && onEditEnd)
        onEditEnd();
    // The saves still waiting hold the object as it was before this edit, so writing them will not
    // make it saved; commit() reads this mark from the last of them.
    if (any) {
        unsaved_ = true;
        for (Save &save : saves_)
            save.unsavedAfter = true;
    }
    if (!any || !whole)
        return;
    // Moved, not copied: an edit of every skelegon has as many changes as the object has polygons.
    nlohmann::json event = {{"kind", "edit"}};
    event["changes"] = std::move(changes);
    // Not emit(), which would send every line a second time.
    pass(std::move(event));
}

std::vector<std::string> ModelerScript::lines(const nlohmann::json &e) {
    std::vector<std::string> out;
    eachLine(e, [&out](std::string line) { out.push_back(std::move(line)); });
    return out;
}

// Hands over one line at a time, so that an edit with very many changes never needs all its lines
// in memory at once.
void ModelerScript::eachLine(const nlohmann::json &e, const std::function<void(std::string line)> &take) {
    const std::string kind = e.value("kind", "");
    if (kind == "edit") {
        for (const auto &c : e["changes"]) {
            std::string tagName = c["type"].get<std::string>();
            // A type with an index is written out with it: index 7 without a property ends in
            // '1',7 and a property's name follows after a blank.
            if (c.contains("index"))
                tagName = "'s','g','1'," + std::to_string(c["index"].get<int>()) +
                          (c.contains("property") ? " " + c["property"].get<std::string>() : "");
            take(editLine(c["polygon"].get<std::size_t>(), text(c["name"]), tagName, text(c["old"]),
                          text(c["new"])));
        }
        return;
    }
    for (std::string &line : otherLines(e))
        take(std::move(line));
}

// Each kind handled here makes exactly one line. The fields read must be those the emitting code
// sets, since a missing or wrongly typed one makes the JSON library fail.
std::vector<std::string> ModelerScript::otherLines(const nlohmann::json &e) {
    const std::string kind = e.value("kind", "");
    if (kind == "info") {
        std::string line = "info " + skelhost::quoted(e["line1"].get<std::string>());
        if (!e["line2"].get<std::string>().empty())
            line += " " + skelhost::quoted(e["line2"].get<std::string>());
        return {line};
    }
    if (kind == "question") {
        std::string line = "question " + skelhost::quoted(e["line1"].get<std::string>());
        if (!e["line2"].get<std::string>().empty())
            line += " " + skelhost::quoted(e["line2"].get<std::string>());
        line += " -> " + e["answer"].get<std::string>();
        if (!e["answered"].get<bool>())
            line += " (no answer was waiting)";
        return {line};
    }
    if (kind == "notify")
        return {"notify " + skelhost::quoted(e["panel"].get<std::string>()) + " refreshed"};
    if (kind == "panel")
        return {e["action"].get<std::string>() + " " + skelhost::quoted(e["title"].get<std::string>())};
    if (kind == "save")
        return {"save " + skelhost::quoted(e["file"].get<std::string>())};
    if (kind == "undo" || kind == "redo")
        return {kind};
    if (kind == "load")
        return {"load " + skelhost::quoted(e["file"].get<std::string>())};
    if (kind == "menu") {
        std::string line = "menu";
        for (const auto &entry : e["entries"])
            line += " " + skelhost::quoted(entry.get<std::string>());
        return {line + " -> " +
                (e["chosen"].is_null() ? "(nothing)" : skelhost::quoted(e["chosen"].get<std::string>()))};
    }
    if (kind == "snapshot")
        return {"snapshot " + skelhost::quoted(e["panel"].get<std::string>()) + " " +
                skelhost::quoted(e["file"].get<std::string>())};
    if (kind == "error")
        return {"error line " + std::to_string(e["line"].get<int>()) + ": " +
                e["message"].get<std::string>()};
    // A kind without a form of its own is shown as its JSON.
    return {e.dump()};
}

// Runs the lines in order and stops at the first that fails, leaving its number in errorLine_ and
// its message in error_. What the earlier lines did to the object stays.
bool ModelerScript::run(const std::string &script) {
    // The undo history costs about the object's size again on an edit of every skelegon: kept
    // from the start of a script that undoes or redoes (a window keeps it always).
    {
        std::istringstream scan(script);
        std::string line;
        Words words;
        std::string ignored;
        // Stops at the first undo or redo, and reads nothing when the history is kept already. A
        // line that cannot be split is passed over here and reported by the run below.
        while (!modeler_.keepsHistory() && std::getline(scan, line))
            if (splitWords(line, words, ignored) && !words.empty() &&
                (words[0] == "undo" || words[0] == "redo"))
                modeler_.keepHistory(true);
    }
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        Words words;
        std::string error;
        // A line without words is no error: it runs nothing, and afterLine() is not called for it.
        bool ok = splitWords(line, words, error);
        if (ok && !words.empty()) {
            const auto &table = verbs();
            auto verb =
                std::find_if(table.begin(), table.end(), [&](const Verb &v) { return words[0] == v.name; });
            if (verb == table.end()) {
                std::string names;
                for (const Verb &v : table)
                    if (v.listed)
                        names += (names.empty() ? "" : ", ") + std::string(v.name);
                error = "unknown action " + skelhost::quoted(words[0]) + " (actions: " + names + ")";
                ok = false;
            } else {
                const Words args(words.begin() + 1, words.end());
                if (args.size() < verb->minWords || args.size() > verb->maxWords) {
                    error = "write " + std::string(verb->usage);
                    ok = false;
                } else {
                    ok = (this->*(verb->run))(args, error);
                }
                // Called only after an action that succeeded, and it may still fail the line.
                ok = ok && afterLine(number, error);
            }
        }
        if (!ok) {
            // Takes the line's words as well, to find and shorten the long ones in the message.
            error = messageLine(error, words);
            error_ = error;
            errorLine_ = number;
            emit({{"kind", "error"}, {"line", number}, {"message", error}});
            // Drops the saves still waiting, so that a later commit() cannot write the results of
            // a script that failed.
            saves_.clear();
            return false;
        }
    }
    return true;
}

namespace {

// The file a save to `path` writes, as one spelling whatever the path's ("./a" and "a" alike);
// empty for a loop of links.
std::string fileOf(const std::string &path) {
    std::string file, why;
    // savedFile gives the file behind the path; made absolute and normal, "a" and "./a" in /work
    // both become /work/a. When no absolute path can be had, the file is returned as savedFile
    // gave it.
    if (!sim::savedFile(path, file, why))
        return "";
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    return ec ? file : absolute.lexically_normal().string();
}

// Whether a save to `path` writes the file `opened` (as fileOf gives it), however the path spells
// it: through a linked folder, or by another hard link.
bool writesFile(const std::string &path, const std::string &opened) {
    // No opened file, or one that could not be resolved, matches nothing.
    if (opened.empty())
        return false;
    const std::string file = fileOf(path);
    // Equal spelling is enough, and it also holds when the file does not exist yet.
    if (file == opened)
        return true;
    // Two names of one file share device and inode. Both must exist, or the numbers say nothing.
    const sim::FileStamp saved = sim::stampOf(file), open = sim::stampOf(opened);
    return saved.exists && open.exists && saved.device == open.device && saved.inode == open.inode;
}

} // namespace

// Keeps the path in the spelling writesFile() compares with. The stamp should be the file's state
// when it was read, as commit() takes any difference from it for a change made by others.
void ModelerScript::setOpened(const std::string &path, const sim::FileStamp &stamp) {
    opened_ = fileOf(path);
    openedStamp_ = stamp;
}

bool ModelerScript::saveAtEnd() {
    std::string error;
    if (save({}, error))
        return true;
    error_ = messageLine(error, {});
    errorLine_ = 0;
    emit({{"kind", "error"}, {"line", 0}, {"message", error_}});
    saves_.clear();
    return false;
}

bool ModelerScript::commit(std::string &error) {
    // The queue is emptied before anything can fail, so a failed commit is not tried again with
    // old bytes.
    std::vector<Save> saves = std::move(saves_);
    saves_.clear();
    const auto fail = [&](std::string message) {
        error = sim::escapedControls(message);
        emit({{"kind", "error"}, {"line", 0}, {"message", error}});
        return false;
    };
    // Every file written beside its target first; only when all are, each put in its place. A
    // save to standard output ("-") is written after them; of several, the last.
    std::vector<sim::StagedFile> staged;
    // Room for every file at once, so that adding one never moves those already written.
    staged.reserve(saves.size());
    std::string toOutput;
    bool output = false;
    bool overOpened = false;
    for (std::size_t i = 0; i < saves.size(); ++i) {
        // A failure to turn the object into bytes was only noted by save(), and surfaces here.
        if (!saves[i].stored)
            return fail(sim::escaped(saves[i].path) + ": " + saves[i].error);
        if (isStandardStream(saves[i].path)) {
            // Swapped and not copied; a later save to standard output replaces the bytes of an
            // earlier one.
            toOutput.swap(saves[i].bytes);
            output = true;
            continue;
        }
        // Only the file the object was opened from is guarded against changes by others; the rest
        // are written without a comparison.
        if (writesFile(saves[i].path, opened_)) {
            overOpened = true;
            if (!force_ && sim::stampOf(opened_) != openedStamp_)
                return fail(sim::escaped(saves[i].path) +
                            ": it changed on disk since it was opened; --force saves over it");
        }
        if (!staged.emplace_back().write(saves[i].path, saves[i].bytes, error))
            return fail(error);
        // Gives the memory back now: clear() would keep the room, and each save holds a whole
        // object.
        std::string().swap(saves[i].bytes);
    }
    // Standard output comes last, so nothing is printed when a file could not be put in place.
    if (!sim::commitAll(staged, error) || (output && !writeStandardOutput(toOutput, error)))
        return fail(error);
    // The file now has a new stamp by our own doing; with the old one kept, the next commit would
    // refuse it as changed on disk.
    if (overOpened)
        openedStamp_ = sim::stampOf(opened_);
    // Only edits after the last save matter: save, edit, save leaves nothing unsaved, while save,
    // edit leaves the object unsaved.
    if (!saves.empty())
        unsaved_ = saves.back().unsavedAfter;
    // Told only once everything is written, so a failed commit reports no save at all.
    for (const Save &save : saves)
        emit({{"kind", "save"}, {"file", save.path}});
    return true;
}

// The panel the next action goes to, or null with `error` set; callers pass the null along and
// keep that error.
sim::Panel *ModelerScript::front(std::string &error) {
    sim::Panel *panel = host_.panels().front();
    if (!panel)
        error = "no panel is open";
    return panel;
}

// The foreground changes only after every number has been checked, so a wrong one leaves it as it
// was. A number given twice counts once.
bool ModelerScript::layers(const Words &words, std::string &error) {
    sim::Object *object = modeler_.current();
    std::set<int> chosen;
    for (const std::string &word : words) {
        int number = 0;
        if (!parseNumber(word, number)) {
            error = skelhost::quoted(word) + " is not a layer number";
            return false;
        }
        if (!object || !object->layer(number)) {
            std::string known;
            for (const sim::Layer &layer : object ? object->layers : std::vector<sim::Layer>{})
                known += (known.empty() ? "" : ", ") + std::to_string(layer.number);
            error = "the object has no layer " + word + " (layers: " + (known.empty() ? "none" : known) + ")";
            return false;
        }
        chosen.insert(number);
    }
    modeler_.setForeground(chosen);
    return true;
}

bool ModelerScript::select(const Words &words, std::string &error) {
    sim::Object *object = modeler_.current();
    // "all" and "none" are special only when alone; beside other words they are taken as names.
    if (words.size() == 1 && (words[0] == "all" || words[0] == "none")) {
        std::vector<std::size_t> chosen;
        // For "none", or without an object, the loop adds nothing and the empty list clears the
        // selection.
        for (std::size_t i = 0; words[0] == "all" && object && i < object->polygons.size(); ++i)
            if (object->polygons[i].type == sim::kBone && !(object->polygons[i].flags & sim::kDeleted))
                chosen.push_back(i);
        modeler_.selectPolygons(chosen);
        return true;
    }
    // #N is the skelegon that is polygon N (for one without a name of its own); #N-M every
    // skelegon of polygons N to M (a selection of many, recorded in few words).
    std::vector<std::size_t> numbered;
    Words names;
    for (const std::string &w : words) {
        int n = -1, m = -1;
        // Searched from the second character on. In "#3-7" the dash is at 2, giving 3 and 7; "#3-"
        // fails the second number and ends up as a name.
        const std::size_t dash = w.find('-', 1);
        if (w.size() > 1 && w[0] == '#' && dash != std::string::npos &&
            parseNumber(w.substr(1, dash - 1), n) && parseNumber(w.substr(dash + 1), m)) {
            // Both ends must be polygons of the object and in rising order. Those between that are
            // no skelegon, or are deleted, are skipped without an error, unlike a single #N.
            if (n < 0 || m < n || !object || std::size_t(m) >= object->polygons.size()) {
                error = "polygons " + w.substr(1) + " are not of the object";
                return false;
            }
            for (std::size_t i = std::size_t(n); i <= std::size_t(m); ++i)
                if (object->polygons[i].type == sim::kBone && !(object->polygons[i].flags & sim::kDeleted))
                    numbered.push_back(i);
            continue;
        }
        // Anything that is not "#" and a whole number is a name, even when it starts with "#".
        if (w.size() < 2 || w[0] != '#' || !parseNumber(w.substr(1), n)) {
            names.push_back(w);
            continue;
        }
        if (n < 0 || !object || std::size_t(n) >= object->polygons.size() ||
            object->polygons[std::size_t(n)].type != sim::kBone ||
            (object->polygons[std::size_t(n)].flags & sim::kDeleted)) {
            error = "polygon " + w.substr(1) + " is no skelegon";
            return false;
        }
        numbered.push_back(std::size_t(n));
    }
    if (numbered.empty())
        return modeler_.selectSkelegons(words, error);
    // The numbers have all been checked by now, so a wrong one has not touched the selection.
    if (!names.empty() && !modeler_.selectSkelegons(names, error))
        return false;
    // The names were just selected by the modeler, so their polygons are read back from the flags
    // and joined with the numbered ones into one selection. Without names the flags belong to an
    // earlier selection and must not be added.
    for (std::size_t i = 0; object && i < object->polygons.size(); ++i)
        if (!names.empty() && (object->polygons[i].flags & sim::kSelected))
            numbered.push_back(i);
    modeler_.selectPolygons(numbered);
    return true;
}

bool ModelerScript::runServer(const Words &words, std::string &error) {
    if (!module_) {
        error = "no module is loaded";
        return false;
    }
    const ServerRecord *server = module_->server(words[0]);
    // Only servers of this class can be run from here; the others are neither started nor listed
    // in the error. The std::string makes it a comparison of text and not of pointers.
    if (!server || std::string(server->className) != "CommandSequence") {
        std::string names;
        for (const ServerRecord *r : module_->servers())
            if (std::string(r->className) == "CommandSequence")
                names += (names.empty() ? "" : ", ") + std::string(r->name);
        error = "the module has no Modeler command " + skelhost::quoted(words[0]) +
                " (commands: " + (names.empty() ? "none" : names) + ")";
        return false;
    }
    sim::Panels &panels = host_.panels();
    panels.beginAction();
    const int result = module_->activate(host_, words[0]);
    // Comes before the result is judged, so that a failed activation also closes what
    // beginAction() opened.
    panels.endAction();
    if (result != AFUNC_OK) {
        error = "the activation of " + words[0] + " answered " + std::to_string(result);
        return false;
    }
    return true;
}

// Looks for the control on the front panel only; one on another panel needs a panel line first.
bool ModelerScript::set(const Words &words, std::string &error) {
    sim::Panel *panel = front(error);
    sim::Control *control = panel ? host_.panels().find(*panel, words[0], error) : nullptr;
    return control && host_.panels().set(*control, words[1], error);
}

bool ModelerScript::press(const Words &words, std::string &error) {
    sim::Panel *panel = front(error);
    sim::Control *control = panel ? host_.panels().find(*panel, words[0], error) : nullptr;
    return control && host_.panels().press(*control, error);
}

// Needs no control: the tab is picked by its text on the front panel.
bool ModelerScript::tab(const Words &words, std::string &error) {
    sim::Panel *panel = front(error);
    return panel && host_.panels().pickTab(*panel, words[0], error);
}

bool ModelerScript::answer(const Words &words, std::string &error) {
    if (words[0] != "ok" && words[0] != "cancel") {
        error = "write answer ok or answer cancel, not " + skelhost::quoted(words[0]);
        return false;
    }
    // Stored ahead, so an answer line has to stand before the line that raises the question.
    host_.panels().answerNext(words[0] == "ok");
    return true;
}

bool ModelerScript::panel(const Words &words, std::string &error) {
    sim::Panel *panel = host_.panels().findOpen(words[0], error);
    // Once in front, this panel is the one that set, press, tab and close work on.
    if (panel)
        host_.panels().bringToFront(*panel);
    return panel != nullptr;
}

bool ModelerScript::close(const Words &, std::string &error) {
    sim::Panel *panel = front(error);
    if (panel)
        host_.panels().close(*panel);
    return panel != nullptr;
}

// Opens another object, which becomes the current one, its layers the foreground; the panels
// open on the object before are closed first.
bool ModelerScript::load(const Words &words, std::string &error) {
    // Done before the load is tried, so a load that fails has closed the panels all the same.
    for (sim::Panel *panel : host_.panels().openPanels())
        host_.panels().close(*panel);
    if (!modeler_.load(words[0], error))
        return false;
    std::set<int> layers;
    for (const sim::Layer &layer : modeler_.current()->layers)
        layers.insert(layer.number);
    modeler_.setForeground(layers);
    emit({{"kind", "load"}, {"file", words[0]}});
    return true;
}

bool ModelerScript::undo(const Words &, std::string &error) { return step(true, error); }
bool ModelerScript::redo(const Words &, std::string &error) { return step(false, error); }

// Undoes or redoes an edit as the host does, and tells its changes as an edit's.
bool ModelerScript::step(bool back, std::string &error) {
    sim::Modeler::EditBefore changed;
    // Fills `changed` with the state before the step, in the same form an edit hands over.
    if (!(back ? modeler_.undo(changed) : modeler_.redo(changed))) {
        error = back ? "there is no edit to undo" : "there is no edit to redo";
        return false;
    }
    // Told before the changes, so a reader knows that those that follow come from an undo or a
    // redo.
    emit({{"kind", back ? "undo" : "redo"}});
    if (sim::Object *object = modeler_.current())
        editEnded(*object, changed);
    return true;
}

// Takes the object as it is on this line; later edits do not reach the bytes kept, and no file is
// touched until commit().
bool ModelerScript::save(const Words &words, std::string &error) {
    // A FILE on the line goes before the default one.
    const std::string path = words.empty() ? saveTo_ : words[0];
    if (path.empty()) {
        error = "save needs a FILE, or --save";
        return false;
    }
    // Checked now so that a target that cannot be written fails on its own line and not at the end
    // of the script.
    if (const std::string why = isStandardStream(path) ? "" : sim::unwritableFile(path); !why.empty()) {
        error = sim::escaped(path) + ": " + why;
        return false;
    }
    sim::Object *object = modeler_.current();
    if (!object) {
        error = "no object is open";
        return false;
    }
    Save saved{path, {}, {}};
    // A failure here does not fail the line; commit() reports it from `error`.
    saved.stored = sim::writeObject(*object, saved.bytes, saved.error); // kept until the script went through
    saves_.push_back(std::move(saved));
    savedTo_.insert(path);
    return true;
}

} // namespace skelhost
