// The fixture of the shell and display tests: a fresh stand-in with the
// instrumented backend and a call journal, the program's globals cleared,
// and the working folder a scratch copy of the default polygon files.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "accel/acceleration.h"
#include "app/app.h"
#include "app/exploration.h"
#include "display/display.h"
#include "display/drawing_target.h"
#include "platform/common/window_caption.h"
#include "scene/world.h"
#include "tests/support/backend_instrumented.h"
#include "tests/support/call_journal.h"
#include "tests/support/scratch_dir.h"

class ShellTest : public ::testing::Test {
  protected:
    static constexpr size_t PageBytes = 640 * 480;

    void SetUp() override {
        platform::ResetStandIn();
        ClearGlobals();
        for (int k = 1; k <= 8; ++k) {
            std::string name = "poly" + std::to_string(k) + ".txt";
            std::filesystem::copy_file(std::string(POLYHIT_SOURCE_DIR) + "/data/" + name,
                                       scratch.path() / name);
        }
        previousDir_ = std::filesystem::current_path();
        std::filesystem::current_path(scratch.path());
        platform::SetJournal(&journal);
    }

    void TearDown() override {
        platform::SetJournal(nullptr);
        delete world;
        ClearGlobals();
        platform::ResetStandIn();
        std::filesystem::current_path(previousDir_);
    }

    static void ClearGlobals() {
        world = nullptr;
        mainWindow = nullptr;
        directDraw = nullptr;
        primarySurface = nullptr;
        backBuffer = nullptr;
        displayPalette = nullptr;
        std::memset(paletteTable, 0, sizeof paletteTable);
        lockedPixels = nullptr;
        lockedPitch = 0;
        windowStartTick = 0;
        framesInWindow = 0;
        exploration.updatesRun = 0;
        std::memset(counterText, 0, sizeof counterText);
    }

    // The main window as WinMain makes it, recorded in mainWindow.
    HWND OpenWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = "DUSKCLASS";
        EXPECT_NE(RegisterClassA(&windowClass), 0);
        mainWindow = CreateWindowExA(0, "DUSKCLASS", platform::WindowCaption, WS_POPUP | WS_VISIBLE,
                                     0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(mainWindow, nullptr);
        return mainWindow;
    }

    // The window, the World and the display, then an empty journal.
    void StartApp() {
        OpenWindow();
        ASSERT_EQ(AppStartup(), 1);
        journal.calls.clear();
    }

    // WinMain, with `script` run at every pass of its pump. A run that
    // goes on far longer than any test needs is failed and closed, and
    // ended for good should closing not end it.
    int RunWinMain(std::function<void(long pump)> script = nullptr, long limit = 2000) {
        backend.onPump = [this, script, limit](long pump) {
            if (script) {
                script(pump);
            }
            if (pump == limit) {
                ADD_FAILURE() << "the program is still running after " << limit << " passes";
                backend.RequestClose();
                backend.HoldKey(VK_ESCAPE, false);
            }
            if (pump == limit + 200) {
                std::fprintf(stderr, "the program did not end; giving up\n");
                std::abort();
            }
        };
        static char commandLine[1] = {0};
        return WinMain(reinterpret_cast<HINSTANCE>(&commandLine), nullptr, commandLine,
                       SW_SHOWDEFAULT);
    }

    size_t Count(const std::string& name) const { return journal.Count(name); }

    // The journal's calls whose names are among `names`, in order.
    std::vector<std::string> Only(const std::vector<std::string>& names) const {
        std::vector<std::string> kept;
        for (const std::string& call : journal.calls) {
            std::string name = call.substr(0, call.find('('));
            for (const std::string& wanted : names) {
                if (name == wanted) {
                    kept.push_back(call);
                }
            }
        }
        return kept;
    }

    // The calls after the last one of this name (all of them when none).
    std::vector<std::string> After(const std::string& name) const {
        size_t start = 0;
        for (size_t i = 0; i < journal.calls.size(); ++i) {
            if (journal.calls[i].compare(0, name.size() + 1, name + "(") == 0) {
                start = i + 1;
            }
        }
        return {journal.calls.begin() + static_cast<ptrdiff_t>(start), journal.calls.end()};
    }

    // The scene after `updates` updates, drawn alone on a page cleared to 0:
    // what a frame must show while the counter text is empty.
    std::vector<uint8_t> ReferencePage(int updates) { return ReferenceRun(updates).back(); }

    // The fingerprints of ReferencePage(1) to ReferencePage(count).
    std::vector<uint64_t> ReferenceHashes(int count) {
        std::vector<uint64_t> hashes;
        for (const std::vector<uint8_t>& page : ReferenceRun(count)) {
            hashes.push_back(platform::PageFingerprint(page.data(), 640));
        }
        return hashes;
    }

    static size_t PixelsOf(const uint8_t* page, uint8_t index) {
        size_t count = 0;
        for (size_t i = 0; i < PageBytes; ++i) {
            count += page[i] == index ? 1 : 0;
        }
        return count;
    }

    static size_t Differing(const uint8_t* a, const uint8_t* b) {
        size_t count = 0;
        for (size_t i = 0; i < PageBytes; ++i) {
            count += a[i] != b[i] ? 1 : 0;
        }
        return count;
    }

    platform::CallJournal journal;
    platform::InstrumentedBackend backend;
    ScratchDir scratch;

  private:
    std::vector<std::vector<uint8_t>> ReferenceRun(int count) {
        std::string refusal;
        World reference(scratch.str().c_str(), &refusal);
        Accelerate(reference);
        EXPECT_EQ(refusal, "");
        std::vector<std::vector<uint8_t>> pages;
        int32_t savedPitch = lockedPitch;
        lockedPitch = 640;
        for (int i = 0; i < count; ++i) {
            reference.Update();
            pages.emplace_back(PageBytes, 0);
            reference.Draw(pages.back().data());
        }
        lockedPitch = savedPitch;
        return pages;
    }

    std::filesystem::path previousDir_;
};
