// polyhit-sim-*: runs one program's scene without a display and records
// the frames: for each frame World::Update, a cleared 640 x 480 page,
// World::Draw, and the page appended to a raw file and/or written as PNG;
// and, when asked, the updates' collisions (with what the test found),
// what they did to each velocity, and border reversals, as lines of JSON.
// With --explain it prints each frame's collisions in words.
// With --until it ends at the frame of the collision asked for (at
// --frames when none comes).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "accel/acceleration.h"
#include "accel/speed_settings.h"
#include "app/collision_notice.h"
#include "app/event_log.h"
#include "app/explanation.h"
#include "app/scene_watchers.h"
#include "display/drawing_target.h"
#include "display/palette_rule.h"
#include "display/raster.h"
#include "geometry/heap.h"
#include "platform/common/option_table.h"
#include "platform/common/pause_state.h"
#ifdef POLYHIT_TOOL_PNG
#include <sys/stat.h>

#include "image/frame_files.h"
#include "image/png_writer.h"
#endif
#ifdef POLYHIT_TOOL_DEFAULT_POLYGONS
#include "platform/stand_in/installed_polygons.h"
#endif
#include "scene/world.h"

namespace {

// The tool's own name, polyhit-sim- and the program it simulates.
constexpr const char* ToolName = POLYHIT_TOOL_NAME;

#ifdef POLYHIT_TOOL_PNG
constexpr bool HavePng = true;
#else
constexpr bool HavePng = false;
#endif
// The tool as the option table names it.
constexpr unsigned Entry = platform::SimTool | (HavePng ? platform::PngTool : 0u);

std::string Usage() {
    return platform::Usage(
        Entry, ToolName,
        std::string("  Runs the scene with no display and records its frames: --frames N and at\n"
                    "  least one of --raw") +
            (HavePng ? ", --png" : "") + ", --events and --explain are needed.\n" +
            (HavePng ? "" : "  (this build has no --png: it was made without libpng)\n"),
        "");
}

// False, with what is wrong in error, for arguments the tool cannot run.
bool ParseOptions(int argc, char** argv, platform::Options& options, std::string& error) {
    if (!platform::ParseOptions(Entry, argc, argv, options, error)) {
        return false;
    }
    if (options.help || options.version) {
        return true;
    }
    if (options.raw.empty() && options.png.empty() && options.events.empty() && !options.explain) {
        error = HavePng ? "nothing to record: add --raw FILE, --png DIR, --events FILE or --explain"
                        : "nothing to record: add --raw FILE, --events FILE or --explain";
        return false;
    }
    return true;
}

#ifdef POLYHIT_TOOL_PNG
// False, with the reason on standard error, when the PNG folder holds an
// earlier run's frames, which new ones would be mixed with: refused first,
// as the programs' capture refuses it, before the polygons are read.
bool PngFolderHoldsNoFrames(const std::string& folder) {
    std::string refusal = image::FramesAlreadyThere(folder);
    if (!refusal.empty()) {
        std::fprintf(stderr, "%s: %s\n", ToolName, refusal.c_str());
        return false;
    }
    return true;
}

// The folder of the PNG frames, made when it is missing (one level, as
// mkdir does); false, with the reason on standard error, when there is no
// folder to write in.
bool MakePngFolder(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return true;
        }
        std::fprintf(stderr, "%s: %s: not a folder\n", ToolName, folder.c_str());
        return false;
    }
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "%s: %s: %s\n", ToolName, folder.c_str(),
                     image::CannotMakeFolder(folder, errno).c_str());
        return false;
    }
    return true;
}
#endif

// One indexed PNG of the frame in the folder; false, with the reason on
// standard error, when it cannot be written.
bool WritePngFrame(const std::string& folder, long frame, const unsigned char* page) {
#ifdef POLYHIT_TOOL_PNG
    image::Rgb palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i] = PaletteColour(i);
    }
    std::string error;
    if (!image::WriteIndexedPng(folder + "/" + image::FrameFileName(frame), page, ScreenWidth,
                                ScreenHeight, ScreenWidth, palette, error)) {
        std::fprintf(stderr, "%s: %s\n", ToolName, error.c_str());
        return false;
    }
    return true;
#else
    (void)folder;
    (void)frame;
    (void)page;
    return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(OutOfMemory);
    platform::Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s; try --help\n", ToolName, error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", ToolName, POLYHIT_VERSION);
        return 0;
    }
    if (!ApplySpeedSettings(error)) {
        std::fprintf(stderr, "%s: %s\n", ToolName, error.c_str());
        return 2;
    }
#ifdef POLYHIT_TOOL_PNG
    if (!options.png.empty() && !PngFolderHoldsNoFrames(options.png)) {
        return 1;
    }
#endif
    std::string refusal;
#ifdef POLYHIT_TOOL_DEFAULT_POLYGONS
    // As the programs: a missing --dir folder is named as such, and with
    // none given, where none of the files is, the default polygons run.
    refusal = platform::MissingPolygonFolder(options.dir);
    if (!refusal.empty()) {
        std::fprintf(stderr, "%s: %s\n", ToolName, refusal.c_str());
        return 1;
    }
    std::string note;
    std::string defaults = platform::DefaultPolygonFolder(options.dir, note);
    if (!defaults.empty()) {
        std::fprintf(stderr, "%s: %s\n", ToolName, note.c_str());
        options.dir = defaults;
    }
#endif
    // The working folder when none is named, and named so in a refusal
    // (./poly3.txt).
    if (options.dir.empty()) {
        options.dir = ".";
    }
    std::vector<std::string> warnings;
    World world(options.dir.c_str(), &refusal, &warnings);
    Accelerate(world);
    if (!refusal.empty()) {
        std::fprintf(stderr, "%s: %s\n", ToolName, refusal.c_str());
        return 1;
    }
    for (const std::string& warning : warnings) {
        std::fprintf(stderr, "%s: %s\n", ToolName, warning.c_str());
    }
    std::ofstream raw;
    if (!options.raw.empty()) {
        raw.open(options.raw, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!raw) {
            std::fprintf(stderr, "%s: %s: %s\n", ToolName, options.raw.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
#ifdef POLYHIT_TOOL_PNG
    if (!options.png.empty() && !MakePngFolder(options.png)) {
        return 1;
    }
#endif
    EventLog events;
    if (!events.Open(options.events.c_str(), error, options.dir.c_str())) {
        std::fprintf(stderr, "%s: %s\n", ToolName, error.c_str());
        return 1;
    }
    // The run to the collision --until asks for, as the programs run it.
    CollisionNotice collided;
    platform::PauseState until;
    until.WantPair(options.untilFirst, options.untilSecond);
    SceneWatchers watchers;
    if (events.IsOpen()) {
        watchers.Add(&events);
    }
    Explanation explanation;
    if (options.explain) {
        watchers.Add(&explanation);
    }
    if (options.untilCollision) {
        until.Seek();
        watchers.Add(&collided);
    }
    world.observer = watchers.Observer();
    std::vector<unsigned char> page(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    bool reached = false;
    for (long frame = 1; frame <= options.frames && !reached; ++frame) {
        events.BeginUpdate(frame);
        collided.Clear();
        explanation.BeginUpdate();
        world.Update();
        if (options.explain) {
            explanation.EndUpdate();
            for (int k = 0; k < explanation.Count(); ++k) {
                std::printf("frame %ld: %s\n", frame, explanation.Sentence(k));
            }
        }
        collided.Each(
            [&](int first, int second) { reached = until.Collided(first, second) || reached; });
        if (events.Failed()) {
            std::fprintf(stderr, "%s: %s\n", ToolName, events.Error().c_str());
            return 1;
        }
        std::memset(page.data(), 0, page.size());
        lockedPixels = page.data();
        lockedPitch = ScreenWidth;
        world.Draw(lockedPixels);
        lockedPixels = nullptr;
        if (raw.is_open()) {
            raw.write(reinterpret_cast<const char*>(page.data()),
                      static_cast<std::streamsize>(page.size()));
            if (!raw) {
                std::fprintf(stderr, "%s: %s: cannot write\n", ToolName, options.raw.c_str());
                return 1;
            }
        }
        if (!options.png.empty() && !WritePngFrame(options.png, frame, page.data())) {
            return 1;
        }
    }
    if (!events.Close()) {
        std::fprintf(stderr, "%s: %s\n", ToolName, events.Error().c_str());
        return 1;
    }
    return 0;
}
