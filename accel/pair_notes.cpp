#include "accel/pair_notes.h"

namespace crossing {

namespace {

// Notes about this many partners at most (a World's polygon has seven); a
// new partner beyond them replaces the oldest note.
constexpr size_t NoteLimit = 32;

// The note about the partner of that identity, or null: tried first where
// the last one found was followed.
PairNote* FindNote(std::vector<PairNote>& notes, size_t& next, uint64_t partner) {
    size_t count = notes.size();
    if (next < count && notes[next].partner == partner) {
        PairNote& note = notes[next];
        next = next + 1 == count ? 0 : next + 1;
        return &note;
    }
    for (size_t i = 0; i < count; ++i) {
        if (notes[i].partner == partner) {
            next = i + 1 == count ? 0 : i + 1;
            return &notes[i];
        }
    }
    return nullptr;
}

}  // namespace

PairNotes::PairNotes() {
    notes_.reserve(NoteLimit);
}

PairNote& PairNotes::About(uint64_t partner) {
    if (PairNote* note = FindNote(notes_, next_, partner)) {
        return *note;
    }
    if (notes_.size() == NoteLimit) {
        notes_.erase(notes_.begin());
    }
    notes_.push_back(PairNote{});
    notes_.back().partner = partner;
    return notes_.back();
}

}  // namespace crossing
