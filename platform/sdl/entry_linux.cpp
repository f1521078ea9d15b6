// The program's entry on Linux: reads the platform layer's options, picks
// the backend (a window, or a capture without a display) and hands over to
// WinMain, whose result is the exit status.
// Depends on: the backends.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/common/options.h"
#include "platform/stand_in/backends.h"
#include "platform/stand_in/win32.h"

namespace {

// Takes what follows the last slash, so "./build/polyhit" gives "polyhit"; a name without a slash
// comes back whole.
std::string ProgramName(const char* argv0) {
    const char* slash = std::strrchr(argv0, '/');
    return slash != nullptr ? slash + 1 : argv0;
}

}  // namespace

int main(int argc, char** argv) {
    // argc can be 0, and then argv[0] is no name to read.
    std::string program = ProgramName(argc > 0 ? argv[0] : "polyhit");
    platform::Options options;
    std::string error;
    // Bad options end with status 2, a backend that cannot be had with status 1.
    if (!platform::ParseOptions(platform::LinuxProgram, argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s; try --help\n", program.c_str(), error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(platform::Usage(program).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", program.c_str(), POLYHIT_VERSION);
        return 0;
    }
    // These settings must be in place before WinMain starts, as its command line is empty and
    // carries none of them.
    platform::SetPolygonFolder(options.dir, program);
    platform::SetRunRequests(options.show, options.events);
    platform::SetRunUntil(options.untilCollision, options.untilFirst, options.untilSecond);
    std::unique_ptr<platform::Backend> backend;
    if (!options.capture.empty()) {
        backend = platform::MakeCaptureBackend(options.capture, options.frames, options.fps, error);
        if (!backend) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            return 1;
        }
    } else {
        if (!platform::SdlDisplayAvailable(error)) {
            std::fprintf(stderr,
                         "%s: no display to open (%s); record the demo without one with "
                         "--capture PATH --frames N\n",
                         program.c_str(), error.c_str());
            return 1;
        }
        backend =
            platform::MakeSdlBackend(options.windowed, options.scale == platform::Scale::Integer,
                                     options.frames, options.fps, program);
    }
    // Only a raw pointer is handed over; the unique_ptr here keeps ownership and must outlive
    // WinMain.
    platform::SetBackend(backend.get());
    // The buffer is both the empty command line and, through its address, a non-null instance
    // handle.
    static char commandLine[1] = {0};
    int status =
        WinMain(reinterpret_cast<HINSTANCE>(&commandLine), nullptr, commandLine, SW_SHOWDEFAULT);
    // Finish runs whatever WinMain returned. Its failure turns status 0 into 1, but a status of 3
    // stays 3.
    if (!backend->Finish(error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        if (status == 0) {
            status = 1;
        }
    }
    // Cleared before the return destroys the backend, so that no dangling pointer stays active.
    platform::SetBackend(nullptr);
    return status;
}
