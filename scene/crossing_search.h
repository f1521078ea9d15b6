// Whether any edge of one polygon properly crosses an edge of the other,
// decided with SegmentsCross exactly as testing every pair would decide it,
// but skipping the pairs that provably cannot pass: an edge whose line has
// the other polygon's edges, or a group of them, wholly on one side (with a
// margin above the rounding of the orientation test) cannot be straddled
// by them, so SegmentsCross would reject every such pair.
#pragma once

class Polygon;

// Same answer as "the number of crossing edge pairs is not 0".
bool AnyEdgesCross(Polygon& a, Polygon& b);
