// The program's entry in a web page: reads the options the page passes
// (those the option table gives the page: --frames N, --fps N, --show
// LIST, --events FILE, a file of the page's, and --until), makes the web
// backend and hands over to WinMain. The backend tells the page when the program has ended.
// Depends on: the web backend.
#include <string>

#include "platform/common/options.h"
#include "platform/failure_message.h"
#include "platform/stand_in/backends.h"
#include "platform/stand_in/win32.h"

int main(int argc, char** argv) {
    std::string program = argc > 0 ? argv[0] : "polyhit";
    platform::Options options;
    std::string error;
    bool understood = platform::ParseOptions(platform::PageProgram, argc, argv, options, error);
    std::unique_ptr<platform::Backend> backend =
        platform::MakeWebBackend(options.frames, options.fps);
    platform::SetBackend(backend.get());
    if (!understood) {
        // The page has no --help to point to: the line names what it passed
        // wrong.
        ShowFailureMessage(program.c_str(), error.c_str());
        backend->Finish(error);
        platform::SetBackend(nullptr);
        return 2;
    }
    platform::SetRunRequests(options.show, options.events);
    platform::SetRunUntil(options.untilCollision, options.untilFirst, options.untilSecond);
    static char commandLine[1] = {0};
    int status =
        WinMain(reinterpret_cast<HINSTANCE>(&commandLine), nullptr, commandLine, SW_SHOWDEFAULT);
    backend->Finish(error);
    platform::SetBackend(nullptr);
    return status;
}
