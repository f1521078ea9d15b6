// The display: the palette, the calls that open it, what a half-open
// display releases, locking, flipping, clearing and the text overlay.
#include <gtest/gtest.h>

#include "image/rgb.h"
#include "platform/stand_in/display_control.h"
#include "tests/app/shell_fixture.h"

namespace {

// The part of a journalled fill that is the same for either surface; tests put the surface name
// before it and the fill value after it. The structure size comes from sizeof, so the expected
// text follows the layout of the build it runs in.
const std::string BltFlags = "flags=0x1000400 size=" + std::to_string(sizeof(DDBLTFX));

class DisplayTest : public ShellTest {
  protected:
    // The window, then the display, then an empty journal.
    void Open() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test runs
        // on with a display that did not open. Clearing the journal last lets tests compare it
        // whole with just their own calls.
        OpenWindow();
        ASSERT_EQ(DisplayOpen(640, 480, 8), 1);
        journal.calls.clear();
    }

    // The page the back buffer holds, found through a lock.
    const uint8_t* BackPage() {
        // The pointer is read after the unlock, so it relies on the page staying in place. The
        // lock and unlock are journalled too: a test that compares the whole journal must do so
        // before calling this.
        const uint8_t* pixels = LockBackBuffer();
        UnlockBackBuffer();
        return pixels;
    }
};

// One palette index and the colour its table entry must hold after opening.
struct PaletteCase {
    int index;
    image::Rgb colour;
};

class PaletteEntries : public DisplayTest, public ::testing::WithParamInterface<PaletteCase> {};

// Reads the table itself, not what reached the backend; the next test compares that.
TEST_P(PaletteEntries, FollowTheFourRamps) {
    Open();
    const PaletteCase& c = GetParam();
    const PALETTEENTRY& entry = paletteTable[c.index];
    EXPECT_EQ((image::Rgb{entry.peRed, entry.peGreen, entry.peBlue}), c.colour);
    EXPECT_EQ(entry.peFlags, PC_NOCOLLAPSE);
}

// Each ramp spans 64 indices and rises by 4 a step: red from 0, green from 64, blue from 128, grey
// from 192. Index 120 is step 56 of green, so 56 * 4 = 224; the last step, 63, gives 252, never
// 255. The cases take both ends of the ramps, where an index off by one would land in the wrong
// colour.
INSTANTIATE_TEST_SUITE_P(
    Display, PaletteEntries,
    ::testing::Values(PaletteCase{0, {0, 0, 0}}, PaletteCase{61, {244, 0, 0}},
                      PaletteCase{63, {252, 0, 0}}, PaletteCase{64, {0, 0, 0}},
                      PaletteCase{120, {0, 224, 0}}, PaletteCase{127, {0, 252, 0}},
                      PaletteCase{128, {0, 0, 0}}, PaletteCase{191, {0, 0, 252}},
                      PaletteCase{192, {0, 0, 0}}, PaletteCase{255, {252, 252, 252}}));

TEST_F(DisplayTest, EveryPaletteEntryIsNoCollapseAndThePaletteObjectGetsTheTable) {
    Open();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(paletteTable[i].peFlags, PC_NOCOLLAPSE) << "entry " << i;
    }
    // A page has to be presented before the backend has a palette to compare. The count of one
    // below also shows that opening the display presented nothing itself.
    ASSERT_EQ(DisplayFlip(), 1);
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // hands the page to the backend
    ASSERT_EQ(backend.presented(), 1);
    EXPECT_EQ(std::memcmp(backend.lastPalette(), paletteTable, sizeof paletteTable), 0);
}

TEST_F(DisplayTest, OpenMakesItsCallsInOrderWithTheirArguments) {
    OpenWindow();
    journal.calls.clear();
    EXPECT_EQ(DisplayOpen(640, 480, 8), 1);
    // The order matters as much as the arguments: each request needs what an earlier one returned,
    // and the two fills come last, once both surfaces exist. PartOpen, below, fails these requests
    // one at a time.
    std::vector<std::string> expected = {
        "DirectDrawCreate()",
        "SetCooperativeLevel(flags=0x53)",
        "SetDisplayMode(640x480x8)",
        "CreateSurface(size=" + std::to_string(sizeof(DDSURFACEDESC)) +
            " flags=0x21 caps=0x218 backbuffers=1)",
        "GetAttachedSurface(caps=0x4)",
        "CreatePalette(flags=0x4c)",
        "SetPalette(primary)",
        "Blt(primary " + BltFlags + " fill=0)",
        "Blt(back " + BltFlags + " fill=0)",
    };
    EXPECT_EQ(journal.calls, expected);
    EXPECT_EQ(backend.openCalls(), 1);
    EXPECT_TRUE(backend.displayOpen());
    EXPECT_NE(directDraw, nullptr);
    EXPECT_NE(primarySurface, nullptr);
    EXPECT_NE(backBuffer, nullptr);
    EXPECT_NE(displayPalette, nullptr);
    EXPECT_EQ(lockedPixels, nullptr);
}

// Opening must blacken both pages, not only the one about to be drawn.
TEST_F(DisplayTest, BothPagesStartBlack) {
    Open();
    // Dirty both pages, then open the display anew.
    FillSurface(backBuffer, 9);
    ASSERT_EQ(DisplayFlip(), 1);
    // The flip exchanged the pages, so this fill reaches the one still black from the first
    // opening. Without it, an opening that cleared only one page could go unnoticed.
    FillSurface(backBuffer, 9);
    DisplayClose();
    ASSERT_EQ(DisplayOpen(640, 480, 8), 1);
    EXPECT_EQ(PixelsOf(platform::VisiblePage(), 0), PageBytes);
    EXPECT_EQ(PixelsOf(BackPage(), 0), PageBytes);
}

// Objects go in the reverse of the order they were obtained. The pointers are null afterwards, and
// a second close still returns 1 but makes no call, so closing twice releases nothing twice.
TEST_F(DisplayTest, CloseReleasesPaletteBackPrimaryThenDirectDrawAndOnlyOnce) {
    Open();
    EXPECT_EQ(DisplayClose(), 1);
    std::vector<std::string> expected = {"Release(palette)", "Release(back)", "Release(primary)",
                                         "Release(directDraw)"};
    EXPECT_EQ(journal.calls, expected);
    EXPECT_EQ(backend.closeCalls(), 1);
    EXPECT_FALSE(backend.displayOpen());
    EXPECT_EQ(directDraw, nullptr);
    EXPECT_EQ(primarySurface, nullptr);
    EXPECT_EQ(backBuffer, nullptr);
    EXPECT_EQ(displayPalette, nullptr);

    journal.calls.clear();
    EXPECT_EQ(DisplayClose(), 1);
    EXPECT_TRUE(journal.calls.empty());
}

// The request made to fail, and the releases a close must then make, in order.
struct PartOpenCase {
    const char* failing;
    std::vector<std::string> released;
};

class PartOpen : public DisplayTest, public ::testing::WithParamInterface<PartOpenCase> {};

// A failed open returns 0 and keeps what it has already obtained; releasing that is left to
// DisplayClose, which must pass over whatever is still null.
TEST_P(PartOpen, CloseReleasesOnlyWhatExists) {
    const PartOpenCase& c = GetParam();
    OpenWindow();
    journal.Fail(c.failing, DDERR_GENERIC);
    EXPECT_EQ(DisplayOpen(640, 480, 8), 0);
    ASSERT_FALSE(journal.calls.empty());
    // It stops at the failing request.
    EXPECT_EQ(journal.calls.back().substr(0, std::strlen(c.failing) + 1),
              std::string(c.failing) + "(");
    // The fills follow the last request that can fail here, so none of these cases reaches them.
    EXPECT_EQ(Count("Blt"), 0u);

    journal.calls.clear();
    EXPECT_EQ(DisplayClose(), 1);
    EXPECT_EQ(journal.calls, c.released);
    EXPECT_EQ(directDraw, nullptr);
    EXPECT_EQ(primarySurface, nullptr);
    EXPECT_EQ(backBuffer, nullptr);
    EXPECT_EQ(displayPalette, nullptr);
    EXPECT_FALSE(backend.displayOpen());
}

// What exists after each stage of opening, listed in release order. A stage adds its object at the
// front, since the newest goes first.
const std::vector<std::string> UpToDirectDraw = {"Release(directDraw)"};
const std::vector<std::string> UpToPrimary = {"Release(primary)", "Release(directDraw)"};
const std::vector<std::string> UpToBack = {"Release(back)", "Release(primary)",
                                           "Release(directDraw)"};
const std::vector<std::string> Everything = {"Release(palette)", "Release(back)",
                                             "Release(primary)", "Release(directDraw)"};

// The list belongs to the stage before the failing request: when CreatePalette fails there is no
// palette to release, but when SetPalette fails the palette already exists, so all four objects
// go.
INSTANTIATE_TEST_SUITE_P(Display, PartOpen,
                         ::testing::Values(PartOpenCase{"DirectDrawCreate", {}},
                                           PartOpenCase{"SetCooperativeLevel", UpToDirectDraw},
                                           PartOpenCase{"SetDisplayMode", UpToDirectDraw},
                                           PartOpenCase{"CreateSurface", UpToDirectDraw},
                                           PartOpenCase{"GetAttachedSurface", UpToPrimary},
                                           PartOpenCase{"CreatePalette", UpToBack},
                                           PartOpenCase{"SetPalette", Everything}),
                         [](const ::testing::TestParamInfo<PartOpenCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, and each must be unique within the suite; the
                             // request names meet both rules.
                             return std::string(info.param.failing);
                         });

// The refusal comes before any request: the surface sees no Flip until the buffer is unlocked.
TEST_F(DisplayTest, FlipIsRefusedWhileLocked) {
    Open();
    ASSERT_NE(LockBackBuffer(), nullptr);
    EXPECT_EQ(DisplayFlip(), 0);
    EXPECT_EQ(Count("Flip"), 0u);

    EXPECT_EQ(UnlockBackBuffer(), 1);
    EXPECT_EQ(DisplayFlip(), 1);
    EXPECT_EQ(Only({"Flip"}), std::vector<std::string>{"Flip(flags=0x1)"});
}

// Locks do not nest. The second call hands back the pointer already held, so a single unlock ends
// both.
TEST_F(DisplayTest, ASecondLockReturnsTheSamePointerAndLocksOnce) {
    Open();
    unsigned char* first = LockBackBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(lockedPixels, first);
    // A row may be longer than its 640 visible pixels, so code that steps from row to row must use
    // lockedPitch, not the width.
    EXPECT_GE(lockedPitch, 640);
    EXPECT_EQ(LockBackBuffer(), first);
    EXPECT_EQ(Only({"Lock"}), std::vector<std::string>{"Lock(back flags=0x1)"});

    EXPECT_EQ(UnlockBackBuffer(), 1);
    EXPECT_EQ(lockedPixels, nullptr);
    EXPECT_EQ(Count("Unlock"), 1u);
    EXPECT_EQ(DisplayFlip(), 1);  // the stand-in refuses a flip of a locked chain
}

TEST_F(DisplayTest, UnlockWithNothingLockedReturnsZeroAndCallsNothing) {
    Open();
    EXPECT_EQ(UnlockBackBuffer(), 0);
    EXPECT_TRUE(journal.calls.empty());

    // The same answer is due after a finished lock as before the first one.
    ASSERT_NE(LockBackBuffer(), nullptr);
    ASSERT_EQ(UnlockBackBuffer(), 1);
    journal.calls.clear();
    EXPECT_EQ(UnlockBackBuffer(), 0);
    EXPECT_TRUE(journal.calls.empty());
}

TEST_F(DisplayTest, WhatIsDrawnIntoTheLockedBackBufferIsShownByTheFlip) {
    Open();
    unsigned char* pixels = LockBackBuffer();
    ASSERT_NE(pixels, nullptr);
    pixels[0] = 120;
    // The last pixel of the page. It is written by the surface's pitch but read back below at 640
    // bytes a row, as the visible page is packed: 479 * 640 + 639 = 307199. Together with the
    // first pixel it would show a skewed or shortened copy.
    pixels[479 * lockedPitch + 639] = 61;
    UnlockBackBuffer();
    ASSERT_EQ(DisplayFlip(), 1);
    const uint8_t* visible = platform::VisiblePage();
    EXPECT_EQ(visible[0], 120);
    EXPECT_EQ(visible[479 * 640 + 639], 61);
    EXPECT_EQ(PixelsOf(visible, 0), PageBytes - 2);
}

// How a request fails and what must follow; shared by the lock tests and the flip tests.
struct RetryCase {
    const char* name;
    HRESULT result;
    int failures;  // < 0: for ever
    bool succeeds;
    bool restores;
};

class LockRetries : public DisplayTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(LockRetries, ALostBackBufferIsRestoredAndAnyFailureRetriedABoundedNumberOfTimes) {
    const RetryCase& c = GetParam();
    Open();
    // Set after opening, so the failures meet only the lock under test.
    journal.Fail("Lock", c.result, c.failures);
    unsigned char* pixels = LockBackBuffer();
    EXPECT_EQ(pixels != nullptr, c.succeeds);
    EXPECT_EQ(lockedPixels, pixels);
    size_t locks = Count("Lock");
    if (c.failures >= 0) {
        EXPECT_EQ(locks, static_cast<size_t>(c.failures) + 1);
    } else {
        // The exact limit is left open. That the call returns at all shows there is one, and more
        // than one lock shows that it did retry.
        EXPECT_GT(locks, 1u);
    }
    // Each lost lock is followed by one restore, even the last before giving up. LostOnce makes 2
    // locks and 2 - 1 = 1 restore; LostForEver makes as many restores as locks. Other errors
    // restore nothing.
    EXPECT_EQ(Count("Restore"), c.restores ? locks - (c.succeeds ? 1 : 0) : 0u);
    for (const std::string& call : Only({"Restore"})) {
        EXPECT_EQ(call, "Restore(back)");
    }
    // A lock that succeeded is still held, so the flip is refused; after one that failed nothing
    // is held and the flip goes through.
    EXPECT_EQ(DisplayFlip(), c.succeeds ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Display, LockRetries,
    ::testing::Values(RetryCase{"LostOnce", DDERR_SURFACELOST, 1, true, true},
                      RetryCase{"BusyTwice", DDERR_WASSTILLDRAWING, 2, true, false},
                      RetryCase{"LostForEver", DDERR_SURFACELOST, -1, false, true},
                      RetryCase{"FailingForEver", DDERR_GENERIC, -1, false, false}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

class FlipRetries : public DisplayTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(FlipRetries, AFailedFlipIsRetriedABoundedNumberOfTimes) {
    const RetryCase& c = GetParam();
    Open();
    journal.Fail("Flip", c.result, c.failures);
    EXPECT_EQ(DisplayFlip(), c.succeeds ? 1 : 0);
    size_t flips = Count("Flip");
    if (c.failures >= 0) {
        EXPECT_EQ(flips, static_cast<size_t>(c.failures) + 1);
    } else {
        EXPECT_GT(flips, 1u);
    }
    for (const std::string& call : Only({"Flip"})) {
        EXPECT_EQ(call, "Flip(flags=0x1)");
    }
    // Looser than for locks: it asks only whether a restore happened, not how many or of which
    // surface.
    EXPECT_EQ(Count("Restore") > 0, c.restores);
}

INSTANTIATE_TEST_SUITE_P(
    Display, FlipRetries,
    ::testing::Values(RetryCase{"BusyTwice", DDERR_WASSTILLDRAWING, 2, true, false},
                      RetryCase{"LostOnce", DDERR_SURFACELOST, 1, true, true},
                      RetryCase{"FailingForEver", DDERR_GENERIC, -1, false, false}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

// The return value says nothing about success: 1 comes back from a failed blit too, and the page
// keeps its old contents, here the black from opening.
TEST_F(DisplayTest, FillClearsTheWholeSurfaceAndReportsOneEvenWhenTheBlitFails) {
    Open();
    EXPECT_EQ(FillSurface(backBuffer, 200), 1);
    EXPECT_EQ(journal.calls, std::vector<std::string>{"Blt(back " + BltFlags + " fill=200)"});
    EXPECT_EQ(PixelsOf(BackPage(), 200), PageBytes);

    journal.Fail("Blt", DDERR_GENERIC);
    EXPECT_EQ(FillSurface(primarySurface, 7), 1);
    EXPECT_EQ(PixelsOf(platform::VisiblePage(), 0), PageBytes);
}

// Entry 63 is red 252, and a colour reference keeps red in its lowest byte, hence 0x0000fc.
TEST_F(DisplayTest, TextCallsTakeTheDeviceContextAndReleaseIt) {
    Open();
    EXPECT_EQ(DrawOverlayText("123", 3, 4, 63, primarySurface), 1);
    std::vector<std::string> expected = {"GetDC(primary)", "SetTextColor(colour=0x0000fc)",
                                         "SetBkMode(mode=1)", "TextOutA(x=3 y=4 text=123)",
                                         "ReleaseDC(primary)"};
    EXPECT_EQ(journal.calls, expected);
    // The glyphs land on the page the surface shows, in the text colour.
    const uint8_t* visible = platform::VisiblePage();
    EXPECT_GT(PixelsOf(visible, 63), 0u);
    // Text colour and black together make up the whole page, so the text brings no background box
    // and no blended shades. The back page stays black, as the text went to the primary alone.
    EXPECT_EQ(PixelsOf(visible, 63) + PixelsOf(visible, 0), PageBytes);
    EXPECT_EQ(PixelsOf(BackPage(), 0), PageBytes);
}

// Empty text is no special case: the same calls are made and no pixel changes.
TEST_F(DisplayTest, EmptyTextStillTakesAndReleasesTheDeviceContext) {
    Open();
    EXPECT_EQ(DrawOverlayText("", 0, 0, 63, primarySurface), 1);
    EXPECT_EQ(Count("GetDC"), 1u);
    EXPECT_EQ(Count("ReleaseDC"), 1u);
    EXPECT_EQ(Only({"TextOutA"}), std::vector<std::string>{"TextOutA(x=0 y=0 text=)"});
    EXPECT_EQ(PixelsOf(platform::VisiblePage(), 0), PageBytes);
}

// The table is read at each call, so an entry changed after opening takes effect at once. Red
// 0x12, green 0x34 and blue 0x56 become 0x563412, with blue highest.
TEST_F(DisplayTest, TextColourComesFromThePaletteTable) {
    Open();
    paletteTable[63] = PALETTEENTRY{0x12, 0x34, 0x56, PC_NOCOLLAPSE};
    DrawOverlayText("1", 0, 0, 63, primarySurface);
    EXPECT_EQ(Only({"SetTextColor"}), std::vector<std::string>{"SetTextColor(colour=0x563412)"});
}

// Without a device context the call stops there: no colour is set and nothing is released, since
// nothing was obtained. A null surface is turned away before any request.
TEST_F(DisplayTest, NoDeviceContextMeansZeroAndNothingDrawn) {
    Open();
    journal.Fail("GetDC", DDERR_SURFACELOST, 1);
    EXPECT_EQ(DrawOverlayText("888", 0, 0, 63, primarySurface), 0);
    EXPECT_EQ(journal.calls, std::vector<std::string>{"GetDC(primary)"});
    EXPECT_EQ(PixelsOf(platform::VisiblePage(), 0), PageBytes);

    journal.calls.clear();
    EXPECT_EQ(DrawOverlayText("888", 0, 0, 63, nullptr), 0);
    EXPECT_TRUE(journal.calls.empty());
}

// While the display is lost each call must fail and return, not retry for ever.
TEST_F(DisplayTest, ALostDisplayRefusesFramesWithoutHangingAndComesBackAfterRestore) {
    Open();
    platform::SetDisplayLost(true);
    FillSurface(backBuffer, 0);
    EXPECT_EQ(LockBackBuffer(), nullptr);
    EXPECT_EQ(lockedPixels, nullptr);
    EXPECT_EQ(UnlockBackBuffer(), 0);
    EXPECT_EQ(DisplayFlip(), 0);
    EXPECT_EQ(DrawOverlayText("1", 0, 0, 63, primarySurface), 0);

    // Once the display is back, the same surfaces serve again with no close and reopen between.
    platform::SetDisplayLost(false);
    EXPECT_NE(LockBackBuffer(), nullptr);
    EXPECT_EQ(UnlockBackBuffer(), 1);
    EXPECT_EQ(DisplayFlip(), 1);
    EXPECT_EQ(DrawOverlayText("1", 0, 0, 63, primarySurface), 1);
}

}  // namespace
