// The frame step: the counter and its windows, the order of one frame,
// Escape, what a frame shows, the display faults a frame rides out, and
// shutdown.
#include <gtest/gtest.h>

#include "platform/stand_in/display_control.h"
#include "tests/app/shell_fixture.h"

namespace {

// Drives the program one frame at a time with a clock set by hand, then looks at what the frame
// left behind: the journal of platform calls, the pixels of the visible page, and the counter's
// text, frame count and window start. Pages are compared with reference pages of the scene after a
// given number of updates, so a frame that skipped its update would show up. Some tests make a
// platform call fail or return a chosen value through the journal. The fixture starts the program
// before each test, and the first frame opens the counter's first window.
constexpr DWORD Start = 5000;

class FrameTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartApp();
    }

    // The clock stands still during the frame, so all its readings agree unless the journal
    // supplies another value for one of them.
    int FrameAt(DWORD ticks) {
        backend.SetTicks(ticks);
        return AppFrame();
    }

    // Frames at `start` until the last, which comes `elapsed` ms later.
    void Window(int frames, DWORD start, DWORD elapsed) {
        // Starts at 1, leaving one frame for the late call below: Window(3, Start, 501) runs two
        // frames at 5000 and one at 5501.
        for (int i = 1; i < frames; ++i) {
            FrameAt(start);
        }
        // The sum may pass the largest DWORD and wrap round to a small number, which the wrapping
        // cases rely on.
        FrameAt(start + elapsed);
    }

    std::string Text() const { return counterText; }

    // The pixels of the page that are neither the scene's reference nor
    // counter text in its corner.
    static size_t StrayPixels(const uint8_t* page, const std::vector<uint8_t>& reference) {
        size_t stray = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                size_t i = static_cast<size_t>(y) * 640 + x;
                // Only pixels of value 63 in the top left 64 by 32 count as text; the same value
                // anywhere else is stray if the reference differs.
                bool text = page[i] == 63 && x < 64 && y < 32;
                stray += page[i] != reference[i] && !text ? 1 : 0;
            }
        }
        return stray;
    }
};

// The number of frames in one window and the three digits they should show.
struct CountCase {
    int frames;
    const char* text;
};

class CounterText : public FrameTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CounterText, ShowsTheWindowsFramesInThreeDigitsModuloAThousand) {
    const CountCase& c = GetParam();
    platform::SetJournal(nullptr);  // long windows: no record needed
    // All frames but the last fall on the same tick, so the window stays open however many there
    // are, and the text must still be empty afterwards.
    for (int i = 1; i < c.frames; ++i) {
        FrameAt(Start);
    }
    EXPECT_EQ(Text(), "");
    // The closing frame is counted too. With 1234 frames the text is 1234 modulo 1000, so "234";
    // with 1000 it is "000".
    FrameAt(Start + 501);
    EXPECT_EQ(Text(), c.text);
    // Three digits and a terminator fill the first four bytes.
    EXPECT_EQ(counterText[3], '\0');
    EXPECT_EQ(framesInWindow, 0);
    // Zero stands for "no window open"; the next frame then opens one at its own time.
    EXPECT_EQ(windowStartTick, 0u);
}

INSTANTIATE_TEST_SUITE_P(Frames, CounterText,
                         ::testing::Values(CountCase{2, "002"}, CountCase{7, "007"},
                                           CountCase{1000, "000"}, CountCase{1234, "234"}));

// A clock value at which a window opens, the time until the second frame, and whether that frame
// should close the window.
struct EdgeCase {
    const char* name;
    DWORD start;
    DWORD elapsed;
    bool closes;
};

class WindowEdge : public FrameTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(WindowEdge, AWindowClosesOnlyMoreThan500MsAfterItOpened) {
    const EdgeCase& c = GetParam();
    Window(2, c.start, c.elapsed);
    if (c.closes) {
        EXPECT_EQ(Text(), "002");
        EXPECT_EQ(windowStartTick, 0u);
        EXPECT_EQ(framesInWindow, 0);
    } else {
        // A window that stays open keeps its start and goes on counting, and the text is left
        // alone.
        EXPECT_EQ(Text(), "");
        EXPECT_EQ(windowStartTick, c.start);
        EXPECT_EQ(framesInWindow, 2);
    }
}

// Elapsed time has to be an unsigned difference. Opened at 0xFFFFFF00, the window sees the clock
// at 244 after 500 ms, and 244 - 0xFFFFFF00 wraps to 500, which is not yet enough. The last case
// would be negative as a signed number and would leave the window open.
INSTANTIATE_TEST_SUITE_P(Frames, WindowEdge,
                         ::testing::Values(EdgeCase{"Exactly500", Start, 500, false},
                                           EdgeCase{"Just501", Start, 501, true},
                                           EdgeCase{"WrappingAt500", 0xFFFFFF00u, 500, false},
                                           EdgeCase{"WrappingAt501", 0xFFFFFF00u, 501, true},
                                           EdgeCase{"HalfTheClockLater", Start, 0x80000000u, true}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FrameTest, AFrameCanCloseTheWindowItOpenedWhenTheClockMovesBetweenItsReadings) {
    // Replaces one clock reading only: the frame opens its window at 5000, and its second reading
    // gets the backend's 5501. That is 501 ms, so the window closes with a single frame in it.
    journal.Fail("GetTickCount", static_cast<int32_t>(Start), 1);  // the opening reading
    FrameAt(Start + 501);
    EXPECT_EQ(Text(), "001");
    EXPECT_EQ(windowStartTick, 0u);
}

TEST_F(FrameTest, TheClosingFrameCountsInItsWindowAndTheNextFrameOpensTheNext) {
    Window(3, Start, 501);
    EXPECT_EQ(Text(), "003");
    EXPECT_EQ(Count("GetTickCount"), 4u);  // two readings for the opening frame

    // Empties the record so that the count below covers the next frame alone.
    journal.calls.clear();
    FrameAt(Start + 600);
    // The new window starts with the frame that opens it, at 5600, not at 5501 where the last one
    // closed. The time in between belongs to no window.
    EXPECT_EQ(windowStartTick, Start + 600);
    EXPECT_EQ(framesInWindow, 1);
    EXPECT_EQ(Count("GetTickCount"), 2u);
    FrameAt(Start + 1100);  // 500 ms into the second window
    FrameAt(Start + 1100);
    EXPECT_EQ(Text(), "003");  // unchanged until the window closes
    // 6101 - 5600 = 501, so this frame closes the window. It holds the frames at 5600, 6100, 6100
    // and 6101, hence "004".
    FrameAt(Start + 1101);
    EXPECT_EQ(Text(), "004");
}

TEST_F(FrameTest, TheTextIsEmptyUntilTheFirstWindowClosesAndDrawnOntoTheVisiblePage) {
    FrameAt(Start);
    // The text is drawn even while it is empty, so the calls of a frame are the same before and
    // after the first count.
    EXPECT_EQ(Only({"GetDC", "TextOutA", "ReleaseDC"}),
              (std::vector<std::string>{"GetDC(primary)", "TextOutA(x=0 y=0 text=)",
                                        "ReleaseDC(primary)"}));
    EXPECT_EQ(PixelsOf(platform::VisiblePage(), 63), 0u);

    FrameAt(Start + 501);
    // Drawing the text is the last step of a frame.
    EXPECT_EQ(journal.calls.back(), "ReleaseDC(primary)");
    EXPECT_EQ(Only({"TextOutA"}).back(), "TextOutA(x=0 y=0 text=002)");
    EXPECT_GT(PixelsOf(platform::VisiblePage(), 63), 0u);
}

TEST_F(FrameTest, OneFrameRunsItsStepsInOrder) {
    FrameAt(Start);
    // The first clock reading opens the window and the second measures it. The back buffer is
    // cleared, then locked, drawn on and unlocked before the flip shows it. The text goes onto the
    // primary surface after the flip; drawn earlier, it would land on the page that is about to be
    // replaced.
    std::vector<std::string> expected = {
        "GetTickCount()",
        "GetTickCount()",
        "GetAsyncKeyState(key=0x1b)",
        "Blt(back flags=0x1000400 size=" + std::to_string(sizeof(DDBLTFX)) + " fill=0)",
        "Lock(back flags=0x1)",
        "Unlock(back)",
        "Flip(flags=0x1)",
        "GetDC(primary)",
        "SetTextColor(colour=0x0000fc)",
        "SetBkMode(mode=1)",
        "TextOutA(x=0 y=0 text=)",
        "ReleaseDC(primary)",
    };
    EXPECT_EQ(journal.calls, expected);
}

TEST_F(FrameTest, EachFrameShowsTheUpdatedSceneOnAClearedPage) {
    std::vector<uint8_t> reference = ReferencePage(1);
    // Makes sure that the reference shows polygons at all; two blank pages would match as well.
    ASSERT_GT(PixelsOf(reference.data(), 120), 0u);
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(FrameAt(Start), 1);
        reference = ReferencePage(frame);
        // The pages match exactly, text area included, because the counter is still empty during
        // the first three frames.
        EXPECT_EQ(Differing(platform::VisiblePage(), reference.data()), 0u);
    }
    // With the counter shown, the pages hold the scene and the text alone.
    FrameAt(Start + 501);
    // The frame above was the fourth, so the scene has had five updates at the first of these.
    // Leftovers of an earlier page or of an uncleared buffer would count as stray pixels.
    for (int frame = 5; frame <= 7; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        FrameAt(Start + 502);
        EXPECT_EQ(StrayPixels(platform::VisiblePage(), ReferencePage(frame)), 0u);
        EXPECT_GT(PixelsOf(platform::VisiblePage(), 63), 0u);
    }
}

TEST_F(FrameTest, TheEscapeFrameRunsInFullAndEveryHeldFramePostsAnotherDestroy) {
    backend.HoldKey(VK_ESCAPE, true);
    FrameAt(Start);
    std::vector<std::string> calls = journal.calls;
    ASSERT_GE(calls.size(), 4u);
    // Escape is read right after the two clock readings, and the message is posted before anything
    // is drawn.
    EXPECT_EQ(calls[2], "GetAsyncKeyState(key=0x1b)");
    EXPECT_EQ(calls[3], "PostMessageA(message=0x2)");
    // Posting the message does not cut the frame short: each later step still happens once.
    for (const char* step : {"Blt", "Lock", "Unlock", "Flip", "TextOutA", "ReleaseDC"}) {
        EXPECT_EQ(Count(step), 1u) << step;
    }
    EXPECT_EQ(Differing(platform::VisiblePage(), ReferencePage(1).data()), 0u);

    FrameAt(Start);
    FrameAt(Start);
    backend.HoldKey(VK_ESCAPE, false);
    FrameAt(Start);
    // Three frames with the key held and one after its release: one message for each held frame
    // and none for the last.
    EXPECT_EQ(Count("PostMessageA"), 3u);
    MSG message;
    // Takes the messages off the queue one by one, so that the check after the loop sees what is
    // left behind them.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.hwnd, mainWindow);
        EXPECT_EQ(message.message, static_cast<UINT>(WM_DESTROY));
        EXPECT_EQ(message.wParam, 0u);
        EXPECT_EQ(message.lParam, 0);
    }
    // Left: the window's first paint request, nothing more.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
}

// A value returned by GetAsyncKeyState and whether it counts as Escape being pressed.
struct KeyCase {
    int32_t state;
    bool posts;
};

class EscapeState : public FrameTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EscapeState, OnlyTheKeyDownBitCounts) {
    journal.Fail("GetAsyncKeyState", GetParam().state);
    FrameAt(Start);
    EXPECT_EQ(Count("PostMessageA"), GetParam().posts ? 1u : 0u);
}

// Only bit 0x8000 says that the key is down now. 0x7FFF has every lower bit set and still must not
// end the program, so testing for a value other than zero would be wrong.
INSTANTIATE_TEST_SUITE_P(Frames, EscapeState,
                         ::testing::Values(KeyCase{0x0000, false}, KeyCase{0x0001, false},
                                           KeyCase{0x7FFF, false}, KeyCase{0x8000, true},
                                           KeyCase{0x8001, true}));

TEST_F(FrameTest, NoDeviceContextCostsTheTextAndNothingElse) {
    // Lasts through both frames below, as the missing text calls confirm.
    journal.Fail("GetDC", DDERR_GENERIC);
    EXPECT_EQ(FrameAt(Start), 1);
    EXPECT_EQ(FrameAt(Start + 501), 1);
    // The counter works without a device context; only the drawing of its text is left out.
    EXPECT_EQ(Text(), "002");
    EXPECT_EQ(Count("Flip"), 2u);
    EXPECT_EQ(Count("TextOutA"), 0u);
    // A context that was not obtained must not be released.
    EXPECT_EQ(Count("ReleaseDC"), 0u);
    EXPECT_EQ(Differing(platform::VisiblePage(), ReferencePage(2).data()), 0u);
}

TEST_F(FrameTest, ABackBufferThatCannotBeLockedSkipsTheDrawing) {
    // Fifty failures are more than enough for three frames, even if a frame tries the lock more
    // than once.
    journal.Fail("Lock", DDERR_GENERIC, 50);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(FrameAt(Start), 1);
    }
    // Unlock may only follow a lock that succeeded, and the pixel pointer has to stay null so that
    // nothing draws through it.
    EXPECT_EQ(Count("Unlock"), 0u);
    EXPECT_EQ(lockedPixels, nullptr);
    // Ends the failures, so the next frame can lock the buffer again.
    journal.Fail("Lock", DD_OK, 0);
    FrameAt(Start);
    // Page 4, not page 1: the scene was updated in the three frames that could not be drawn.
    EXPECT_EQ(Differing(platform::VisiblePage(), ReferencePage(4).data()), 0u);
}

TEST_F(FrameTest, FramesWhileTheDisplayIsLostAreSkippedAndTheFirstOneBackIsWhole) {
    FrameAt(Start);
    FrameAt(Start);
    journal.calls.clear();
    platform::SetDisplayLost(true);
    for (int i = 0; i < 100; ++i) {
        // A lost display is not an error for the caller: each frame still returns 1.
        ASSERT_EQ(FrameAt(Start), 1);
    }
    EXPECT_EQ(Count("Unlock"), 0u);
    EXPECT_EQ(Count("TextOutA"), 0u);
    // Escape is still read in every skipped frame, so the program can be ended while the display
    // is away.
    EXPECT_EQ(Count("GetAsyncKeyState"), 100u);

    platform::SetDisplayLost(false);
    FrameAt(Start);
    // Two frames before the loss, 100 during it and this one make 103 updates; the scene kept
    // moving unseen.
    EXPECT_EQ(Differing(platform::VisiblePage(), ReferencePage(103).data()), 0u);
    EXPECT_EQ(Count("TextOutA"), 1u);
    // One more frame, because the pages alternate: the other one must be whole again too.
    FrameAt(Start);
    EXPECT_EQ(Differing(platform::VisiblePage(), ReferencePage(104).data()), 0u);
}

TEST_F(FrameTest, ShutdownDestroysTheWorldAndReleasesTheDisplay) {
    FrameAt(Start);
    journal.calls.clear();
    EXPECT_EQ(AppShutdown(), 1);
    EXPECT_EQ(world, nullptr);
    // The order matters: the palette and the surfaces go before the DirectDraw object they were
    // made from, which is released last.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"Release(palette)", "Release(back)",
                                                       "Release(primary)", "Release(directDraw)"}));
    // The pointers are cleared as well as released, so later code can tell that the display is
    // gone.
    EXPECT_EQ(directDraw, nullptr);
    EXPECT_EQ(primarySurface, nullptr);
    EXPECT_EQ(backBuffer, nullptr);
    EXPECT_EQ(displayPalette, nullptr);
    EXPECT_EQ(backend.closeCalls(), 1);
    EXPECT_FALSE(backend.displayOpen());
}

}  // namespace
