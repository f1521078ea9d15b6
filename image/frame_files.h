// The numbered PNG files a capture and the simulation tools write into a
// folder (frame-00001.png onward), and the checks both make before they
// write one: whether the folder holds an earlier run's frames, and why it
// could not be made.
#pragma once

#include <string>

namespace image {

// The file of frame `frame` (from 1): "frame-00042.png".
std::string FrameFileName(long frame);

// The first frame file of folder in sorted order, or "" when there is none
// (or the folder cannot be listed, which writing into it then reports).
std::string FirstFrameFile(const std::string& folder);

// "" when folder holds no frame file; else the refusal of a run that would
// mix its frames with those: "DIR: already holds frame files (NAME); record
// into a new or empty folder", NAME the first of them.
std::string FramesAlreadyThere(const std::string& folder);

// Why mkdir(folder) failed with errno `error`: "cannot make the folder: no
// such folder PARENT" where the folder it goes in is missing, else
// "cannot make the folder: " and the system's reason.
std::string CannotMakeFolder(const std::string& folder, int error);
// The same for a file that open could not make: "cannot make the file: no
// such folder PARENT", else the system's reason alone.
std::string CannotMakeFile(const std::string& file, int error);

}  // namespace image
