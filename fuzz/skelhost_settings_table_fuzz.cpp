// Tables for `skelhost settings apply` (tools/skelhost/settings_table) taken from the input's
// bytes, as CSV or, when they open with '{' or '[', as JSON, over a small rig of two layers with
// named, unnamed and repeated skelegons and a few settings. Checks that nothing escapes as an
// exception or a sanitizer report; that a refused table plans no change and says why in one
// line naming its row; that an applied table's object saves and loads; and that the result's
// own table, with or without the defaults, applied to it changes nothing.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/lwo_file.h"
#include "sim/object.h"
#include "skelegon/catalogue.h"
#include "tools/skelhost/settings_table.h"

namespace {

namespace settings = skelhost::settings;

[[noreturn]] void fault(const std::string &what, const std::string &table) {
    std::fprintf(stderr, "%s\n--- table ---\n%s\n-------------\n", what.c_str(), table.c_str());
    std::abort();
}

sim::Object rig() {
    sim::Object object;
    object.addLayer(0, "Arms");
    object.addLayer(1, "Legs");
    const std::size_t arm = object.addSkelegon(0, {0, 1, 0}, {1, 1, 0}, "Arm_L");
    object.addSkelegon(0, {0, 1, 0}, {-1, 1, 0}, "Arm_R");
    object.addSkelegon(0, {1, 1, 0}, {2, 1, 0}, "Arm_L");
    object.addSkelegon(1, {0, 0, 0}, {0, -1, 0});
    const std::size_t leg = object.addSkelegon(1, {0, 0, 0}, {0.2f, -1, 0}, "Leg*");
    object.setTag(arm, plainPropertyTagCode(prop::Strength), "50.000000");
    object.setTag(arm, kColourTag, "Red");
    object.setTag(arm, plainPropertyTagCode(prop::BoneColor), "Red");
    object.setTag(leg, plainPropertyTagCode(prop::FalloffType), "9");
    object.setTag(leg, kWeightMapTag, "Leg");
    return object;
}

bool jsonTable(const std::string &table) {
    const auto first = table.find_first_not_of(" \t\r\n");
    return first != std::string::npos && (table[first] == '{' || table[first] == '[');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const sim::Object base = rig();
    const std::string table(reinterpret_cast<const char *>(data), size);
    sim::Object object = base;
    const settings::ApplyResult plan = settings::planApply(object, table, jsonTable(table));
    if (!plan.error.empty()) {
        if (!plan.changes.empty())
            fault("a refused table planned changes: " + plan.error, table);
        if (plan.error.find_first_of("\r\n") != std::string::npos)
            fault("a refusal of more than one line: " + plan.error, table);
        if (plan.error.rfind("row ", 0) != 0 && plan.error.rfind("the table", 0) != 0)
            fault("a refusal that names no row: " + plan.error, table);
        return 0;
    }
    settings::writeChanges(object, plan);
    std::string bytes, error;
    if (!sim::writeObject(object, bytes, error))
        fault("the applied object cannot be stored: " + error, table);
    sim::Object loaded;
    if (!sim::parseObject(bytes, "applied.lwo", loaded, error))
        fault("the applied object does not load: " + error, table);
    for (const bool all : {false, true}) {
        settings::ExportOptions options;
        options.all = all;
        const std::string own = settings::exportCsv(loaded, options);
        const settings::ApplyResult again = settings::planApply(loaded, own, false);
        if (!again.error.empty() || !again.changes.empty())
            fault("the object's own table changes it: " + again.error + "\n--- own ---\n" + own, table);
    }
    return 0;
}
