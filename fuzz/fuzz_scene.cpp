// The input as the eight polygon files of a World, then 200 frames of
// Update and Draw into a guarded page, the guards checked after each frame.
//
// Splitting the input: each '|' byte ends a piece, up to eight pieces (the
// eighth takes the rest, '|' included). With n < 8 pieces, poly<k>.txt
// gets piece (k - 1) mod n, so "3 1 1 2 2 3 1" alone gives eight copies of
// one triangle. The files are written into one temporary folder per
// process, rewritten for every input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/guarded_page.h"
#include "scene/world.h"

namespace {

constexpr int Files = 8;
constexpr int Frames = 200;
constexpr uint8_t Separator = '|';

std::string folder;

void RemoveFolder() {
    for (int k = 1; k <= Files; ++k) {
        std::remove((folder + "/poly" + std::to_string(k) + ".txt").c_str());
    }
    rmdir(folder.c_str());
}

const std::string& Folder() {
    if (folder.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") +
                              "/polyhit-fuzz-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) {
            std::perror("polyhit fuzz: mkdtemp");
            std::abort();
        }
        folder = name.data();
        std::atexit(RemoveFolder);
    }
    return folder;
}

std::vector<std::string> Split(const uint8_t* data, size_t size) {
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == Separator && pieces.size() < Files) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(static_cast<char>(data[i]));
        }
    }
    return pieces;
}

void WriteFiles(const std::vector<std::string>& pieces) {
    for (int k = 1; k <= Files; ++k) {
        const std::string& bytes = pieces[static_cast<size_t>(k - 1) % pieces.size()];
        std::string path = Folder() + "/poly" + std::to_string(k) + ".txt";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0) {
            std::perror("polyhit fuzz: writing a polygon file");
            std::abort();
        }
    }
}

GuardedPage& Page() {
    static GuardedPage page;
    return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFiles(Split(data, size));
    std::string refusal;
    World world(Folder().c_str(), &refusal);
    int32_t expected = refusal.empty() ? Files : 0;
    if (world.polygons.count != expected || world.partners.count != expected) {
        std::fprintf(stderr, "the World holds %d polygons (refusal: \"%s\")\n",
                     world.polygons.count, refusal.c_str());
        std::abort();
    }
    GuardedPage& page = Page();
    page.Lock();
    for (int frame = 0; frame < Frames; ++frame) {
        world.Update();
        world.Draw(page.pixels());
        page.CheckGuards("after a frame");
    }
    page.Unlock();
    return 0;
}
