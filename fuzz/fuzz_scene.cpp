// The input as the eight polygon files of two Worlds, one with the
// acceleration layer and one without, then 200 frames of Update and Draw:
// the layer's into a guarded page, the guards checked after each frame,
// and both frames alike in every pixel, velocity and position.
//
// Scenes of more than SceneVertexLimit vertices in all are skipped before
// they are built: 200 frames of larger scenes do not fit the time an input
// may take. Under the crossing test the plain World's frame grows with the
// product of two outlines' sizes; under the circle test only with their
// sum (a walk and the lines drawn), so the circle programs' scenes may hold
// an outline large enough to be stamped from an image of its drawing.
// One file of up to the vertex limit is the polygon reader target's
// input; the ordinary tests run scenes of 100000-vertex polygons.
//
// Splitting the input: each '|' byte ends a piece, up to eight pieces (the
// eighth takes the rest, '|' included). With n < 8 pieces, poly<k>.txt
// gets piece (k - 1) mod n, so "3 1 1 2 2 3 1" alone gives eight copies of
// one triangle. The files are written into a temporary folder made for the
// input and removed once the World has read them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "build_settings.h"
#include "fuzz/guarded_page.h"
#include "fuzz/vertex_budget.h"
#include "scene/world.h"
#include "tests/support/accel_twin.h"

namespace {

constexpr int Frames = 200;
constexpr int64_t SceneVertexLimit = CollisionTest == CollisionTestKind::EdgeCrossing ? 128 : 512;
constexpr uint8_t Separator = '|';

// A temporary folder holding the eight files, for as long as the World
// reads them: it is gone before the frames run, so an input that ends the
// process later leaves nothing behind.
class Files {
  public:
    explicit Files(const std::vector<std::string>& pieces) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") +
                              "/polyhit-fuzz-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) {
            std::perror("polyhit fuzz: mkdtemp");
            std::abort();
        }
        folder_ = name.data();
        for (int k = 1; k <= Count; ++k) {
            const std::string& bytes = pieces[static_cast<size_t>(k - 1) % pieces.size()];
            FILE* file = std::fopen(Path(k).c_str(), "wb");
            if (file == nullptr ||
                std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
                std::fclose(file) != 0) {
                std::perror("polyhit fuzz: writing a polygon file");
                std::abort();
            }
        }
    }
    ~Files() {
        for (int k = 1; k <= Count; ++k) {
            std::remove(Path(k).c_str());
        }
        rmdir(folder_.c_str());
    }
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    static constexpr int Count = 8;
    const std::string& folder() const { return folder_; }

  private:
    std::string Path(int k) const { return folder_ + "/poly" + std::to_string(k) + ".txt"; }

    std::string folder_;
};

std::vector<std::string> Split(const uint8_t* data, size_t size) {
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == Separator && pieces.size() < Files::Count) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(static_cast<char>(data[i]));
        }
    }
    return pieces;
}

GuardedPage& Page() {
    static GuardedPage page;
    return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> pieces = Split(data, size);
    int64_t vertices = 0;
    for (int k = 0; k < Files::Count; ++k) {
        vertices += DeclaredVertices(pieces[static_cast<size_t>(k) % pieces.size()]);
    }
    if (vertices > SceneVertexLimit) {
        return SkippedInput;
    }
    std::unique_ptr<TwinWorlds> twins;
    {
        Files files(pieces);
        twins = std::make_unique<TwinWorlds>(files.folder());
    }
    std::string refusal = twins->Refusal();
    int32_t expected = refusal.empty() ? Files::Count : 0;
    if (refusal != twins->fastRefusal || twins->fast.polygons.count != expected ||
        twins->fast.partners.count != expected) {
        std::fprintf(stderr, "the World holds %d polygons (refusal: \"%s\")\n",
                     twins->fast.polygons.count, refusal.c_str());
        std::abort();
    }
    GuardedPage& page = Page();
    static std::vector<unsigned char> plainPage(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    for (int frame = 1; frame <= Frames; ++frame) {
        std::string what = twins->Frame(frame, page.pixels(), plainPage.data());
        page.CheckGuards("after a frame");
        if (!what.empty()) {
            std::fprintf(stderr, "with and without the acceleration layer, %s\n", what.c_str());
            std::abort();
        }
    }
    return 0;
}
