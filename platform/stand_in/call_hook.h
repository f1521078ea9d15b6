// The stand-in's one way for tests to watch its calls: every Win32 and
// DirectDraw call it serves is offered to the hook, when one is set, which
// may record it and may make it fail. A program sets none; the tests' call
// journal is one.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class CallHook {
  public:
    virtual ~CallHook() = default;
    // Told each call by its name and key arguments; true, with the result
    // to give, when the call is to fail.
    virtual bool Enter(const std::string& name, const std::string& arguments, int32_t& result) = 0;
};

// The hook in use, or null: nothing is recorded and nothing fails.
void SetCallHook(CallHook* hook);
CallHook* ActiveCallHook();

}  // namespace platform
