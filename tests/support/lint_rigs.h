// Small rigs with one fault each, for the rig linter's tests and its end-to-end check against
// the bone builder: each a file name (a single-layer object is named after its file) and an
// object, built on a chain Hips -> Spine -> Chest whose bones have weight maps.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/object.h"

namespace support {

// A layer of skelegons in one chain, each named and given a weight map of its name.
struct LintRig {
    // The fixtures hand this member out by value, so the object outlives the rig that built it;
    // the index list below does not, and every `set` has to happen before the object is taken.
    sim::Object object;
    // Filled by `chain` whatever the layer, so indices run on across layers: after a Hips chain in
    // layer 0 and an Arm chain in layer 1, Arm is entry 1. Skelegons put straight into `object`
    // are not recorded here, and `set` cannot reach them.
    std::vector<std::size_t> skelegons; // polygon indices, in order

    // The default layer name is the "Rig" that opens most of the expected findings, so changing it
    // means changing those texts too. A layer number other than 0 is passed on as it is, which the
    // "unmatched-layer number" fixture relies on.
    explicit LintRig(const std::vector<std::string> &names, int layer = 0,
                     const std::string &layerName = "Rig") {
        // The layer comes first because `chain` takes a layer number and does not create the
        // layer. Fixtures with a second layer keep the same order: `addLayer`, then `chain`.
        object.addLayer(layer, layerName);
        chain(names, layer);
    }
    // One more chain, going up from the origin beside the others.
    void chain(const std::vector<std::string> &names, int layer) {
        // Read before the loop grows the list, so the whole chain stands at one x. The first chain
        // is at x = 0; after a one-bone chain the next is at x = 1, after a three-bone chain at x
        // = 3. An empty name list adds no skelegon and would leave the next chain at the same x.
        const float x = static_cast<float>(skelegons.size());
        std::uint32_t head = object.addPoint(layer, {x, 0, 0});
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Tails go up one unit at a time, so every bone of a chain has length 1: Hips runs
            // from y = 0 to 1, Spine from 1 to 2, Chest from 2 to 3. A bone of no length therefore
            // has to be added without `chain`.
            const std::uint32_t tail = object.addPoint(layer, {x, static_cast<float>(i + 1), 0});
            skelegons.push_back(object.addSkelegonBetween(layer, head, tail, names[i]));
            // A skelegon without a name gets no map, since there is no name to give it. The others
            // get full weight on their two end points, so a rig has maps that BoneWeightMap can
            // name, as "Arm_L" and "Arm_R" do in the asymmetric fixture; "Ghost" is a name with
            // none.
            if (!names[i].empty())
                object.weightMap(names[i]).values = {{head, 1.0f}, {tail, 1.0f}};
            // The next bone starts at the very same point index, not at a second point in the same
            // place; that shared point is what joins the skelegons. Three names give four points.
            head = tail;
        }
    }
    // Stores a property on the i-th skelegon under its tag, as the stored format has it (the
    // end-to-end suites reach no plugin code).
    LintRig &set(std::size_t i, int property, const std::string &text) {
        // Three properties have codes of their own; any other number is added to the numeric value
        // of the "sg1\0" code. Property 31 lands 31 above it, and the limits 97 and 98 get
        // neighbouring codes. The number is not checked, so a mistyped one stores a tag under
        // another code without complaint.
        const std::uint32_t code = property == 6    ? sim::fourcc("BONE")
                                   : property == 28 ? sim::fourcc("BNWT")
                                   : property == 129
                                       ? sim::fourcc("COLR")
                                       : sim::fourcc("sg1\0") + static_cast<std::uint32_t>(property);
        // `i` counts the skelegons made by `chain` and is turned into a polygon index here; `at`
        // throws std::out_of_range if there is no such skelegon. The text goes in unparsed, which
        // lets fixtures store values such as "abc", "nan" or nothing at all.
        object.setTag(skelegons.at(i), code, text);
        // Returning the rig lets calls be strung together on a temporary. That temporary lives to
        // the end of the return statement, and the fixture lambdas return `sim::Object` by value,
        // so the object is copied out before the rig goes away.
        return *this;
    }
};

// One case: build the object with `make`, give it `fileName`, and expect `findings`. An empty list
// is a case too: it describes a rig that looks suspicious, or is plain, and must draw no finding.
struct LintFixture {
    // Where findings are expected, the title starts with the rule being shown, followed by a
    // variant if the rule has several fixtures, as in "parent-loop self" and "parent-loop closed".
    std::string title;
    // Part of the case, not just a label: "rig.LWO" fails on the case of its ending, and "Arm.lwo"
    // makes the object item of a single-layer rig share its name with the bone Arm.
    std::string fileName;
    // A function and not a finished object, so each call builds a fresh rig. The lambdas capture
    // nothing, and one fixture's object cannot affect another's.
    std::function<sim::Object()> make;
    // A "-" stands where a finding concerns no single layer or skelegon. An unnamed skelegon is
    // shown by its index from 0, so "#1" is the second.
    std::vector<std::string> findings; // "layer: skelegon: severity rule: message"
};

// For rigs that need no stored settings: the index list is dropped with the rig, so `set` is no
// longer possible on the result.
inline sim::Object chain(const std::vector<std::string> &names) { return LintRig(names).object; }

// The fixtures address these bones by position: 0 is Hips, 1 is Spine, 2 is Chest. Reordering or
// inserting a name would move their settings to other bones.
inline const std::vector<std::string> kLintChain = {"Hips", "Spine", "Chest"};

// Builds the whole list anew on each call, but no rig until a `make` is run. The findings spell
// out complete messages, with property names, defaults and command lengths, so a change of wording
// in the linter has to be carried over here.
inline std::vector<LintFixture> lintFixtures() {
    return {
        {"clean", "rig.lwo", [] { return chain(kLintChain); }, {}},
        {"not-lwo",
         "rig.LWO",
         [] { return chain(kLintChain); },
         {
             "-: -: error not-lwo: the file name does not end in \".lwo\": the bone builder passes the "
             "object over, and no skelegon gets its settings",
         }},
        {"unmatched-layer blank",
         "rig.lwo",
         [] {
             // Two layers, so that the object item has a layer part ("rig:Arm Rig") for the blank
             // to sit in. Body has no blank and draws no finding, which shows that the fault is
             // kept to its own layer.
             LintRig r({"Hips"}, 0, "Body");
             r.object.addLayer(1, "Arm Rig");
             r.chain({"Arm"}, 1);
             return r.object;
         },
         {
             "Arm Rig: -: error unmatched-layer: the bone builder cannot match this layer to its object "
             "item: the object item \"rig:Arm Rig\" has a blank in its layer part; no skelegon of the layer "
             "(1 skelegon) gets its settings",
         }},
        {"unmatched-layer number",
         "rig.lwo",
         [] { return LintRig({"Hips"}, 2, "Rig").object; },
         {
             "Rig: -: error unmatched-layer: the bone builder cannot match this layer to its object item: a "
             "single-layer object is matched only when its layer number is 0 (it is 2); no skelegon of the "
             "layer (1 skelegon) gets its settings",
         }},
        {"unmatched-layer repeated",
         "rig.lwo",
         [] {
             // Both layers are called "Rig". The first keeps the match, so the finding is about
             // the second, whose count of 1 skelegon is Arm.
             LintRig r({"Hips"}, 0, "Rig");
             r.object.addLayer(1, "Rig");
             r.chain({"Arm"}, 1);
             return r.object;
         },
         {
             "Rig: -: error unmatched-layer: the bone builder cannot match this layer to its object item: an "
             "earlier layer has the same name, and the object item \"rig:Rig (2)\" gets that layer's "
             "settings; no skelegon of the layer (1 skelegon) gets its settings",
         }},
        {"unnamed",
         "rig.lwo",
         [] {
             return chain({"Hips", ""});
         },
         {
             "Rig: #1: warning unnamed: the skelegon has no name: the bone builder passes it over, and "
             "Layout names its bone \"Bone\"",
         }},
        {"unsendable-name",
         "rig.lwo",
         [] {
             // Two causes of one rule: on Hips a property value (55, GoalItem) that is too long,
             // on the second bone the name itself. The hex escape ends before the "i", which is no
             // hex digit, so the name is S, p, the control character 0x1B, then "ine".
             return LintRig({"Hips", "Sp\x1bine"}).set(0, 55, std::string(600, 'g')).object;
         },
         {
             "Rig: Hips: error unsendable-name: GoalItem is 600 bytes long: a command cannot carry it, so "
             "the bone builder passes the skelegon over (\"name not sendable !\") and its bone gets none of "
             "its settings",
             "Rig: Sp\x1b"
             "ine: error unsendable-name: SkelegonName holds a control character: a command cannot carry it, "
             "so the bone builder passes the skelegon over (\"name not sendable !\") and its bone gets none "
             "of its settings",
         }},
        {"duplicate-name",
         "rig.lwo",
         [] {
             // The setting is on the later Spine (index 2), the one whose settings go to the
             // earlier bone. The earlier Spine is the "#1" of the message.
             return LintRig({"Hips", "Spine", "Spine"}).set(2, 31, "50.000000").object;
         },
         {
             "Rig: Spine: error duplicate-name: an earlier skelegon of this layer (#1) has the same name: "
             "Layout's lookup by name gives that bone this skelegon's settings too, and its bone gets none "
             "of its settings",
         }},
        // The bone is the first bone of its name: an object item of the name is no clash.
        {"skelegon named like the object item",
         "Arm.lwo",
         [] {
             return LintRig({"Arm", "Hand"}).set(0, 31, "50.000000").object;
         },
         {}},
        // The bone itself is parented, not the object item "Arm"; a parent named like the object
        // item finds that item first.
        {"name-clash parent named like the object item",
         "Arm.lwo",
         [] {
             // Tip's parent "Arm" fits both skelegon 0 and the object item of Arm.lwo, which is
             // the clash. Arm's own parent "Light" draws no finding.
             return LintRig({"Arm", "Hand", "Tip"}).set(0, 51, "Light").set(2, 51, "Arm").object;
         },
         {
             "Rig: Tip: error name-clash: ParentItem \"Arm\" names a bone, but the bone builder parents by "
             "name "
             "and finds the object item of that name first: the bone is put under that item, not under the "
             "bone",
         }},
        {"name-clash auxiliary",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(2, 55, "Hips").object; },
         {
             "Rig: Chest: error name-clash: goal item \"Hips\" is the name of the bone of skelegon #0 of "
             "layer \"Rig\": no null is made, and that bone becomes the goal item, taking its look and "
             "parent",
             "Rig: Chest: warning goal-without-ik: GoalItem \"Hips\" is set, but neither this bone nor one "
             "above it in its chain has a rotation controller of Inverse Kinematics: the goal moves nothing",
         }},
        {"missing-source",
         "rig.lwo",
         [] {
             // All three bones name the same missing source, yet one finding is expected: the
             // settings step stops at Hips, so Spine and Chest are not reached.
             return LintRig(kLintChain)
                 .set(0, 12, "Nothing")
                 .set(1, 12, "Nothing")
                 .set(2, 12, "Nothing")
                 .object;
         },
         {
             "Rig: Hips: error missing-source: BonesFromObject \"Nothing\" names no item in the scene: the "
             "settings step fails there: the bone gets no further settings, and the layer's later skelegons "
             "none at all",
         }},
        {"missing-parent",
         "rig.lwo",
         [] {
             // Property 52 gives Spine a target item called "Aim" and 130 names the parent of that
             // item, so the two belong together: the second finding speaks of parenting "Aim", not
             // the bone.
             return LintRig(kLintChain)
                 .set(0, 51, "Nowhere")
                 .set(1, 52, "Aim")
                 .set(1, 130, "Elsewhere")
                 .object;
         },
         {
             "Rig: Hips: warning missing-parent: ParentItem \"Nowhere\" names no item that exists when the "
             "bone builder parents the bone: the parenting is skipped",
             "Rig: Spine: warning missing-parent: TargetItemParent \"Elsewhere\" names no item that exists "
             "when the bone builder parents \"Aim\": the parenting is skipped",
         }},
        // Layout is asked to put an item under itself, or under its own child.
        {"parent-loop self",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(1, 51, "Spine").object; },
         {
             "Rig: Spine: error parent-loop: ParentItem \"Spine\" names the bone itself: the bone builder "
             "sends it as given, and Layout cannot put an item under itself",
         }},
        // Conversion put Chest under Spine, Spine under Hips.
        {"parent-loop closed",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(0, 51, "Chest").object; },
         {
             "Rig: Hips: error parent-loop: ParentItem \"Chest\" closes a loop of parents (\"Hips\" -> "
             "\"Chest\" -> \"Spine\" -> \"Hips\"): the bone builder sends it as given, and Layout cannot put "
             "an item under its own child",
         }},
        {"missing-weight-map",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(1, 28, "Ghost").object; },
         {
             "Rig: Spine: warning missing-weight-map: BoneWeightMap \"Ghost\" names no weight map of the "
             "object: the bone is given a map that does not exist",
         }},
        {"bad-number nan",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(1, 31, "nan").object; },
         {
             "Rig: Spine: error bad-number: Strength \"nan\" gives no finite number: the bone builder does "
             "not "
             "send it (\"number out of range !\"), and the settings step fails there: the bone gets no "
             "further "
             "settings, and the layer's later skelegons none at all",
         }},
        {"bad-number scaled",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(0, 96, "1").set(0, 98, "1e307").object; },
         {
             "Rig: Hips: error bad-number: HLimitMax \"1e307\" gives no finite number once scaled: the bone "
             "builder does not send it (\"number out of range !\"), and the settings step fails there: the "
             "bone "
             "gets no further settings, and the layer's later skelegons none at all",
         }},
        {"bad-number long",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(1, 36, "1").set(1, 37, "1e300").set(1, 39, "1e300").object; },
         {
             "Rig: Spine: error bad-number: JointCompAmount \"1e300\" makes the command BoneJointCompAmounts "
             "642 characters long, more than a command holds: the settings step fails there: the bone gets "
             "no further settings, and the layer's later skelegons none at all",
         }},
        {"bad-number long channel",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(1, 76, "6").set(1, 160, "1e300").set(1, 161, "-1e300").object; },
         {
             "Rig: Spine: error bad-number: XTransformFactor \"1e300\" makes the command XTransform 637 "
             "characters long, more than a command holds: the settings step fails there: the bone gets no "
             "further settings, and the layer's later skelegons none at all",
         }},
        {"bad-value",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(0, 13, "abc").set(1, 31, "").set(2, 26, "1x").object; },
         {
             "Rig: Hips: warning bad-value: FalloffType \"abc\" does not read as an integer: the bone "
             "builder takes 0 (the default is \"4\")",
             "Rig: Spine: warning bad-value: Strength \"\" does not read as a number: the bone builder takes "
             "0 (the default is \"100.000000\")",
             "Rig: Chest: warning bad-value: BoneType \"1x\" does not read as an integer: the bone builder "
             "takes 1 (the default is \"0\")",
         }},
        {"bad-choice",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(0, 13, "9").set(1, 27, "2").object; },
         {
             "Rig: Hips: warning bad-choice: FalloffType \"9\" is outside its list (0 to 7 in FalloffTypes): "
             "the bone builder sends \"BoneFalloffType 10\"",
             "Rig: Spine: warning bad-choice: BoneActive \"2\" is neither 0 nor 1: the bone builder takes it "
             "as on",
         }},
        {"bad-colour",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(0, 129, "Grey").object; },
         {
             "Rig: Hips: warning bad-colour: BoneColor \"Grey\" is not a colour name: the bone builder gives "
             "the item colour 13 (Orange)",
         }},
        {"inverted-limits",
         "rig.lwo",
         [] {
             // The minimum of 1 lies above the maximum of -1. Property 96 is set to "1" along with
             // them, as in the other fixtures that store heading limits.
             return LintRig(kLintChain).set(1, 96, "1").set(1, 97, "1.000000").set(1, 98, "-1.000000").object;
         },
         {
             "Rig: Spine: warning inverted-limits: HLimitMin \"1.000000\" is above HLimitMax \"-1.000000\": "
             "the bone builder sends them as they are",
         }},
        {"unused-setting",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(1, 49, "50.000000").set(2, 144, "Hips").object; },
         {
             "Rig: Spine: warning unused-setting: TwistAmount is stored as \"50.000000\" but is sent only "
             "when BoneType is Joint and Twist is on, which does not hold: it has no effect",
             "Rig: Chest: warning unused-setting: InitialPositionItemParent is stored as \"Hips\" but the "
             "bone builder never reads it (the initial position item takes PositionItemParent)",
         }},
        {"goal-without-ik",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(2, 55, "Chest_goal").object; },
         {
             "Rig: Chest: warning goal-without-ik: GoalItem \"Chest_goal\" is set, but neither this bone nor "
             "one above it in its chain has a rotation controller of Inverse Kinematics: the goal moves "
             "nothing",
         }},
        {"goal with ik above",
         "rig.lwo",
         [] { return LintRig(kLintChain).set(2, 55, "Chest_goal").set(0, 95, "3").set(0, 100, "3").object; },
         {}},
        {"zero-length",
         "rig.lwo",
         [] {
             LintRig r(kLintChain);
             // Head and tail are both at (5, 1, 0), clear of the main chain at x = 0. It is added
             // by coordinates because `chain` cannot make a bone of no length.
             r.object.addSkelegon(0, {5, 1, 0}, {5, 1, 0}, "Tip");
             // Gives Tip a map of its own name, as `chain` does for its bones, so that the missing
             // length stays the rig's one fault.
             r.object.weightMap("Tip").values = {{0, 1.0f}};
             return r.object;
         },
         {
             "Rig: Tip: warning zero-length: head and tail are at one place: the bone has no direction and a "
             "rest length of 0",
         }},
        {"closed-chain",
         "rig.lwo",
         [] {
             // The Hips chain is sound and draws no finding, so the loop is reported beside an
             // ordinary bone of the same layer.
             LintRig r({"Hips"});
             const auto a = r.object.addPoint(0, {3, 0, 0}), b = r.object.addPoint(0, {3, 1, 0});
             // Loop_A runs from a to b and Loop_B back from b to a over the same two points. Each
             // one's tail is the other's head, so neither can serve as the root of the chain.
             r.object.addSkelegonBetween(0, a, b, "Loop_A");
             r.object.addSkelegonBetween(0, b, a, "Loop_B");
             r.object.weightMap("Loop_A").values = {{a, 1.0f}};
             r.object.weightMap("Loop_B").values = {{b, 1.0f}};
             return r.object;
         },
         {
             "Rig: Loop_A: warning closed-chain: the skelegons Loop_A -> Loop_B close a chain on themselves: "
             "the selector does not show them, and Layout's parenting cuts the loop, leaving one of these "
             "bones under the object",
         }},
        {"asymmetric-settings",
         "rig.lwo",
         [] {
             // The arms are mirrored (weight maps swapped, heading limits turned round); the legs are not.
             return LintRig({"Arm_L", "Arm_R", "Leg.L", "Leg.R"})
                 .set(0, 28, "Arm_L")
                 .set(1, 28, "Arm_R")
                 .set(0, 31, "50.000000")
                 .set(1, 31, "50.000000")
                 .set(0, 96, "1")
                 .set(1, 96, "1")
                 .set(0, 97, "-0.5")
                 .set(0, 98, "1.2")
                 .set(1, 97, "-1.200000")
                 .set(1, 98, "0.500000")
                 .set(2, 31, "80.000000")
                 .object;
         },
         {
             "Rig: Leg.R: warning asymmetric-settings: its settings differ from those of \"Leg.L\" apart "
             "from "
             "the swapped names and the mirrored limits: Strength \"100.000000\" (mirrored: \"80.000000\")",
         }},
    };
}

} // namespace support
