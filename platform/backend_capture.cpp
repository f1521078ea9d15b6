// Capture backend: stands in for the screen when there is none. Every
// visible page, counter included, is recorded; the clock advances 1000/60
// ms per flip, as on a 60 Hz display, so a capture is the same on every run
// and every machine. Once the requested frames are recorded the backend
// reports Escape down and the program ends through its normal path.
//
// Limits: GIF frames are kept at 30 a second (every other frame, with
// delays of 3, 3 and 4 hundredths), since browsers slow down shorter
// frames; each GIF frame stores only the rectangle that changed.
// Depends on: giflib, libpng.
#include <gif_lib.h>
#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/backends.h"
#include "platform/png_writer.h"
#include "platform/stand_in_ddraw.h"

namespace platform {

namespace {

constexpr DWORD StartTick = 1000;
constexpr int PageBytes = PageWidth * PageHeight;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string GifMessage(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "cannot write the GIF";
}

class CaptureBackend : public Backend {
public:
    CaptureBackend(std::string path, long frames)
        : path_(std::move(path)), frames_(frames), gifMode_(EndsWith(path_, ".gif")) {}

    ~CaptureBackend() override { CloseGif(); }

    bool OpenDisplay(std::string& error) override {
        error = error_;
        return error_.empty();
    }

    // Opens the GIF or makes sure the folder exists, before the program runs.
    bool OpenOutput(std::string& error) {
        if (gifMode_) {
            int code = 0;
            gif_ = EGifOpenFileName(path_.c_str(), false, &code);
            if (gif_ == nullptr) {
                error = path_ + ": " + GifMessage(code);
                return Fail(error);
            }
            return true;
        }
        struct stat info {};
        if (stat(path_.c_str(), &info) != 0) {
            if (mkdir(path_.c_str(), 0777) != 0) {
                error = path_ + ": " + std::strerror(errno);
                return Fail(error);
            }
        } else if (!S_ISDIR(info.st_mode)) {
            error = path_ + ": not a folder (a GIF path must end in .gif)";
            return Fail(error);
        }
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
            // Frames 1, 3, 5 ... are kept.
            if (recorded_ % 2 == 1) {
                WriteGifFrame(page, pitch, palette);
            }
        } else {
            Rgb colours[256];
            for (int i = 0; i < 256; ++i) {
                colours[i] = {palette[i].peRed, palette[i].peGreen, palette[i].peBlue};
            }
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%05ld.png", recorded_);
            std::string error;
            if (!WriteIndexedPng(path_ + name, page, PageWidth, PageHeight, pitch, colours, error)) {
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
        return StartTick + static_cast<DWORD>((static_cast<uint64_t>(presented_) * 1000u) / 60u);
    }

    void ShowCursor(bool) override {}

    bool Finish(std::string& error) override {
        CloseGif();
        if (error_.empty() && recorded_ < frames_) {
            error_ = path_ + ": the program ended after " + std::to_string(recorded_) + " of " +
                     std::to_string(frames_) + " frames";
        }
        error = error_;
        return error_.empty();
    }

private:
    bool Fail(const std::string& error) {
        error_ = error;
        return false;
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
        static const int Delays[3] = {3, 3, 4};
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = Delays[kept_ % 3];
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
            EGifPutImageDesc(gif_, left, top, right - left + 1, bottom - top + 1, false,
                             nullptr) != GIF_OK) {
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
    bool gifMode_;
    GifFileType* gif_ = nullptr;
    bool started_ = false;
    std::vector<uint8_t> previous_;
    long presented_ = 0;
    long recorded_ = 0;
    long kept_ = 0;
    bool escapePressed_ = false;
    std::string error_;
};

}  // namespace

std::unique_ptr<Backend> MakeCaptureBackend(const std::string& path, long frames,
                                            std::string& error) {
    auto backend = std::make_unique<CaptureBackend>(path, frames);
    if (!backend->OpenOutput(error)) {
        return nullptr;
    }
    return backend;
}

}  // namespace platform
