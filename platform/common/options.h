// The options the platform layer reads before it hands over to WinMain,
// from the one option table; the program itself reads no command line.
#pragma once

#include <string>

#include "platform/common/option_table.h"
#include "platform/run_control.h"

namespace platform {

// The Linux programs' usage.
std::string Usage(const std::string& program);
// The usage's lines for the keys the Linux and Windows programs share.
extern const char* const KeyLines;

}  // namespace platform
