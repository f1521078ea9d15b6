// The hint a refusal of the polygon files gets when the program was
// started with no --dir in a folder without any polygon file: where the
// installed default polygons are (or, run from its build folder, the
// source tree's), and the option that reads them.
#pragma once

#include <string>

namespace platform {

// "" unless no folder was given, the working folder holds none of
// poly1.txt to poly8.txt and `installed` holds poly1.txt; else
// "; the installed default polygons are in DIR: add --dir DIR".
std::string InstalledPolygonsHint(const std::string& givenFolder, const std::string& installed);

// The same for a program run from the folder it was built in, buildFolder
// (the running executable lies under it): "" unless no folder was given,
// the working folder holds none of poly1.txt to poly8.txt and the source
// tree's `sourceData` holds poly1.txt; else "; the default polygons are in
// DIR: add --dir DIR", DIR relative to the working folder when that is the
// shorter way to write it.
std::string BuiltPolygonsHint(const std::string& givenFolder, const std::string& sourceData,
                              const std::string& buildFolder);

}  // namespace platform
