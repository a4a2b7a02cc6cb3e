// The sample's glTF export read back from the file, posed (the left upper arm raised) and drawn
// by the desktop window's own view offscreen: the mesh follows the joint it is weighted to.
// The picture is docs/gltf_export.png.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "sim/png.h"
#include "tests/support/files.h"
#include "tests/support/gltf_file.h"
#include "tests/support/offscreen_view.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"
#include "tools/skelhost/window/viewport.h"

namespace {

using support::Matrix;

// Back into Layout's coordinates, as the view shows a scene.
sim::Vec3 shown(const std::array<double, 3> &p) { return {float(p[0]), float(p[1]), float(-p[2])}; }

// The turn about the world's +Z axis by the angle, about the point.
Matrix turnAbout(const std::array<double, 3> &o, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    Matrix m{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const auto moved = support::apply(m, o);
    m[12] = o[0] - moved[0], m[13] = o[1] - moved[1], m[14] = o[2] - moved[2];
    return m;
}

TEST(GltfPicture, TheExportedFigureDrawsWithItsLeftArmRaised) {
    const support::TempDir dir;
    const std::string out = dir.path() + "/figure.glb";
    const auto run =
        support::skelhost({"layout", SKELEGON_SOURCE_DIR "/samples/figure.lwo", "--export-gltf", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const support::GltfFile file(out);

    // The upper arm and what hangs below it turned 60 degrees up about the shoulder joint.
    std::vector<Matrix> world = file.worlds(file.locals());
    const int arm = file.node("UpperArm_L"), hand = file.node("Hand_L");
    ASSERT_GE(arm, 0);
    ASSERT_GE(hand, 0);
    const auto restHand = std::array<double, 3>{world[std::size_t(hand)][12], world[std::size_t(hand)][13],
                                                world[std::size_t(hand)][14]};
    const Matrix pose =
        turnAbout({world[std::size_t(arm)][12], world[std::size_t(arm)][13], world[std::size_t(arm)][14]},
                  std::acos(-1.0) / 3);
    const std::vector<int> parents = file.parents();
    for (std::size_t n = 0; n < world.size(); ++n)
        for (int k = int(n); k >= 0; k = parents[std::size_t(k)])
            if (k == arm) {
                world[n] = support::multiply(pose, world[n]);
                break;
            }
    const auto skin = file.skinned(world);

    // The mesh's edges in grey, each bone from its head to its first child's (a leaf: along
    // its forward axis, a tenth long) in the bones' yellow.
    support::OffscreenView view(sim::Object{}, 480, 400);
    constexpr std::uint8_t kMesh[4] = {40, 40, 60, 255}, kBone[4] = {240, 192, 32, 255};
    const auto &primitive = file.json["meshes"][0]["primitives"][0];
    const std::vector<double> index = file.values(primitive["indices"]);
    for (std::size_t t = 0; t < index.size(); t += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            const sim::Vec3 a = shown(skin[std::size_t(index[t + k])]),
                            b = shown(skin[std::size_t(index[t + (k + 1) % 3])]);
            view.scene.lines.vertex(a, kMesh), view.scene.lines.vertex(b, kMesh);
            view.scene.include(a);
        }
    for (int joint : file.json["skins"][0]["joints"]) {
        const Matrix &w = world[std::size_t(joint)];
        std::array<double, 3> tail = support::apply(w, {0, 0, -0.1});
        for (int child : file.json["nodes"][std::size_t(joint)].value("children", std::vector<int>{})) {
            tail = {world[std::size_t(child)][12], world[std::size_t(child)][13],
                    world[std::size_t(child)][14]};
            break;
        }
        skelhost::window::addBone(view.scene.thick, shown({w[12], w[13], w[14]}), shown(tail), kBone);
    }
    view.camera.yaw = 0, view.camera.pitch = 0.15f;
    view.camera.fit(view.scene.lo, view.scene.hi);
    view.camera.distance *= 1.15f; // a margin round the figure
    view.render(view.scene);
    const sim::Image image = view.surface.image();

    // Where the hand is now the picture has the bone's yellow; where it was, only background.
    const auto near = [&](const std::array<double, 3> &p, const std::uint8_t colour[4]) {
        float x = 0, y = 0;
        EXPECT_TRUE(view.camera.project(shown(p), x, y));
        int found = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int px = int(x) + dx, py = int(y) + dy;
                if (px < 0 || py < 0 || px >= image.width || py >= image.height)
                    continue;
                const std::uint8_t *c = image.at(px, py);
                found += std::abs(c[0] - colour[0]) < 8 && std::abs(c[1] - colour[1]) < 8 &&
                         std::abs(c[2] - colour[2]) < 8;
            }
        return found;
    };
    const Matrix &h = world[std::size_t(hand)];
    EXPECT_GT(near({h[12], h[13], h[14]}, kBone), 0) << "the raised hand's bone is not drawn";
    EXPECT_EQ(near(restHand, kBone), 0) << "a bone is drawn where the hand was";
    EXPECT_EQ(near(restHand, kMesh), 0) << "the mesh is drawn where the hand was";

    const std::string picture = std::filesystem::path(::testing::TempDir()) / "gltf_export.png";
    std::string error;
    ASSERT_TRUE(sim::writePng(image, picture, error)) << error;
    EXPECT_TRUE(support::readFile(picture) == support::readFile(SKELEGON_SOURCE_DIR "/docs/gltf_export.png"))
        << "docs/gltf_export.png is not the picture drawn now: " << picture;
}

} // namespace
