// The renamer's texts: labels, popup lists and messages in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renamer/MST_CSkgRenameTexts.h"
#include "sim/host.h"

namespace {

using Texts = std::vector<std::string>;

// Copies one of the module's lists. The array ends with a null pointer and carries no length, so a
// list without that end would be read past its last entry. The number must be one that exists, or
// at() throws.
Texts list(int number) {
    Texts result;
    const char *const *entries = renamerChoiceLists().at(static_cast<std::size_t>(number));
    for (int i = 0; entries[i]; ++i)
        result.push_back(entries[i]);
    return result;
}

// What one language must give. The order and letter lists are checked by their length and their
// two ends instead of in full.
struct LocaleCase {
    std::uint32_t locale;
    Texts labels;   // controls 0, 3, 17, 29, 30, 33
    Texts mode, target;
    std::string firstOrder, lastOrder;
    std::string needSelect, duplicated;
};

class RenamerTexts : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(RenamerTexts, FollowTheHostLocale) {
    const LocaleCase &c = GetParam();
    sim::Host host{sim::App::Modeler};
    host.setLocale(c.locale);
    // The labels, lists and messages are module-wide and are filled from the host's locale here,
    // so this call must follow setLocale and precede the lookups.
    buildRenamerTexts(host.global());
    Texts labels;
    for (int control : {0, 3, 17, 29, 30, 33})
        labels.push_back(renamerLabel(control));
    EXPECT_EQ(labels, c.labels);
    // Controls without a text give an empty string and not null, so callers can pass the result on
    // unchecked.
    for (int none : {1, 2, 5, 7, 9, 11, 12, 14, 15, 32})
        EXPECT_STREQ(renamerLabel(none), "") << none;
    // The first number past the last control is answered with an empty string as well.
    EXPECT_STREQ(renamerLabel(kRenamerControlCount), "");

    ASSERT_EQ(renamerChoiceLists().size(), 4u);
    EXPECT_EQ(list(choiceMode), c.mode);
    EXPECT_EQ(list(choiceTarget), c.target);
    // The count leaves out the closing null. Asserting it first also keeps front() and back()
    // below from being called on an empty vector.
    ASSERT_EQ(renamerChoiceCount(choiceOrder), 17);
    EXPECT_EQ(list(choiceOrder).front(), c.firstOrder);
    EXPECT_EQ(list(choiceOrder).back(), c.lastOrder);
    ASSERT_EQ(renamerChoiceCount(choiceLetters), 26);
    EXPECT_EQ(list(choiceLetters).front(), "A");
    EXPECT_EQ(list(choiceLetters).back(), "Z");

    EXPECT_EQ(renamerMessageText(RenamerMessage::NeedSelect).line1, c.needSelect);
    EXPECT_EQ(renamerMessageText(RenamerMessage::Duplicated).line1, c.duplicated);
    // The title stays English in both languages, so it is written here and not in the cases.
    EXPECT_STREQ(renamerMessageText(RenamerMessage::Duplicated).title, "Error");
    EXPECT_STREQ(renamerMessageText(RenamerMessage::Duplicated).line2, "");

    // A second build fills the table anew rather than adding to it.
    buildRenamerTexts(host.global());
    EXPECT_EQ(renamerChoiceLists().size(), 4u);
}

// The labels must stand in the order of the control numbers sampled in the test.
INSTANTIATE_TEST_SUITE_P(
    Renamer, RenamerTexts,
    ::testing::Values(
        LocaleCase{0x0409,
                   {"Mode", "Conversion Method", "Registered Count", "Skelegon", "Bone Weight Map",
                    "Run"},
                   {"Change", "Prefix", "Suffix", "Replace", "Regular Expression",
                    "Advanced Setting"},
                   {"Selection", "Registration", "Registration + Children", "All"},
                   "Registration Order",
                   "Angle from Right(ZY)-Z",
                   "Need select the skelegon!",
                   "Skelegon names are duplicated!"},
        LocaleCase{0x0411,
                   {"モード", "変換", "登録数", "スケルゴン名", "ボーンウェイトマップ名", "実行"},
                   {"変更", "接頭辞", "接尾辞", "置き換え", "置き換え(正規表現)", "詳細設定"},
                   {"選択", "登録", "登録と子孫", "すべて"},
                   "登録順",
                   "Right(ZY)-Zからの角度",
                   "スケルゴンを選択してください！",
                   "スケルゴン名が重複します！"}),
    [](const auto &info) { return info.param.locale == 0x0411 ? "Japanese" : "English"; });

} // namespace
