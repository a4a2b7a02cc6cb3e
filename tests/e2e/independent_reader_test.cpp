// Real objects through a Modeler session that edits skelegon settings and renames skelegons, judged
// by an independent reader (assimp, Debian's assimp-utils): it must see the same meshes,
// materials, vertices, faces and UV channels before and after. Each real object gets a skeleton
// layer first (the real files hold no skelegons), appended to its bytes as a modeller would.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"

namespace {

const std::string kReal = SKELEGON_TEST_DATA "/real/";
const std::string kAssimp = "/usr/bin/assimp";

std::string u2(std::uint32_t v) { return {char(v >> 8), char(v)}; }
std::string u4(std::uint32_t v) { return u2(v >> 16) + u2(v & 0xFFFF); }
std::uint32_t readU4(const std::string &b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}
std::string s0(const std::string &text) { return text + std::string(2 - text.size() % 2, '\0'); }
std::string chunk(const char (&id)[5], const std::string &data) {
    return std::string(id, 4) + u4(std::uint32_t(data.size())) + data;
}

// The file with a layer of two skelegons, Hip and Spine, each with its weight map of its name,
// after all its own (its number in
// `layer`): their names are appended to its TAGS (or a TAGS made for them), so that no index
// of the file moves.
std::string rigged(const std::string &file, int &layer) {
    std::string body = file.substr(12);
    std::size_t tags = 0, layers = 0, pos = 0;
    bool hasTags = false;
    int number = -1;
    while (pos + 8 <= body.size()) {
        const std::string id = body.substr(pos, 4);
        const std::uint32_t length = readU4(body, pos + 4);
        if (id == "TAGS" && !hasTags) {
            hasTags = true;
            std::size_t at = pos + 8;
            while (at < pos + 8 + length) {
                const std::size_t end = body.find('\0', at);
                ++tags;
                at = (end + 2) & ~std::size_t{1};
            }
            const std::string names = s0("Hip") + s0("Spine");
            body.insert(pos + 8 + length, names);
            body.replace(pos + 4, 4, u4(std::uint32_t(length + names.size())));
            pos += names.size();
        }
        if (id == "LAYR") {
            ++layers;
            number = std::max(number, int(std::uint8_t(body[pos + 8])) << 8 | std::uint8_t(body[pos + 9]));
        }
        pos += 8 + length + (length & 1);
    }
    if (!hasTags)
        body = chunk("TAGS", s0("Hip") + s0("Spine")) + body;
    const auto f4 = [](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u4(bits);
    };
    body += chunk("LAYR", u2(std::uint32_t(number + 1)) + u2(0) + f4(0) + f4(0) + f4(0) + s0("Skeleton")) +
            chunk("PNTS", f4(0) + f4(0) + f4(0) + f4(0) + f4(1) + f4(0) + f4(0) + f4(2) + f4(0)) +
            chunk("POLS", "BONE" + u2(2) + u2(0) + u2(1) + u2(2) + u2(1) + u2(2)) +
            chunk("VMAP", "WGHT" + u2(1) + s0("Hip") + u2(0) + f4(1) + u2(1) + f4(0.5f)) +
            chunk("VMAP", "WGHT" + u2(1) + s0("Spine") + u2(1) + f4(0.5f) + u2(2) + f4(1)) +
            chunk("PTAG", "BONE" + u2(0) + u2(std::uint32_t(tags)) + u2(1) + u2(std::uint32_t(tags + 1))) +
            chunk("PTAG", "BNWT" + u2(0) + u2(std::uint32_t(tags)) + u2(1) + u2(std::uint32_t(tags + 1)));
    EXPECT_GT(layers, 0u);
    layer = number + 1;
    return "FORM" + u4(std::uint32_t(body.size() + 4)) + file.substr(8, 4) + body;
}

// What assimp reads of the file: its whole dump from the scene on (the comment before it names
// the dump and the time).
std::string independentView(const std::string &path) {
    const std::string xml = path + ".xml";
    const auto run = support::run({kAssimp, "dump", path, xml});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string dump = support::readFile(xml);
    const std::size_t scene = dump.find("<Scene");
    EXPECT_NE(scene, std::string::npos) << dump.substr(0, 400);
    const std::string view = scene == std::string::npos ? "" : dump.substr(scene);
    std::filesystem::remove(xml);
    return view;
}

TEST(IndependentReader, RealObjectsLookTheSameAfterASessionThatEditsAndRenames) {
    ASSERT_TRUE(std::filesystem::exists(kAssimp))
        << "assimp is missing: scripts/deps.sh installs assimp-utils";
    const support::TempDir dir;
    std::size_t judged = 0;
    for (const auto &entry : std::filesystem::directory_iterator(kReal)) {
        const std::string bytes = support::readFile(entry.path().string());
        if (entry.path().extension() != ".lwo" || bytes.substr(8, 4) == "LWOB")
            continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const std::string before = dir.path() + "/" + name + ".lwo",
                          after = dir.path() + "/" + name + "_saved.lwo";
        int layer = 0;
        support::writeFile(before, rigged(bytes, layer));
        const support::TempFile script("layers " + std::to_string(layer) +
                                           "\n"
                                           "select Hip Spine\n"
                                           "run VX:SkelegonProperty\n"
                                           "tab \"Bone Property\"\n"
                                           "set \"Strength\" 50\n"
                                           "set \"Twist\" on\n"
                                           "close\n"
                                           "run VX:SkelegonRenamer\n"
                                           "set Mode \"Advanced Setting\"\n"
                                           "set Target#1 Selection\n"
                                           "set \"Add to Head\" on\n"
                                           "set @150,174 L_\n"
                                           "press Run\n",
                                       ".txt");
        const auto session =
            support::skelhost({"modeler", before, "--script", script.path(), "--save", after});
        ASSERT_EQ(session.exitCode, 0) << session.err;
        // The session did what it says: the skelegons renamed, their settings stored.
        const auto inspect = support::skelhost({"inspect", after, "--json"});
        ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
        std::set<std::string> names, maps;
        const nlohmann::json object = nlohmann::json::parse(inspect.out);
        for (const auto &s : object["skelegons"])
            names.insert(s["name"].get<std::string>());
        for (const auto &m : object["weightMaps"])
            maps.insert(m["name"].get<std::string>());
        EXPECT_EQ(names, (std::set<std::string>{"L_Hip", "L_Spine"}));
        // The skeleton's weight maps follow the bones; the file's own stay.
        EXPECT_TRUE(maps.count("L_Hip") && maps.count("L_Spine") && !maps.count("Hip") &&
                    !maps.count("Spine"));
        EXPECT_NE(support::readFile(after), support::readFile(before));

        const std::string seen = independentView(before);
        EXPECT_NE(seen.find("<Mesh "), std::string::npos);
        const std::string seenAfter = independentView(after);
        EXPECT_TRUE(seen == seenAfter) << "assimp sees another object after the session";
        ++judged;
    }
    EXPECT_GE(judged, 7u);
}

} // namespace
