// The lint's rules: each one's id, severity and what it finds, as `--list-rules` shows them.
#include <string>
#include <vector>

#include "tools/lint/rig_lint.h"

namespace lint {

// Gives a severity its printed word and keeps the one rule table that both the listing and the
// lookup by id read. The table is built on the first call of rules() and never changes afterwards,
// and findRule() searches that same table, so a rule's severity and summary are written in a
// single place. Any severity other than Error reads as "warning", so a further enum value would
// need its own case here.
const char *severityName(Severity severity) { return severity == Severity::Error ? "error" : "warning"; }

// A row's position matters as well as its text: the header promises that findings of one skelegon
// follow this order, so put a new rule where its findings should appear.
const std::vector<RuleInfo> &rules() {
    static const std::vector<RuleInfo> table = {
        {"not-lwo", Severity::Error,
         "the file name does not end in \".lwo\", so the bone builder passes it over"},
        {"unmatched-layer", Severity::Error,
         "a layer the bone builder cannot match to its object item by name"},
        {"unnamed", Severity::Warning, "a skelegon without a name, which the bone builder passes over"},
        {"unsendable-name", Severity::Error,
         "a name with a control character or longer than a command holds; the skelegon is passed over"},
        {"duplicate-name", Severity::Error,
         "a skelegon named like an earlier one, whose bone gets both settings"},
        {"name-clash", Severity::Error,
         "a skelegon named like an auxiliary item another skelegon names, or a parent that names a bone "
         "and an item that parenting by name finds first"},
        {"missing-source", Severity::Error,
         "\"Use Bones From Object\" names no item; the settings step fails"},
        {"missing-parent", Severity::Warning, "a parent item that does not exist when the builder parents"},
        {"parent-loop", Severity::Error,
         "a parent item that is the item itself, or that closes a loop of parents, which the builder sends "
         "as given"},
        {"missing-weight-map", Severity::Warning, "a bone weight map that the object does not have"},
        {"bad-number", Severity::Error, "a number Layout cannot take, or one too long for a command"},
        {"bad-value", Severity::Warning, "a stored value that does not read as its kind"},
        {"bad-choice", Severity::Warning, "a choice outside its list, an on/off value neither 0 nor 1"},
        {"bad-colour", Severity::Warning, "a colour that is none of the colour names"},
        {"inverted-limits", Severity::Warning, "limits whose minimum is above their maximum"},
        {"unused-setting", Severity::Warning,
         "a stored setting sent only under a condition that does not hold"},
        {"goal-without-ik", Severity::Warning, "an IK goal on a bone whose rotation is not driven by IK"},
        {"zero-length", Severity::Warning, "a skelegon whose head and tail are at one place"},
        {"closed-chain", Severity::Warning, "skelegons that close a chain on themselves"},
        {"asymmetric-settings", Severity::Warning,
         "a left/right pair whose settings differ apart from the swapped names and the mirrored limits"},
    };
    // The table is a constant static, so this reference, and pointers to its rows, stay good after
    // the call.
    return table;
}

// Compares ids exactly, case included, row by row: "unnamed" finds its row, "Unnamed" finds none.
const RuleInfo *findRule(const std::string &id) {
    for (const RuleInfo &r : rules())
        if (id == r.id)
            return &r;
    // An unknown id, the empty one included, gives null, so test the result before reading through
    // it.
    return nullptr;
}

} // namespace lint
