// The collisions of an update in words: the default polygons' frames under
// the program's own test (build_settings.h says which), and findings made
// up to reach the sentences' other turns.
#include "app/explanation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accel/acceleration.h"
#include "build_settings.h"
#include "scene/world.h"

namespace {

// Checks the sentences that explain an update's collisions, from a real scene and from findings
// made by hand. Either way an update is bracketed by BeginUpdate and EndUpdate, with the
// collisions told in between, and only then are the sentences read. This constant picks the scene
// frames to check, since the two collision tests find different collisions in the same polygons.
constexpr bool EdgeTest = CollisionTest == CollisionTestKind::EdgeCrossing;

// Copies the sentences into strings, so that they are compared by content and do not depend on the
// explanation's own storage.
std::vector<std::string> SentencesOf(const Explanation& explanation) {
    std::vector<std::string> sentences;
    for (int k = 0; k < explanation.Count(); ++k) {
        sentences.push_back(explanation.Sentence(k));
    }
    return sentences;
}

TEST(Explanation, TheDefaultPolygonsFramesInWords) {
    struct Case {
        // The collision test this case belongs to; cases for the other one are passed over.
        bool edgeTest;
        // The update after which the sentences are read. Frames must not go down among the cases
        // of one test, because the scene is only ever run forward.
        long frame;
        std::vector<std::string> sentences;
    };
    // Frame 383 tells 3 with 5 and 5 with 6: polygon 5 is reversed twice and keeps its velocity,
    // and both sentences say so. In frame 384 one pair is found both ways round and still gets a
    // single sentence. Frame 57 has no collision and follows one that has, so the sentences of
    // frame 56 must be gone by then.
    const Case cases[] = {
        {true,
         383,
         {"3 and 5: edge 4 of polygon 3 crosses edge 2 of polygon 5 at (211.8, 321.0) and one "
          "more pair of edges crosses; 3 is reversed; 5 was reversed by 3 and by 6 in this "
          "update, so its velocity is as before",
          "5 and 6: edge 1 of polygon 5 crosses edge 4 of polygon 6 at (179.0, 288.9) and one "
          "more pair of edges crosses; 5 was reversed by 3 and by 6 in this update, so its "
          "velocity is as before; 6 is reversed"}},
        {true,
         384,
         {"3 and 5: edge 4 of polygon 3 crosses edge 2 of polygon 5 at (212.2, 319.0) and one "
          "more pair of edges crosses; found both ways round, so the two reversals cancel and "
          "they go on"}},
        {false,
         56,
         {"4 and 8: the circles overlap (distance 122.5 between the centres, radii 54.7 and "
          "67.9, sum 122.6); both are reversed"}},
        {false, 57, {}},
    };
    for (bool accelerated : {false, true}) {
        std::string refusal;
        // A new scene for each round, so that both start from the same first frame.
        World scene(POLYHIT_SOURCE_DIR "/data", &refusal);
        Accelerate(scene, accelerated);
        ASSERT_EQ(refusal, "");
        Explanation explanation;
        scene.observer = &explanation;
        long frame = 0;
        for (const Case& c : cases) {
            if (c.edgeTest != EdgeTest) {
                continue;
            }
            SCOPED_TRACE("frame " + std::to_string(c.frame) + (accelerated ? ", accelerated" : ""));
            // Every update on the way is explained too, though only the last one is compared; each
            // BeginUpdate has to start afresh for that to hold.
            while (frame < c.frame) {
                explanation.BeginUpdate();
                scene.Update();
                explanation.EndUpdate();
                ++frame;
            }
            EXPECT_EQ(SentencesOf(explanation), c.sentences);
        }
    }
}

// A described finding with `crossings` crossings, of which no more than MaxCrossings are filled
// in, so a larger count cannot write past the array.
CollisionFinding Crossing(int first, int second, int crossings, bool more) {
    CollisionFinding finding;
    finding.first = first;
    finding.second = second;
    finding.described = true;
    finding.crossings = crossings;
    finding.more = more;
    for (int k = 0; k < crossings && k < CollisionFinding::MaxCrossings; ++k) {
        // The point tests the rounding to one decimal: -0.04 would become "-0.0" and has to read
        // 0.0, and 1e9 + 0.25, an exact tie, reads 1000000000.2 and makes a long number as well.
        finding.crossing[k] = {
            {nullptr, nullptr}, {first, second}, {k + 1, 100000}, -0.04, 1e9 + 0.25};
    }
    return finding;
}

TEST(Explanation, EachTurnOfASentence) {
    // Only the pair is set, so the sentence has no details to give and falls back to "they
    // collide".
    CollisionFinding told;
    told.first = 1;
    told.second = 2;
    struct Case {
        const char* name;
        std::vector<CollisionFinding> findings;
        std::vector<std::string> sentences;
    };
    // Only the first crossing is spelled out and the rest are counted: three listed give "2 more
    // pairs". Reversals go by odd and even: polygon 4, hit by 1, 2 and 3, ends up reversed. In the
    // last case 1 is hit by 2 twice and keeps its velocity, while 2 is hit by 1, 1 and 3 and is
    // reversed, so the short wording for a pair that cancels out does not fit.
    const Case cases[] = {
        {"not described", {told}, {"1 and 2: they collide; both are reversed"}},
        {"many crossings, no -0.0",
         {Crossing(1, 2, 3, false)},
         {"1 and 2: edge 1 of polygon 1 crosses edge 100000 of polygon 2 at (0.0, "
          "1000000000.2) and 2 more pairs of edges cross; both are reversed"}},
        {"more than listed",
         {Crossing(1, 2, 8, true)},
         {"1 and 2: edge 1 of polygon 1 crosses "
          "edge 100000 of polygon 2 at (0.0, 1000000000.2) and more edges cross; both are "
          "reversed"}},
        {"none listed",
         {Crossing(1, 2, 0, true)},
         {"1 and 2: their edges cross; both are reversed"}},
        {"three partners: reversed in the end",
         {Crossing(4, 1, 1, false), Crossing(4, 2, 1, false), Crossing(3, 4, 1, false)},
         {"4 and 1: edge 1 of polygon 4 crosses edge 100000 of polygon 1 at (0.0, "
          "1000000000.2); 4 was reversed by 1, by 2 and by 3 in this update, so it is "
          "reversed; 1 is reversed",
          "4 and 2: edge 1 of polygon 4 crosses edge 100000 of polygon 2 at (0.0, "
          "1000000000.2); 4 was reversed by 1, by 2 and by 3 in this update, so it is "
          "reversed; 2 is reversed",
          "3 and 4: edge 1 of polygon 3 crosses edge 100000 of polygon 4 at (0.0, "
          "1000000000.2); 3 is reversed; 4 was reversed by 1, by 2 and by 3 in this update, "
          "so it is reversed"}},
        {"both ways round and once more",
         {Crossing(1, 2, 1, false), Crossing(2, 1, 1, false), Crossing(2, 3, 1, false)},
         {"1 and 2: edge 1 of polygon 1 crosses edge 100000 of polygon 2 at (0.0, "
          "1000000000.2); found both ways round; 1 was reversed by 2 and by 2 in this update, "
          "so its velocity is as before; 2 was reversed by 1, by 1 and by 3 in this update, "
          "so it is reversed",
          "2 and 3: edge 1 of polygon 2 crosses edge 100000 of polygon 3 at (0.0, "
          "1000000000.2); 2 was reversed by 1, by 1 and by 3 in this update, so it is "
          "reversed; 3 is reversed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Explanation explanation;
        explanation.BeginUpdate();
        for (const CollisionFinding& finding : c.findings) {
            explanation.CollisionFound(finding);
        }
        // The sentences depend on the whole update: the one for 4 and 1 already names polygon 3,
        // whose collision is told last. They can be complete only after this call.
        explanation.EndUpdate();
        EXPECT_EQ(SentencesOf(explanation), c.sentences);
    }
}

// However many collisions an update tells, the sentences stay within
// their buffers and each pair has one.
TEST(Explanation, EveryPairBothWaysRoundStaysWithinItsBuffers) {
    Explanation explanation;
    explanation.BeginUpdate();
    // Each round tells all 8 * 7 = 56 ordered pairs, so three rounds make 168 findings and reverse
    // every polygon 42 times, far more than one update of a scene that tells each ordered pair
    // once.
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (int first = 1; first <= 8; ++first) {
            for (int second = 1; second <= 8; ++second) {
                if (first != second) {
                    explanation.CollisionFound(Crossing(first, second, 8, true));
                }
            }
        }
    }
    explanation.EndUpdate();
    // Both orders and all repeats of a pair share one sentence: 8 * 7 / 2 = 28.
    ASSERT_EQ(explanation.Count(), 28);
    for (int k = 0; k < explanation.Count(); ++k) {
        // Strictly less, which leaves a byte of the buffer for a terminator.
        EXPECT_LT(std::string(explanation.Sentence(k)).size(), Explanation::SentenceBytes);
    }
}

}  // namespace
