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
// nearly parallel pairs for each partner) lives with the polygon and stays
// true while it only moves by Move; the answer for a pair is kept until
// either polygon moves again, and holds asked either way round.
#pragma once

class Polygon;

// Same answer as "the number of crossing edge pairs is not 0".
bool AnyEdgesCross(Polygon& a, Polygon& b);
