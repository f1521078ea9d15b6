// The why of each collision in words: a watcher of the scene that keeps
// the findings of the last update and turns them into one sentence per
// pair that collided (what the test found, and what became of the two
// velocities). Fixed buffers throughout: an update allocates nothing, and
// each sentence is bounded.
#pragma once

#include <cstddef>

#include "scene/scene_observer.h"

class Explanation : public SceneObserver {
  public:
    static constexpr int Places = 8;
    // Each ordered pair of places collides at most once an update.
    static constexpr int MostFindings = Places * (Places - 1);
    static constexpr int MostSentences = MostFindings / 2;
    static constexpr size_t SentenceBytes = 320;

    // Forgets the last update's findings: the next update's follow.
    void BeginUpdate() { findings_ = 0; }
    // Forgets the findings and the sentences, as at the start.
    void Forget() {
        findings_ = 0;
        sentences_ = 0;
        frame_ = 0;
    }
    // Writes the sentences of the findings told since BeginUpdate, those
    // of update frame. With keepLast, an update with no collision leaves
    // the last sentences as they are.
    void EndUpdate(long frame = 0, bool keepLast = false);
    // Whether findings are wanted: while false (the overlay hidden) the
    // scene makes none for this watcher.
    bool wanted = true;

    void Collided(int first, int second) override;
    void Reversed(int, char) override {}
    bool WantsFindings() const override { return wanted; }
    void CollisionFound(const CollisionFinding& finding) override;

    // The sentences of the last EndUpdate, one per pair, in the order the
    // pairs first collided.
    int Count() const { return sentences_; }
    const char* Sentence(int index) const { return text_[index]; }
    // The update the sentences are of (0: none yet).
    long Frame() const { return frame_; }

  private:
    // The times place was reversed in this update, and by whom.
    int Reversals(int place, int (&partners)[MostFindings]) const;

    CollisionFinding finding_[MostFindings];
    int findings_ = 0;
    char text_[MostSentences][SentenceBytes] = {};
    int sentences_ = 0;
    long frame_ = 0;
};
