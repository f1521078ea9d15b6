// The programs in a real window: each test runs its own virtual X server
// (Xvfb) on a free display, looks at the screen through xwd and types
// through xdotool.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef POLYHIT_E2E_HAVE_X11
#include <X11/Xlib.h>
#endif

#include "platform/common/window_caption.h"
#include "tests/e2e/process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The program's name first, then the title the program gives its window,
// as a pattern for xdotool: the dash between them reaches it in the
// window's WM_NAME, whose encoding is the X library's choice.
const std::string Title = std::string("polyhit-edges .+ ") + platform::WindowCaption;

bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// True when a server answers on the display's local socket (in the file
// system or Linux's abstract namespace).
bool DisplayAnswers(int number) {
    std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    for (bool abstract : {false, true}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.c_str(), path.size());
        socklen_t length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + 1);
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            continue;
        }
        bool answers = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
        close(fd);
        if (answers) {
            return true;
        }
    }
    return false;
}

void IgnoreSignal(int) {}

// A virtual X server of its own, stopped when the object goes.
class XServer {
  public:
    ~XServer() { server_.Stop(std::chrono::seconds(3)); }

    // Tries the displays :90 to :199 from one picked by the process id, so
    // that tests running side by side rarely try the same one. Xvfb's lock
    // file keeps two servers off one display: the second ends at once, and
    // the next display is tried.
    bool Start(const fs::path& logs, const std::string& screen, std::string& error) {
        // Xvfb started with SIGUSR1 ignored sends it to its parent once it
        // accepts connections; it is held blocked here and waited for.
        struct sigaction action {};
        action.sa_handler = IgnoreSignal;
        sigaction(SIGUSR1, &action, nullptr);
        sigset_t ready;
        sigemptyset(&ready);
        sigaddset(&ready, SIGUSR1);
        sigset_t old;
        pthread_sigmask(SIG_BLOCK, &ready, &old);
        const int first = 90;
        const int count = 110;
        int offset = static_cast<int>(getpid() % count);
        bool started = false;
        for (int i = 0; i < count && !started; ++i) {
            int number = first + (offset + i) % count;
            if (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0 ||
                DisplayAnswers(number)) {
                continue;
            }
            started = TryDisplay(number, ready, logs, screen);
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        if (!started) {
            error = "no free display from :90 to :199; the last Xvfb said: " +
                    e2e::ReadFile(logs / "xvfb.txt");
        }
        return started;
    }

    const std::string& name() const { return name_; }

  private:
    bool TryDisplay(int number, const sigset_t& ready, const fs::path& logs,
                    const std::string& screen) {
        timespec none{0, 0};
        while (sigtimedwait(&ready, nullptr, &none) > 0) {
        }
        e2e::SpawnOptions options;
        options.err = (logs / "xvfb.txt").string();
        options.ignoreUsr1 = true;
        std::string display = ":" + std::to_string(number);
        if (!server_.Start(
                {"Xvfb", display, "-nolisten", "tcp", "-noreset", "-screen", "0", screen + "x24"},
                options)) {
            return false;
        }
        auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            siginfo_t info{};
            timespec tick{0, 100 * 1000 * 1000};
            if (sigtimedwait(&ready, &info, &tick) > 0 && info.si_pid == server_.pid()) {
                name_ = display;
                return true;
            }
            if (server_.Poll()) {
                return false;  // the display was taken, or Xvfb failed
            }
        }
        server_.Kill();
        return false;
    }

    e2e::Child server_;
    std::string name_;
};

// The screen as xwd saw it, as 0xRRGGBB per pixel.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    int Count(uint32_t rgb) const {
        int count = 0;
        for (uint32_t pixel : pixels) {
            count += pixel == rgb ? 1 : 0;
        }
        return count;
    }
};

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

// The value of `mask`'s bits, scaled to 0..255.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    uint32_t top = mask >> shift;
    return ((pixel & mask) >> shift) * 255u / top;
}

// XWD: a header of big-endian 32-bit fields (its size first), the window
// name, the colour table, then a ZPixmap in the server's byte order.
bool ParseXwd(const std::string& bytes, Screenshot& shot, std::string& error) {
    enum Field {
        HeaderSize = 0,
        PixmapFormat = 2,
        PixmapWidth = 4,
        PixmapHeight = 5,
        ByteOrder = 7,
        BitsPerPixel = 11,
        BytesPerLine = 12,
        RedMask = 14,
        GreenMask = 15,
        BlueMask = 16,
        ColourCount = 19,
        FieldCount = 25,
    };
    if (bytes.size() < FieldCount * 4) {
        error = "xwd: short header";
        return false;
    }
    auto field = [&](int index) { return BigEndian32(bytes, static_cast<size_t>(index) * 4); };
    const uint32_t zPixmap = 2;
    uint32_t bitsPerPixel = field(BitsPerPixel);
    if (field(PixmapFormat) != zPixmap || (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        error = "xwd: format " + std::to_string(field(PixmapFormat)) + " at " +
                std::to_string(bitsPerPixel) + " bits per pixel";
        return false;
    }
    shot.width = static_cast<int>(field(PixmapWidth));
    shot.height = static_cast<int>(field(PixmapHeight));
    size_t stride = field(BytesPerLine);
    size_t start = field(HeaderSize) + static_cast<size_t>(field(ColourCount)) * 12;
    size_t pixelBytes = bitsPerPixel / 8;
    if (bytes.size() < start + stride * static_cast<size_t>(shot.height)) {
        error = "xwd: short pixel data";
        return false;
    }
    bool mostSignificantFirst = field(ByteOrder) == 1;
    shot.pixels.assign(static_cast<size_t>(shot.width) * shot.height, 0);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + start +
                            stride * static_cast<size_t>(y) + pixelBytes * x;
            uint32_t pixel = 0;
            for (size_t i = 0; i < pixelBytes; ++i) {
                size_t from = mostSignificantFirst ? i : pixelBytes - 1 - i;
                pixel = (pixel << 8) | p[from];
            }
            shot.pixels[static_cast<size_t>(y) * shot.width + x] =
                (Channel(pixel, field(RedMask)) << 16) | (Channel(pixel, field(GreenMask)) << 8) |
                Channel(pixel, field(BlueMask));
        }
    }
    return true;
}

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

std::string Describe(const Rect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at (" +
           std::to_string(r.x) + ", " + std::to_string(r.y) + ")";
}

// Palette index 120 (the polygons' edges) and 63 (the counter's text),
// and the frame around the page where it does not fill its window.
constexpr uint32_t EdgeGreen = 0x00E000;
constexpr uint32_t CounterRed = 0xFC0000;
constexpr uint32_t FrameGrey = 0x404040;

class Window : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
            if (!OnPath(tool)) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        work_ = scratch_.path() / "work";
        logs_ = scratch_.path() / "logs";
        fs::create_directory(work_);
        fs::create_directory(logs_);
        for (int i = 1; i <= 8; ++i) {
            std::string name = "poly" + std::to_string(i) + ".txt";
            fs::copy_file(fs::path(POLYHIT_SOURCE_DIR "/data") / name, work_ / name);
        }
        std::string error;
        ASSERT_TRUE(server_.Start(logs_, screen_, error)) << error;
    }

    e2e::SpawnOptions OnServer() const {
        e2e::SpawnOptions options;
        options.cwd = work_.string();
        options.set = {"DISPLAY=" + server_.name()};
        options.unset = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XAUTHORITY"};
        return options;
    }

    // An X tool run to its end on the server.
    e2e::Result Tool(const std::vector<std::string>& argv,
                     milliseconds limit = milliseconds(10000)) {
        return e2e::RunToEnd(argv, OnServer(), logs_, limit);
    }

    void StartProgram(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{POLYHIT_EDGES};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        e2e::SpawnOptions options = OnServer();
        options.err = (logs_ / "program-stderr.txt").string();
        ASSERT_TRUE(program_.Start(argv, options));
    }

    std::string ProgramErrors() const { return e2e::ReadFile(logs_ / "program-stderr.txt"); }

    // The program's window, once it shows; "" if it never does. (The
    // renderer may make the window again, so an early one can go.)
    std::string WaitForWindow(const std::string& title = Title) {
        auto deadline = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < deadline && !program_.Poll()) {
            e2e::Result found =
                Tool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
            if (found.status == 0 && !found.out.empty()) {
                return found.out.substr(0, found.out.find('\n'));
            }
            std::this_thread::sleep_for(milliseconds(50));
        }
        return "";
    }

    // The window's place on the screen; all zero when xdotool cannot say.
    Rect Geometry(const std::string& window) {
        e2e::Result run = Tool({"xdotool", "getwindowgeometry", "--shell", window});
        Rect place;
        auto value = [&](const std::string& name) {
            size_t at = run.out.find(name + "=");
            return at == std::string::npos ? 0 : std::atoi(run.out.c_str() + at + name.size() + 1);
        };
        place.x = value("\nX");
        place.y = value("\nY");
        place.width = value("WIDTH");
        place.height = value("HEIGHT");
        return place;
    }

    bool TakeScreenshot(Screenshot& shot, std::string& error) {
        fs::path file = logs_ / "screen.xwd";
        fs::path said = logs_ / "xwd-stderr.txt";
        e2e::SpawnOptions options = OnServer();
        options.out = file.string();
        options.err = said.string();
        e2e::Child xwd;
        if (!xwd.Start({"xwd", "-root", "-silent"}, options) || !xwd.Wait(milliseconds(10000)) ||
            xwd.status() != 0) {
            error = "xwd failed: " + e2e::ReadFile(said);
            return false;
        }
        return ParseXwd(e2e::ReadFile(file), shot, error);
    }

    // A screenshot once both the polygons and the counter show, or the
    // last one taken within a few seconds. A screen read while the
    // program makes its window again can fail, so a failed read is
    // tried again; only a deadline with no screenshot at all fails.
    Screenshot WaitForScene() {
        Screenshot shot;
        std::string error;
        bool taken = false;
        auto deadline = Clock::now() + std::chrono::seconds(8);
        do {
            Screenshot next;
            if (TakeScreenshot(next, error)) {
                shot = std::move(next);
                taken = true;
                if (shot.Count(EdgeGreen) > 0 && shot.Count(CounterRed) > 0) {
                    break;
                }
            }
            std::this_thread::sleep_for(milliseconds(100));
        } while (Clock::now() < deadline);
        if (!taken) {
            ADD_FAILURE() << error;
        }
        return shot;
    }

    // The window once it is width x height (a switch makes it again); ""
    // when it is not within a few seconds.
    std::string WaitForSize(int width, int height) {
        auto deadline = Clock::now() + std::chrono::seconds(8);
        while (Clock::now() < deadline && !program_.Poll()) {
            // The same window at that size a little later: not one about
            // to be made again.
            std::string window = WaitForWindow();
            Rect place = Geometry(window);
            if (window != "" && place.width == width && place.height == height) {
                std::this_thread::sleep_for(milliseconds(200));
                Rect later = Geometry(window);
                if (WaitForWindow() == window && later.width == width && later.height == height) {
                    return window;
                }
            }
            std::this_thread::sleep_for(milliseconds(50));
        }
        return "";
    }

    // Types keys (xdotool's names) into the window.
    void Type(const std::string& window, const std::string& keys) {
        ASSERT_EQ(Tool({"xdotool", "windowfocus", window}).status, 0);
        ASSERT_EQ(Tool({"xdotool", "key", keys}).status, 0);
    }

    // Waits up to `limit` from `since` for the program to end.
    bool EndsWithin(Clock::time_point since, milliseconds limit) {
        return program_.Wait(
            std::chrono::duration_cast<milliseconds>(since + limit - Clock::now()));
    }

    std::string screen_ = "1280x1024";  // the virtual screen's size
    ScratchDir scratch_;
    fs::path work_;
    fs::path logs_;
    XServer server_;
    e2e::Child program_;  // declared last: killed before the server goes
};

// The page's place in a window: the largest 4:3 size that fits, centred
// (scale "sharp"), or the largest whole multiple of 640 x 480 (scale
// "integer"). `factor` is the whole factor when the page is shown at one,
// else 0.
Rect PageIn(const Rect& window, int& factor, bool integer = false) {
    int unit = std::min(window.width / 4, window.height / 3);
    Rect page{0, 0, unit * 4, unit * 3};
    factor = page.width % 640 == 0 ? page.width / 640 : 0;
    if (integer) {
        factor = std::min(window.width / 640, window.height / 480);
        page = Rect{0, 0, 640 * factor, 480 * factor};
    }
    page.x = window.x + (window.width - page.width) / 2;
    page.y = window.y + (window.height - page.height) / 2;
    return page;
}

bool Inside(const Rect& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// What is wrong with the screen showing the page at `page` in `window`,
// scaled by `factor` (0: by no whole factor): outside the page anything
// but the dim frame on the line just around it (within the window) and
// black beyond, pixels not in sharp factor x factor blocks, or the counter
// away from the page's top-left corner. "" when nothing.
std::string CheckPagePlacement(const Screenshot& shot, const Rect& window, const Rect& page,
                               int factor) {
    const Rect ring{page.x - 1, page.y - 1, page.width + 2, page.height + 2};
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            uint32_t pixel = shot.at(x, y);
            std::string at = " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            if (!Inside(page, x, y)) {
                uint32_t expected = Inside(ring, x, y) && Inside(window, x, y) ? FrameGrey : 0;
                if (pixel != expected) {
                    return (expected == 0 ? "colour outside the page" : "no frame") + at;
                }
                continue;
            }
            // The counter is drawn at (0, 0), about 16 pixels high and
            // three digits wide.
            bool corner = x < page.x + 32 * page.width / 640 && y < page.y + 16 * page.height / 480;
            if (pixel == CounterRed && !corner) {
                return "counter colour away from the corner" + at;
            }
            if (factor == 0) {
                continue;
            }
            int blockX = page.x + (x - page.x) / factor * factor;
            int blockY = page.y + (y - page.y) / factor * factor;
            if (pixel != shot.at(blockX, blockY)) {
                return "pixel" + at + " differs from its block's first one";
            }
        }
    }
    return "";
}

struct EscapeCase {
    const char* name;
    std::vector<std::string> arguments;
    bool fullScreen;  // else a 640 x 480 window
    bool hold;        // down for a while, else a tap of a few milliseconds
};

TEST_F(Window, ShowsThePolygonsAndTheCounterAndEndsOnEscape) {
    const EscapeCase cases[] = {
        {"full screen, tap", {}, true, false},
        {"windowed, tap", {"--windowed"}, false, false},
        {"full screen, held", {}, true, true},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartProgram(c.arguments);
        Screenshot shot = WaitForScene();
        std::string window = WaitForWindow();
        ASSERT_NE(window, "") << "no window titled \"" << Title << "\"; " << ProgramErrors();
        EXPECT_GT(shot.Count(EdgeGreen), 200) << "no polygons on the screen";
        EXPECT_GT(shot.Count(CounterRed), 20) << "no counter on the screen";

        Rect place = Geometry(window);
        if (c.fullScreen) {
            EXPECT_TRUE(place.x == 0 && place.y == 0 && place.width == shot.width &&
                        place.height == shot.height)
                << "the window is " << Describe(place) << " on a " << shot.width << "x"
                << shot.height << " screen";
        } else {
            EXPECT_TRUE(place.width == 640 && place.height == 480)
                << "the window is " << Describe(place);
        }
        int factor = 0;
        Rect page = PageIn(place, factor);
        if (factor >= 1) {
            EXPECT_EQ(CheckPagePlacement(shot, place, page, factor), "")
                << "page " << Describe(page) << " scaled by " << factor;
        }

        e2e::Result focus = Tool({"xdotool", "windowfocus", window});
        ASSERT_EQ(focus.status, 0) << focus.err;
        Clock::time_point pressed = Clock::now();
        if (c.hold) {
            ASSERT_EQ(Tool({"xdotool", "keydown", "Escape"}).status, 0);
            std::this_thread::sleep_for(milliseconds(200));
            ASSERT_EQ(Tool({"xdotool", "keyup", "Escape"}).status, 0);
        } else {
            ASSERT_EQ(Tool({"xdotool", "key", "Escape"}).status, 0);
        }
        bool ended = EndsWithin(pressed, milliseconds(1000));
        if (!ended) {
            Tool({"xdotool", "keyup", "Escape"});
        }
        ASSERT_TRUE(ended) << "still running a second after Escape";
        EXPECT_EQ(program_.status(), 0) << ProgramErrors();
    }
}

// The screen outside the counter's corner of the page at `page`: what the
// scene shows.
std::vector<uint32_t> SceneOf(const Screenshot& shot, const Rect& page, int factor) {
    std::vector<uint32_t> scene = shot.pixels;
    for (int y = page.y; y < page.y + 16 * factor; ++y) {
        for (int x = page.x; x < page.x + 32 * factor; ++x) {
            scene[static_cast<size_t>(y) * shot.width + x] = 0;
        }
    }
    return scene;
}

// Alt+Enter and F11 switch between the whole screen and the 640 x 480
// window, each time with the whole page shown in it as the scaling rules
// say, and the program goes on to end on Escape as usual.
TEST_F(Window, AltEnterAndF11SwitchBetweenFullScreenAndAWindow) {
    StartProgram({});
    Screenshot shot = WaitForScene();
    std::string window = WaitForWindow();
    ASSERT_NE(window, "") << ProgramErrors();
    const int screenWidth = shot.width;
    const int screenHeight = shot.height;
    struct Step {
        const char* keys;
        int width;
        int height;
    };
    const Step steps[] = {
        {"alt+Return", 640, 480},
        {"alt+Return", screenWidth, screenHeight},
        {"F11", 640, 480},
        {"F11", screenWidth, screenHeight},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.keys) + " to " + std::to_string(step.width) + "x" +
                     std::to_string(step.height));
        Type(window, step.keys);
        window = WaitForSize(step.width, step.height);
        ASSERT_NE(window, "") << "the window did not change size; " << ProgramErrors();
        shot = WaitForScene();
        EXPECT_GT(shot.Count(EdgeGreen), 200) << "no polygons on the screen";
        EXPECT_GT(shot.Count(CounterRed), 20) << "no counter on the screen";
        int factor = 0;
        Rect place = Geometry(window);
        Rect page = PageIn(place, factor);
        ASSERT_GE(factor, 1);
        EXPECT_EQ(CheckPagePlacement(shot, place, page, factor), "")
            << "page " << Describe(page) << " scaled by " << factor;
    }
    Type(window, "Escape");
    ASSERT_TRUE(program_.Wait(milliseconds(3000))) << "still running after Escape";
    EXPECT_EQ(program_.status(), 0) << ProgramErrors();
}

// A resized and moved window goes back to that size and place after the
// whole screen, and in it the page takes the largest 4:3 size, framed.
TEST_F(Window, AltEnterReturnsToTheResizedWindow) {
    StartProgram({"--windowed"});
    WaitForScene();
    std::string window = WaitForWindow();
    ASSERT_NE(window, "") << ProgramErrors();
    ASSERT_EQ(Tool({"xdotool", "windowsize", window, "800", "500"}).status, 0);
    ASSERT_EQ(Tool({"xdotool", "windowmove", window, "100", "60"}).status, 0);
    ASSERT_NE(WaitForSize(800, 500), "") << "the window was not resized";
    Type(window, "alt+Return");
    window = WaitForSize(1280, 1024);
    ASSERT_NE(window, "") << "no switch to the whole screen; " << ProgramErrors();
    Type(window, "alt+Return");
    window = WaitForSize(800, 500);
    ASSERT_NE(window, "") << "the window came back at another size; " << ProgramErrors();
    Rect place = Geometry(window);
    EXPECT_TRUE(place.x == 100 && place.y == 60) << "the window is " << Describe(place);

    Screenshot shot = WaitForScene();
    int factor = 0;
    Rect page = PageIn(place, factor);
    EXPECT_EQ(page.width, 664);  // 800 x 500 holds 664 x 498 at 4:3
    EXPECT_EQ(CheckPagePlacement(shot, place, page, factor), "") << "page " << Describe(page);
    Type(window, "Escape");
    ASSERT_TRUE(program_.Wait(milliseconds(3000))) << "still running after Escape";
    EXPECT_EQ(program_.status(), 0) << ProgramErrors();
}

// A screen no whole factor of the page fills, as many laptops have.
class WideScreen : public Window {
  protected:
    WideScreen() { screen_ = "1366x768"; }
};

// The whole screen of 1366 x 768 shows the page at 1024 x 768 by default,
// with sharp pixels (most of the edges' and counter's pixels keep their
// colour), and at 640 x 480 with --scale integer; framed either way.
TEST_F(WideScreen, FullScreenFillsTheLargest4To3SizeOrAWholeFactor) {
    struct Case {
        std::vector<std::string> arguments;
        Rect page;
    };
    const Case cases[] = {
        {{}, {171, 0, 1024, 768}},
        {{"--scale", "integer"}, {363, 144, 640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "sharp" : "integer");
        StartProgram(c.arguments);
        Screenshot shot = WaitForScene();
        std::string window = WaitForWindow();
        ASSERT_NE(window, "") << ProgramErrors();
        ASSERT_TRUE(shot.width == 1366 && shot.height == 768);
        int factor = 0;
        Rect page = PageIn(Geometry(window), factor, !c.arguments.empty());
        ASSERT_EQ(Describe(page), Describe(c.page));
        EXPECT_EQ(CheckPagePlacement(shot, Rect{0, 0, 1366, 768}, page, factor), "");
        EXPECT_GT(shot.Count(EdgeGreen), 200) << "the edges are blurred";
        EXPECT_GT(shot.Count(CounterRed), 20) << "the counter is blurred";
        Type(window, "Escape");
        ASSERT_TRUE(program_.Wait(milliseconds(3000))) << "still running after Escape";
        EXPECT_EQ(program_.status(), 0) << ProgramErrors();
    }
}

// Space stops the scene (the counter goes on) and says so in the title,
// Right moves it one frame while paused, and Space lets it go again.
TEST_F(Window, SpacePausesRightStepsAndTheTitleSaysPaused) {
    StartProgram({"--windowed"});
    WaitForScene();
    std::string window = WaitForWindow();
    ASSERT_NE(window, "") << ProgramErrors();
    int factor = 0;
    Rect page = PageIn(Geometry(window), factor);
    ASSERT_EQ(factor, 1);
    auto scene = [&] {
        Screenshot shot;
        std::string error;
        EXPECT_TRUE(TakeScreenshot(shot, error)) << error;
        return SceneOf(shot, page, factor);
    };
    // The scene once it differs from `from`, or `from` after a few seconds.
    auto changed = [&](const std::vector<uint32_t>& from) {
        auto deadline = Clock::now() + std::chrono::seconds(3);
        std::vector<uint32_t> now = scene();
        while (now == from && Clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(20));
            now = scene();
        }
        return now;
    };
    const std::string pausedTitle = Title + " \\(paused\\)";

    Type(window, "space");
    ASSERT_NE(WaitForWindow(pausedTitle), "") << "the title does not say paused";
    std::vector<uint32_t> paused = scene();
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_TRUE(scene() == paused) << "the scene moved while paused";

    Type(window, "Right");
    std::vector<uint32_t> stepped = changed(paused);
    EXPECT_FALSE(stepped == paused) << "Right did not step";
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_TRUE(scene() == stepped) << "the scene moved after the step";

    Type(window, "space");
    ASSERT_NE(WaitForWindow(), "") << "the title still says paused";
    EXPECT_FALSE(changed(stepped) == stepped) << "the scene did not move again";
    Type(window, "Escape");
    ASSERT_TRUE(program_.Wait(milliseconds(3000))) << "still running after Escape";
    EXPECT_EQ(program_.status(), 0) << ProgramErrors();
}

// A window laid over ours and taken away again, or ours moved partly off
// the screen and back, leaves the page as it was: what was covered is drawn
// again at once, not only what changes on the page. Paused, nothing but the
// counter changes.
TEST_F(Window, UncoveredOrMovedBackTheWindowShowsThePageAgain) {
    StartProgram({"--windowed"});
    WaitForScene();
    std::string window = WaitForWindow();
    ASSERT_NE(window, "") << ProgramErrors();
    Type(window, "space");
    ASSERT_NE(WaitForWindow(std::string(Title) + " \\(paused\\)"), "") << "not paused";
    Rect place = Geometry(window);
    int factor = 0;
    Rect page = PageIn(place, factor);
    auto scene = [&] {
        Screenshot shot;
        std::string error;
        EXPECT_TRUE(TakeScreenshot(shot, error)) << error;
        return SceneOf(shot, page, factor);
    };
    // The scene once it is `wanted` again, or as it is after two seconds.
    auto restored = [&](const std::vector<uint32_t>& wanted) {
        auto deadline = Clock::now() + std::chrono::seconds(2);
        std::vector<uint32_t> now = scene();
        while (now != wanted && Clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(50));
            now = scene();
        }
        return now;
    };
    std::this_thread::sleep_for(milliseconds(200));
    const std::vector<uint32_t> paused = scene();

    // Another program's window over the middle of the page, then gone.
    e2e::SpawnOptions options = OnServer();
    e2e::Child cover;
    std::string geometry =
        "300x200+" + std::to_string(page.x + 170) + "+" + std::to_string(page.y + 140);
    ASSERT_TRUE(cover.Start({"xlogo", "-geometry", geometry}, options));
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (scene() == paused && Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(50));
    }
    ASSERT_FALSE(scene() == paused) << "the covering window never showed";
    cover.Stop(std::chrono::seconds(2));
    EXPECT_TRUE(restored(paused) == paused) << "the uncovered part still shows the other window";

    // Ours half off the screen's right edge, then back where it was.
    Screenshot screen;
    std::string error;
    ASSERT_TRUE(TakeScreenshot(screen, error)) << error;
    ASSERT_EQ(Tool({"xdotool", "windowmove", window, std::to_string(screen.width - 300),
                    std::to_string(place.y)})
                  .status,
              0);
    std::this_thread::sleep_for(milliseconds(300));
    ASSERT_EQ(
        Tool({"xdotool", "windowmove", window, std::to_string(place.x), std::to_string(place.y)})
            .status,
        0);
    EXPECT_TRUE(restored(paused) == paused) << "the part that was off the screen is not drawn";

    Type(window, "Escape");
    ASSERT_TRUE(program_.Wait(milliseconds(3000))) << "still running after Escape";
    EXPECT_EQ(program_.status(), 0) << ProgramErrors();
}

// The pixels of the edges' colour 8-connected to (x, y) within the page.
std::vector<std::pair<int, int>> OutlineAt(const Screenshot& shot, const Rect& page, int x, int y) {
    std::vector<std::pair<int, int>> found;
    std::vector<bool> seen(shot.pixels.size(), false);
    std::vector<std::pair<int, int>> next{{x, y}};
    while (!next.empty()) {
        auto [px, py] = next.back();
        next.pop_back();
        size_t i = static_cast<size_t>(py) * shot.width + px;
        if (!Inside(page, px, py) || seen[i] || shot.pixels[i] != EdgeGreen) {
            continue;
        }
        seen[i] = true;
        found.push_back({px, py});
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                next.push_back({px + dx, py + dy});
            }
        }
    }
    return found;
}

// While paused, a polygon's outline pressed with the left button and
// dragged in steps is drawn where the pointer took it, in a window and on
// the whole screen (the page at twice its size); the program still ends on
// Escape with status 0.
TEST_F(Window, DraggingAPolygonCarriesItWithThePointer) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int factor;
    };
    const Case cases[] = {{"windowed", {"--windowed"}, 1}, {"full screen", {}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartProgram(c.arguments);
        WaitForScene();
        std::string window = WaitForWindow();
        ASSERT_NE(window, "") << ProgramErrors();
        int factor = 0;
        Rect page = PageIn(Geometry(window), factor);
        ASSERT_EQ(factor, c.factor);
        const std::string pausedTitle = Title + " \\(paused\\)";
        Type(window, "space");
        ASSERT_NE(WaitForWindow(pausedTitle), "") << "the title does not say paused";
        std::this_thread::sleep_for(milliseconds(100));
        Screenshot before;
        std::string error;
        ASSERT_TRUE(TakeScreenshot(before, error)) << error;

        // An outline pixel in the middle rows of the page, below the
        // counter, with the drag toward the page's middle, by whole page
        // pixels.
        int grabX = -1;
        int grabY = page.y + 100 * factor;
        for (; grabY < page.y + 380 * factor && grabX < 0; ++grabY) {
            for (int x = page.x; x < page.x + page.width; ++x) {
                if (before.at(x, grabY) == EdgeGreen) {
                    grabX = x;
                    break;
                }
            }
        }
        --grabY;
        ASSERT_GE(grabX, 0) << "no polygon on the screen";
        std::vector<std::pair<int, int>> outline = OutlineAt(before, page, grabX, grabY);
        const int dx = (grabX < page.x + page.width / 2 ? 60 : -60) * factor;
        const int dy = (grabY < page.y + page.height / 2 ? 30 : -30) * factor;

        auto at = [&](int x, int y) {
            return std::vector<std::string>{"xdotool", "mousemove", std::to_string(x),
                                            std::to_string(y)};
        };
        ASSERT_EQ(Tool(at(grabX, grabY)).status, 0);
        std::this_thread::sleep_for(milliseconds(50));
        ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}).status, 0);
        const int steps = 6;
        for (int k = 1; k <= steps; ++k) {
            std::this_thread::sleep_for(milliseconds(40));
            ASSERT_EQ(Tool(at(grabX + dx * k / steps, grabY + dy * k / steps)).status, 0);
        }
        std::this_thread::sleep_for(milliseconds(100));
        ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}).status, 0);
        std::this_thread::sleep_for(milliseconds(200));
        Screenshot after;
        ASSERT_TRUE(TakeScreenshot(after, error)) << error;

        size_t carried = 0;
        size_t left = 0;
        for (auto [x, y] : outline) {
            carried +=
                Inside(page, x + dx, y + dy) && after.at(x + dx, y + dy) == EdgeGreen ? 1 : 0;
            left += after.at(x, y) == EdgeGreen ? 1 : 0;
        }
        EXPECT_EQ(carried, outline.size()) << "the outline is not where the pointer took it";
        EXPECT_LT(left, outline.size() / 2) << "the outline is still where it was";

        Type(window, "Escape");
        ASSERT_TRUE(program_.Wait(milliseconds(3000))) << "still running after Escape";
        EXPECT_EQ(program_.status(), 0) << ProgramErrors();
    }
}

// --fps paces the flips at that rate (the flip log's median interval), and
// --dir gives the window its polygons from elsewhere.
TEST_F(Window, FpsPacesTheFlipsAndDirGivesThePolygons) {
    fs::path polygons = scratch_.path() / "polygons";
    fs::rename(work_, polygons);
    fs::create_directory(work_);
    for (int fps : {30, 120}) {
        SCOPED_TRACE("--fps " + std::to_string(fps));
        fs::path log = logs_ / ("flips-" + std::to_string(fps) + ".txt");
        std::vector<std::string> argv{
            POLYHIT_EDGES, "--windowed",        "--dir",    polygons.string(),
            "--fps",       std::to_string(fps), "--frames", std::to_string(fps * 2)};
        e2e::SpawnOptions options = OnServer();
        options.set.push_back("POLYHIT_FLIP_LOG=" + log.string());
        e2e::Result run = e2e::RunToEnd(argv, options, logs_, milliseconds(20000));
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<int64_t> times;
        std::istringstream lines(e2e::ReadFile(log));
        for (int64_t time = 0; lines >> time;) {
            times.push_back(time);
        }
        ASSERT_GE(times.size(), static_cast<size_t>(fps * 2 - 1));
        std::vector<int64_t> intervals;
        for (size_t i = 1; i < times.size(); ++i) {
            intervals.push_back(times[i] - times[i - 1]);
        }
        std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2,
                         intervals.end());
        double median = static_cast<double>(intervals[intervals.size() / 2]);
        EXPECT_NEAR(median, 1e9 / fps, 0.5e6);
    }
    EXPECT_TRUE(fs::is_empty(work_)) << "the working folder gained a file";
}

TEST_F(Window, FramesOptionEndsTheRunByItself) {
    StartProgram({"--windowed", "--frames", "60"});
    ASSERT_TRUE(program_.Wait(milliseconds(15000))) << "still running";
    EXPECT_EQ(program_.status(), 0) << ProgramErrors();
}

TEST_F(Window, CloseRequestFromTheWindowManagerEndsTheProgram) {
#ifndef POLYHIT_E2E_HAVE_X11
    GTEST_SKIP() << "built without Xlib: no way to send the request";
#else
    StartProgram({"--windowed"});
    Screenshot shot = WaitForScene();
    EXPECT_GT(shot.Count(EdgeGreen), 200);
    std::string window = WaitForWindow();
    ASSERT_NE(window, "") << ProgramErrors();

    // What a window manager sends when the user closes the window.
    Display* display = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window>(std::stoul(window));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
    Clock::time_point asked = Clock::now();
    XCloseDisplay(display);
    ASSERT_NE(sent, 0);
    ASSERT_TRUE(EndsWithin(asked, milliseconds(1000)))
        << "still running a second after the request";
    EXPECT_EQ(program_.status(), 0) << ProgramErrors();
#endif
}

}  // namespace
