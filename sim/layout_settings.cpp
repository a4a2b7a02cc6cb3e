// The settings of a Layout item: words and values, each text kept once for every item.
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "sim/layout.h"

namespace sim {

namespace {

// The words and values of every item's settings, each once and numbered; never moved.
struct SettingTexts {
    // Appending to a deque leaves its elements in place, so the views used as keys in numbers and
    // the references text() hands out stay valid as more texts come in. A vector would break both
    // when it grew.
    std::deque<std::string> texts;
    std::unordered_map<std::string_view, std::uint32_t> numbers;
};

// Built at the first call, so Settings made while other statics are being initialised already find
// it.
SettingTexts &settingTexts() {
    static SettingTexts kept;
    return kept;
}

} // namespace

const std::string &Settings::text(std::uint32_t number) { return settingTexts().texts[number]; }

// Equal texts get equal numbers, which lets operator== and fromOwn() compare numbers in place of
// characters.
std::uint32_t Settings::numberOf(std::string_view text) {
    SettingTexts &kept = settingTexts();
    if (const auto found = kept.numbers.find(text); found != kept.numbers.end())
        return found->second;
    const auto number = static_cast<std::uint32_t>(kept.texts.size());
    // The key must view the stored copy, as the caller's text may be gone after the call.
    kept.numbers.emplace(kept.texts.emplace_back(text), number);
    return number;
}

namespace {

// Orders entries by spelling, not by number, since numbers only follow the order in which texts
// were first seen. The binary searches and the merge in const_iterator need both lists sorted this
// way.
bool before(const std::pair<std::uint32_t, std::uint32_t> &v, std::string_view word) {
    return settingTexts().texts[v.first] < word;
}

} // namespace

// The first of a repeated word wins: a=1 followed by a=2 keeps 1.
Settings::Settings(std::initializer_list<std::pair<std::string, std::string>> values) {
    values_.reserve(values.size());
    for (const auto &[word, value] : values)
        if (!count(word))
            set(word, value);
}

// Holds a pointer to the base's own entries, so the base must outlive the result and stay where it
// is. A base of the base is not looked at.
Settings Settings::over(const Settings &base) {
    Settings settings;
    settings.base_ = &base.values_;
    return settings;
}

// On a tie the own entry goes first, which is how an own value overrides the base's.
bool Settings::const_iterator::fromOwn() const {
    return own_ != ownEnd_ &&
           (base_ == baseEnd_ || own_->first == base_->first || !before(*base_, text(own_->first)));
}

Settings::const_iterator &Settings::const_iterator::operator++() {
    if (!fromOwn()) {
        ++base_;
        return *this;
    }
    // With b of its own over a base of a, b, c, the walk gives a, the own b, then c.
    if (base_ != baseEnd_ && base_->first == own_->first)
        ++base_; // hidden by the own entry
    ++own_;
    return *this;
}

Settings::const_iterator Settings::begin() const {
    const Entry *base = base_ ? base_->data() : nullptr;
    return {values_.data(), values_.data() + values_.size(), base, base ? base + base_->size() : nullptr};
}

Settings::const_iterator Settings::end() const {
    const Entry *own = values_.data() + values_.size();
    const Entry *base = base_ ? base_->data() + base_->size() : nullptr;
    return {own, own, base, base};
}

// Over a base the lists must be walked together, as a word in both counts once.
std::size_t Settings::size() const {
    if (!base_)
        return values_.size();
    std::size_t n = 0;
    for (auto it = begin(); it != end(); ++it)
        ++n;
    return n;
}

bool operator==(const Settings &a, const Settings &b) {
    if (!a.base_ && !b.base_)
        return a.values_ == b.values_;
    // Walking the merged entries makes a layered Settings equal to a flat one with the same
    // contents.
    auto i = a.begin(), j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j)
        if (i.entry() != j.entry())
            return false;
    return i == a.end() && j == b.end();
}

void Settings::set(std::string_view word, std::string_view value) {
    auto at = std::lower_bound(values_.begin(), values_.end(), word, before);
    if (at == values_.end() || text(at->first) != word) {
        if (base_) { // the base's value needs no entry of its own
            const auto in = std::lower_bound(base_->begin(), base_->end(), word, before);
            if (in != base_->end() && text(in->first) == word && text(in->second) == value)
                return;
        }
        // A list holds a few dozen at most and inserting moves its tail anyway: it grows by a
        // few entries, not to twice its size, for most bones end a few above where they began.
        if (values_.size() == values_.capacity()) {
            // Reserving invalidates at, so its position is carried over as an index.
            const auto place = at - values_.begin();
            values_.reserve(values_.size() + 4);
            at = values_.begin() + place;
        }
        at = values_.insert(at, {numberOf(word), 0});
    }
    at->second = numberOf(value);
}

// Both cursors land on the first entry not before the word, so the iterator returned reads the
// right value and can also be advanced from there.
Settings::const_iterator Settings::find(std::string_view word) const {
    const Entry *own = values_.data(), *ownEnd = own + values_.size();
    const Entry *ownAt = std::lower_bound(own, ownEnd, word, before);
    const Entry *base = base_ ? base_->data() : nullptr, *baseEnd = base ? base + base_->size() : nullptr;
    const Entry *baseAt = base ? std::lower_bound(base, baseEnd, word, before) : nullptr;
    if ((ownAt != ownEnd && text(ownAt->first) == word) || (baseAt != baseEnd && text(baseAt->first) == word))
        return {ownAt, ownEnd, baseAt, baseEnd};
    return end();
}

const std::string &Settings::at(std::string_view word) const {
    const auto found = find(word);
    if (found == end())
        throw std::out_of_range("no setting " + std::string(word));
    return (*found).second;
}

} // namespace sim
