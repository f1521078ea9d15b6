// The polygon folder a program or simulation tool reads when it was
// started with no --dir in a folder holding none of the polygon files: the
// installed default polygons (or, run from its build folder, the source
// tree's), and the line that says so; and the refusal of a --dir that
// names no folder at all.
#pragma once

#include <string>

namespace platform {

// The folder of default polygons to read instead of the working folder,
// with the line to tell the user in `note`; "" (and no note) unless no
// folder was given, the working folder holds none of poly1.txt to
// poly8.txt and the defaults hold poly1.txt. A program run from the folder
// it was built in, buildFolder (the running executable lies under it),
// takes the source tree's `sourceData`, written relative to the working
// folder when that is the shorter way; any other takes `installed`.
std::string DefaultPolygonFolder(const std::string& givenFolder, const std::string& sourceData,
                                 const std::string& buildFolder, const std::string& installed,
                                 std::string& note);

// The same with the folders this build was made with: the install
// prefix's share/games/polyhit, and the source tree's data/ unless the
// build holds no build path (POLYHIT_BUILD_TREE_HINT off, as the package's).
std::string DefaultPolygonFolder(const std::string& givenFolder, std::string& note);

// "DIR: no such folder" when the folder given with --dir is missing, so
// that the refusal says that rather than that DIR/poly1.txt cannot be
// opened; else "".
std::string MissingPolygonFolder(const std::string& givenFolder);

}  // namespace platform
