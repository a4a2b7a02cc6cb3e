// The desktop window's 3D view: an orbiting camera, the lines and points it draws, and the
// picking of skelegons under the mouse. No window system here, so that a benchmark can draw it
// offscreen.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "sim/object.h"
#include "tools/skelhost/window/gl.h"

namespace skelhost::window {

using sim::Vec3;

struct Camera {
    Vec3 target{};
    float distance = 5, yaw = 0.6f, pitch = 0.35f; // radians; yaw about +Y, pitch up
    int width = 1, height = 1;                     // the view in pixels

    // Column-major matrices for the view's projection and model-view.
    void matrices(float projection[16], float modelView[16]) const;
    // A point to view pixels (x right, y down from the top left); false behind the camera.
    bool project(const Vec3 &p, float &x, float &y) const;
    // Fits the box into the view.
    void fit(const Vec3 &lo, const Vec3 &hi);
    void orbit(float dx, float dy); // by pixels dragged
    void pan(float dx, float dy);
    void zoom(float steps); // positive: closer
    // The same toward a view pixel: what is under it stays under it.
    void zoomAt(float steps, float x, float y);
};

// Lines and points to draw, one colour per vertex.
struct Batch {
    std::vector<float> xyz;
    std::vector<std::uint8_t> rgba;
    // The buffer object holding the batch in the one context that draws it, and whether it (or
    // the picture the batch is drawn into) holds what the batch holds now.
    mutable GLuint buffer = 0;
    mutable bool uploaded = false;
    void clear() { xyz.clear(), rgba.clear(), uploaded = false; }
    void vertex(const Vec3 &p, const std::uint8_t colour[4]);
    std::size_t count() const { return xyz.size() / 3; }
};

// One-pixel lines the view draws into a picture of its own and hands to the renderer whole: a
// software renderer sets up every line it is given at some tenths of a microsecond, which at
// 100,000 bones is longer than a frame may take. Kept while the camera stands, so that a
// selection redraws only what it changes.
struct LinePicture {
    std::vector<std::uint32_t> rgba; // bottom row first, as the renderer takes it; 0 is nothing
    int width = 0, height = 0;
    float transform[16]{};                        // projection times model-view, as drawn
    int left = 0, bottom = 0, right = 0, top = 0; // the box of what was drawn (right, top excluded)
};

struct Scene {
    Batch lines, points, thick; // thick: selected bones and links, drawn wider
    // The bones of large rigs and their highlight, drawn by the view into pictures.
    Batch bones, selectedBones;
    mutable LinePicture bonesPicture, selectedPicture;
    Vec3 lo{}, hi{}; // the bounds of what is shown
    bool empty = true;
    void clear();
    void include(const Vec3 &p);
};

// Draws the lines of the batch, seen through the transform (projection times model-view), as
// the renderer draws lines `thickness` pixels wide into a width x height viewport. A line that
// covers no pixel centre still marks the pixel of its head, so that every bone shows.
void drawLines(const Batch &batch, const float transform[16], int width, int height, int thickness,
               LinePicture &picture);

// One skelegon (or bone) the view can pick: its polygon (or item) index and its two ends.
struct Pickable {
    std::size_t index;
    Vec3 head, tail;
};

// A bone as the view draws it: an eight-faced wire shape from head to tail, or (simple) a line.
void addBone(Batch &batch, const Vec3 &head, const Vec3 &tail, const std::uint8_t colour[4],
             bool simple = false);

// Rigs of more skelegons draw each as a line.
constexpr std::size_t kShapedBones = 5000;

// The Modeler object as the view shows it: foreground layers' polygons dark, background ones
// light, points, skelegons in their display colour (the selected ones highlighted). Fills the
// skelegons the view can pick (those of foreground layers). The bones of rigs of more than
// kShapedBones go to the scene's `bones` (their highlight to `selectedBones`), drawn over the
// polygons.
void buildModelerScene(const sim::Object &object, const std::set<int> &foreground,
                       const std::set<int> &background, Scene &scene, std::vector<Pickable> &pickable);

// Only the highlight of the selected skelegons (drawn over them, thick), after a selection.
void buildModelerSelection(const sim::Object &object, const std::vector<Pickable> &pickable, Scene &scene);

// The display colour of a skelegon: its colour tag's entry, else the default.
void skelegonColour(const sim::Object &object, std::size_t polygon, std::uint8_t rgba[4]);

// The pickable nearest to a view point within `radius` pixels, or -1.
long pickNearest(const Camera &camera, const std::vector<Pickable> &pickable, float x, float y, float radius);
// The pickables whose both ends lie in the rectangle of two view points.
std::vector<std::size_t> pickRectangle(const Camera &camera, const std::vector<Pickable> &pickable, float x1,
                                       float y1, float x2, float y2);

// Keeps freed memory in the process between frames: the software renderer allocates and frees
// tens of megabytes a frame on a large rig, and giving them back to the system each time made
// half of a frame's time page faults.
void keepFreedMemoryBetweenFrames();

// Draws the scene into the current context's viewport (x, y from the bottom left, as GL counts).
void drawScene(const Gl &gl, const Camera &camera, const Scene &scene, int x, int y);

} // namespace skelhost::window
