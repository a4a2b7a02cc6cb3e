/*
 * Holds the mirror's wording in two parallel sets of tables and hands out the one for the current
 * language. buildMirrorTexts sets a single shared flag from the host's locale, and the lookups
 * read it on each call, so a text fetched earlier keeps its old language. Lookups return pointers
 * to static text that the caller must not free.
 */
#include "mirror/MST_CSkgMirrorTexts.h"

#include "host/lwpanel.h"
#include "lwtool2/lwtool2.h"

namespace {

// The enum's Count sizes the tables, so a surplus text does not compile, but a forgotten one
// leaves a null entry at the end. Texts must stand in enum order.
constexpr int kLabels = static_cast<int>(MirrorLabel::Count);
constexpr int kTexts = static_cast<int>(MirrorText::Count);

const char *const kLabelsEn[kLabels] = {
    "Mode", "Side Markers", "Left", "Right", "Pages", "Mirror the Limits", "Preview", "Sync", "Run",
};
const char *const kLabelsJa[kLabels] = {
    "モード", "左右の印", "左", "右", "ページ", "制限を反転", "プレビュー", "同期", "実行",
};

// readMirrorSettings interprets the position in this list, so reordering it would change what a
// choice does.
const char *kModesEn[] = {"Mirror Left to Right", "Mirror Right to Left", "Copy Current to Selected",
                          nullptr};
const char *kModesJa[] = {"左から右へミラー", "右から左へミラー", "現在のスケルゴンを選択へコピー", nullptr};

// The first five entries follow commonSideMarkers in order, and "Custom" at position 5 matches
// customMarkers.
const char *kMarkersEn[] = {"_L / _R",      "L_ / R_", ".L / .R", "Left / Right",
                            "left / right", "Custom",  nullptr};
const char *kMarkersJa[] = {"_L / _R",      "L_ / R_",  ".L / .R", "Left / Right",
                            "left / right", "カスタム", nullptr};

const char *const kTextsEn[kTexts] = {
    "%d pairs, %d unmatched, %d with both markers",
    "%s -> %s",
    "%s: no counterpart",
    "%s: both markers",
    "%s: no weight map %s",
    "No skelegon is selected",
    "The side markers are not a pair",
    "Need select the skelegon!",
    "The side markers must be two different texts!",
    "The host refused a change: nothing was written!",
    "Settings carried to %d skelegons.",
    "%d without counterpart, %d with both markers, %d weight maps missing",
};
// Placeholders must keep the type and order of the English ones, as both tables are filled with
// the same arguments.
const char *const kTextsJa[kTexts] = {
    "ペア %d、相手なし %d、両方の印 %d",
    "%s -> %s",
    "%s: 相手なし",
    "%s: 両方の印",
    "%s: ウェイトマップ %s がありません",
    "スケルゴンが選択されていません",
    "左右の印が対になっていません",
    "スケルゴンを選択してください！",
    "左右の印には異なる二つの文字列が必要です！",
    "ホストが変更を拒否したため、何も書き込まれませんでした！",
    "%d個のスケルゴンに設定を写しました。",
    "相手なし %d、両方の印 %d、ウェイトマップなし %d",
};

} // namespace

void buildMirrorTexts(GlobalFunc *global) { mirrorTexts().japanese = lw::japanese_locale(global); }

bool mirrorJapanese() { return mirrorTexts().japanese; }

const char *mirrorLabel(MirrorLabel label) {
    const int n = static_cast<int>(label);
    // Count itself is out of range too, and gives an empty text.
    if (n < 0 || n >= kLabels)
        return "";
    return (mirrorJapanese() ? kLabelsJa : kLabelsEn)[n];
}

const char **mirrorList(MirrorList list) {
    if (list == MirrorList::Modes)
        return mirrorJapanese() ? kModesJa : kModesEn;
    return mirrorJapanese() ? kMarkersJa : kMarkersEn;
}

const char *mirrorText(MirrorText text) {
    const int n = static_cast<int>(text);
    if (n < 0 || n >= kTexts)
        return "";
    return (mirrorJapanese() ? kTextsJa : kTextsEn)[n];
}

void showMirrorMessage(const std::string &line1, const std::string &line2) {
    // Without the host's message functions the message is dropped silently.
    const auto *messages = lw::messageFuncsIfAny();
    if (messages && messages->info)
        messages->info(line1.c_str(), line2.c_str());
}
