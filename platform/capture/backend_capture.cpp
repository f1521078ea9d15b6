// Capture backend: stands in for the screen when there is none. Every
// visible page, counter included, is recorded; the clock advances 1000/N
// ms per flip (N = 60, or the --fps rate), as on a display showing N frames
// a second, so a capture is the same on every run and every machine. Once
// the requested frames are recorded the backend reports Escape down and the
// program ends through its normal path. It has no keyboard: a capture is
// never paused.
//
// Limits: GIF frames are kept at most 30 a second (every other frame at 60,
// with delays of 3, 3 and 4 hundredths; in general every ceil(N/30)th, with
// delays rounded to the hundredth on an absolute schedule), since browsers
// slow down shorter frames; each GIF frame stores only the rectangle that
// changed.
// Depends on: giflib, libpng.
#include <dirent.h>
#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "image/png_writer.h"
#include "platform/stand_in/backends.h"
#include "platform/stand_in/ddraw.h"

namespace platform {

namespace {

constexpr DWORD StartTick = 1000;
constexpr int PageBytes = PageWidth * PageHeight;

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

// Whether name is one a capture writes: frame-, digits, .png.
bool IsFrameName(const char* name) {
    const char* prefix = "frame-";
    if (std::strncmp(name, prefix, 6) != 0) {
        return false;
    }
    const char* digits = name + 6;
    const char* end = digits;
    while (std::isdigit(static_cast<unsigned char>(*end)) != 0) {
        ++end;
    }
    return end != digits && std::strcmp(end, ".png") == 0;
}

// The first frame file in folder, or "" when there is none (or the folder
// cannot be listed, which writing into it then reports).
std::string FirstFrameFile(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return "";
    }
    std::string found;
    while (const dirent* entry = readdir(dir)) {
        if (IsFrameName(entry->d_name)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

std::string GifMessage(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "cannot write the GIF";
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
                return Fail(path_ + ": " + std::strerror(errno), error);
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
            std::string old = FirstFrameFile(path_);
            if (!old.empty()) {
                return Fail(path_ + ": already holds frame files (" + old +
                                "); record into a new or empty folder",
                            error);
            }
            return true;
        }
        if (mkdir(path_.c_str(), 0777) != 0) {
            return Fail(path_ + ": " + std::strerror(errno), error);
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
            for (int i = 0; i < 256; ++i) {
                colours[i] = {palette[i].peRed, palette[i].peGreen, palette[i].peBlue};
            }
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%05ld.png", recorded_);
            std::string error;
            if (!image::WriteIndexedPng(path_ + name, page, PageWidth, PageHeight, pitch, colours,
                                        error)) {
                error_ = error;
            }
        }
    }

    bool PumpEvents() override { return false; }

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

    // Opens the GIF (with the permissions of any new file, which giflib's
    // own open would narrow to the owner) or makes the folder.
    bool CreateOutput() {
        if (!gifMode_) {
            if (mkdir(path_.c_str(), 0777) != 0 && errno != EEXIST) {
                error_ = path_ + ": " + std::strerror(errno);
                return false;
            }
            return true;
        }
        int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            error_ = path_ + ": " + std::strerror(errno);
            return false;
        }
        int code = 0;
        gif_ = EGifOpenFileHandle(fd, &code);
        if (gif_ == nullptr) {
            close(fd);
            error_ = path_ + ": " + GifMessage(code);
            return false;
        }
        return true;
    }

    void WriteGifFrame(const uint8_t* page, int pitch, const PALETTEENTRY* palette) {
        if (gif_ == nullptr) {
            return;
        }
        if (!started_) {
            GifColorType colours[256];
            for (int i = 0; i < 256; ++i) {
                colours[i] = {palette[i].peRed, palette[i].peGreen, palette[i].peBlue};
            }
            ColorMapObject* map = GifMakeMapObject(256, colours);
            static const GifByteType loop[3] = {1, 0, 0};
            bool ok = map != nullptr &&
                      EGifPutScreenDesc(gif_, PageWidth, PageHeight, 8, 0, map) == GIF_OK &&
                      EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK &&
                      EGifPutExtensionBlock(gif_, 3, loop) == GIF_OK &&
                      EGifPutExtensionTrailer(gif_) == GIF_OK;
            GifFreeMapObject(map);
            if (!ok) {
                return GifFailed();
            }
            EGifSetGifVersion(gif_, true);
            previous_.assign(PageBytes, 0);
            started_ = true;
        }
        // The rectangle that differs from the last kept frame.
        int left = PageWidth;
        int right = -1;
        int top = PageHeight;
        int bottom = -1;
        for (int y = 0; y < PageHeight; ++y) {
            const uint8_t* row = page + static_cast<ptrdiff_t>(y) * pitch;
            const uint8_t* old = previous_.data() + static_cast<ptrdiff_t>(y) * PageWidth;
            for (int x = 0; x < PageWidth; ++x) {
                if (row[x] != old[x] || kept_ == 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right < 0) {
            left = right = top = bottom = 0;  // nothing changed: one pixel
        }
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = GifDelay(kept_);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
            EGifPutImageDesc(gif_, left, top, right - left + 1, bottom - top + 1, false, nullptr) !=
                GIF_OK) {
            return GifFailed();
        }
        for (int y = top; y <= bottom; ++y) {
            const uint8_t* row = page + static_cast<ptrdiff_t>(y) * pitch + left;
            if (EGifPutLine(gif_, const_cast<GifPixelType*>(row), right - left + 1) != GIF_OK) {
                return GifFailed();
            }
            std::memcpy(previous_.data() + static_cast<ptrdiff_t>(y) * PageWidth + left, row,
                        static_cast<size_t>(right - left + 1));
        }
        ++kept_;
    }

    // The hundredths kept image `image` is shown for: image j is due at
    // j * step / fps s, rounded down to the hundredth. The pattern repeats
    // every fps images, so only the remainder is multiplied.
    int GifDelay(long image) const {
        long r = image % fps_;
        long hundredths = static_cast<long>(gifStep_) * 100;
        return static_cast<int>((r + 1) * hundredths / fps_ - r * hundredths / fps_);
    }

    void GifFailed() {
        error_ = path_ + ": " + GifMessage(gif_->Error);
        CloseGif();
    }

    void CloseGif() {
        if (gif_ != nullptr) {
            int code = 0;
            if (EGifCloseFile(gif_, &code) != GIF_OK && error_.empty()) {
                error_ = path_ + ": " + GifMessage(code);
            }
            gif_ = nullptr;
        }
    }

    std::string path_;
    long frames_;
    int fps_;
    int gifStep_;  // every gifStep_th recorded frame goes into the GIF
    bool gifMode_;
    GifFileType* gif_ = nullptr;
    bool started_ = false;
    std::vector<uint8_t> previous_;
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
