// The program's entry: the window procedure, the pump's one message and
// one frame per pass, the ways a run ends and their exit statuses, and
// runs through display faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "accel/acceleration.h"
#include "platform/stand_in/display_control.h"
#include "tests/app/shell_fixture.h"

namespace {

// Runs the real WinMain against the instrumented backend and judges each run by the journal of
// platform calls, the backend's counters and the fingerprints of the pages shown. A script passed
// to RunWinMain is called with the number of the pump pass and presses keys, posts messages or
// loses the display at a chosen pass. The fixture then cuts the journal into passes, and the tests
// check what each pass did and what followed the last one. The parameterized suites build on the
// same fixture: one hands messages straight to WindowProc, the others make a start-up step or a
// drawing call fail. Expected pages come from a separate World that reads the same scratch polygon
// files.
class WinMainTest : public ShellTest {
  protected:
    // The journal from the first PeekMessageA on, one pump pass a piece.
    std::vector<std::vector<std::string>> Passes() const {
        std::vector<std::vector<std::string>> passes;
        for (const std::string& call : journal.calls) {
            if (call == "PeekMessageA()") {
                passes.emplace_back();
            }
            // Start-up calls come before the first PeekMessageA, when there is no pass to put them
            // in, and are dropped. The PeekMessageA() entry itself is the first element of its
            // pass.
            if (!passes.empty()) {
                passes.back().push_back(call);
            }
        }
        return passes;
    }

    static size_t CountIn(const std::vector<std::string>& calls, const std::string& name) {
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) {
            // The opening bracket is part of the comparison, so that a name which only begins
            // another one, as Release does ReleaseDC, is not counted for it.
            return c.compare(0, name.size() + 1, name + "(") == 0;
        }));
    }

    // Matches the whole entry, arguments included, over the entire journal with start-up and
    // shutdown, where CountIn matches a name in the calls it is given.
    size_t Exactly(const std::string& call) const {
        return static_cast<size_t>(std::count(journal.calls.begin(), journal.calls.end(), call));
    }

    // Every pass handles at most one message, translated then dispatched,
    // and then runs one frame; the last pass, which took WM_QUIT, does
    // nothing more. Returns the number of frames.
    size_t ExpectOneMessageAndOneFramePerPass() const {
        std::vector<std::vector<std::string>> passes = Passes();
        EXPECT_FALSE(passes.empty());
        for (size_t i = 0; i < passes.size(); ++i) {
            const std::vector<std::string>& pass = passes[i];
            SCOPED_TRACE("pass " + std::to_string(i));
            size_t translated = CountIn(pass, "TranslateMessage");
            size_t dispatched = CountIn(pass, "DispatchMessageA");
            // A frame asks GetAsyncKeyState once, so the count of that call stands for the count
            // of frames. A second query in a frame would break every test that relies on this.
            size_t frames = CountIn(pass, "GetAsyncKeyState");
            // The last pass holds everything after the final PeekMessageA, the releases included,
            // so only messages and frames are ruled out here; the callers compare the rest with
            // AllReleases.
            if (i + 1 == passes.size()) {
                EXPECT_EQ(translated + dispatched + frames, 0u);
                continue;
            }
            EXPECT_LE(dispatched, 1u);
            EXPECT_EQ(translated, dispatched);
            EXPECT_EQ(frames, 1u);
            // Gives the position of the first call of that name, or the end of the pass when there
            // is none. The end compares as later than any call, so the order checks below rely on
            // the counts above to notice a missing frame.
            auto at = [&](const std::string& name) {
                return std::find_if(pass.begin(), pass.end(), [&](const std::string& c) {
                    return c.compare(0, name.size() + 1, name + "(") == 0;
                });
            };
            if (dispatched == 1) {
                EXPECT_LT(at("TranslateMessage"), at("DispatchMessageA"));
                EXPECT_LT(at("DispatchMessageA"), at("GetAsyncKeyState"));
            }
        }
        // The guard keeps an empty journal from wrapping the unsigned 0 - 1 into a huge number of
        // frames.
        return passes.empty() ? 0 : passes.size() - 1;
    }

    // Compared whole with After("PeekMessageA"), so it demands this order, the DirectDraw object
    // last, and also that no other call is made once WM_QUIT has been taken.
    const std::vector<std::string> AllReleases = {"Release(palette)", "Release(back)",
                                                  "Release(primary)", "Release(directDraw)"};
};

// Escape pressed at pump n gives n + 2 frames, a sum the later tests use too. Here the frame of
// pass 5 sees the key and posts WM_DESTROY, pass 6 dispatches it and still runs its frame, and
// pass 7 takes WM_QUIT.
TEST_F(WinMainTest, EscapeEndsARunWithZeroAfterOneFramePerPass) {
    testing::internal::CaptureStderr();
    int status = RunWinMain([this](long pump) {
        if (pump == 5) {
            backend.PressKey(VK_ESCAPE);
        }
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(status, 0);

    // The window class and the window.
    EXPECT_EQ(Exactly("RegisterClassA(style=0x2b class=DUSKCLASS)"), 1u);
    EXPECT_EQ(Exactly("GetStockObject(object=4)"), 1u);
    EXPECT_EQ(Exactly(std::string("CreateWindowExA(ex=0x0 class=DUSKCLASS title=") +
                      platform::WindowCaption + " style=0x90000000 x=0 y=0 w=64 h=48)"),
              1u);
    // Start-up: the display, then the cursor hidden, before the first pass.
    std::vector<std::string> before(
        journal.calls.begin(),
        std::find(journal.calls.begin(), journal.calls.end(), "PeekMessageA()"));
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), "ShowCursor(show=0)");
    EXPECT_EQ(CountIn(before, "DirectDrawCreate"), 1u);
    EXPECT_EQ(backend.cursorCalls(), std::vector<bool>{false});

    // Frames 0 to 5 and the one in which WM_DESTROY was handled.
    EXPECT_EQ(ExpectOneMessageAndOneFramePerPass(), 7u);
    // The journal writes messages as Win32 numbers: 0x2 is WM_DESTROY, 0xf WM_PAINT, 0x10 WM_CLOSE
    // and 0x100 WM_KEYDOWN.
    EXPECT_EQ(Exactly("PostMessageA(message=0x2)"), 1u);
    EXPECT_EQ(Exactly("PostQuitMessage(code=0)"), 1u);
    // After WM_QUIT only the display is released, once.
    EXPECT_EQ(After("PeekMessageA"), AllReleases);
    EXPECT_EQ(backend.closeCalls(), 1);
    EXPECT_EQ(world, nullptr);

    // Every frame read the keyboard and was shown, the last one too.
    EXPECT_EQ(backend.KeyQueries(VK_ESCAPE), 7);
    EXPECT_EQ(backend.presented(), 7);
    // Compared in order, so a skipped, repeated or swapped frame shows. This holds only while the
    // counter text is empty, because the reference pages are drawn without it.
    EXPECT_EQ(backend.pageHashes(), ReferenceHashes(7));
}

TEST_F(WinMainTest, TheCounterShowsTheFramesOfEachHalfSecondOfARun) {
    backend.SetTickStepPerPresent(17);  // the clock of a 60 Hz display
    int status = RunWinMain([this](long pump) {
        if (pump == 40) {
            backend.PressKey(VK_ESCAPE);
        }
    });
    EXPECT_EQ(status, 0);
    // Frame k reads 17 k ms: frame 30 is the first more than 500 ms on.
    std::vector<std::string> texts = Only({"TextOutA"});
    ASSERT_EQ(texts.size(), 42u);
    EXPECT_EQ(texts[29], "TextOutA(x=0 y=0 text=)");
    // Frames 0 to 30 are 31, the one that first shows the text included. Frame 41 reads 697 ms,
    // only 187 ms after that, so the next half second is not over and the text stays.
    EXPECT_EQ(texts[30], "TextOutA(x=0 y=0 text=031)");
    EXPECT_EQ(texts[41], "TextOutA(x=0 y=0 text=031)");
    EXPECT_GT(PixelsOf(backend.lastPage().data(), 63), 0u);
}

TEST_F(WinMainTest, PaintIsAnsweredOnceBecauseTheWindowIsValidated) {
    int status = RunWinMain([this](long pump) {
        if (pump == 20) {
            backend.PressKey(VK_ESCAPE);
        }
    });
    EXPECT_EQ(status, 0);
    // Win32 hands out WM_PAINT for as long as part of the window is invalid, and BeginPaint is
    // what validates it. Without that call the paint would return pass after pass in this run of
    // 22 frames.
    EXPECT_EQ(Exactly("DispatchMessageA(message=0xf)"), 1u);
    EXPECT_EQ(Count("BeginPaint"), 1u);
    EXPECT_EQ(Count("EndPaint"), 1u);
    EXPECT_EQ(Exactly("DefWindowProcA(message=0xf)"), 0u);
    EXPECT_EQ(Count("DispatchMessageA"), 2u);  // the paint and the destroy
}

TEST_F(WinMainTest, HeldEscapePostsADestroyEveryFrameUntilReleased) {
    int status = RunWinMain([this](long pump) {
        if (pump == 5) {
            backend.HoldKey(VK_ESCAPE, true);
        }
        if (pump == 10) {
            backend.HoldKey(VK_ESCAPE, false);
        }
    });
    EXPECT_EQ(status, 0);
    // Frames 5 to 9 see the key held and post one message each; by frame 10 it is released.
    EXPECT_EQ(Exactly("PostMessageA(message=0x2)"), 5u);
    EXPECT_EQ(Exactly("DispatchMessageA(message=0x2)"), 5u);
    // The first WM_DESTROY, in pass 6, already asks to quit, but Win32 gives WM_QUIT only when no
    // posted message is left. Passes 6 to 10 therefore work off the five destroys, and pass 11
    // ends the run after frames 0 to 10.
    EXPECT_EQ(ExpectOneMessageAndOneFramePerPass(), 11u);
    EXPECT_EQ(After("PeekMessageA"), AllReleases);
}

TEST_F(WinMainTest, ABurstOfMessagesIsWorkedOffOneMessagePerFrame) {
    int status = RunWinMain([this](long pump) {
        if (pump == 0) {
            // Posted before pass 0 takes its message, so passes 0, 1 and 2 get one key each.
            // WindowProc does not handle WM_KEYDOWN, hence the one DefWindowProcA expected in each
            // of them.
            for (WPARAM key = 'A'; key <= 'C'; ++key) {
                PostMessageA(mainWindow, WM_KEYDOWN, key, 0);
            }
        }
        if (pump == 8) {
            backend.PressKey(VK_ESCAPE);
        }
    });
    EXPECT_EQ(status, 0);
    ExpectOneMessageAndOneFramePerPass();
    std::vector<std::vector<std::string>> passes = Passes();
    ASSERT_GE(passes.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(CountIn(passes[i], "DefWindowProcA"), 1u) << "pass " << i;
        EXPECT_EQ(std::count(passes[i].begin(), passes[i].end(), "DispatchMessageA(message=0x100)"),
                  1)
            << "pass " << i;
    }
    // The window was waiting to be painted from the start, but Win32 gives WM_PAINT only after the
    // posted messages, so it comes fourth.
    EXPECT_EQ(std::count(passes[3].begin(), passes[3].end(), "DispatchMessageA(message=0xf)"), 1);
    // Passes without a message still run their frame.
    EXPECT_EQ(CountIn(passes[4], "DispatchMessageA"), 0u);
    EXPECT_EQ(CountIn(passes[4], "GetAsyncKeyState"), 1u);
}

TEST_F(WinMainTest, ClosingTheWindowFromTheWindowManagerEndsWithZero) {
    testing::internal::CaptureStderr();
    int status = RunWinMain([this](long pump) {
        if (pump == 5) {
            backend.RequestClose();
        }
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(status, 0);
    // WM_DESTROY is not among the dispatched messages: DestroyWindow sends it directly to
    // WindowProc, which asks to quit before the dispatch of WM_CLOSE has returned.
    EXPECT_EQ(Only({"DispatchMessageA", "DefWindowProcA", "DestroyWindow", "PostQuitMessage"}),
              (std::vector<std::string>{
                  "DispatchMessageA(message=0xf)", "DispatchMessageA(message=0x10)",
                  "DefWindowProcA(message=0x10)", "DestroyWindow()", "PostQuitMessage(code=0)"}));
    EXPECT_EQ(Exactly("PostMessageA(message=0x2)"), 0u);
    // One frame fewer than Escape at the same pump would give: the close is dispatched in pass 5
    // itself, with no frame needed first to post a message, and pass 6 takes WM_QUIT.
    EXPECT_EQ(ExpectOneMessageAndOneFramePerPass(), 6u);
    EXPECT_EQ(After("PeekMessageA"), AllReleases);
}

struct ProcCase {
    // Becomes the last part of the test's name, so it must be unique in its suite and made of
    // letters, digits or underscores, as googletest requires.
    const char* name;
    UINT message;
    // The complete journal expected, in order, with the calls made from within other calls.
    std::vector<std::string> calls;
};

class WindowProcMessages : public WinMainTest, public ::testing::WithParamInterface<ProcCase> {};

TEST_P(WindowProcMessages, AnswerWithZeroAndPassOnOnlyWhatTheyDoNotHandle) {
    const ProcCase& c = GetParam();
    HWND window = OpenWindow();
    // Opening the window has filled the journal with its own calls; they must go, since the whole
    // journal is compared.
    journal.calls.clear();
    EXPECT_EQ(WindowProc(window, c.message, 0, 0), 0);
    EXPECT_EQ(journal.calls, c.calls);
}

// Close lists three calls because the default answer to WM_CLOSE destroys the window, which brings
// WM_DESTROY back to WindowProc.
INSTANTIATE_TEST_SUITE_P(
    Shell, WindowProcMessages,
    ::testing::Values(ProcCase{"Create", WM_CREATE, {}},
                      ProcCase{"Paint", WM_PAINT, {"BeginPaint()", "EndPaint()"}},
                      ProcCase{"Destroy", WM_DESTROY, {"PostQuitMessage(code=0)"}},
                      ProcCase{"KeyDown", WM_KEYDOWN, {"DefWindowProcA(message=0x100)"}},
                      ProcCase{"Close",
                               WM_CLOSE,
                               {"DefWindowProcA(message=0x10)", "DestroyWindow()",
                                "PostQuitMessage(code=0)"}}),
    [](const ::testing::TestParamInfo<ProcCase>& info) { return std::string(info.param.name); });

// Win32 sends WM_CREATE from inside CreateWindowExA and gives the window up on an answer of -1.
// WindowProc answers 0 by itself, so the default procedure must not appear.
TEST_F(WinMainTest, CreationGoesAheadWithoutTheDefaultProcedure) {
    EXPECT_NE(OpenWindow(), nullptr);
    EXPECT_EQ(Count("DefWindowProcA"), 0u);
}

TEST_F(WinMainTest, PaintValidatesTheWindow) {
    HWND window = OpenWindow();
    MSG message;
    // Asserted, not just expected, because message is uninitialised when nothing is found.
    // PM_NOREMOVE only looks at the queue.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
    // Called directly instead of dispatched, to show that handling the paint is what makes the
    // next peek come back empty.
    WindowProc(window, WM_PAINT, 0, 0);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

// Space pauses (the frames go on being shown, the scene stands still),
// Right and '.' step one update each while paused, and Space resumes: the
// pages shown are the simulation's, the paused ones repeated. A key is
// seen by the frame after the pump it was pressed in.
TEST_F(WinMainTest, PauseAndStepShowTheSimulationsFramesWithThePausedOnesRepeated) {
    int status = RunWinMain([this](long pump) {
        switch (pump) {
            case 5:
            case 13:
                backend.PressKey(VK_SPACE);
                break;
            case 3:  // not paused: no step
            case 9:
                backend.PressKey(VK_RIGHT);
                break;
            case 10:
                backend.PressKey(VK_OEM_PERIOD);
                break;
            case 15:
                backend.PressKey(VK_ESCAPE);
                break;
            default:
                break;
        }
    });
    EXPECT_EQ(status, 0);
    // The updates each of the 17 frames shows.
    const int updates[] = {1, 2, 3, 4, 5, 5, 5, 5, 5, 6, 7, 7, 7, 8, 9, 10, 11};
    // Space at pump 5 holds frames 5 to 8 at five updates, the steps at pumps 9 and 10 make six
    // and seven, frames 11 and 12 repeat seven, and Space at pump 13 gives eight in its own frame.
    std::vector<uint64_t> reference = ReferenceHashes(11);
    std::vector<uint64_t> expected;
    for (int update : updates) {
        expected.push_back(reference[static_cast<size_t>(update - 1)]);
    }
    EXPECT_EQ(backend.pageHashes(), expected);
    // One entry for the pause and one for the resume: the backend is told of changes, not of every
    // frame.
    EXPECT_EQ(backend.pausedShown(), (std::vector<bool>{true, false}));
    // The keys are the backend's: a frame makes the same calls paused or not.
    EXPECT_EQ(Count("GetAsyncKeyState"), 17u);
    EXPECT_EQ(Count("Flip"), 17u);
}

TEST_F(WinMainTest, WhilePausedTheCounterGoesOnCounting) {
    backend.SetTickStepPerPresent(17);  // the clock of a 60 Hz display
    int status = RunWinMain([this](long pump) {
        if (pump == 0) {
            backend.PressKey(VK_SPACE);
        }
        if (pump == 40) {
            backend.PressKey(VK_ESCAPE);
        }
    });
    EXPECT_EQ(status, 0);
    std::vector<std::string> texts = Only({"TextOutA"});
    ASSERT_EQ(texts.size(), 42u);
    EXPECT_EQ(texts[30], "TextOutA(x=0 y=0 text=031)");
    // The scene never moved from where it starts.
    std::string refusal;
    // ReferenceHashes cannot serve here, as its first page already follows one update. This World
    // is drawn without any, because Space at pump 0 pauses the run before its first frame.
    World still(scratch.str().c_str(), &refusal);
    Accelerate(still);
    std::vector<uint8_t> page(PageBytes, 0);
    int32_t savedPitch = lockedPitch;
    // Draw is passed no pitch, so the global one has to match the 640-byte rows of this page and
    // is put back afterwards.
    lockedPitch = 640;
    still.Draw(page.data());
    lockedPitch = savedPitch;
    // Any page before frame 30 would do; from then on the counter text is on the page and changes
    // the fingerprint.
    EXPECT_EQ(backend.pageHashes()[5], platform::PageFingerprint(page.data(), 640));
    EXPECT_EQ(backend.pausedShown(), std::vector<bool>{true});
}

struct RefusalCase {
    const char* name;
    const char* failing;      // a platform call made to fail, or null
    const char* missingFile;  // a polygon file taken away, or null
    const char* noDisplay;    // the backend's reason for having no display, or null
    const char* line;         // what standard error says after the program's name
    std::vector<std::string> released;
};

class StartRefused : public WinMainTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StartRefused, EndsWithOneAndOneLineAndDrawsNothing) {
    const RefusalCase& c = GetParam();
    if (c.failing != nullptr) {
        // Window calls fail with 0, DirectDraw requests with an error.
        bool window = std::string(c.failing) == "RegisterClassA" ||
                      std::string(c.failing) == "CreateWindowExA";
        journal.Fail(c.failing, window ? 0 : DDERR_GENERIC);
    }
    if (c.missingFile != nullptr) {
        // SetUp copied the files for this test alone, so removing one leaves the other cases
        // untouched.
        std::filesystem::remove(scratch.path() / c.missingFile);
    }
    if (c.noDisplay != nullptr) {
        backend.FailOpenDisplay(c.noDisplay);
    }
    testing::internal::CaptureStderr();
    // No script is needed, as no pass should run. Should start-up go ahead after all, the pass
    // limit in RunWinMain fails the test and closes the program.
    int status = RunWinMain();
    std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    // The whole of standard error is compared, so a second line would fail, and so would the
    // backend's own reason, which the expected line does not carry.
    EXPECT_EQ(error, std::string("polyhit-edges: ") + c.line + "\n");
    // The same line goes to where the user of the backend looks.
    EXPECT_EQ(backend.failuresShown(), std::vector<std::string>{c.line});

    // No frame, nothing drawn, and what was made is released once.
    EXPECT_EQ(Count("PeekMessageA"), 0u);
    EXPECT_EQ(Count("GetAsyncKeyState"), 0u);
    for (const char* drawing : {"Blt", "Lock", "Flip", "GetDC", "TextOutA"}) {
        EXPECT_EQ(Count(drawing), 0u) << drawing;
    }
    EXPECT_EQ(Only({"Release"}), c.released);
    EXPECT_EQ(backend.presented(), 0);
    EXPECT_FALSE(backend.displayOpen());
    // Clearing the pointer matters as much as freeing the World: TearDown deletes whatever world
    // still points to, and a stale pointer would be freed twice.
    EXPECT_EQ(world, nullptr);
    EXPECT_EQ(directDraw, nullptr);
    EXPECT_EQ(primarySurface, nullptr);
    EXPECT_EQ(backBuffer, nullptr);
    EXPECT_EQ(displayPalette, nullptr);
    // A program that cannot start never opens the display.
    bool beforeDisplay = c.missingFile != nullptr ||
                         (c.failing != nullptr && (std::string(c.failing) == "RegisterClassA" ||
                                                   std::string(c.failing) == "CreateWindowExA"));
    // The class, the window and the polygon files come before the display in start-up. In the
    // other cases the display has at least been asked for, so nothing is claimed about it.
    if (beforeDisplay) {
        EXPECT_EQ(Count("DirectDrawCreate"), 0u);
        EXPECT_EQ(backend.openCalls(), 0);
    }
}

const std::vector<std::string> NoRelease = {};
const std::vector<std::string> DirectDrawOnly = {"Release(directDraw)"};

// The cases follow start-up from its first step to its last, and the releases grow with it: none
// up to DirectDrawCreate, one until the surfaces exist, three when the palette cannot be made,
// four when it cannot be set.
INSTANTIATE_TEST_SUITE_P(
    Shell, StartRefused,
    ::testing::Values(RefusalCase{"ClassRegistration", "RegisterClassA", nullptr, nullptr,
                                  "cannot register the window class", NoRelease},
                      RefusalCase{"WindowCreation", "CreateWindowExA", nullptr, nullptr,
                                  "cannot create the window", NoRelease},
                      RefusalCase{"MissingPolygonFile", nullptr, "poly3.txt", nullptr,
                                  "poly3.txt: cannot open: No such file or directory", NoRelease},
                      RefusalCase{"NoDirectDraw", "DirectDrawCreate", nullptr, nullptr,
                                  "cannot open the display", NoRelease},
                      RefusalCase{"NoDisplayMode", "SetDisplayMode", nullptr, nullptr,
                                  "cannot open the display", DirectDrawOnly},
                      RefusalCase{"NoScreenBehindTheBackend", nullptr, nullptr, "no screen",
                                  "cannot open the display", DirectDrawOnly},
                      RefusalCase{"NoPalette",
                                  "CreatePalette",
                                  nullptr,
                                  nullptr,
                                  "cannot open the display",
                                  {"Release(back)", "Release(primary)", "Release(directDraw)"}},
                      RefusalCase{"PaletteNotSet",
                                  "SetPalette",
                                  nullptr,
                                  nullptr,
                                  "cannot open the display",
                                  {"Release(palette)", "Release(back)", "Release(primary)",
                                   "Release(directDraw)"}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    const char* failing;
    HRESULT result;
    // Whether any page reaches the screen. Without Flip none can, while a frame whose Lock, GetDC
    // or Blt fails is still flipped.
    bool pagesShown;
};

class RunThroughFault : public WinMainTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RunThroughFault, EveryFrameGivesUpAfterBoundedRetriesAndEscapeStillEnds) {
    const FaultCase& c = GetParam();
    journal.Fail(c.failing, c.result);
    testing::internal::CaptureStderr();
    int status = RunWinMain([this](long pump) {
        if (pump == 20) {
            backend.PressKey(VK_ESCAPE);
        }
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(status, 0);
    // Retries without a bound would hang inside a single pass, where neither Escape nor the pass
    // limit could end them. Reaching 20 + 2 frames shows that each one gave up.
    EXPECT_EQ(ExpectOneMessageAndOneFramePerPass(), 22u);
    EXPECT_EQ(After("PeekMessageA"), AllReleases);
    // The same bounded number of attempts in every frame.
    std::vector<std::vector<std::string>> passes = Passes();
    // The last pass only took WM_QUIT and ran no frame, so it has no attempts to compare.
    passes.pop_back();
    // The number of retries is not fixed here: the first pass sets it and the others must match,
    // so that attempts neither pile up nor die out during a run.
    size_t attempts = CountIn(passes.front(), c.failing);
    EXPECT_GE(attempts, 1u);
    for (const std::vector<std::string>& pass : passes) {
        EXPECT_EQ(CountIn(pass, c.failing), attempts);
    }
    EXPECT_EQ(backend.presented() > 0, c.pagesShown);
}

// Flip fails in two ways because DirectDraw treats a lost surface apart from other errors: it can
// be restored and tried again, and that path needs its bound too.
INSTANTIATE_TEST_SUITE_P(Shell, RunThroughFault,
                         ::testing::Values(FaultCase{"Flip", "Flip", DDERR_GENERIC, false},
                                           FaultCase{"FlipLost", "Flip", DDERR_SURFACELOST, false},
                                           FaultCase{"Lock", "Lock", DDERR_GENERIC, true},
                                           FaultCase{"GetDC", "GetDC", DDERR_GENERIC, true},
                                           FaultCase{"Blt", "Blt", DDERR_GENERIC, true}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WinMainTest, ALostDisplaySkipsFramesAndShowsWholeFramesOnceBack) {
    const long lostAt = 10;
    const long backAt = 110;
    const long escapeAt = 130;
    // No count of pages is negative, so a run that never gets to the loss fails the comparison
    // with lostAt below.
    long shownBeforeLoss = -1;
    std::vector<std::string> restoresWhileLost;
    int status = RunWinMain([&](long pump) {
        if (pump == lostAt) {
            // The script runs before the frame of its pass, so frames 0 to 9 have been shown here,
            // ten pages in all.
            shownBeforeLoss = backend.presented();
            platform::SetDisplayLost(true);
        }
        if (pump == backAt) {
            EXPECT_EQ(backend.presented(), shownBeforeLoss) << "a page shown while lost";
            platform::SetDisplayLost(false);
        }
        if (pump == escapeAt) {
            backend.PressKey(VK_ESCAPE);
        }
    });
    EXPECT_EQ(status, 0);
    // Frames go on through the hundred passes without a display: 130 + 2, the same as if it had
    // never been lost.
    EXPECT_EQ(ExpectOneMessageAndOneFramePerPass(), static_cast<size_t>(escapeAt + 2));
    EXPECT_EQ(After("PeekMessageA"), AllReleases);
    EXPECT_GT(Exactly("Restore(primary)"), 0u);
    EXPECT_GT(Exactly("Restore(back)"), 0u);

    // Every page shown is a whole frame of the scene on a cleared page.
    ASSERT_EQ(shownBeforeLoss, lostAt);
    ASSERT_GT(backend.presented(), shownBeforeLoss);
    std::vector<uint64_t> reference = ReferenceHashes(static_cast<int>(escapeAt + 2));
    // No more than one update a frame can have run, so 132 reference pages cover whatever scene is
    // shown after the loss. A set is enough, since which update the display comes back to is left
    // open; a partly drawn or uncleared page matches none.
    std::set<uint64_t> frames(reference.begin(), reference.end());
    const std::vector<uint64_t>& shown = backend.pageHashes();
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(frames.count(shown[i]), 1u) << "page " << i << " is not a whole frame";
    }
    // Before the loss the order is known as well: page i shows the scene after i + 1 updates.
    for (size_t i = 0; i < static_cast<size_t>(lostAt); ++i) {
        EXPECT_EQ(shown[i], reference[i]) << "page " << i;
    }
}

}  // namespace
