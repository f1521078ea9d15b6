/*
 * Builds the tail of a refusal message from file lookups alone, testing the installed folder
 * before the working folder.
 */
#include "platform/installed_polygons.h"

#include <sys/stat.h>

namespace platform {

namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string InstalledPolygonsHint(const std::string& givenFolder, const std::string& installed) {
    if (!givenFolder.empty() || installed.empty() || !IsFile(installed + "/poly1.txt")) {
        return "";
    }
    for (int i = 1; i <= 8; ++i) {
        struct stat info {};
        // The name is relative, so the working folder is searched; unlike IsFile, this counts
        // anything called poly3.txt, even a folder.
        if (stat(("poly" + std::to_string(i) + ".txt").c_str(), &info) == 0) {
            return "";  // some are here: the refusal is about them
        }
    }
    return "; the installed default polygons are in " + installed + ": add --dir " + installed;
}

}  // namespace platform
