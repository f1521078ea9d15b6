// The hint a refusal of the polygon files gets when the program was
// started with no --dir in a folder without any polygon file: where the
// installed default polygons are, and the option that reads them.
#pragma once

#include <string>

namespace platform {

// "" unless no folder was given, the working folder holds none of
// poly1.txt to poly8.txt and `installed` holds poly1.txt; else
// "; the installed default polygons are in DIR: add --dir DIR".
std::string InstalledPolygonsHint(const std::string& givenFolder, const std::string& installed);

}  // namespace platform
