// A record of the platform calls the program makes, and failures to make
// them return on purpose, so that tests can check the program's calls and
// its reaction to any failure without a display: the stand-in's call hook.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/stand_in/call_hook.h"

namespace platform {

class CallJournal : public CallHook {
  public:
    // Each call as its name and key arguments, e.g. "Flip(flags=1)".
    std::vector<std::string> calls;

    // Makes the next `times` calls of `name` fail with `result` (an HRESULT
    // for DirectDraw methods, 0 / null for the others); times < 0: for ever.
    void Fail(const std::string& name, int32_t result, int times = -1);
    void Clear();

    // Records the call, and returns true with the result to give when the
    // call is to fail.
    bool Enter(const std::string& name, const std::string& arguments, int32_t& result) override;

    size_t Count(const std::string& name) const;

  private:
    struct Failure {
        int32_t result;
        int times;
    };
    std::map<std::string, Failure> failures_;
};

// The journal in use, or null: nothing is recorded and nothing fails.
void SetJournal(CallJournal* journal);

}  // namespace platform
