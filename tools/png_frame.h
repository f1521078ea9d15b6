// Writes one 640 x 480 page as an indexed PNG with the program's palette.
#pragma once

#include <string>

// False, with a reason in error, when the file cannot be written.
bool WriteIndexedPng(const std::string& path, const unsigned char* page, int width, int height,
                     int pitch, std::string& error);
