#include "platform/stand_in/installed_polygons.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

// Where make install and the Debian package put the default polygons, and
// the source tree's polygons and the build folder for a program run where
// it was built (none in a web page, nor in the package's programs).
#ifndef POLYHIT_INSTALLED_POLYGONS
#define POLYHIT_INSTALLED_POLYGONS ""
#endif
#ifndef POLYHIT_SOURCE_POLYGONS
#define POLYHIT_SOURCE_POLYGONS ""
#endif
#ifndef POLYHIT_BUILD_FOLDER
#define POLYHIT_BUILD_FOLDER ""
#endif

namespace platform {

namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether the defaults are to be read: no folder was given, the working
// folder holds none of the files (else the refusal is about them) and the
// defaults hold poly1.txt.
bool DefaultsFit(const std::string& givenFolder, const std::string& defaults) {
    if (!givenFolder.empty() || defaults.empty() || !IsFile(defaults + "/poly1.txt")) {
        return false;
    }
    for (int i = 1; i <= 8; ++i) {
        struct stat info {};
        if (stat(("poly" + std::to_string(i) + ".txt").c_str(), &info) == 0) {
            return false;
        }
    }
    return true;
}

// The source tree's defaults as the user would write them, for a program
// run from its build folder; "" for any other.
std::string BuiltPolygons(const std::string& sourceData, const std::string& buildFolder) {
    if (buildFolder.empty()) {
        return "";
    }
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path program = fs::canonical("/proc/self/exe", error);
    fs::path build = error ? fs::path() : fs::canonical(buildFolder, error);
    fs::path data = error ? fs::path() : fs::canonical(sourceData, error);
    fs::path here = error ? fs::path() : fs::current_path(error);
    if (error) {
        return "";
    }
    fs::path within = program.lexically_relative(build);
    if (within.empty() || *within.begin() == "..") {
        return "";  // an installed copy, or one moved elsewhere
    }
    std::string shown = data.string();
    std::string relative = data.lexically_relative(here).string();
    if (!relative.empty() && relative.size() < shown.size()) {
        shown = relative;
    }
    return shown;
}

}  // namespace

std::string DefaultPolygonFolder(const std::string& givenFolder, const std::string& sourceData,
                                 const std::string& buildFolder, const std::string& installed,
                                 std::string& note) {
    note.clear();
    if (DefaultsFit(givenFolder, sourceData)) {
        std::string built = BuiltPolygons(sourceData, buildFolder);
        if (!built.empty()) {
            note = "no polygon files here: running the default polygons in " + built;
            return built;
        }
    }
    if (DefaultsFit(givenFolder, installed)) {
        note = "no polygon files here: running the installed default polygons in " + installed;
        return installed;
    }
    return "";
}

std::string DefaultPolygonFolder(const std::string& givenFolder, std::string& note) {
    return DefaultPolygonFolder(givenFolder, POLYHIT_SOURCE_POLYGONS, POLYHIT_BUILD_FOLDER,
                                POLYHIT_INSTALLED_POLYGONS, note);
}

std::string MissingPolygonFolder(const std::string& givenFolder) {
    struct stat info {};
    if (givenFolder.empty() || stat(givenFolder.c_str(), &info) == 0 || errno != ENOENT) {
        return "";
    }
    return givenFolder + ": no such folder";
}

}  // namespace platform
