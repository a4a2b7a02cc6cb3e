// The rename engine: quick renames of the selected skelegons and the advanced rename with its
// name template, chain numbering, ordering and duplicate check. It writes the names as polygon
// tags ('BONE', 'BNWT' and the stored item references) through lw::mod only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/lwmeshedit.h"

// One value per advanced control of the renamer panel, read at each "Run".
struct CSkgRenameParam {
    bool replaceOn = false;
    std::string replaceFrom;
    std::string replaceTo;
    bool basedNameOn = false;
    std::string basedName = "Bone01_[col]_[row]";
    bool prefixOn = false;
    std::string prefix;
    bool suffixOn = false;
    std::string suffix;
    bool regexOn = false;
    std::string regexPattern = "(.*)_L(.*)";
    std::string regexFormat = "$1_R$2";
    std::int32_t target = 0; // CSkgRenameTarget
    bool columnOn = false;
    std::int32_t order = 0;       // CSkgRenameOrder
    std::int32_t columnStart = 0; // letter index of the first column; negative counts as 0
    bool invert = false;
    bool rowOn = false;
    std::int32_t rowDigits = 2; // clamped to 1..6 by the panel
    std::int32_t rowStart = 1;  // negative counts as 0
    bool overlapCheck = true;
    bool renameSkelegon = true;
    bool renameWeightMap = true;
    bool renameProperties = false;
};

enum CSkgRenameTarget : std::int32_t {
    targetSelection = 0,
    targetRegistration = 1,
    targetRegistrationAndChildren = 2,
    targetAll = 3,
};

// The order keys of the head list; 0 keeps the list's order.
enum CSkgRenameOrder : std::int32_t {
    orderRegistration = 0,
    orderX, orderY, orderZ, orderDistance,
    orderTopPlusZ, orderTopPlusX, orderTopMinusZ, orderTopMinusX,
    orderBackPlusY, orderBackPlusX, orderBackMinusY, orderBackMinusX,
    orderRightPlusY, orderRightPlusZ, orderRightMinusY, orderRightMinusZ,
    orderCount
};

// The quick modes of the panel's "Mode" popup (5 is the advanced face).
enum CSkgQuickMode : int {
    quickChange = 0,
    quickPrefix = 1,
    quickSuffix = 2,
    quickReplace = 3,
    quickRegex = 4,
};

// Values longer than this are never handed to the regular-expression engine: the panel's edit
// fields hold no more, and the engine's recursion grows with the text.
constexpr std::size_t kRegexInputLimit = 511;

// Work allowed to one regular-expression replacement on one value, counted in steps over the
// text. A pattern that needs more (nested repetition backtracking over a long name) is
// stopped and not used again for the rest of the rename.
constexpr long long kRegexStepBudget = 10'000'000;

// Runs one pattern over many values of one rename: compiled once, and its failure (invalid
// pattern, or stopped for taking too long) is remembered so that it is reported only once.
class CSkgRegexRun {
public:
    enum class State { Unused, Ready, Invalid, Stopped };

    CSkgRegexRun(std::string pattern, std::string format);
    ~CSkgRegexRun();
    CSkgRegexRun(const CSkgRegexRun &) = delete;
    CSkgRegexRun &operator=(const CSkgRegexRun &) = delete;

    // Every match replaced by the format; the value unchanged when it is too long or the
    // pattern is invalid or has been stopped.
    std::string apply(const std::string &value);
    State state() const { return state_; }
    // True once, when a failure happened that has not been reported yet.
    bool takeFailure();

private:
    struct Compiled;
    std::string pattern_, format_;
    Compiled *compiled_ = nullptr;
    State state_ = State::Unused;
    bool reported_ = false;
};

// The five-step conversion: replace, based name, prefix, suffix, regular expression. The
// regex run, when given, is used in place of compiling the settings' pattern.
std::string convertName(const CSkgRenameParam &settings, const std::string &oldName,
                        CSkgRegexRun *regex = nullptr);
// The conversion followed by the column letter and the row number.
std::string makeName(const CSkgRenameParam &settings, const std::string &oldName,
                     std::uint32_t column, std::uint32_t row, CSkgRegexRun *regex = nullptr);
// 'A' + index mod 24 (the letters 'A' to 'X'); empty below 0.
std::string columnLetter(long long index);
// The value zero-padded to at least `digits` digits; empty when digits < 1 or value < 0.
std::string rowNumber(int digits, long long value);
// The quick rename's conversion of one value.
std::string quickConvert(int mode, const std::string &value, const std::string &text1,
                         const std::string &text2, CSkgRegexRun *regex = nullptr);

// The key by which the head list is sorted for an order of 1 to 16.
double orderKey(int order, double x, double y, double z);

// The advanced rename over the registration list (polygon ids in registration order). True
// when the names were written; false when a message was shown and nothing was written.
bool renameAdvanced(const CSkgRenameParam &settings, const std::vector<LWPolID> &registered);

// The quick rename of the selected skelegons ('BONE' alone, or the name, the weight map and the
// sixteen item references when withProperties). False, with a message, when nothing is
// selected or the regular expression could not be used; nothing is written then.
bool renameQuick(int mode, const std::string &text1, const std::string &text2,
                 bool withProperties);

// The tag codes of the sixteen stored item references, in the renamer's order.
const std::vector<LWID> &itemReferenceTags();
