// What the desktop window's 3D view draws for large rigs, read back from the test host's
// offscreen OpenGL: their bones as the renderer's own lines would draw them.
#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <string>

#include "lwtool2/lwtool2.h"
#include "sim/object.h"
#include "sim/opengl.h"
#include "skelegon/catalogue.h"
#include "tests/support/offscreen_view.h"
#include "tools/skelhost/window/viewport.h"

namespace {

using skelhost::window::Camera;
using skelhost::window::Pickable;
using skelhost::window::Scene;

// The pixel counts the tests ask for depend on this picture size.
constexpr int kWidth = 480, kHeight = 300;

// The rig uses these in turn, and the camera test looks for each of them in the picture, so every
// name must be one that lw::colour_index knows.
const char *const kColours[] = {"Red", "Green", "Blue", "Orang", "Magen", "Cyan", "White", "Black"};

// Chains of ten skelegons on a grid, each chain in a colour of its own, bending as they rise.
sim::Object rig(int count, float length) {
    sim::Object o;
    o.addLayer(0);
    const int side = 24;
    // Each pass builds one chain; the last is shorter when count is not a multiple of ten. 6000
    // skelegons make 600 chains, 24 along x and 25 along z.
    for (int i = 0; i < count; i += 10) {
        const float x = float((i / 10) % side), z = float((i / 10) / side);
        std::uint32_t head = o.addPoint(0, {x, 0, z});
        for (int k = 0; k < 10 && i + k < count; ++k) {
            // Height grows evenly while x grows with the square of k, which bends the chain. With
            // length 0.5 the last tail (k = 9) is 5 up and 1.62 across; z steps through four
            // offsets and starts over.
            const std::uint32_t tail =
                o.addPoint(0, {x + 0.04f * float(k * k) * length, length * float(k + 1),
                               z + 0.2f * float(k % 4) * length});
            const std::size_t polygon = o.addSkelegonBetween(0, head, tail);
            o.setTag(polygon, kColourTag, kColours[(i / 10) % 8]);
            // The next skelegon starts at this one's end point, so neighbours in a chain share a
            // point.
            head = tail;
        }
    }
    return o;
}

struct View : support::OffscreenView {
    explicit View(sim::Object o) : OffscreenView(std::move(o), kWidth, kHeight) {}
    sim::Image draw(const Scene &what) {
        render(what);
        return surface.image();
    }
    // The same scene with its bones handed to the renderer as lines.
    sim::Image drawnByRenderer() {
        // Works on a copy, so the view's own scene keeps its bones for later draws. The copied
        // buffer ids and upload flags belong to the original's data; they are reset because the
        // arrays are about to grow.
        Scene lines = scene;
        lines.lines.buffer = lines.points.buffer = lines.thick.buffer = 0;
        lines.lines.uploaded = lines.points.uploaded = lines.thick.uploaded = false;
        // Plain bones join the thin lines and selected ones the thick lines. Positions and colours
        // must be appended in the same order to stay paired.
        lines.lines.xyz.insert(lines.lines.xyz.end(), lines.bones.xyz.begin(), lines.bones.xyz.end());
        lines.lines.rgba.insert(lines.lines.rgba.end(), lines.bones.rgba.begin(), lines.bones.rgba.end());
        lines.thick.xyz.insert(lines.thick.xyz.end(), lines.selectedBones.xyz.begin(),
                               lines.selectedBones.xyz.end());
        lines.thick.rgba.insert(lines.thick.rgba.end(), lines.selectedBones.rgba.begin(),
                                lines.selectedBones.rgba.end());
        // Without this the bones would be drawn a second time by the way under test, and the
        // comparison would prove little.
        lines.bones.clear(), lines.selectedBones.clear();
        return draw(lines);
    }
};

// The match is exact: a pixel blended even slightly with a line counts as lit.
bool isBackground(const std::uint8_t *p) { return p[0] == 158 && p[1] == 158 && p[2] == 163; }

struct Difference {
    int lit = 0, differing = 0;
};

// Both pictures must have the same size, as a's bounds are used for b as well. A pixel is lit if
// either picture shows something there, so a line missing from one still counts. Alpha is not
// compared.
Difference compare(const sim::Image &a, const sim::Image &b) {
    Difference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t *p = a.at(x, y), *q = b.at(x, y);
            d.lit += !isBackground(p) || !isBackground(q);
            d.differing += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        }
    return d;
}

// Keys are 0xRRGGBB; the background (158, 158, 163) is counted under 0x9E9EA3.
std::map<std::uint32_t, int> colourCounts(const sim::Image &image) {
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t *p = image.at(x, y);
            ++counts[std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]];
        }
    return counts;
}

bool isHighlight(const std::uint8_t *p) { return p[0] == 90 && p[1] == 230 && p[2] == 255; }

// With every at 7, pickable entries 0, 7, 14 and so on are selected and the rest deselected; 0
// deselects all. Only the selection bit changes.
void select(View &view, std::size_t every) {
    for (std::size_t i = 0; i < view.pickable.size(); ++i) {
        std::uint8_t &flags = view.object.polygons[view.pickable[i].index].flags;
        flags = every && i % every == 0 ? std::uint8_t(flags | sim::kSelected)
                                        : std::uint8_t(flags & ~sim::kSelected);
    }
    // Drawing uses the scene, not the polygon flags, so the highlight has to be rebuilt after the
    // flags change.
    skelhost::window::buildModelerSelection(view.object, view.pickable, view.scene);
}

TEST(ViewportPixels, LargeRigsBonesAndHighlightAreTheRenderersLinesFromEveryCamera) {
    View view(rig(6000, 0.5f));
    // With no bones in the scene, drawnByRenderer would have nothing to move and the two pictures
    // would agree without testing anything.
    ASSERT_GT(view.scene.bones.count(), 0u) << "a rig this large draws its bones into a picture";
    // Whole, turned and tilted, close up with bones across the edges and behind the eye.
    const struct {
        float yaw, pitch, zoom;
        bool whole;
    } cameras[] = {{0, 0, 0, true}, {120, -40, 0, true}, {-300, 90, 6, true}, {40, 0, 14, false}};
    for (const auto &c : cameras) {
        view.camera.orbit(c.yaw, c.pitch);
        view.camera.zoom(c.zoom);
        SCOPED_TRACE("camera " + std::to_string(c.yaw) + " " + std::to_string(c.pitch) + " " +
                     std::to_string(c.zoom));
        // The round before left every seventh bone selected.
        select(view, 0);
        const sim::Image mine = view.draw(view.scene), renderer = view.drawnByRenderer();
        // The floor on lit pixels keeps two empty pictures from passing as equal. The limit on
        // differences is about three percent: of 3300 lit pixels, fewer than 100 may differ.
        const Difference d = compare(mine, renderer);
        EXPECT_GT(d.lit, 2000);
        // A pixel here and there where a line starts or ends.
        EXPECT_LT(d.differing, d.lit / 33) << d.differing << " of " << d.lit << " pixels differ";
        if (c.whole) { // every colour of the rig shows
            const auto counts = colourCounts(mine);
            // The close camera is left out, since chains outside its view can take a colour with
            // them.
            for (const char *name : kColours) {
                const DisplayColour dc = displayColour(lw::colour_index(name));
                const auto it = counts.find(std::uint32_t(dc.r) << 16 | std::uint32_t(dc.g) << 8 | dc.b);
                EXPECT_TRUE(it != counts.end() && it->second > 20) << name;
            }
        }
        // Every seventh selected: the highlight, two pixels wide, where the renderer's wide
        // lines put it, but for a row at some ends.
        select(view, 7);
        const sim::Image lit = view.draw(view.scene), wide = view.drawnByRenderer();
        // Sorts highlight pixels into shared and one-sided. With 1000 shared, the two one-sided
        // counts together must stay below 200.
        int both = 0, onlyMine = 0, onlyRenderer = 0;
        for (int y = 0; y < lit.height; ++y)
            for (int x = 0; x < lit.width; ++x) {
                const bool m = isHighlight(lit.at(x, y)), r = isHighlight(wide.at(x, y));
                both += m && r, onlyMine += m && !r, onlyRenderer += r && !m;
            }
        EXPECT_GT(both, 500);
        EXPECT_LT(onlyMine + onlyRenderer, both / 5) << onlyMine << " and " << onlyRenderer << " of " << both;
    }
}

TEST(ViewportPixels, BonesShorterThanAPixelStillShow) {
    // A whole chain of ten is only 0.001 high here, so its bones would vanish if lines without
    // visible length were dropped.
    View view(rig(6000, 1e-4f));
    const sim::Image image = view.draw(view.scene);
    int lit = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            lit += !isBackground(image.at(x, y));
    // 600 chains, each a dot a pixel or two wide.
    EXPECT_GE(lit, 600);
}

TEST(ViewportPixels, SelectionHighlightsOverTheBonesAndGoes) {
    View view(rig(6000, 0.5f));
    // The camera stays put for the whole test, so this picture can be compared pixel for pixel
    // with the one drawn after deselecting.
    const sim::Image before = view.draw(view.scene);
    const std::size_t chosen = view.pickable[3005].index;
    view.object.polygons[chosen].flags |= sim::kSelected;
    skelhost::window::buildModelerSelection(view.object, view.pickable, view.scene);
    const sim::Image selected = view.draw(view.scene);
    int highlighted = 0;
    for (int y = 0; y < selected.height; ++y)
        for (int x = 0; x < selected.width; ++x)
            highlighted += isHighlight(selected.at(x, y));
    EXPECT_GT(highlighted, 3);
    // Clearing the flag and rebuilding must leave no trace of the highlight, hence no tolerance in
    // the last check.
    view.object.polygons[chosen].flags &= std::uint8_t(~sim::kSelected);
    skelhost::window::buildModelerSelection(view.object, view.pickable, view.scene);
    EXPECT_EQ(compare(view.draw(view.scene), before).differing, 0);
}

} // namespace

namespace {

TEST(ViewportCamera, ZoomGoesTowardThePointer) {
    // What lies under the pointer stays there: the old target, on the same plane, is seen from
    // the pointer as many times farther as the view is closer (3 wheel steps: 1 / 0.85^3), and
    // under the pointer at the centre, the target does not move.
    for (const auto &[x, y] :
         {std::pair{100.0f, 80.0f}, std::pair{700.0f, 500.0f}, std::pair{480.0f, 297.0f}}) {
        Camera before;
        before.width = 960, before.height = 594;
        before.fit({-1, 0, -1}, {1, 2, 1});
        Camera camera = before;
        camera.zoomAt(3, x, y);
        float x0 = 0, y0 = 0, tx = 0, ty = 0;
        ASSERT_TRUE(before.project(before.target, x0, y0));
        ASSERT_TRUE(camera.project(before.target, tx, ty));
        EXPECT_NEAR(std::hypot(tx - x, ty - y), std::hypot(x0 - x, y0 - y) / std::pow(0.85f, 3.0f), 1.0f)
            << x << "," << y;
        EXPECT_LT(camera.distance, before.distance);
    }
}

} // namespace
