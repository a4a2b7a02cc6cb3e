// skelhost layout --export-gltf: the scene after the bone builder's run as glTF 2.0, judged by
// independent readers: the Khronos validator (npm's gltf-validator), assimp (Debian's
// assimp-utils) and the file's own data read back by hand here.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "sim/lwo_file.h"
#include "sim/object.h"
#include "tests/support/files.h"
#include "tests/support/gltf_file.h"
#include "tests/support/process.h"
#include "tests/support/rig_files.h"
#include "tests/support/road_rig.h"
#include "tests/support/temp_file.h"

namespace {

const std::string kSample = SKELEGON_SOURCE_DIR "/samples/figure.lwo";
const std::string kJudge = SKELEGON_SOURCE_DIR "/tests/gltf";
const std::string kAssimp = "/usr/bin/assimp";

// The validator's report on the file.
nlohmann::json validate(const std::string &path) {
    const bool installed = std::filesystem::exists(kJudge + "/node_modules/gltf-validator/package.json");
    EXPECT_TRUE(installed) << "the glTF validator is missing: scripts/deps.sh installs it";
    if (!installed)
        return {};
    const auto run = support::run({"/usr/bin/env", "node", kJudge + "/validate.mjs", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0 ? nlohmann::json::parse(run.out) : nlohmann::json{};
}

// Passes when the validator has no error and no warning; its messages otherwise.
void expectValid(const std::string &path) {
    const nlohmann::json report = validate(path);
    ASSERT_TRUE(report.contains("issues")) << report.dump();
    std::string messages;
    for (const auto &m : report["issues"]["messages"])
        if (m["severity"].get<int>() <= 1)
            messages += m["code"].get<std::string>() + " " + m.value("pointer", "") + ": " +
                        m["message"].get<std::string>() + "\n";
    EXPECT_EQ(report["issues"]["numErrors"], 0) << messages;
    EXPECT_EQ(report["issues"]["numWarnings"], 0) << messages;
}

// The bone builder's run on the object, the scene written to `out`; its --json.
nlohmann::json exported(const std::string &object, const std::string &out) {
    const auto run = support::skelhost({"layout", object, "--json", "--export-gltf", out});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(out));
    // What was written is told on standard error, standard output keeping the document.
    EXPECT_EQ(run.err.rfind("skelhost: exported ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(" triangles to " + out + "\n"), std::string::npos) << run.err;
    return run.exitCode == 0 ? nlohmann::json::parse(run.out) : nlohmann::json{};
}

TEST(GltfExport, TheSampleIsValidAsBinaryAndAsText) {
    const support::TempDir dir;
    for (const char *name : {"figure.glb", "figure.gltf"}) {
        SCOPED_TRACE(name);
        const std::string out = dir.path() + "/" + name;
        exported(kSample, out);
        expectValid(out);
        const support::GltfFile file(out);
        // The figure's 21 bones are the skin's joints, its 252 triangles its mesh.
        EXPECT_EQ(file.json["skins"][0]["joints"].size(), 21u);
        EXPECT_EQ(file.json["accessors"]
                           [file.json["meshes"][0]["primitives"][0]["indices"].get<std::size_t>()]["count"],
                  252 * 3);
    }
    // The binary is a glTF container, the text JSON with its buffer inside.
    EXPECT_EQ(support::readFile(dir.path() + "/figure.glb").substr(0, 4), "glTF");
    EXPECT_EQ(support::readFile(dir.path() + "/figure.gltf").substr(0, 1), "{");
}

// What `assimp info` says of a file: its triangle count and bounds.
std::string assimpShape(const std::string &path) {
    const auto info = support::run({kAssimp, "info", path});
    EXPECT_EQ(info.exitCode, 0) << path << ": " << info.err;
    std::string shape;
    for (const std::string &line : support::lines(info.out))
        if (line.rfind("Faces:", 0) == 0 || line.rfind("Minimum point", 0) == 0 ||
            line.rfind("Maximum point", 0) == 0)
            shape += line + "\n";
    return shape;
}

TEST(GltfExport, RealObjectsExportValidWithTheTrianglesAndBoundsAssimpSeesInThem) {
    ASSERT_TRUE(std::filesystem::exists(kAssimp))
        << "assimp is missing: scripts/deps.sh installs assimp-utils";
    const support::TempDir dir;
    std::size_t judged = 0;
    for (const auto &entry : std::filesystem::directory_iterator(SKELEGON_TEST_DATA "/real/")) {
        if (entry.path().extension() != ".lwo" ||
            support::readFile(entry.path().string()).substr(8, 4) == "LWOB")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string out = dir.path() + "/" + entry.path().stem().string() + ".glb";
        exported(entry.path().string(), out);
        expectValid(out);
        // assimp turns the object into right-handed triangles too: the same count, the same box.
        const std::string seen = assimpShape(entry.path().string());
        EXPECT_NE(seen.find("Faces:"), std::string::npos);
        EXPECT_EQ(assimpShape(out), seen);
        ++judged;
    }
    EXPECT_GE(judged, 7u); // subdivision cages, several layers, n-gons among them
}

// The whole road's rig (each skelegon with a weight map of its name and a goal object), with a
// body of one box around each skelegon, its points in the skelegon's weight map.
sim::Object largeRig(std::size_t n) {
    const std::uint32_t goal =
        std::uint32_t('s') << 24 | std::uint32_t('g') << 16 | std::uint32_t('1') << 8 | 55;
    sim::Object o = support::roadLayers();
    support::addRoadChains(o, n, [&](sim::Object &o, std::size_t p, const std::string &name, sim::Vec3 at) {
        o.setTag(p, sim::fourcc("BNWT"), name);
        o.setTag(p, goal, name + "_goal");
        std::uint32_t box[8];
        for (int k = 0; k < 8; ++k)
            box[k] = o.addPoint(0, {at[0] + (k & 1 ? 0.2f : -0.2f), at[1] + (k & 4 ? 1.0f : 0.0f),
                                    at[2] + (k & 2 ? 0.2f : -0.2f)});
        for (auto side : {std::array<int, 4>{0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}})
            o.addPolygon(sim::kFace, 0, {box[side[0]], box[side[1]], box[side[2]], box[side[3]]});
        sim::WeightMap &map = o.weightMap(name);
        for (std::uint32_t point : box)
            map.values.append(point, 1.0f);
    });
    for (sim::WeightMap &map : o.weightMaps)
        map.values.sortAppended();
    return o;
}

TEST(GltfExport, ARigOfTenThousandSkelegonsIsValid) {
    const support::RigFolder folder;
    const std::string rig = folder.save(largeRig(10000), "Rig10000.lwo");
    const std::string out = folder.dir() + "/Rig10000.glb";
    const nlohmann::json scene = exported(rig, out);
    EXPECT_EQ(scene["bones"].size(), 10000u);
    expectValid(out);
    const support::GltfFile file(out);
    EXPECT_EQ(file.json["skins"][0]["joints"].size(), 10000u);
    // More joints than a byte holds: the joints are written as 16-bit numbers.
    const int joints = file.json["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"];
    EXPECT_EQ(file.json["accessors"][std::size_t(joints)]["componentType"], 5123);
}

// The node tree as `assimp info` prints it: each node's name and its parent's ("" for a root).
std::map<std::string, std::string> assimpTree(const std::string &info, std::size_t &bones) {
    std::map<std::string, std::string> parents;
    std::vector<std::string> path;
    bool tree = false;
    bones = 0;
    for (const std::string &line : support::lines(info)) {
        if (line.compare(0, 6, "Bones:") == 0)
            bones = std::stoul(line.substr(6));
        if (line == "Node hierarchy:") {
            tree = true;
            continue;
        }
        if (!tree || line.empty())
            continue;
        // Two columns a level: "│ ", "  ", then "├╴" or "└╴" before the name.
        std::size_t at = 0, depth = 0;
        for (;;) {
            if (line.compare(at, 4, "\xE2\x94\x82 ") == 0 || line.compare(at, 2, "  ") == 0)
                at += line[at] == ' ' ? 2 : 4;
            else if (line.compare(at, 6, "\xE2\x94\x9C\xE2\x95\xB4") == 0 ||
                     line.compare(at, 6, "\xE2\x94\x94\xE2\x95\xB4") == 0)
                at += 6;
            else
                break;
            ++depth;
        }
        std::string name = line.substr(at);
        if (const auto mesh = name.rfind(" (mesh"); mesh != std::string::npos)
            name.erase(mesh);
        path.resize(depth);
        parents[name] = depth ? path.back() : "";
        path.push_back(name);
    }
    return parents;
}

TEST(GltfExport, AssimpReadsTheBonesAndParentsThatLayoutHolds) {
    ASSERT_TRUE(std::filesystem::exists(kAssimp))
        << "assimp is missing: scripts/deps.sh installs assimp-utils";
    const support::TempDir dir;
    const std::string out = dir.path() + "/figure.glb";
    const nlohmann::json scene = exported(kSample, out);
    const auto info = support::run({kAssimp, "info", out});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    std::size_t bones = 0;
    const auto parents = assimpTree(info.out, bones);
    EXPECT_EQ(bones, scene["bones"].size());
    ASSERT_EQ(scene["bones"].size(), 21u);
    for (const auto &bone : scene["bones"]) {
        const std::string name = bone["name"];
        ASSERT_TRUE(parents.count(name)) << name << " is not in assimp's tree:\n" << info.out;
        EXPECT_EQ(parents.at(name), bone["parent"].get<std::string>()) << name;
    }
    // The goal nulls the builder made are nodes of their own.
    for (const auto &item : scene["items"])
        EXPECT_TRUE(parents.count(item["name"].get<std::string>())) << item["name"];
}

double distance(const std::array<double, 3> &a, const std::array<double, 3> &b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(GltfExport, TheBonesStandOnTheirSkelegonsInGltfCoordinates) {
    const auto inspect = support::skelhost({"inspect", kSample, "--json"});
    ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
    const nlohmann::json object = nlohmann::json::parse(inspect.out);
    const support::TempDir dir;
    // With the pivot rotations recorded (the rotation channels 0) and without.
    for (const bool pivot : {true, false}) {
        SCOPED_TRACE(pivot ? "pivot rotations recorded" : "--no-pivot");
        const std::string out = dir.path() + (pivot ? "/pivot.glb" : "/no_pivot.glb");
        std::vector<std::string> args = {"layout", kSample, "--export-gltf", out};
        if (!pivot)
            args.push_back("--no-pivot");
        const auto run = support::skelhost(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const support::GltfFile file(out);
        const auto world = file.worlds(file.locals());
        // Layout is left-handed: a point (x, y, z) of the object is (x, y, -z) in glTF.
        std::size_t checked = 0;
        for (const auto &s : object["skelegons"]) {
            const int node = file.node(s["name"]);
            ASSERT_GE(node, 0) << s["name"];
            const auto &w = world[std::size_t(node)];
            const std::array<double, 3> head = {s["head"][0], s["head"][1], -s["head"][2].get<double>()},
                                        tail = {s["tail"][0], s["tail"][1], -s["tail"][2].get<double>()};
            EXPECT_LT(distance({w[12], w[13], w[14]}, head), 1e-5) << s["name"];
            // The bone's forward axis, Layout's +Z of the bone, is -Z of its node: it reaches the tail.
            const double length = distance(head, tail);
            EXPECT_LT(distance(support::apply(w, {0, 0, -length}), tail), 1e-5) << s["name"];
            ++checked;
        }
        EXPECT_EQ(checked, 21u);
    }
}

TEST(GltfExport, PosingTheUpperArmMovesOnlyTheVerticesWeightedToItsArm) {
    const support::TempDir dir;
    const std::string out = dir.path() + "/figure.gltf";
    exported(kSample, out);
    const support::GltfFile file(out);
    std::vector<support::Matrix> locals = file.locals();
    const auto rest = file.skinned(file.worlds(locals));
    const auto attributes = file.json["meshes"][0]["primitives"][0]["attributes"];
    const std::vector<double> p = file.values(attributes["POSITION"]);
    const std::vector<double> j = file.values(attributes["JOINTS_0"]),
                              w = file.values(attributes["WEIGHTS_0"]);
    ASSERT_EQ(rest.size() * 3, p.size());
    // At rest, the skin leaves every vertex where the mesh has it.
    for (std::size_t v = 0; v < rest.size(); ++v)
        ASSERT_LT(distance(rest[v], {p[v * 3], p[v * 3 + 1], p[v * 3 + 2]}), 1e-5) << "vertex " << v;

    // The upper arm turned 90 degrees about its own X axis; the forearm and hand follow it.
    const int arm = file.node("UpperArm_L");
    ASSERT_GE(arm, 0);
    const nlohmann::json &node = file.json["nodes"][std::size_t(arm)];
    const auto t = node.value("translation", std::vector<double>{0, 0, 0});
    const auto r = node.value("rotation", std::vector<double>{0, 0, 0, 1});
    const double half = std::sqrt(0.5);
    const auto turned = support::turn({r[0], r[1], r[2], r[3]}, {half, 0, 0, half});
    locals[std::size_t(arm)] = support::trs({t[0], t[1], t[2]}, turned, {1, 1, 1});
    const auto posed = file.skinned(file.worlds(locals));

    std::set<int> armJoints; // the skin's joints of the arm from the upper arm down
    const std::vector<int> joints = file.json["skins"][0]["joints"];
    const std::vector<int> parents = file.parents();
    for (std::size_t k = 0; k < joints.size(); ++k)
        for (int n = joints[k]; n >= 0; n = parents[std::size_t(n)])
            if (n == arm)
                armJoints.insert(int(k));
    EXPECT_EQ(armJoints.size(), 3u); // UpperArm_L, LowerArm_L, Hand_L
    std::size_t moved = 0, still = 0;
    for (std::size_t v = 0; v < rest.size(); ++v) {
        double onArm = 0;
        for (std::size_t k = 0; k < 4; ++k)
            if (armJoints.count(int(j[v * 4 + k])))
                onArm += w[v * 4 + k];
        const double shift = distance(rest[v], posed[v]);
        if (onArm == 0) {
            EXPECT_LT(shift, 1e-6) << "vertex " << v << " has no weight on the arm but moved";
            ++still;
        } else {
            EXPECT_GT(shift, 1e-3) << "vertex " << v << " is weighted to the arm but stayed";
            ++moved;
        }
    }
    EXPECT_GT(moved, 0u);
    EXPECT_GT(still, moved);
}

// A box of side 1 at the origin in the layer, its six faces; point k is at (k & 1, k & 4, k & 2).
std::array<std::uint32_t, 8> addUnitBox(sim::Object &o, int layer) {
    std::array<std::uint32_t, 8> box{};
    for (int k = 0; k < 8; ++k)
        box[std::size_t(k)] =
            o.addPoint(layer, {k & 1 ? 1.0f : 0.0f, k & 4 ? 1.0f : 0.0f, k & 2 ? 1.0f : 0.0f});
    for (auto side : {std::array<int, 4>{0, 1, 5, 4},
                      {1, 3, 7, 5},
                      {3, 2, 6, 7},
                      {2, 0, 4, 6},
                      {4, 5, 7, 6},
                      {0, 2, 3, 1}}) {
        std::vector<std::uint32_t> points;
        for (int k : side)
            points.push_back(box[std::size_t(k)]);
        o.addPolygon(sim::kFace, layer, points);
    }
    return box;
}

TEST(GltfExport, PointsNoWeightMapReachesStayWithTheObject) {
    // A box with no weight maps at all, and one skelegon beside it.
    sim::Object o;
    o.addLayer(0, "Box");
    addUnitBox(o, 0);
    o.addSkelegon(0, {2, 0, 0}, {2, 1, 0}, "Pole");
    const support::RigFolder folder;
    const std::string rig = folder.save(o, "Box.lwo");
    const std::string out = folder.dir() + "/Box.glb";
    exported(rig, out);
    expectValid(out);
    const support::GltfFile file(out);
    // The file's root, which carries the mesh, is the joint of every point.
    const std::vector<int> joints = file.json["skins"][0]["joints"];
    ASSERT_EQ(joints.size(), 2u);
    EXPECT_EQ(joints[1], 0);
    EXPECT_EQ(file.json["nodes"][0]["name"], "Box.lwo");
    EXPECT_EQ(file.json["accessors"][file.json["meshes"][0]["primitives"][0]["indices"].get<std::size_t>()]
                       ["count"],
              12 * 3);
    std::vector<support::Matrix> locals = file.locals();
    const auto rest = file.skinned(file.worlds(locals));
    const int pole = file.node("Pole");
    ASSERT_GE(pole, 0);
    locals[std::size_t(pole)] =
        support::multiply(locals[std::size_t(pole)], support::trs({0, 0, 0}, {0, 0.6, 0, 0.8}, {1, 1, 1}));
    const auto posed = file.skinned(file.worlds(locals));
    for (std::size_t v = 0; v < rest.size(); ++v)
        EXPECT_LT(distance(rest[v], posed[v]), 1e-6) << "vertex " << v;
}

TEST(GltfExport, EachVertexTakesItsFourStrongestInfluencesNormalised) {
    // A box whose every point is in the weight maps of six bones, each point with its own order
    // of strengths: bone m weighs 0.1 * (1 + (m + k) % 6) at point k.
    sim::Object o;
    o.addLayer(0, "Box");
    const std::array<std::uint32_t, 8> box = addUnitBox(o, 0);
    const auto weightOf = [](int bone, int point) { return 0.1 * (1 + (bone + point) % 6); };
    for (int m = 0; m < 6; ++m) {
        const std::string name = "J" + std::to_string(m);
        o.setTag(o.addSkelegon(0, {3.0f + float(m), 0, 0}, {3.0f + float(m), 1, 0}, name),
                 sim::fourcc("BNWT"), name);
        sim::WeightMap &map = o.weightMap(name);
        for (int k = 0; k < 8; ++k)
            map.values.append(box[std::size_t(k)], float(weightOf(m, k)));
        map.values.sortAppended();
    }
    const support::RigFolder folder;
    const std::string out = folder.dir() + "/Box.glb";
    exported(folder.save(o, "Box.lwo"), out);
    expectValid(out);
    const support::GltfFile file(out);
    const auto attributes = file.json["meshes"][0]["primitives"][0]["attributes"];
    const std::vector<double> p = file.values(attributes["POSITION"]);
    const std::vector<double> j = file.values(attributes["JOINTS_0"]),
                              w = file.values(attributes["WEIGHTS_0"]);
    const std::vector<int> joints = file.json["skins"][0]["joints"];
    ASSERT_EQ(p.size(), 6u * 4 * 3);
    ASSERT_EQ(w.size(), 6u * 4 * 4);
    for (std::size_t v = 0; v < p.size() / 3; ++v) {
        // The box's point of the vertex, from where it is (Z mirrored).
        const int k = (p[v * 3] > 0.5 ? 1 : 0) | (p[v * 3 + 1] > 0.5 ? 4 : 0) | (-p[v * 3 + 2] > 0.5 ? 2 : 0);
        std::map<std::string, double> seen, expected;
        for (std::size_t i = 0; i < 4; ++i) {
            const int node = joints.at(std::size_t(j[v * 4 + i]));
            seen[file.json["nodes"][std::size_t(node)]["name"].get<std::string>()] += w[v * 4 + i];
        }
        for (int m = 0; m < 6; ++m)
            if ((m + k) % 6 >= 2) // the four strongest: 0.6, 0.5, 0.4 and 0.3 of 1.8
                expected["J" + std::to_string(m)] = weightOf(m, k) / 1.8;
        ASSERT_EQ(seen.size(), expected.size()) << "vertex " << v;
        for (const auto &[name, weight] : expected)
            EXPECT_NEAR(seen[name], weight, 1e-6) << "vertex " << v << " point " << k << " " << name;
    }
}

TEST(GltfExport, FacesAreWrittenFacingWhereLayoutShowsThem) {
    // One quad facing Layout's camera (-Z): its points clockwise as seen from there. In glTF the
    // camera is on +Z, and the face must be counter-clockwise seen from there, its normal +Z.
    sim::Object o;
    o.addLayer(0, "Card");
    const auto a = o.addPoint(0, {0, 0, 0}), b = o.addPoint(0, {0, 1, 0}), c = o.addPoint(0, {1, 1, 0}),
               d = o.addPoint(0, {1, 0, 0});
    o.addPolygon(sim::kFace, 0, {a, b, c, d});
    // And an L of six points, which a fan from its first corner would cut wrongly.
    const auto l0 = o.addPoint(0, {0, 0, 5}), l1 = o.addPoint(0, {0, 2, 5}), l2 = o.addPoint(0, {1, 2, 5}),
               l3 = o.addPoint(0, {1, 1, 5}), l4 = o.addPoint(0, {2, 1, 5}), l5 = o.addPoint(0, {2, 0, 5});
    o.addPolygon(sim::kFace, 0, {l3, l4, l5, l0, l1, l2});
    const support::RigFolder folder;
    const std::string out = folder.dir() + "/Card.glb";
    exported(folder.save(o, "Card.lwo"), out);
    expectValid(out);
    const support::GltfFile file(out);
    const auto &primitive = file.json["meshes"][0]["primitives"][0];
    const std::vector<double> p = file.values(primitive["attributes"]["POSITION"]);
    const std::vector<double> n = file.values(primitive["attributes"]["NORMAL"]);
    const std::vector<double> index = file.values(primitive["indices"]);
    ASSERT_EQ(index.size(), (2 + 4) * 3u);
    double area = 0;
    for (std::size_t t = 0; t < index.size(); t += 3) {
        const auto at = [&](std::size_t k) {
            const std::size_t v = std::size_t(index[t + k]) * 3;
            return std::array<double, 3>{p[v], p[v + 1], p[v + 2]};
        };
        const auto u = at(0), v = at(1), w = at(2);
        // Seen from +Z: counter-clockwise, so the cross product's Z is positive.
        const double z = (v[0] - u[0]) * (w[1] - u[1]) - (v[1] - u[1]) * (w[0] - u[0]);
        EXPECT_GT(z, 0) << "triangle " << t / 3 << " faces away";
        area += z / 2;
    }
    EXPECT_NEAR(area, 1 + 3, 1e-6); // the quad's and the L's, no triangle outside the L
    for (std::size_t v = 0; v < n.size(); v += 3)
        EXPECT_NEAR(n[v + 2], 1.0, 1e-6);
}

TEST(GltfExport, APointThatIsNoNumberLeavesItsFaceOutOrRefusesItsBone) {
    const float nan = std::nanf("");
    sim::Object faces;
    faces.addLayer(0, "Cards");
    for (float x : {0.0f, 2.0f}) {
        const auto a = faces.addPoint(0, {x, 0, 0}), b = faces.addPoint(0, {x, 1, 0}),
                   c = faces.addPoint(0, {x == 0 ? 1.0f : nan, 1, 0});
        faces.addPolygon(sim::kFace, 0, {a, b, c});
    }
    const support::RigFolder folder;
    const std::string out = folder.dir() + "/Cards.glb";
    exported(folder.save(faces, "Cards.lwo"), out);
    expectValid(out);
    const support::GltfFile file(out);
    EXPECT_EQ(file.json["accessors"][file.json["meshes"][0]["primitives"][0]["indices"].get<std::size_t>()]
                       ["count"],
              3);

    // A skelegon whose end is no number gives a bone that has no place: said, and nothing written.
    sim::Object rig;
    rig.addLayer(0, "Rig");
    rig.addSkelegon(0, {0, 0, 0}, {nan, 1, 0}, "Lost");
    const std::string refused = folder.dir() + "/Lost.glb";
    const auto run = support::skelhost({"layout", folder.save(rig, "Lost.lwo"), "--export-gltf", refused});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Lost"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(refused));
}

TEST(GltfExport, ABadTargetIsRefusedAndWritesNothing) {
    const support::TempDir dir;
    struct Case {
        std::string target;
        int exitCode;
        std::string says;
    } cases[] = {
        {dir.path() + "/figure.obj", 2, ".glb or .gltf"},
        {dir.path() + "/none/figure.glb", 1, "none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        const auto run = support::skelhost({"layout", kSample, "--export-gltf", c.target});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_FALSE(std::filesystem::exists(c.target));
    }
    // A directory of that name is left as it is.
    const std::string folder = dir.path() + "/taken.glb";
    std::filesystem::create_directory(folder);
    const auto run = support::skelhost({"layout", kSample, "--export-gltf", folder});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(GltfExport, NamesAreKeptAsTheyAreAndAnyThatIsNotUtf8IsSaid) {
    sim::Object o;
    o.addLayer(0, "Rig");
    o.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "\xE8\x85\x95_L"); // a UTF-8 name
    o.addSkelegon(0, {1, 0, 0}, {1, 1, 0}, "\x98\x72");       // code page 932
    const support::RigFolder folder;
    const std::string out = folder.dir() + "/Names.gltf";
    const auto run = support::skelhost({"layout", folder.save(o, "Names.lwo"), "--export-gltf", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Said once, the byte that breaks it shown as \xNN.
    EXPECT_EQ(
        support::lines(run.err),
        (std::vector<std::string>{"skelhost: the name \"\\x98r\" is not UTF-8: written with U+FFFD for each "
                                  "byte that breaks it",
                                  "skelhost: exported 2 joints, 4 nodes and 0 triangles to " + out}));
    expectValid(out);
    const support::GltfFile file(out);
    EXPECT_GE(file.node("\xE8\x85\x95_L"), 0);
    EXPECT_GE(file.node("\xEF\xBF\xBDr"), 0); // the byte that is no UTF-8 as U+FFFD
    // A note, not an error: --quiet keeps it away, and the file is the same.
    const std::string quietOut = folder.dir() + "/Quiet.gltf";
    const auto quiet =
        support::skelhost({"--quiet", "layout", folder.dir() + "/Names.lwo", "--export-gltf", quietOut});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(support::readFile(quietOut), support::readFile(out));
}

} // namespace
