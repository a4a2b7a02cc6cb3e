// skelhost sample: writes the sample figure (samples/figure.lwo) with the test host's saver.
//
// Layer 1 "Body" is a box around each bone; layer 2 "Skeleton" holds the skelegons in chains:
// spine to head, shoulders to hands and hips to feet, left ("_L") and right ("_R"). Each box is
// weighted fully in the weight map named like its bone, which the bone's 'BNWT' tag names.
#include <algorithm>
#include <cstdio>
#include <map>

#include "sim/lwo_file.h"
#include "skelegon/catalogue.h"
#include "tools/skelhost/standard_streams.h"
#include "tools/skelhost/subcommand.h"

namespace {

constexpr int kBody = 0, kSkeleton = 1;

struct Bone {
    const char *name;
    const char *parent;   // the bone whose tail is this bone's head; null for a root
    sim::Vec3 head, tail; // head is used for roots only
};

// x grows to the figure's left.
const Bone kBones[] = {
    {"Hips", nullptr, {0.0f, 0.9f, 0.0f}, {0.0f, 1.0f, 0.0f}},
    {"Spine", "Hips", {}, {0.0f, 1.2f, 0.0f}},
    {"Chest", "Spine", {}, {0.0f, 1.4f, 0.0f}},
    {"Neck", "Chest", {}, {0.0f, 1.55f, 0.0f}},
    {"Head", "Neck", {}, {0.0f, 1.75f, 0.0f}},
    {"Shoulder_L", "Chest", {}, {0.15f, 1.4f, 0.0f}},
    {"UpperArm_L", "Shoulder_L", {}, {0.4f, 1.4f, 0.0f}},
    {"LowerArm_L", "UpperArm_L", {}, {0.65f, 1.4f, 0.0f}},
    {"Hand_L", "LowerArm_L", {}, {0.75f, 1.4f, 0.0f}},
    {"Shoulder_R", "Chest", {}, {-0.15f, 1.4f, 0.0f}},
    {"UpperArm_R", "Shoulder_R", {}, {-0.4f, 1.4f, 0.0f}},
    {"LowerArm_R", "UpperArm_R", {}, {-0.65f, 1.4f, 0.0f}},
    {"Hand_R", "LowerArm_R", {}, {-0.75f, 1.4f, 0.0f}},
    {"Hip_L", "Hips", {}, {0.1f, 0.9f, 0.0f}},
    {"Thigh_L", "Hip_L", {}, {0.1f, 0.5f, 0.0f}},
    {"Shin_L", "Thigh_L", {}, {0.1f, 0.1f, 0.0f}},
    {"Foot_L", "Shin_L", {}, {0.1f, 0.0f, 0.15f}},
    {"Hip_R", "Hips", {}, {-0.1f, 0.9f, 0.0f}},
    {"Thigh_R", "Hip_R", {}, {-0.1f, 0.5f, 0.0f}},
    {"Shin_R", "Thigh_R", {}, {-0.1f, 0.1f, 0.0f}},
    {"Foot_R", "Shin_R", {}, {-0.1f, 0.0f, 0.15f}},
};

// A few stored bone settings, as the property editor writes them.
struct Setting {
    const char *bone;
    std::uint32_t tag;
    const char *value;
};
const Setting kSettings[] = {
    {"Chest", plainPropertyTagCode(prop::Strength), "50.000000"},
    {"Hand_L", plainPropertyTagCode(prop::MultiplyByRestLength), "0"}, // off
    {"Hand_R", plainPropertyTagCode(prop::MultiplyByRestLength), "0"},
    {"Foot_L", plainPropertyTagCode(prop::GoalItem), "Foot_L_goal"},
    {"Foot_R", plainPropertyTagCode(prop::GoalItem), "Foot_R_goal"},
    {"Head", kColourTag, "Red"},
};

// Eight corners around the segment from a to b and the six faces between them.
void addBox(sim::Object &object, sim::WeightMap &weights, const sim::Vec3 &a, const sim::Vec3 &b) {
    const float pad = 0.04f;
    sim::Vec3 low, high;
    for (int i = 0; i < 3; ++i) {
        low[i] = std::min(a[i], b[i]) - pad;
        high[i] = std::max(a[i], b[i]) + pad;
    }
    std::uint32_t corner[8];
    for (int c = 0; c < 8; ++c) {
        corner[c] = object.addPoint(
            kBody, {c & 1 ? high[0] : low[0], c & 2 ? high[1] : low[1], c & 4 ? high[2] : low[2]});
        weights.values[corner[c]] = 1.0f;
    }
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto &f : faces)
        object.addPolygon(sim::kFace, kBody, {corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]},
                          {{sim::fourcc("SURF"), "Skin"}});
}

sim::Object figure() {
    sim::Object object;
    object.addLayer(kBody, "Body");
    object.addLayer(kSkeleton, "Skeleton", kBody);
    std::map<std::string, sim::Vec3> ends;
    for (const Bone &bone : kBones) {
        addBox(object, object.weightMap(bone.name), bone.parent ? ends.at(bone.parent) : bone.head,
               bone.tail);
        ends[bone.name] = bone.tail;
    }
    // Skelegon points after the body's, so that the file keeps the object's order.
    std::map<std::string, std::uint32_t> tails;
    std::map<std::string, std::size_t> polygons;
    for (const Bone &bone : kBones) {
        const std::uint32_t head =
            bone.parent ? tails.at(bone.parent) : object.addPoint(kSkeleton, bone.head);
        tails[bone.name] = object.addPoint(kSkeleton, bone.tail);
        const std::size_t p = object.addSkelegonBetween(kSkeleton, head, tails[bone.name], bone.name);
        object.setTag(p, kWeightMapTag, bone.name);
        polygons[bone.name] = p;
    }
    for (const Setting &s : kSettings)
        object.setTag(polygons.at(s.bone), s.tag, s.value);
    return object;
}

skelhost::Registration registration(
    "sample", "write the sample figure with its skelegons, weight maps and bone settings",
    [](CLI::App &command) -> skelhost::Job {
        auto path = std::make_shared<std::string>();
        command
            .add_option("file", *path,
                        "the object file to write, e.g. samples/figure.lwo; - writes it to standard output")
            ->required();
        return [path] {
            std::string error;
            if (skelhost::isStandardStream(*path)) {
                std::string bytes;
                if (!sim::writeObject(figure(), bytes, error) ||
                    !skelhost::writeStandardOutput(bytes, error)) {
                    std::fprintf(stderr, "skelhost: %s\n", error.c_str());
                    return int{skelhost::kFailed};
                }
                return int{skelhost::kOk};
            }
            if (!sim::saveObject(figure(), *path, error)) {
                std::fprintf(stderr, "skelhost: %s\n", error.c_str());
                return int{skelhost::kFailed};
            }
            return int{skelhost::kOk};
        };
    });

} // namespace
