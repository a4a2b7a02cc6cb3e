/*
 * Holds the renamer's labels, popup entries and messages in English and Japanese and hands out
 * those of the current language. buildRenamerTexts stores the language flag and the table of popup
 * lists in the shared RenamerTexts. Labels and messages look at the flag on each call, while popup
 * lists are fixed when the table is filled. Without a call of buildRenamerTexts the flag is false
 * and the texts are English.
 */
#include "renamer/MST_CSkgRenameTexts.h"

#include "host/lwpanel.h"
#include "lwtool2/lwtool2.h"

namespace {

// Indexed by the control numbers of CSkgRenamePanel: entry 16 is "Target" for ctlTarget, entry 33
// is "Run" for ctlRun. A new control number needs an entry at the same position in both languages,
// or the labels after it shift.
const char *const kLabelsEn[kRenamerControlCount] = {
    "Mode",
    "",
    "",
    "Conversion Method",
    "Based Name",
    "",
    "Add to Head",
    "",
    "Add to Last",
    "",
    "Replace",
    "",
    "",
    "RegExp",
    "",
    "",
    "Target",
    "Registered Count",
    "Add",
    "Clear",
    "Overlap Check",
    "Column Character",
    "Order",
    "Start",
    "Invert",
    "Row Digit",
    "Number of Digits",
    "Start",
    "Target",
    "Skelegon",
    "Bone Weight Map",
    "Bone Property",
    "",
    "Run",
};

// Same positions as the English table, including the empty entries.
const char *const kLabelsJa[kRenamerControlCount] = {
    "モード",
    "",
    "",
    "変換",
    "基本の名前",
    "",
    "先頭に付加",
    "",
    "末尾に付加",
    "",
    "置換",
    "",
    "",
    "正規表現",
    "",
    "",
    "対象",
    "登録数",
    "追加",
    "クリア",
    "重複チェック",
    "列文字",
    "順番",
    "始め",
    "反転",
    "行数字",
    "桁数",
    "始め",
    "対象",
    "スケルゴン名",
    "ボーンウェイトマップ名",
    "ボーンプロパティ",
    "",
    "実行",
};

// The position is the mode number the panel code compares with: "Advanced Setting" is entry 5 and
// must stay equal to modeAdvanced. The null ends the list for renamerChoiceCount.
const char *const kModeEn[] = {"Change",           "Prefix", "Suffix", "Replace", "Regular Expression",
                               "Advanced Setting", nullptr};
const char *const kModeJa[] = {"変更",     "接頭辞", "接尾辞", "置き換え", "置き換え(正規表現)",
                               "詳細設定", nullptr};

// The position chosen goes unchanged into the rename parameters as the target, so entries may be
// translated but not reordered.
const char *const kTargetEn[] = {"Selection", "Registration", "Registration + Children", "All", nullptr};
const char *const kTargetJa[] = {"選択", "登録", "登録と子孫", "すべて", nullptr};

// Seventeen orders, passed on by position as well; both languages have to list them in the same
// sequence.
const char *const kOrderEn[] = {"Registration Order",
                                "X Position",
                                "Y Position",
                                "Z Position",
                                "Distance from Origin",
                                "Angle from Top(XZ)+Z",
                                "Angle from Top(XZ)+X",
                                "Angle from Top(XZ)-Z",
                                "Angle from Top(XZ)-X",
                                "Angle from Back(XY)+Y",
                                "Angle from Back(XY)+X",
                                "Angle from Back(XY)-Y",
                                "Angle from Back(XY)-X",
                                "Angle from Right(ZY)+Y",
                                "Angle from Right(ZY)+Z",
                                "Angle from Right(ZY)-Y",
                                "Angle from Right(ZY)-Z",
                                nullptr};
const char *const kOrderJa[] = {"登録順",
                                "X位置",
                                "Y位置",
                                "Z位置",
                                "原点からの距離",
                                "Top(XZ)+Zからの角度",
                                "Top(XZ)+Xからの角度",
                                "Top(XZ)-Zからの角度",
                                "Top(XZ)-Xからの角度",
                                "Back(XY)+Yからの角度",
                                "Back(XY)+Xからの角度",
                                "Back(XY)-Yからの角度",
                                "Back(XY)-Xからの角度",
                                "Right(ZY)+Yからの角度",
                                "Right(ZY)+Zからの角度",
                                "Right(ZY)-Yからの角度",
                                "Right(ZY)-Zからの角度",
                                nullptr};

// Used for both languages. Entry 0 is "A", so a column start of 2 means "C".
const char *const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",    "N",
                                "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", nullptr};

// In the order of RenamerMessage, whose value is the index.
const RenamerMessageText kMessagesEn[] = {
    {"Error", "Need select the skelegon!", ""},
    {"Error", "Skelegon names are duplicated!", ""},
    {"Error", "The regular expression is not valid!", ""},
    {"Error", "The regular expression took too long and was stopped!", ""},
};
const RenamerMessageText kMessagesJa[] = {
    {"Error", "スケルゴンを選択してください！", ""},
    {"Error", "スケルゴン名が重複します！", ""},
    {"Error", "正規表現が正しくありません！", ""},
    {"Error", "正規表現の処理に時間がかかりすぎたため中止しました！", ""},
};

} // namespace

// The lists must be pushed in the order of RenamerChoiceList, because the panel's table refers to
// them by those numbers. Clearing first keeps a repeated activation from appending a second set
// behind the first.
void buildRenamerTexts(GlobalFunc *global) {
    RenamerTexts &t = renamerTexts();
    t.japanese = lw::japanese_locale(global);
    t.choices.clear();
    t.choices.push_back(t.japanese ? kModeJa : kModeEn);
    t.choices.push_back(t.japanese ? kTargetJa : kTargetEn);
    t.choices.push_back(t.japanese ? kOrderJa : kOrderEn);
    t.choices.push_back(kLetters);
}

bool renamerJapanese() { return renamerTexts().japanese; }

// A number outside the table gives an empty string, so the caller can use the result without a
// null check.
const char *renamerLabel(int control) {
    if (control < 0 || control >= kRenamerControlCount)
        return "";
    return (renamerJapanese() ? kLabelsJa : kLabelsEn)[control];
}

const std::vector<const char *const *> &renamerChoiceLists() {
    RenamerTexts &t = renamerTexts();
    if (t.choices.empty()) // before any activation: the English lists
        t.choices = {kModeEn, kTargetEn, kOrderEn, kLetters};
    return t.choices;
}

// Counts up to the ending null, so the targets give 4 and the letters 26. The negative test has to
// precede the cast, which would turn -1 into a huge index.
int renamerChoiceCount(int list) {
    const auto &lists = renamerChoiceLists();
    if (list < 0 || static_cast<std::size_t>(list) >= lists.size())
        return 0;
    int count = 0;
    while (lists[static_cast<std::size_t>(list)][count])
        ++count;
    return count;
}

// The index is not checked: a new RenamerMessage value needs a row in both tables.
const RenamerMessageText &renamerMessageText(RenamerMessage message) {
    return (renamerJapanese() ? kMessagesJa : kMessagesEn)[static_cast<int>(message)];
}

// Without the host's message functions the message is dropped silently. The title is not passed
// on.
void showRenamerMessage(RenamerMessage message) {
    const auto *messages = lw::messageFuncsIfAny();
    if (!messages || !messages->info)
        return;
    const RenamerMessageText &text = renamerMessageText(message);
    messages->info(text.line1, text.line2);
}
