// What the index of a pair's first polygon (the one made first) keeps
// about the pair: the last answer, with the two polygons' move counts it
// is about, and the list of the pair's nearly parallel edges. Notes are
// kept for a bounded number of partners, the oldest making way for a new
// one, so a partner beyond them is searched afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "accel/close_pairs.h"

namespace crossing {

struct PairNote {
    uint64_t partner = 0;   // the partner index's identity
    uint32_t ownMoves = 0;  // the positions the answer is about
    uint32_t partnerMoves = 0;
    bool answered = false;
    bool crossing = false;
    ClosePairList close;
};

class PairNotes {
  public:
    // Room for every note made at once, so that a frame that meets a new
    // partner allocates nothing.
    PairNotes();

    // The note about the partner of that identity, made if there is none.
    PairNote& About(uint64_t partner);

  private:
    std::vector<PairNote> notes_;
    // Where the next note asked for is likely to be: a World asks about
    // the partners in the same order every frame.
    size_t next_ = 0;
};

}  // namespace crossing
