// The glTF export's placing of items that the bone builder's runs never make: pivots, scales
// and turns under turned parents, checked against where the simulated Layout itself says
// each item is (its world position and axes), read back from the written file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "sim/host.h"
#include "sim/layout.h"
#include "tests/support/gltf_file.h"
#include "tests/support/temp_file.h"
#include "tools/skelhost/gltf_export.h"

namespace {

std::array<double, 3> gltfOf(sim::Vec3d v) { return {v.x, v.y, -v.z}; }

double distance(const std::array<double, 3> &a, const std::array<double, 3> &b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(GltfExportPlacing, PivotsScalesAndTurnsUnderTurnedParentsLandWhereLayoutHasThem) {
    sim::Host host(sim::App::Layout);
    sim::Layout &layout = host.layout();
    sim::Layout::Item &object = layout.addObject("Robot");
    layout.setPosition(object, {0.5, 0, -1});
    layout.setRotation(object, 0.3, 0, 0);
    sim::Layout::Item &arm = layout.addBone(object, "Arm");
    layout.setPosition(arm, {0, 1, 0});
    layout.setRotation(arm, 0.4, -0.2, 0.7);
    arm.pivotRotation = {0.1, 0.5, -0.3};
    sim::Layout::Item &hand = layout.addBone(object, "Hand", &arm);
    layout.setPosition(hand, {0, 0, 0.5});
    layout.setRotation(hand, -0.6, 0.25, 0.1);
    sim::Layout::Item &goal = layout.addNull("Hand_goal");
    layout.setParent(goal, &hand);
    layout.setPosition(goal, {0.2, -0.1, 0.3});
    layout.setRotation(goal, 1.2, 0.3, -0.4);
    layout.setScale(goal, {2, 0.5, 1.5});
    layout.setPivot(goal, {1, 2, 3});

    const support::TempDir dir;
    const std::string path = dir.path() + "/Robot.glb";
    skelhost::GltfExport result;
    std::string error;
    ASSERT_TRUE(skelhost::exportGltf(layout, sim::Object{}, path, result, error)) << error;
    EXPECT_EQ(result.joints, 2u);
    const support::GltfFile file(path);
    const auto world = file.worlds(file.locals());

    for (sim::Layout::Item *item : {&object, &arm, &hand, &goal}) {
        SCOPED_TRACE(item->name);
        const int node = file.node(item->name);
        ASSERT_GE(node, 0);
        const support::Matrix &w = world[std::size_t(node)];
        // The pivot is where Layout's world position is.
        const auto pivot = gltfOf(layout.param(*item, LWIP_PIVOT, 0));
        EXPECT_LT(distance(support::apply(w, pivot), gltfOf(layout.param(*item, LWIP_W_POSITION, 0))), 1e-9);
        // A step along each of the item's axes goes along its world axis, as far as its scale.
        const sim::Vec3d scale = layout.param(*item, LWIP_SCALING, 0);
        const double scales[3] = {scale.x, scale.y, scale.z};
        const LWItemParam axes[3] = {LWIP_W_RIGHT, LWIP_W_UP, LWIP_W_FORWARD};
        for (int k = 0; k < 3; ++k) {
            std::array<double, 3> step = pivot;
            step[std::size_t(k)] += k == 2 ? -1 : 1; // forward is -Z in glTF
            const auto from = support::apply(w, pivot), to = support::apply(w, step);
            const auto axis = gltfOf(layout.param(*item, axes[k], 0));
            const std::array<double, 3> moved = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
            const double s = scales[k];
            EXPECT_LT(distance(moved, {axis[0] * s, axis[1] * s, axis[2] * s}), 1e-9) << "axis " << k;
        }
    }
}

TEST(GltfExportPlacing, ABoneUnderAScaleOfZeroIsSaidAndNothingIsWritten) {
    sim::Host host(sim::App::Layout);
    sim::Layout &layout = host.layout();
    sim::Layout::Item &object = layout.addObject("Flat");
    layout.setScale(object, {1, 0, 1});
    layout.addBone(object, "Squashed");
    const support::TempDir dir;
    const std::string path = dir.path() + "/Flat.glb";
    skelhost::GltfExport result;
    std::string error;
    EXPECT_FALSE(skelhost::exportGltf(layout, sim::Object{}, path, result, error));
    EXPECT_NE(error.find("Squashed"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
