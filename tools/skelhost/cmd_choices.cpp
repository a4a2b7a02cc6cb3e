// skelhost choices: the 15 choice lists of the property editor, in both languages.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "tools/skelhost/catalogue_text.h"
#include "tools/skelhost/json_output.h"
#include "tools/skelhost/subcommand.h"

namespace {

// The shown entries: without the empty one that ends the list.
std::vector<std::string> entries(int number, Locale locale) {
    const char *const *list = localeLabels(locale).choices[number];
    // choiceCount() includes the empty end entry, hence the minus one: a count of 5 yields entries
    // 0 to 3. The number must be a valid list index, as nothing here checks it.
    return std::vector<std::string>(list, list + choiceCount(number) - 1);
}

skelhost::Registration registration(
    "choices",
    "list the 15 choice lists of the property editor in English and Japanese (the plugin's own "
    "table, not through the module)",
    [](CLI::App &command) -> skelhost::Job {
        // Shared with the job because the flag is set during parsing, after this function has
        // returned.
        auto json = std::make_shared<bool>(false);
        command.add_flag("--json", *json, "print the lists as JSON");
        return [json] {
            // Starts as an explicit array, because a default json value is null.
            nlohmann::json lists = nlohmann::json::array();
            for (int number = 0; number < kChoiceListCount; ++number) {
                const auto en = entries(number, Locale::English);
                const auto ja = entries(number, Locale::Japanese);
                if (*json) {
                    // JSON lists are gathered here and written together after the loop, whereas
                    // the text form prints each list at once.
                    lists.push_back(
                        {{"number", number}, {"name", choiceListName(number)}, {"en", en}, {"ja", ja}});
                    continue;
                }
                std::printf("%d %s\n", number, choiceListName(number));
                // One index serves both languages: entries() takes its length from the list number
                // alone, so en and ja are equally long. The value printed is the entry's
                // zero-based position.
                for (std::size_t value = 0; value < en.size(); ++value)
                    std::printf("  %2zu %s %s\n", value, skelhost::quoted(en[value]).c_str(),
                                skelhost::quoted(ja[value]).c_str());
            }
            // In text mode everything is already printed, so no JSON document is begun.
            if (*json) {
                skelhost::JsonWriter out;
                skelhost::beginDocument(out, std::nullopt);
                out.member("choiceLists", lists);
                out.finish();
            }
            return int{skelhost::kOk};
        };
    });

} // namespace
