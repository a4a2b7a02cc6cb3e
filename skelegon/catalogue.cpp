// The catalogue's functions that depend on the active language or on the host library.
#include "skelegon/catalogue.h"

#include <climits>
#include <cstdlib>

#include "lwtool2/lwtool2.h"

namespace {

// The only mutable part of the catalogue: chosen again at every Modeler activation.
Locale g_locale = Locale::English;

// Has the same ending as a real list, so a loop that stops at the empty entry or at the null ends
// at once.
const char *const kEmptyList[] = {"", nullptr};

} // namespace

void selectLocale(GlobalFunc *global) {
    g_locale = lw::japanese_locale(global) ? Locale::Japanese : Locale::English;
}

Locale activeLocale() { return g_locale; }

const char *controlLabel(ControlPosition position) {
    // kNoControl is -1 and would index before the label table, so the range test must come first.
    if (!isControlPosition(position))
        return "";
    return localeLabels(g_locale).controls[toInt(position)];
}

const char *const *choiceList(int number) {
    if (number < 0 || number >= kChoiceListCount)
        return kEmptyList;
    return localeLabels(g_locale).choices[number];
}

const char *colourName(int value) {
    return value >= 0 && value < lw::colourCount ? lw::colourNames[value] : "";
}

std::string formatPropertyValue(PropertyKind kind, const PropertyValue &value) {
    switch (kind) {
    case PropertyKind::Int: return lw::format("%d", value.integer);
    // The six decimals are part of the stored form: 0.5 becomes "0.500000", and storedPropertyText
    // compares such texts byte for byte.
    case PropertyKind::Float: return lw::sformat("%.6f", value.number);
    case PropertyKind::Text: return value.text;
    case PropertyKind::Colour: return colourName(value.integer);
    case PropertyKind::None: break;
    }
    return {};
}

int propertyInt(const std::string &text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Matters where long is 64 bits: 4294967296 would narrow to 0, and propertyOn would read it as
    // off.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

const char *propertyTextOrDefault(PropertyIndex index, const std::string *stored) {
    // The result may point into the stored string, so it holds only while that string lives
    // unchanged.
    return stored && !stored->empty() ? stored->c_str() : propertyDefault(index);
}

std::string storedPropertyText(PropertyIndex index, std::string text) {
    // "1.0" and "1.000000" count as different here; a cleared text reads back as the default
    // through propertyTextOrDefault.
    if (text == propertyDefault(index))
        text.clear();
    return text;
}

std::array<PropertyTagWrite, 2> boneColourWrites(int value) {
    const std::string name = colourName(value);
    // For values 10 and 3 the name survives only in the plain tag, where boneColourText finds it
    // because 'COLR' is empty.
    const bool cyan = value == int(ColourName::Cyan) || value == int(ColourName::DkCyn);
    return {{{plainPropertyTagCode(prop::BoneColor), name}, {kColourTag, cyan ? "" : name}}};
}

const std::string *boneColourText(const std::string *colr, const std::string *plain) {
    // Null when 'COLR' has no text and the plain tag is absent.
    return colr && !colr->empty() ? colr : plain;
}

double propertyFloat(const std::string &text) { return std::strtod(text.c_str(), nullptr); }

int propertyColour(const std::string &text) { return lw::colour_index(text); }
