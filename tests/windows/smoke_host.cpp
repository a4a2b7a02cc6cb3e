// The module's smoke host on Windows (run under Wine by scripts/test.sh): loads the DLL as the
// host does and answers its activations, runs the object reader on real files and compares what
// it kept with the Linux build's, draws the selector's tree view into an offscreen OpenGL context
// with the system's fonts, opens an object under a Shift-JIS file name, and reads the DLL's
// version resource as Windows Explorer shows it.
//
//   skelegon_smoke module DLL
//   skelegon_smoke version DLL
//   skelegon_smoke read OBJECT EXPECTED.json [OBJECT EXPECTED.json ...]
//   skelegon_smoke draw [PICTURE.bmp]
//   skelegon_smoke cp932 OBJECT FOLDER
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/lwglobals.h"
#include "host/lwmodeler.h"
#include "host/lwmodule.h"
#include "host/lwservices.h"
#include "layout_builder/ST_lwo_reader.h"
#include "selector/HierarchyView.h"
#include "tests/support/tree_model.h"
#include "tools/skelhost/reader_json.h"

namespace {

int g_passed = 0, g_failed = 0;

bool check(bool ok, const std::string &what) {
    std::printf("%s %s\n", ok ? "ok" : "FAIL", what.c_str());
    ++(ok ? g_passed : g_failed);
    return ok;
}

int finish() {
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 && g_passed > 0 ? 0 : 1;
}

// ---- The module as the host loads it -----------------------------------------------------

// The host's side of a service request: values for the value services, a zeroed table for
// every other service (activations here end before a table is used), null for a missing one.
struct Services {
    std::uintptr_t productInfo = 0x00F10000; // major version 15
    std::string missing;
    std::set<std::string> requested;
};
Services g_services;

alignas(16) unsigned char g_table[1 << 16];

void *services(const char *name, int) {
    g_services.requested.insert(name);
    if (g_services.missing == name)
        return nullptr;
    if (std::strcmp(name, LWPRODUCTINFO_GLOBAL) == 0)
        return reinterpret_cast<void *>(g_services.productInfo);
    if (std::strcmp(name, LWLOCALEINFO_GLOBAL) == 0)
        return reinterpret_cast<void *>(std::uintptr_t{0x0409});
    return g_table;
}

// The interface versions the host offers: Modeler commands 4, Layout generics 7.
int hostVersion(const std::string &className) { return className == "LayoutGeneric" ? 7 : 4; }

int checkModule(const char *path) {
    HMODULE dll = LoadLibraryA(path);
    if (!check(dll != nullptr, std::string("LoadLibrary ") + path))
        return finish();
    auto *descriptor = reinterpret_cast<ModuleDescriptor *>(GetProcAddress(dll, MODULE_DESCRIPTOR_SYMBOL));
    if (!check(descriptor != nullptr, "GetProcAddress(\"_mod_descrip\")"))
        return finish();
    check(descriptor->sysSync == 0x04121994u, "the descriptor's sync word");
    check(descriptor->startup && descriptor->shutdown && descriptor->serverDefs,
          "start-up, shut-down, servers");

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"CommandSequence", "VX:SkelegonSelector"}, {"CommandSequence", "VX:SkelegonRenamer"},
        {"CommandSequence", "VX:SkelegonProperty"}, {"LayoutGeneric", "VX:SkelegonOptimize"},
        {"CommandSequence", "VX:SkelegonMirror"},
    };
    std::vector<ServerRecord *> servers;
    for (ServerRecord *s = descriptor->serverDefs; s && s->name; ++s)
        servers.push_back(s);
    bool same = servers.size() == expected.size();
    for (std::size_t i = 0; same && i < servers.size(); ++i)
        same = servers[i]->className == expected[i].first && servers[i]->name == expected[i].second &&
               servers[i]->activate;
    if (!check(same, "the five servers in table order"))
        return finish();

    void *serverData = descriptor->startup();
    check(serverData != nullptr, "start-up answers");
    LWModCommand command{};
    for (ServerRecord *server : servers) {
        const std::string name = server->name;
        const bool layout = std::string(server->className) == "LayoutGeneric";
        const int version = hostVersion(server->className);
        // A service of the server's application that the host lacks.
        const std::string absent = layout ? LWTIMEINFO_GLOBAL : LWXPANELFUNCS_GLOBAL;
        const struct {
            const char *what;
            int version;
            std::uintptr_t productInfo;
            const char *missing;
            void *local;
            int result;
        } cases[] = {
            {"another interface version", version + 1, 0x00F10000, "", &command, AFUNC_BADVERSION},
            {"a host of major version 14", version, 0x00E00000, "", &command, AFUNC_BADVERSION},
            {"a missing service", version, 0x00F10000, absent.c_str(), &command, AFUNC_BADGLOBAL},
        };
        for (const auto &c : cases) {
            g_services = Services{c.productInfo, c.missing, {}};
            const int result = server->activate(c.version, services, c.local, serverData);
            check(result == c.result, name + ", " + c.what + ": result " + std::to_string(result) +
                                          " (expected " + std::to_string(c.result) + ")");
        }
        check(g_services.requested.count(absent) == 1, name + " asked for " + absent);
        if (!layout) {
            g_services = Services{};
            const int result = server->activate(version, services, nullptr, serverData);
            check(result == AFUNC_BADGLOBAL,
                  name + " without a command context: result " + std::to_string(result));
        }
    }
    descriptor->shutdown(serverData);
    check(FreeLibrary(dll) != 0, "FreeLibrary");
    return finish();
}

// ---- The object reader ------------------------------------------------------------------

// Texts that are not UTF-8 are compared as the Linux build prints them (U+FFFD).
nlohmann::json readJson(const std::string &path) {
    LwoObject object;
    if (!loadLwoObject(object, path))
        return {{"refused", true}};
    return nlohmann::json::parse(skelhost::readerJson(object, skelhost::layerParentFields(path))
                                     .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

int checkReads(int count, char **args) {
    for (int i = 0; i + 1 < count; i += 2) {
        std::ifstream in(args[i + 1], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json expected = nlohmann::json::parse(text.str(), nullptr, false);
        if (!check(in && !expected.is_discarded(), std::string("expected reading of ") + args[i]))
            continue;
        // What the reader kept, without the keys every document opens with; a refusal as such.
        expected.erase("schemaVersion");
        expected.erase("version");
        if (expected.contains("error"))
            expected = {{"refused", true}};
        const nlohmann::json kept = readJson(args[i]);
        if (!check(kept == expected, std::string("read ") + args[i] + " as on Linux (" +
                                         (expected.contains("refused") ? "refused" : "kept") + ")"))
            std::printf("  here: %s\n", kept.dump().substr(0, 400).c_str());
    }
    return finish();
}

// ---- The selector's tree view in an offscreen OpenGL context ------------------------------

constexpr int kWidth = 200, kHeight = 130;

// A 32-bit DIB section selected into a memory device context, with an OpenGL context on it:
// drawing needs no window and no display.
struct Offscreen {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    HGLRC gl = nullptr;
    const std::uint8_t *bits = nullptr; // BGRA, bottom row first

    bool open() {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *memory = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        if (!dc || !bitmap)
            return false;
        bits = static_cast<const std::uint8_t *>(memory);
        previous = SelectObject(dc, bitmap);
        PIXELFORMATDESCRIPTOR format{};
        format.nSize = sizeof format;
        format.nVersion = 1;
        format.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI;
        format.iPixelType = PFD_TYPE_RGBA;
        format.cColorBits = 32;
        format.iLayerType = PFD_MAIN_PLANE;
        const int chosen = ChoosePixelFormat(dc, &format);
        if (chosen == 0 || !SetPixelFormat(dc, chosen, &format))
            return false;
        gl = wglCreateContext(dc);
        return gl && wglMakeCurrent(dc, gl);
    }
    ~Offscreen() {
        if (gl) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(gl);
        }
        if (previous)
            SelectObject(dc, previous);
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
    }
    // Red, green, blue of pixel (x, y), y down from the top.
    const std::uint8_t *at(int x, int y) const {
        return bits + 4 * (std::size_t(kHeight - 1 - y) * kWidth + x);
    }
    bool isGrey(int x, int y, int grey) const {
        const std::uint8_t *p = at(x, y);
        return std::abs(p[0] - grey) <= 1 && std::abs(p[1] - grey) <= 1 && std::abs(p[2] - grey) <= 1;
    }
    int blackIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t *p = at(x, y);
                n += p[0] < 10 && p[1] < 10 && p[2] < 10;
            }
        return n;
    }
    // A picture to look at: the DIB as a .bmp file.
    bool save(const char *path) const {
        BITMAPFILEHEADER file{};
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = kWidth;
        header.biHeight = kHeight;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        const DWORD size = DWORD(4) * kWidth * kHeight;
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof header;
        file.bfSize = file.bfOffBits + size;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(&file), sizeof file);
        out.write(reinterpret_cast<const char *>(&header), sizeof header);
        out.write(reinterpret_cast<const char *>(bits), size);
        return bool(out);
    }
};

int checkDraw(const char *picture) {
    // "[Top]" with "Hips" below it and "Spine" below that, as the selector shows a chain, and
    // names beyond ASCII: "Hand_L_end_手" beside "Hand_L_end_", and "Épaule_è".
    support::TreeModel model;
    HierarchyView view;
    auto *top = model.add(nullptr, "[Top]");
    auto *hips = model.add(top, "Hips");
    model.add(hips, "Spine");
    model.add(top, "Hand_L_end_");
    model.add(top, "Hand_L_end_\xe6\x89\x8b");
    model.add(top, "\xc3\x89paule_\xc3\xa8");
    // Thai ก, which the face lacks, and an emoji beyond 16 bits, before "y" in cell 4.
    model.add(top, "x\xe0\xb8\x81\xf0\x9f\x98\x80y");
    model.attach(view, kWidth, kHeight);

    Offscreen screen;
    if (!check(screen.open(), "an OpenGL context on a DIB section"))
        return finish();
    glViewport(0, 0, kWidth, kHeight);
    // The first draw makes the glyph lists. Wine's wglUseFontBitmapsW on Mesa leaves
    // GL_OUT_OF_MEMORY for blank glyphs (an empty bitmap without data), which is the system's:
    // the view's own drawing, the second time, must raise none.
    drawView(view);
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    const std::size_t lists = view.glyphs.lists();
    drawView(view);
    glFinish();
    GdiFlush();
    const GLenum error = glGetError();
    check(error == GL_NO_ERROR, "drawing raises no OpenGL error (" + std::to_string(error) + ")");
    check(view.deviceContext == screen.dc, "the glyph lists were made for the current device context");
    // [ T o p ] H i s S n e a _ L d 手 É u è x ก 😀 y: one list each, made by the first draw
    // only.
    check(lists == 24 && view.glyphs.lists() == lists,
          "wglUseFontBitmapsW made one list per character (" + std::to_string(lists) + " of 24)");
    if (picture)
        check(screen.save(picture), std::string("picture ") + picture);
    // Row stripes: grey 102 on even rows, 128 on odd ones, right of the labels.
    check(screen.isGrey(150, 3, 102) && screen.isGrey(150, 14 + 3, 128), "the rows' stripes");
    // "Hips" at depth 2: four 6-pixel cells from x = 28 on row 1, black on the stripe.
    check(screen.blackIn(28, 14, 52, 28) > 20, "\"Hips\" is drawn in its cells (" +
                                                   std::to_string(screen.blackIn(28, 14, 52, 28)) +
                                                   " black pixels)");
    check(screen.blackIn(28, 14, 30, 28) > 3, "\"H\" fills the left of its cell");
    check(screen.blackIn(52, 14, 150, 28) == 0 && screen.blackIn(0, 14, 28, 28) == 0,
          "nothing black beside the label");
    check(screen.blackIn(40, 28, 70, 42) > 20, "\"Spine\" is drawn on the next row");
    // Rows 3 and 4 at depth 2: 手 in cells 11 and 12 (x = 94 to 106), where "Hand_L_end_" has
    // nothing; the rest of the two names alike.
    const int plain = screen.blackIn(28, 42, 94, 56), wide = screen.blackIn(28, 56, 94, 70);
    check(plain > 50 && plain == wide, "\"Hand_L_end_\" alike in both names (" + std::to_string(plain) +
                                           ", " + std::to_string(wide) + " black pixels)");
    check(screen.blackIn(94, 42, 150, 56) == 0, "nothing after \"Hand_L_end_\"");
    check(screen.blackIn(94, 56, 106, 70) > 20, "\u624b is drawn in its two cells (" +
                                                    std::to_string(screen.blackIn(94, 56, 106, 70)) +
                                                    " black pixels)");
    check(screen.blackIn(106, 56, 150, 70) == 0, "nothing after \u624b");
    // Row 5: the letters of "Épaule_è" each in its cell (Wine's list for "_" draws nothing, in
    // ASCII names too).
    int drawn = 0;
    for (int cell : {0, 1, 2, 3, 4, 5, 7})
        drawn += screen.blackIn(28 + 6 * cell, 70, 34 + 6 * cell, 84) > 3;
    check(drawn == 7 && screen.blackIn(76, 70, 150, 84) == 0,
          "every letter of \u00c9paule_\u00e8 is drawn in its cell (" + std::to_string(drawn) + " of 7)");
    // Row 6: whatever the font makes of the two, "y" keeps its cell.
    check(screen.blackIn(28, 84, 34, 98) > 3 && screen.blackIn(52, 84, 58, 98) > 3,
          "x and y in their cells around characters the font may lack");
    return finish();
}

// ---- A file name in Shift-JIS -------------------------------------------------------------

// Under code page 932 the reader opens "ボーン.lwo", named in the ANSI code page as the host
// names files, and keeps what it keeps from the same bytes under a plain name.
int checkCodePage(const char *object, const char *folder) {
    if (!check(GetACP() == 932, "the ANSI code page is 932 (" + std::to_string(GetACP()) + ")"))
        return finish();
    const std::string ansiFolder = folder;
    std::wstring wideFolder(ansiFolder.size() + 1, L'\0');
    wideFolder.resize(
        MultiByteToWideChar(CP_ACP, 0, ansiFolder.c_str(), -1, wideFolder.data(), int(wideFolder.size())));
    if (!wideFolder.empty())
        wideFolder.pop_back(); // the terminator
    const std::wstring wideName = wideFolder + L"\\\u30DC\u30FC\u30F3.lwo";
    const std::string ansiName = ansiFolder + "\\\x83\x7B\x81\x5B\x83\x93.lwo";
    std::wstring wideObject(std::strlen(object) + 1, L'\0');
    wideObject.resize(MultiByteToWideChar(CP_ACP, 0, object, -1, wideObject.data(), int(wideObject.size())));
    if (!check(CopyFileW(wideObject.c_str(), wideName.c_str(), FALSE) != 0, "a copy named in Japanese"))
        return finish();
    LwoObject plain, japanese;
    check(loadLwoObject(plain, object), std::string("read ") + object);
    std::string why;
    check(loadLwoObject(japanese, ansiName, why),
          "read the copy by its Shift-JIS name" + (why.empty() ? "" : ": " + why));
    japanese.path = plain.path;
    check(skelhost::readerJson(japanese, skelhost::layerParentFields(ansiName)) ==
              skelhost::readerJson(plain, skelhost::layerParentFields(object)),
          "the copy holds what the original holds");
    lwp::st::CFileStream stream;
    check(stream.open(ansiName) && stream.size() > 0, "the file stream opens it too");
    DeleteFileW(wideName.c_str());
    return finish();
}

// ---- The version resource ----------------------------------------------------------------

int checkVersion(const char *path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (!check(size > 0, std::string("GetFileVersionInfoSize ") + path))
        return finish();
    std::vector<char> data(size);
    if (!check(GetFileVersionInfoA(path, 0, size, data.data()) != 0, "GetFileVersionInfo"))
        return finish();
    void *value = nullptr;
    UINT length = 0;
    if (check(VerQueryValueA(data.data(), "\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO),
              "the fixed file information")) {
        const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
        const DWORD ms = (SKELEGON_VERSION_MAJOR << 16) | SKELEGON_VERSION_MINOR,
                    ls = SKELEGON_VERSION_PATCH << 16;
        check(fixed->dwSignature == VS_FFI_SIGNATURE, "its signature");
        check(fixed->dwFileVersionMS == ms && fixed->dwFileVersionLS == ls,
              "file version " SKELEGON_VERSION ".0");
        check(fixed->dwProductVersionMS == ms && fixed->dwProductVersionLS == ls,
              "product version " SKELEGON_VERSION ".0");
        check(fixed->dwFileType == VFT_DLL, "a DLL");
    }
    // The language and code page the strings are kept under.
    if (!check(VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &value, &length) && length >= 4,
               "a translation"))
        return finish();
    const auto *translation = static_cast<const WORD *>(value);
    char block[64];
    std::snprintf(block, sizeof block, "\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
    const struct {
        const char *name, *expected;
    } strings[] = {
        {"FileVersion", SKELEGON_VERSION},          {"ProductVersion", SKELEGON_VERSION},
        {"ProductName", SKELEGON_PRODUCT},          {"FileDescription", SKELEGON_DLL_DESCRIPTION},
        {"CompanyName", SKELEGON_VENDOR},           {"LegalCopyright", SKELEGON_COPYRIGHT},
        {"OriginalFilename", "skelegon_tools.dll"},
    };
    for (const auto &string : strings) {
        const std::string key = block + std::string(string.name);
        const bool found = VerQueryValueA(data.data(), key.c_str(), &value, &length) && length > 0;
        const std::string got = found ? std::string(static_cast<const char *>(value)) : std::string();
        check(got == string.expected, std::string(string.name) + " \"" + got + "\"");
    }
    return finish();
}

} // namespace

int main(int argc, char **argv) {
    const std::string job = argc > 1 ? argv[1] : "";
    if (job == "module" && argc == 3)
        return checkModule(argv[2]);
    if (job == "version" && argc == 3)
        return checkVersion(argv[2]);
    if (job == "read" && argc >= 4 && argc % 2 == 0)
        return checkReads(argc - 2, argv + 2);
    if (job == "draw" && argc <= 3)
        return checkDraw(argc == 3 ? argv[2] : nullptr);
    if (job == "cp932" && argc == 4)
        return checkCodePage(argv[2], argv[3]);
    std::fprintf(stderr, "usage: skelegon_smoke module DLL | version DLL | read OBJECT EXPECTED.json... | "
                         "draw [PICTURE.bmp] | "
                         "cp932 OBJECT FOLDER\n");
    return 2;
}
