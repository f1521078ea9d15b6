/*
 * Streams page rectangles through giflib to a file descriptor it opens itself. Open, Start, the
 * AddFrame calls and Close run in that order and share gif_, which is null when no file is open.
 * Start and AddFrame pass a giflib error to Failed, which closes the file, so later calls return
 * true without writing and the caller gets the reason once.
 */
#include "image/gif_writer.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace image {

namespace {

std::string GifMessage(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "cannot write the GIF";
}

}  // namespace

// Ends a file still open but drops the reason if that fails; call Close first to learn it.
GifWriter::~GifWriter() {
    std::string error;
    Close(error);
}

bool GifWriter::Open(const std::string& path, std::string& error) {
    path_ = path;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    int code = 0;
    gif_ = EGifOpenFileHandle(fd, &code);
    if (gif_ == nullptr) {
        // giflib takes over fd only on success, so here it is closed by hand.
        close(fd);
        error = path + ": " + GifMessage(code);
        return false;
    }
    return true;
}

bool GifWriter::Start(int width, int height, const Rgb palette[256], std::string& error) {
    if (gif_ == nullptr) {
        return true;
    }
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    static const GifByteType loop[3] = {1, 0, 0};
    bool ok = map != nullptr && EGifPutScreenDesc(gif_, width, height, 8, 0, map) == GIF_OK &&
              EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
              EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK &&
              EGifPutExtensionBlock(gif_, 3, loop) == GIF_OK &&
              EGifPutExtensionTrailer(gif_) == GIF_OK;
    // giflib keeps its own copy of the colours, so map is freed whether or not the writes
    // succeeded.
    GifFreeMapObject(map);
    if (!ok) {
        return Failed(error);
    }
    EGifSetGifVersion(gif_, true);
    return true;
}

bool GifWriter::AddFrame(const uint8_t* page, ptrdiff_t pitch, int left, int top, int width,
                         int height, int delay, std::string& error) {
    if (gif_ == nullptr) {
        return true;
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
        EGifPutImageDesc(gif_, left, top, width, height, false, nullptr) != GIF_OK) {
        return Failed(error);
    }
    for (int y = top; y < top + height; ++y) {
        // left and top are page coordinates: with left 10, top 20 and pitch 640 the first row
        // starts at byte 12810.
        const uint8_t* row = page + static_cast<ptrdiff_t>(y) * pitch + left;
        if (EGifPutLine(gif_, const_cast<GifPixelType*>(row), width) != GIF_OK) {
            return Failed(error);
        }
    }
    return true;
}

bool GifWriter::Close(std::string& error) {
    if (gif_ == nullptr) {
        return true;
    }
    int code = 0;
    bool closed = EGifCloseFile(gif_, &code) == GIF_OK;
    // Cleared even on failure, so a second Close, the destructor's included, does nothing.
    gif_ = nullptr;
    if (!closed) {
        error = path_ + ": " + GifMessage(code);
    }
    return closed;
}

// The reason giflib gives, and the file closed.
bool GifWriter::Failed(std::string& error) {
    // The reason is read before EGifCloseFile frees gif_; the code from closing is dropped, so the
    // first error stands.
    error = path_ + ": " + GifMessage(gif_->Error);
    int code = 0;
    EGifCloseFile(gif_, &code);
    gif_ = nullptr;
    return false;
}

}  // namespace image
