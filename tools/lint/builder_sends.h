// What the bone builder sends of a skelegon's settings, and when: its step table and the
// auxiliary items' parenting and look, as the lint reads them.
#pragma once

#include <string>
#include <vector>

#include "layout_builder/ST_bone_set_params.h"
#include "skelegon/catalogue.h"

namespace lint {

// A setting's catalogue name, "?" for a slot without one.
const char *settingName(PropertyIndex p);

// A reading of a stored setting by the bone builder: one of its steps (boneSteps()), or the
// parenting and look of an auxiliary item (kParentPairs, AuxiliaryItems), sent when the item is
// named; a setting the builder never reads has neither.
struct Send {
    const BoneStep *step = nullptr;
    PropertyIndex first = kNoProperty, second = kNoProperty;
    StepConversion conversion = StepConversion::Int;
    bool toggle = false;
    PropertyIndex namedBy = kNoProperty; // not a step: sent when this setting is not empty
    bool range = false;                  // first is a minimum, second its maximum
};

// Facts about one skelegon that the conditions read besides its values.
struct Facts {
    bool parentBone = false;
};

// Whether the builder sends the step, as it meets a new bone of these settings.
bool holds(const Send &s, const BoneSettings &v, const Facts &f);
// The condition in words, for "sent only when ...".
std::string condition(const Send &s);
// The builder's readings of the settings: its steps in order, then the auxiliary items'
// parenting and look.
const std::vector<Send> &sends();
// Limits whose minimum should not be above their maximum, each under the condition of the step
// that sends its minimum.
const std::vector<Send> &limitPairs();
// The sends that read each property, by its index.
const std::vector<std::vector<const Send *>> &sendsOf();

} // namespace lint
