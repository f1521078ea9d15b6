// The failure message in the stand-in: the line on standard error, and to
// the backend, which shows it where its user looks. A warning goes to
// standard error alone.
#include "platform/failure_message.h"

#include <cstdio>

#include "platform/stand_in/backend.h"

void ShowFailureMessage(const char* program, const char* line) {
    std::fprintf(stderr, "%s: %s\n", program, line);
    if (platform::Backend* backend = platform::ActiveBackend()) {
        backend->ShowFailure(line);
    }
}

void ShowWarningLine(const char* program, const char* line) {
    std::fprintf(stderr, "%s: %s\n", program, line);
}
