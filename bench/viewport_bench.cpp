// The desktop window's 3D view on rigs of many skelegons, drawn offscreen by Mesa's software
// renderer at the window's view size: one frame of an orbit, and a click from the pick to the
// frame that shows the skelegon highlighted, also as the window does it whole (recorded as a
// script line and selected by it), and the record of a selection of nearly the whole rig.
#include <benchmark/benchmark.h>

#include <cmath>

#include "sim/host.h"
#include "sim/modeler.h"
#include "sim/object.h"
#include "sim/opengl.h"
#include "tests/support/offscreen_view.h"
#include "tools/skelhost/modeler_script.h"
#include "tools/skelhost/window/selection_line.h"
#include "tools/skelhost/window/viewport.h"

namespace {

using skelhost::window::Camera;
using skelhost::window::Pickable;
using skelhost::window::Scene;

constexpr int kWidth = 960, kHeight = 594; // the Modeler window's view

// A rig of chains of ten skelegons each, fanned out on a grid, named Bone0, Bone1, ...
sim::Object rig(int count) {
    sim::Object o;
    o.addLayer(0);
    const int side = int(std::ceil(std::sqrt(count / 10.0)));
    for (int i = 0; i < count; i += 10) {
        const float x = float((i / 10) % side), z = float((i / 10) / side);
        std::uint32_t head = o.addPoint(0, {x, 0, z});
        for (int k = 0; k < 10 && i + k < count; ++k) {
            const std::uint32_t tail = o.addPoint(0, {x + 0.1f * float(k % 3), 0.5f * float(k + 1), z});
            o.addSkelegonBetween(0, head, tail, "Bone" + std::to_string(i + k));
            head = tail;
        }
    }
    return o;
}

struct View : support::OffscreenView {
    explicit View(int count) : OffscreenView(rig(count), kWidth, kHeight) {
        skelhost::window::keepFreedMemoryBetweenFrames();
        frame(); // the renderer's first frame compiles its programs
    }
    void frame() { render(scene); }
};

// A frame of an orbit: the camera turned by a pixel's drag since the frame before.
void BM_ViewportFrame(benchmark::State &state) {
    View view(int(state.range(0)));
    for (auto _ : state) {
        view.camera.orbit(1, 0);
        view.frame();
    }
    state.counters["skelegons"] = double(state.range(0));
}
BENCHMARK(BM_ViewportFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with every skelegon selected (Select All), each highlighted over its bone.
void BM_ViewportFrameAllSelected(benchmark::State &state) {
    View view(int(state.range(0)));
    for (sim::Polygon &p : view.object.polygons)
        p.flags |= sim::kSelected;
    skelhost::window::buildModelerSelection(view.object, view.pickable, view.scene);
    for (auto _ : state) {
        view.camera.orbit(1, 0);
        view.frame();
    }
    state.counters["skelegons"] = double(state.range(0));
}
BENCHMARK(BM_ViewportFrameAllSelected)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on a skelegon: picked by the mouse, selected in the object, the highlight built again
// and the view drawn with it.
void BM_ClickToHighlightedSelection(benchmark::State &state) {
    View view(int(state.range(0)));
    float x = 0, y = 0;
    view.camera.project(view.pickable[view.pickable.size() / 2].head, x, y);
    for (auto _ : state) {
        const long hit = skelhost::window::pickNearest(view.camera, view.pickable, x, y, 6);
        if (hit < 0) {
            state.SkipWithError("the click hit no skelegon");
            break;
        }
        for (sim::Polygon &p : view.object.polygons)
            p.flags &= std::uint8_t(~sim::kSelected);
        view.object.polygons[view.pickable[std::size_t(hit)].index].flags |= sim::kSelected;
        skelhost::window::buildModelerSelection(view.object, view.pickable, view.scene);
        view.frame();
    }
    state.counters["skelegons"] = double(state.range(0));
}
BENCHMARK(BM_ClickToHighlightedSelection)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A click as the Modeler window makes it: the pick, the script line that records it, the line
// run (the selection made by it), the highlight built again and the view drawn with it.
void BM_ClickRecordedAndShown(benchmark::State &state) {
    View view(int(state.range(0)));
    sim::Host host(sim::App::Modeler);
    sim::Modeler &modeler = host.modeler();
    const sim::Object &object = modeler.add(view.object);
    skelhost::ModelerScript script(host, modeler, nullptr, "");
    float x = 0, y = 0;
    view.camera.project(view.pickable[view.pickable.size() / 2].head, x, y);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const long hit = skelhost::window::pickNearest(view.camera, view.pickable, x, y, 6);
        if (hit < 0) {
            state.SkipWithError("the click hit no skelegon");
            break;
        }
        const std::string line =
            skelhost::window::selectionLine(object, {view.pickable[std::size_t(hit)].index});
        bytes = line.size();
        if (!script.run(line + "\n")) {
            state.SkipWithError(script.error().c_str());
            break;
        }
        skelhost::window::buildModelerSelection(object, view.pickable, view.scene);
        view.frame();
    }
    state.counters["skelegons"] = double(state.range(0));
    state.counters["line_bytes"] = double(bytes);
}
BENCHMARK(BM_ClickRecordedAndShown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The record of a rectangle over all but one skelegon (the one in the middle): its line.
void BM_NearlyWholeRigRecorded(benchmark::State &state) {
    const sim::Object object = rig(int(state.range(0)));
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < object.polygons.size(); ++i)
        if (i != object.polygons.size() / 2)
            chosen.push_back(i);
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = skelhost::window::selectionLine(object, chosen).size();
    state.counters["skelegons"] = double(state.range(0));
    state.counters["line_bytes"] = double(bytes);
}
BENCHMARK(BM_NearlyWholeRigRecorded)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
