#include "platform/stand_in/installed_polygons.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether a hint of a folder of defaults fits: no folder was given, the
// working folder holds none of the files (else the refusal is about them)
// and the defaults hold poly1.txt.
bool HintFits(const std::string& givenFolder, const std::string& defaults) {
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

}  // namespace

std::string BuiltPolygonsHint(const std::string& givenFolder, const std::string& sourceData,
                              const std::string& buildFolder) {
    if (buildFolder.empty() || !HintFits(givenFolder, sourceData)) {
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
    return "; the default polygons are in " + shown + ": add --dir " + shown;
}

std::string InstalledPolygonsHint(const std::string& givenFolder, const std::string& installed) {
    if (!HintFits(givenFolder, installed)) {
        return "";
    }
    return "; the installed default polygons are in " + installed + ": add --dir " + installed;
}

}  // namespace platform
