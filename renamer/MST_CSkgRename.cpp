#include "renamer/MST_CSkgRename.h"

#include <optional>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <iterator>
#include <regex>
#include <string_view>
#include <unordered_set>

#include "lwtool2/lwmod.h"
#include "lwtool2/lwtool2.h"
#include "renamer/MST_CSkgRenameTexts.h"
#include "skelegon/SkelegonRecord.h"
#include "skelegon/catalogue.h"
#include "skelegon/prefetch.h"

namespace {

// ---- Bounded regular expressions --------------------------------------------------------------

struct StepBudgetSpent {};

// A text iterator that spends one step of a budget at every move, read and comparison, so that
// the regex engine's work over a value is counted and can be stopped where it stands.
class CountedIterator {
public:
    using base = std::string::const_iterator;
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = const char &;

    CountedIterator() = default;
    CountedIterator(base at, long long *budget) : at_(at), budget_(budget) {}

    reference operator*() const {
        spend();
        return *at_;
    }
    CountedIterator &operator++() {
        spend();
        ++at_;
        return *this;
    }
    CountedIterator operator++(int) {
        CountedIterator before = *this;
        ++*this;
        return before;
    }
    CountedIterator &operator--() {
        spend();
        --at_;
        return *this;
    }
    CountedIterator operator--(int) {
        CountedIterator before = *this;
        --*this;
        return before;
    }
    bool operator==(const CountedIterator &other) const {
        spend();
        return at_ == other.at_;
    }
    bool operator!=(const CountedIterator &other) const { return !(*this == other); }

private:
    void spend() const {
        if (budget_ && --*budget_ < 0)
            throw StepBudgetSpent{};
    }
    base at_{};
    long long *budget_ = nullptr;
};

} // namespace

struct CSkgRegexRun::Compiled {
    std::regex expression;
};

CSkgRegexRun::CSkgRegexRun(std::string pattern, std::string format)
    : pattern_(std::move(pattern)), format_(std::move(format)) {}

CSkgRegexRun::~CSkgRegexRun() = default;

std::string CSkgRegexRun::apply(const std::string &value) {
    if (state_ == State::Unused) {
        try {
            compiled_.reset(new Compiled{std::regex(pattern_, std::regex::ECMAScript)});
            state_ = State::Ready;
        } catch (const std::regex_error &) {
            state_ = State::Invalid;
        }
    }
    if (state_ != State::Ready || value.size() > kRegexInputLimit)
        return value;
    long long budget = kRegexStepBudget;
    try {
        std::string result;
        std::regex_replace(std::back_inserter(result), CountedIterator(value.begin(), &budget),
                           CountedIterator(value.end(), &budget), compiled_->expression, format_);
        return result;
    } catch (const StepBudgetSpent &) {
        state_ = State::Stopped;
    } catch (const std::regex_error &) {
        // The engine's own complexity or stack limit.
        state_ = State::Stopped;
    }
    return value;
}

bool CSkgRegexRun::takeFailure() {
    if (reported_ || (state_ != State::Invalid && state_ != State::Stopped))
        return false;
    reported_ = true;
    return true;
}

namespace {

// Shows the failure of a regex run once per rename.
void reportRegexFailure(CSkgRegexRun &regex) {
    if (regex.takeFailure())
        showRenamerMessage(regex.state() == CSkgRegexRun::State::Invalid ? RenamerMessage::RegexInvalid
                                                                         : RenamerMessage::RegexStopped);
}

} // namespace

// ---- Names --------------------------------------------------------------------------------------

std::string columnLetter(long long index) {
    if (index < 0)
        return {};
    return std::string(1, static_cast<char>('A' + index % 24));
}

std::string rowNumber(int digits, long long value) {
    if (digits < 1 || value < 0)
        return {};
    constexpr int kShortWidth = 24; // a rename numbers every skelegon: the usual widths unformatted
    if (digits > kShortWidth)
        return lw::format("%0*lld", digits, value);
    char text[kShortWidth];
    const char *end = std::to_chars(text, text + sizeof text, value).ptr;
    const auto length = static_cast<int>(end - text);
    std::string out(static_cast<std::size_t>(std::max(0, digits - length)), '0');
    out.append(text, static_cast<std::size_t>(length));
    return out;
}

std::string convertName(const CSkgRenameParam &settings, const std::string &oldName, CSkgRegexRun *regex) {
    // A based name takes the place of whatever the replacement made.
    std::string v = settings.basedNameOn ? settings.basedName
                    : settings.replaceOn && !settings.replaceFrom.empty()
                        ? lw::replace_all(oldName, settings.replaceFrom, settings.replaceTo)
                        : oldName;
    if (settings.prefixOn && !v.empty() && !settings.prefix.empty())
        v = settings.prefix + v;
    if (settings.suffixOn && !v.empty() && !settings.suffix.empty())
        v += settings.suffix;
    if (settings.regexOn && !v.empty() && !settings.regexPattern.empty() && !settings.regexFormat.empty()) {
        if (regex) {
            v = regex->apply(v);
        } else {
            CSkgRegexRun own(settings.regexPattern, settings.regexFormat);
            v = own.apply(v);
        }
    }
    return v;
}

std::string makeName(const CSkgRenameParam &settings, const std::string &oldName, std::uint32_t column,
                     std::uint32_t row, CSkgRegexRun *regex) {
    std::string v = convertName(settings, oldName, regex);
    // Every field replaced where it stands, each search going on after the text put in.
    auto place = [&v](std::string_view field, const std::string &text) {
        std::size_t at = v.find(field);
        if (at == std::string::npos) {
            v += '_';
            v += text;
        }
        for (; at != std::string::npos; at = v.find(field, at + text.size()))
            v.replace(at, field.size(), text);
    };
    if (settings.columnOn)
        place("[col]", columnLetter(std::max(0, settings.columnStart) + static_cast<long long>(column)));
    if (settings.rowOn)
        place("[row]",
              rowNumber(settings.rowDigits, std::max(0, settings.rowStart) + static_cast<long long>(row)));
    return v;
}

std::string quickConvert(int mode, const std::string &value, const std::string &text1,
                         const std::string &text2, CSkgRegexRun *regex) {
    switch (mode) {
    case quickChange: return text1;
    case quickPrefix: return text1 + value;
    case quickSuffix: return value + text1;
    case quickReplace: return text1.empty() ? value : lw::replace_all(value, text1, text2);
    case quickRegex:
        if (text1.empty())
            return value;
        if (regex)
            return regex->apply(value);
        return CSkgRegexRun(text1, text2).apply(value);
    default: return value;
    }
}

double orderKey(int order, double x, double y, double z) {
    constexpr double pi = 3.14159265358979323846;
    switch (order) {
    case orderX: return x;
    case orderY: return y;
    case orderZ: return z;
    case orderDistance: return x * x + y * y + z * z;
    default: break;
    }
    if (order < orderTopPlusZ || order >= orderCount)
        return 0;
    const int plane = (order - orderTopPlusZ) / 4; // Top(XZ), Back(XY), Right(ZY)
    const int start = (order - orderTopPlusZ) % 4; // the direction the sweep starts from
    const double theta = plane == 0   ? std::atan2(-x, -z)
                         : plane == 1 ? std::atan2(-x, -y)
                                      : std::atan2(-z, -y);
    const double threshold = -pi + start * (pi / 2);
    return theta < threshold ? theta + 2 * pi : theta;
}

const std::vector<LWID> &itemReferenceTags() {
    static const std::vector<LWID> tags = [] {
        std::vector<LWID> list;
        for (PropertyIndex index : ItemReferenceProperties)
            list.push_back(propertyTagCode(index));
        return list;
    }();
    return tags;
}

// ---- Advanced rename ------------------------------------------------------------------------------

namespace {

using lw::mod::PolygonList;

// The model of one rename: every skelegon of the object, linked, with lookup by polygon.
struct Model {
    SkelegonRecordList records;
    // The records by polygon, the first of a polygon first: one flat array, a node a record
    // being several times its size on a large rig.
    std::vector<std::pair<LWPolID, SkelegonRecord *>> byPolygon;

    // The records of the ids, in the ids' order; ids that no longer name a skelegon are skipped.
    std::vector<SkelegonRecord *> recordsOf(const PolygonList &ids) {
        const auto before = [](const std::pair<LWPolID, SkelegonRecord *> &a,
                               const std::pair<LWPolID, SkelegonRecord *> &b) {
            return std::less<LWPolID>()(a.first, b.first);
        };
        if (byPolygon.empty()) {
            byPolygon.reserve(records.size());
            for (const auto &record : records)
                byPolygon.emplace_back(record->polygon, record.get());
            std::stable_sort(byPolygon.begin(), byPolygon.end(), before);
        }
        std::vector<SkelegonRecord *> result;
        result.reserve(ids.size());
        for (LWPolID id : ids) {
            const auto found = std::lower_bound(byPolygon.begin(), byPolygon.end(),
                                                std::pair<LWPolID, SkelegonRecord *>(id, nullptr), before);
            if (found != byPolygon.end() && found->first == id)
                result.push_back(found->second);
        }
        return result;
    }
    // A record's place in the list, so that per-record state lives in flat arrays.
    std::size_t index(const SkelegonRecord *record) const { return records.indexOf(record); }
    // The place of the parent of the record at a place, or kNoParent.
    std::uint32_t parentOf(std::size_t i) const {
        const std::uint32_t *parents = records.parentIndices();
        return parents ? parents[i] : SkelegonRecordList::kNoParent;
    }
};

Model buildModel() {
    Model model;
    bool scanned = false;
    {
        std::optional<lw::mod::Edit> edit = lw::mod::Edit::try_begin(lw::mod::kModeGlobal);
        // The quiet begin reports nothing; a refused edit must not pass for an empty object.
        if (!edit)
            lw::fail(lw::format("lw::mod::edit::begin( 0, 0, 0, %d ) !", lw::mod::kModeGlobal));
        const PolygonList polygons = lw::mod::skelegon::listed(*edit, lw::mod::kAllLayers);
        scanned = edit->result == 0;
        if (scanned)
            model.records = buildSkelegonRecords(*edit, polygons);
        edit->commit();
    }
    if (!scanned)
        lw::fail("fastPolyScan() !");
    return model;
}

using RecordSet = std::unordered_set<const SkelegonRecord *>;
using RecordList = std::vector<SkelegonRecord *>;

// The records of the list whose parent is none or outside the list, in list order. A closed
// chain inside the list has no such record: its first record in list order heads it.
RecordList headsOf(const Model &model, const RecordList &list) {
    // Per record of the model: its first place in the list (kNone: not in it), and the walk
    // that met it; a record that an earlier walk met leads to a head. The walks go by the
    // parents' places, not through the records.
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    const std::size_t n = model.records.size();
    std::vector<std::uint32_t> place(n, kNone), walkOf(n, kNone);
    std::vector<bool> head(n, false);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (place[model.index(list[i])] == kNone)
            place[model.index(list[i])] = std::uint32_t(i);
    for (const SkelegonRecord *r : list) {
        const std::uint32_t parent = model.parentOf(model.index(r));
        head[model.index(r)] = parent == SkelegonRecordList::kNoParent || place[parent] == kNone;
    }
    // Walk up from every record until a head or a record met before; a walk that comes back
    // to a record of its own has run round a closed chain.
    std::vector<std::size_t> walk;
    for (std::uint32_t w = 0; w < list.size(); ++w) {
        walk.clear();
        std::size_t at = model.index(list[w]);
        while (!head[at] && walkOf[at] == kNone) {
            walkOf[at] = w;
            walk.push_back(at);
            at = model.parentOf(at);
        }
        if (head[at] || walkOf[at] != w)
            continue;
        // `at` is the first record met twice: the chain's loop runs from it to the walk's end.
        const auto loopStart = std::find(walk.begin(), walk.end(), at);
        head[*std::min_element(loopStart, walk.end(),
                               [&](std::size_t a, std::size_t b) { return place[a] < place[b]; })] = true;
    }
    RecordList result;
    for (SkelegonRecord *r : list)
        if (head[model.index(r)])
            result.push_back(r);
    return result;
}

struct RenameSets {
    RecordList renamed; // A: in rename order
    RecordList heads;   // B: each starts a column
    // Target "Registration + Children": per record of the model, the record through which it
    // was collected, for records whose own parents lead to no head; empty for other targets.
    std::vector<const SkelegonRecord *> collectedFrom;
};

RenameSets collectSets(const CSkgRenameParam &settings, Model &model, const PolygonList &selected,
                       const PolygonList &registered) {
    RenameSets sets;
    switch (settings.target) {
    case targetSelection:
        sets.renamed = model.recordsOf(selected);
        sets.heads = headsOf(model, sets.renamed);
        break;
    case targetRegistration:
        sets.heads = model.recordsOf(registered);
        sets.renamed = sets.heads;
        break;
    case targetRegistrationAndChildren: {
        sets.heads = model.recordsOf(registered);
        // Per record of the model, its place in A (kNone: not in it); flat, as every table
        // read per record of a large rig is.
        constexpr std::uint32_t kNone = 0xFFFFFFFFu;
        std::vector<std::uint32_t> place(model.records.size(), kNone);
        sets.renamed.reserve(model.records.size()); // at most every record, without regrowing
        const auto take = [&](SkelegonRecord *r) {
            std::uint32_t &at = place[model.index(r)];
            if (at != kNone)
                return false;
            at = std::uint32_t(sets.renamed.size());
            sets.renamed.push_back(r);
            return true;
        };
        for (SkelegonRecord *head : sets.heads) {
            // A head already taken has every record below it taken too (as a head, or below
            // an earlier one): walking it again would add nothing, and registering a whole
            // chain would walk it once for every skelegon.
            if (!take(head))
                continue;
            // Breadth-first, so the first record met that holds a child is the one nearest it.
            for (SkelegonRecord *below : collectDescendants(*head))
                take(below);
        }
        // Each collected record's collector: the first record of A that lists it as a child.
        // That is the record whose walk met it, always taken before it (a record of A that
        // lists it and was taken earlier would have had it collected then).
        sets.collectedFrom.assign(model.records.size(), nullptr);
        for (const SkelegonRecord *holder : sets.renamed)
            for (const SkelegonRecord *child : model.records.childrenOf(model.index(holder))) {
                const SkelegonRecord *&by = sets.collectedFrom[model.index(child)];
                if (!by && place[model.index(child)] != kNone)
                    by = holder;
            }
        break;
    }
    case targetAll:
    default:
        sets.renamed.reserve(model.records.size());
        for (const auto &record : model.records)
            sets.renamed.push_back(record.get());
        sets.heads = headsOf(model, sets.renamed);
        break;
    }
    return sets;
}

void orderHeads(const CSkgRenameParam &settings, RecordList &heads) {
    if (settings.order > orderRegistration && settings.order < orderCount) {
        std::vector<std::pair<double, SkelegonRecord *>> keyed;
        for (SkelegonRecord *r : heads)
            keyed.emplace_back(
                orderKey(settings.order, r->headPosition[0], r->headPosition[1], r->headPosition[2]), r);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (std::size_t i = 0; i < heads.size(); ++i)
            heads[i] = keyed[i].second;
    }
    if (settings.invert)
        std::reverse(heads.begin(), heads.end());
}

// Column: the position of the head met walking up from the record; row: the steps taken.
void number(const Model &model, RenameSets &sets) {
    // Per record of the model: its column when it heads one, and what the walk up from it
    // found, kept so that every record is walked over once.
    constexpr std::uint32_t kNone = 0xFFFFFFFFu, kUnknown = 0xFFFFFFFEu;
    const std::size_t n = model.records.size();
    std::vector<std::uint32_t> column(n, kNone), found(n, kUnknown), row(n, 0);
    for (std::size_t i = 0; i < sets.heads.size(); ++i)
        if (column[model.index(sets.heads[i])] == kNone)
            column[model.index(sets.heads[i])] = static_cast<std::uint32_t>(i);
    std::vector<std::size_t> walk;
    auto byParents = [&](const SkelegonRecord *r) {
        walk.clear();
        std::uint32_t headColumn = kNone, headRow = 0;
        constexpr std::uint32_t kTop = SkelegonRecordList::kNoParent;
        for (auto i = std::uint32_t(model.index(r)); i != kTop; i = model.parentOf(i)) {
            if (column[i] != kNone) {
                headColumn = column[i];
                break;
            }
            if (found[i] != kUnknown) {
                headColumn = found[i];
                headRow = row[i];
                break;
            }
            found[i] = kNone; // on this walk: met again, the walk has run round a closed chain
            walk.push_back(i);
        }
        // Steps from the head, down the walk.
        for (std::size_t k = walk.size(); k-- > 0;) {
            found[walk[k]] = headColumn;
            row[walk[k]] = headColumn == kNone ? 0 : ++headRow;
        }
        const std::size_t i = model.index(r);
        return column[i] != kNone ? std::pair{column[i], 0u} : std::pair{found[i], row[i]};
    };
    auto walkCollected = [&](SkelegonRecord *r) {
        RecordSet met;
        std::uint32_t steps = 0;
        for (const SkelegonRecord *at = r; at && met.insert(at).second; ++steps) {
            if (column[model.index(at)] != kNone) {
                r->column = column[model.index(at)];
                r->row = steps;
                return;
            }
            at = sets.collectedFrom.empty() ? nullptr : sets.collectedFrom[model.index(at)];
        }
    };
    for (SkelegonRecord *r : sets.renamed) {
        if (const auto [headColumn, steps] = byParents(r); headColumn != kNone) {
            r->column = headColumn;
            r->row = steps;
            continue;
        }
        // Reached only by a record collected below a head through a skelegon that is not its
        // parent: it follows the way it was collected, which ends at a head.
        walkCollected(r);
    }
}

struct TagWrite {
    LWPolID polygon;
    LWID tag;
    std::string value;
};

} // namespace

bool renameAdvanced(const CSkgRenameParam &settings, const std::vector<LWPolID> &registered) {
    const PolygonList selected = lw::mod::skelegon::selected_quietly();
    Model model = buildModel();
    RenameSets sets = collectSets(settings, model, selected, registered);
    if (sets.heads.empty()) {
        showRenamerMessage(RenamerMessage::NeedSelect);
        return false;
    }
    orderHeads(settings, sets.heads);
    if (settings.columnOn || settings.rowOn)
        number(model, sets);

    CSkgRegexRun regex(settings.regexPattern, settings.regexFormat);
    if (settings.renameSkelegon && settings.overlapCheck) {
        std::unordered_set<std::string> names;
        for (const SkelegonRecord *r : sets.renamed)
            if (!names.insert(makeName(settings, r->name, r->column, r->row, &regex)).second) {
                reportRegexFailure(regex);
                showRenamerMessage(RenamerMessage::Duplicated);
                return false;
            }
    }

    std::vector<LWID> tags;
    if (settings.renameSkelegon)
        tags.push_back(LWPTAG_BONE);
    if (settings.renameWeightMap)
        tags.push_back(LWPTAG_BNWT);
    if (settings.renameProperties)
        tags.insert(tags.end(), itemReferenceTags().begin(), itemReferenceTags().end());

    {
        // A write that fails leaves the edit, which then discards the names already written.
        lw::mod::Edit edit(lw::mod::kModeGlobal);
        const std::vector<SkelegonRecord *> &order = sets.renamed;
        for (std::size_t k = 0; k < order.size(); ++k) {
            // Chains renamed from their heads meet the records out of list order: the records a
            // few places on are asked for ahead.
            if (k + 8 < order.size()) {
                skelegon_detail::prefetch(&order[k + 8]->polygon);
                skelegon_detail::prefetch(&order[k + 8]->column);
            }
            const SkelegonRecord *r = order[k];
            for (LWID tag : tags) {
                const char *held = edit.tag(r->polygon, tag);
                const std::string value = held ? held : "";
                const std::string renamed = makeName(settings, value, r->column, r->row, &regex);
                if (renamed != value)
                    edit.set_tag(r->polygon, tag, renamed.c_str());
            }
        }
        edit.commit();
    }
    reportRegexFailure(regex);
    return true;
}

// ---- Quick rename -----------------------------------------------------------------------------------

bool renameQuick(int mode, const std::string &text1, const std::string &text2, bool withProperties) {
    const PolygonList selected = lw::mod::skelegon::selected_quietly();
    if (selected.empty()) {
        showRenamerMessage(RenamerMessage::NeedSelect);
        return false;
    }
    PolygonList polygons;
    lw::mod::TagList tags;
    for (LWPolID polygon : selected) {
        if (withProperties) {
            for (PropertyIndex index : TextProperties) {
                polygons.push_back(polygon);
                tags.push_back(propertyTagCode(index));
            }
        } else {
            polygons.push_back(polygon);
            tags.push_back(LWPTAG_BONE);
        }
    }
    lw::mod::TextList values = lw::mod::poly::read_tags(polygons, tags);
    CSkgRegexRun regex(text1, text2);
    for (std::string &value : values)
        value = quickConvert(mode, value, text1, text2, &regex);
    if (regex.takeFailure()) {
        // Some values may have been converted before the pattern was stopped: write none.
        showRenamerMessage(regex.state() == CSkgRegexRun::State::Invalid ? RenamerMessage::RegexInvalid
                                                                         : RenamerMessage::RegexStopped);
        return false;
    }
    lw::mod::Edit edit(lw::mod::kModeGlobal);
    lw::mod::poly::write_tags(edit, polygons, tags, values);
    edit.commit();
    return true;
}
