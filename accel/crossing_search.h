// Whether any edge of one polygon properly crosses an edge of the other,
// decided with SegmentsCross exactly as testing every pair would decide it,
// but skipping the pairs that provably cannot pass: an edge whose line has
// the other polygon's edges, or a group of them, wholly on one side (with a
// margin above the rounding of the orientation test) cannot be straddled
// by them, so SegmentsCross would reject every such pair; and edges whose
// boxes are apart pass it only by rounding, when nearly parallel, so such
// pairs are listed once by direction and tested directly while the search
// looks only where the two polygons nearly meet. Where every difference of
// the two polygons' coordinates is exact (coordinates on one grid, as read
// from files and moved by whole pixels), no orientation takes the wrong
// sign, and edges whose boxes are apart are set aside at once.
//
// What the search keeps about a polygon (its tree, and the answer and the
// nearly parallel pairs for each partner) lives in the polygon's index and
// stays true while the polygon only moves by Move, each move told to the
// index; the answer for a pair is kept until either polygon moves again,
// and holds asked either way round.
#pragma once

#include <memory>

class Polygon;
struct EdgeIndex;

struct EdgeIndexDeleter {
    void operator()(EdgeIndex* index) const;
};
using EdgeIndexPtr = std::unique_ptr<EdgeIndex, EdgeIndexDeleter>;

// An index of the polygon, which must outlive it; nothing is built until
// the index is first asked about.
EdgeIndex* NewEdgeIndex(const Polygon& polygon);
// The polygon has moved by one more Polygon::Move.
void NoteMove(EdgeIndex& index);
// Same answer as "the number of crossing edge pairs of the two indices'
// polygons is not 0".
bool AnyEdgesCross(EdgeIndex& a, EdgeIndex& b);
