/*
 * Keeps the calls made and the failures planned for them: each entered call is recorded first,
 * then looked up by name to decide whether it fails.
 */
#include "tests/support/call_journal.h"

namespace platform {

void SetJournal(CallJournal* journal) {
    SetCallHook(journal);
}

void CallJournal::Fail(const std::string& name, int32_t result, int times) {
    failures_[name] = Failure{result, times};
}

void CallJournal::Clear() {
    calls.clear();
    failures_.clear();
}

bool CallJournal::Enter(const std::string& name, const std::string& arguments, int32_t& result) {
    calls.push_back(name + "(" + arguments + ")");
    auto found = failures_.find(name);
    if (found == failures_.end() || found->second.times == 0) {
        return false;
    }
    // A negative count is never lowered, so it cannot reach 0 and that failure lasts.
    if (found->second.times > 0) {
        --found->second.times;
    }
    result = found->second.result;
    return true;
}

size_t CallJournal::Count(const std::string& name) const {
    size_t count = 0;
    for (const std::string& call : calls) {
        // Matching the parenthesis too keeps "Flip" from counting a call such as "FlipAll()".
        if (call.compare(0, name.size() + 1, name + "(") == 0) {
            ++count;
        }
    }
    return count;
}

}  // namespace platform
