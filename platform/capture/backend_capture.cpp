// Capture backend: stands in for the screen when there is none. Every
// visible page, counter included, is recorded; the clock advances 1000/N
// ms per flip (N = 60, or the --fps rate), as on a display showing N frames
// a second, so a capture is the same on every run and every machine. Once
// the requested frames are recorded the backend reports Escape down and the
// program ends through its normal path. It has no keyboard: a capture is
// never paused but at the collision --until asks for, whose frame is then
// its last.
//
// Limits: GIF frames are kept at most 30 a second (every other frame at 60,
// with delays of 3, 3 and 4 hundredths; in general every ceil(N/30)th, with
// delays rounded to the hundredth on an absolute schedule), since browsers
// slow down shorter frames; each GIF frame stores only the rectangle that
// changed.
// Depends on: the GIF and PNG writers of image/ (giflib, libpng).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "image/frame_files.h"
#include "image/gif_writer.h"
#include "image/png_writer.h"
#include "platform/common/page_changes.h"
#include "platform/stand_in/backends.h"
#include "platform/stand_in/ddraw.h"

namespace platform {

namespace {

constexpr DWORD StartTick = 1000;

// Whether text ends in tail, letters compared without regard to case, so
// that one.GIF is a GIF as much as one.gif.
bool EndsWithNoCase(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) {
        return false;
    }
    return std::equal(tail.begin(), tail.end(), text.end() - tail.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

class CaptureBackend : public Backend {
  public:
    CaptureBackend(std::string path, long frames, int fps)
        : path_(std::move(path)),
          frames_(frames),
          fps_(fps < 1 ? 1 : fps),
          gifStep_((fps_ + 29) / 30),
          gifMode_(EndsWithNoCase(path_, ".gif")) {}

    ~CaptureBackend() override { CloseGif(); }

    // The output is made only here, once the program has its polygons: a
    // run that ends before the display opens leaves the folder as it was.
    bool OpenDisplay(std::string& error) override {
        if (!displayOpened_) {
            displayOpened_ = true;
            CreateOutput();
        }
        error = error_;
        return error_.empty();
    }

    // Makes sure, before the program runs, that the output can be made,
    // without making it or touching what is there.
    bool CheckOutput(std::string& error) {
        struct stat info {};
        bool exists = stat(path_.c_str(), &info) == 0;
        if (!exists && errno != ENOENT) {
            return Fail(path_ + ": " + std::strerror(errno), error);
        }
        if (gifMode_) {
            if (exists && S_ISDIR(info.st_mode)) {
                return Fail(path_ + ": " + std::strerror(EISDIR), error);
            }
            // An existing file is opened without truncating it; a new one is
            // made and at once removed again.
            int fd = exists ? open(path_.c_str(), O_WRONLY | O_CLOEXEC)
                            : open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                return Fail(path_ + ": " + image::CannotMakeFile(path_, errno), error);
            }
            close(fd);
            if (!exists) {
                unlink(path_.c_str());
            }
            return true;
        }
        if (exists) {
            if (!S_ISDIR(info.st_mode)) {
                return Fail(path_ + ": not a folder (a GIF path must end in .gif)", error);
            }
            if (access(path_.c_str(), W_OK | X_OK) != 0) {
                return Fail(path_ + ": " + std::strerror(errno), error);
            }
            // New frames beside those of an earlier run would mix the two;
            // the old ones are not the program's to remove.
            std::string refusal = image::FramesAlreadyThere(path_);
            if (!refusal.empty()) {
                return Fail(refusal, error);
            }
            return true;
        }
        if (mkdir(path_.c_str(), 0777) != 0) {
            // A missing parent is named: the system's reason alone would
            // not say which folder is missing.
            return Fail(path_ + ": " +
                            (errno == ENOENT ? image::CannotMakeFolder(path_, errno)
                                             : std::string(std::strerror(errno))),
                        error);
        }
        rmdir(path_.c_str());
        return true;
    }

    void CloseDisplay() override { CloseGif(); }

    void Present(const uint8_t* page, int pitch, const PALETTEENTRY* palette) override {
        ++presented_;
        if (recorded_ >= frames_ || !error_.empty()) {
            return;
        }
        ++recorded_;
        if (gifMode_) {
            // Frames 1, 1 + step, 1 + 2 step ... are kept (1, 3, 5 ... at 60).
            if ((recorded_ - 1) % gifStep_ == 0) {
                WriteGifFrame(page, pitch, palette);
            }
        } else {
            image::Rgb colours[256];
            Colours(palette, colours);
            std::string error;
            if (!image::WriteIndexedPng(path_ + "/" + image::FrameFileName(recorded_), page,
                                        PageWidth, PageHeight, pitch, colours, error)) {
                error_ = error;
            }
        }
    }

    bool PumpEvents() override { return false; }

    // Paused at the collision --until asked for: every frame after it
    // would be alike, so the frame of the collision, being drawn now, is
    // the last recorded.
    void ShowPaused(bool paused) override {
        if (paused) {
            frames_ = std::min(frames_, recorded_ + 1);
        }
    }

    bool KeyDown(int virtualKey) override {
        // One press, seen in the last recorded frame, so that it is the last
        // one; a key held down would post WM_DESTROY every frame and keep
        // WM_QUIT waiting behind it.
        if (virtualKey != VK_ESCAPE || escapePressed_ ||
            (recorded_ + 1 < frames_ && error_.empty())) {
            return false;
        }
        escapePressed_ = true;
        return true;
    }

    DWORD Ticks() override {
        // In two parts, so that no product overflows however long it runs.
        uint64_t flips = static_cast<uint64_t>(presented_);
        uint64_t rate = static_cast<uint64_t>(fps_);
        return StartTick + static_cast<DWORD>(flips / rate * 1000u + flips % rate * 1000u / rate);
    }

    void ShowCursor(bool) override {}
    // The program ended itself for a reason it has told: its capture is
    // short for that reason, which needs no second line.
    void ShowFailure(const std::string&) override { failureShown_ = true; }

    bool Finish(std::string& error) override {
        CloseGif();
        // A program that ended before its display opened (a polygon file it
        // refused) has said why itself; nothing was recorded or made.
        if (!displayOpened_) {
            return true;
        }
        if (error_.empty() && recorded_ < frames_ && !failureShown_) {
            error_ = path_ + ": the program ended after " + std::to_string(recorded_) + " of " +
                     std::to_string(frames_) + " frames";
        }
        error = error_;
        return error_.empty();
    }

  private:
    bool Fail(const std::string& message, std::string& error) {
        error = message;
        return false;
    }

    // Opens the GIF or makes the folder.
    bool CreateOutput() {
        if (!gifMode_) {
            if (mkdir(path_.c_str(), 0777) != 0 && errno != EEXIST) {
                error_ = path_ + ": " + std::strerror(errno);
                return false;
            }
            return true;
        }
        return gif_.Open(path_, error_);
    }

    static void Colours(const PALETTEENTRY* palette, image::Rgb colours[256]) {
        for (int i = 0; i < 256; ++i) {
            colours[i] = {palette[i].peRed, palette[i].peGreen, palette[i].peBlue};
        }
    }

    // Each kept frame stores the rectangle that differs from the last kept
    // frame; the first, the whole page.
    void WriteGifFrame(const uint8_t* page, int pitch, const PALETTEENTRY* palette) {
        PixelArea area{0, 0, PageWidth, PageHeight};
        if (kept_ == 0) {
            image::Rgb colours[256];
            Colours(palette, colours);
            if (!gif_.Start(PageWidth, PageHeight, colours, error_)) {
                return;
            }
            changes_.Keep(page, pitch);
        } else {
            area = changes_.CompareWhole(page, pitch);
        }
        if (area.x0 == area.x1) {
            area = {0, 0, 1, 1};  // nothing changed: one pixel
        }
        if (gif_.AddFrame(page, pitch, area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0,
                          GifDelay(kept_), error_)) {
            ++kept_;
        }
    }

    // The hundredths kept image `image` is shown for: image j is due at
    // j * step / fps s, rounded down to the hundredth. The pattern repeats
    // every fps images, so only the remainder is multiplied.
    int GifDelay(long image) const {
        long r = image % fps_;
        long hundredths = static_cast<long>(gifStep_) * 100;
        return static_cast<int>((r + 1) * hundredths / fps_ - r * hundredths / fps_);
    }

    void CloseGif() {
        std::string error;
        if (!gif_.Close(error) && error_.empty()) {
            error_ = error;
        }
    }

    std::string path_;
    long frames_;
    int fps_;
    int gifStep_;  // every gifStep_th recorded frame goes into the GIF
    bool gifMode_;
    image::GifWriter gif_;
    PageChanges changes_;  // against the last kept frame
    long presented_ = 0;
    long recorded_ = 0;
    long kept_ = 0;
    bool escapePressed_ = false;
    bool displayOpened_ = false;
    bool failureShown_ = false;
    std::string error_;
};

}  // namespace

std::unique_ptr<Backend> MakeCaptureBackend(const std::string& path, long frames, int fps,
                                            std::string& error) {
    auto backend = std::make_unique<CaptureBackend>(path, frames, fps);
    if (!backend->CheckOutput(error)) {
        return nullptr;
    }
    return backend;
}

}  // namespace platform
