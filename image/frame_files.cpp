/*
 * Names the numbered frame files and recognises them again in a folder listing, and words the
 * errors for a folder or file that could not be made. FramesAlreadyThere builds its refusal on
 * FirstFrameFile, which filters the listing through IsFrameFileName. CannotMakeFolder and
 * CannotMakeFile work from the errno value handed in and take the missing folder's name from
 * FolderOf.
 */
#include "image/frame_files.h"

#include <dirent.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace image {

namespace {

// Whether name is one a run writes: "frame-", digits, ".png".
bool IsFrameFileName(const char* name) {
    const char* prefix = "frame-";
    if (std::strncmp(name, prefix, 6) != 0) {
        return false;
    }
    const char* digits = name + 6;
    const char* end = digits;
    while (std::isdigit(static_cast<unsigned char>(*end)) != 0) {
        ++end;
    }
    // Needs at least one digit and nothing after the suffix: "frame-7.png" passes, "frame-.png"
    // and "frame-7.png.bak" do not.
    return end != digits && std::strcmp(end, ".png") == 0;
}

}  // namespace

std::string FrameFileName(long frame) {
    char name[32];
    // Five digits is a minimum width, so frame 100000 gets six and sorts, as text, before
    // frame-99999.png.
    std::snprintf(name, sizeof name, "frame-%05ld.png", frame);
    return name;
}

std::string FirstFrameFile(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return "";
    }
    // The whole listing is read: its order is the file system's.
    std::string first;
    while (const dirent* entry = readdir(dir)) {
        if (IsFrameFileName(entry->d_name) && (first.empty() || entry->d_name < first)) {
            first = entry->d_name;
        }
    }
    closedir(dir);
    return first;
}

std::string FramesAlreadyThere(const std::string& folder) {
    std::string first = FirstFrameFile(folder);
    if (first.empty()) {
        return "";
    }
    return folder + ": already holds frame files (" + first +
           "); record into a new or empty folder";
}

namespace {

// The folder a path goes in, as the user wrote it ("." for a bare name).
std::string FolderOf(const std::string& path) {
    std::string parent = path;
    // Trailing slashes go first, or "out/run/" would give "out/run", the folder itself, instead of
    // "out".
    while (parent.size() > 1 && parent.back() == '/') {
        parent.pop_back();
    }
    size_t slash = parent.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // A slash at index 0 is the root and stays: "/run" gives "/".
    parent.erase(slash == 0 ? 1 : slash);
    while (parent.size() > 1 && parent.back() == '/') {
        parent.pop_back();
    }
    return parent;
}

}  // namespace

std::string CannotMakeFolder(const std::string& folder, int error) {
    if (error != ENOENT) {
        return std::string("cannot make the folder: ") + std::strerror(error);
    }
    return "cannot make the folder: no such folder " + FolderOf(folder);
}

std::string CannotMakeFile(const std::string& file, int error) {
    if (error != ENOENT) {
        return std::strerror(error);
    }
    return "cannot make the file: no such folder " + FolderOf(file);
}

}  // namespace image
