/*
 * Gathers the collisions of one update and, when the update ends, words them as one bounded
 * sentence per pair. Findings arrive through Collided or CollisionFound after BeginUpdate and are
 * kept in the order told. EndUpdate merges the findings of a same pair and asks Reversals, which
 * scans the whole list, how often each of the two was reversed. A sentence can thus depend on
 * collisions with other partners, so EndUpdate must come after the update's last finding.
 */
#include "app/explanation.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// The text being written into one bounded sentence; what does not fit is
// cut off.
struct Writer {
    char* out;
    size_t room;
    size_t used = 0;

    void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (used + 1 >= room) {
            return;
        }
        va_list arguments;
        va_start(arguments, format);
        int length = std::vsnprintf(out + used, room - used, format, arguments);
        va_end(arguments);
        if (length > 0) {
            // vsnprintf returns the length the whole text would have had, so a cut text is clamped
            // to its terminating zero: with room 320 and used 300, a text of 40 gives 340, set
            // back to 319, and later calls return at once.
            used += static_cast<size_t>(length);
            if (used >= room) {
                used = room - 1;
            }
        }
    }
};

// A number with one decimal, as printed everywhere: no -0.0.
double Shown(double value) {
    // A value such as -0.04 would round to "-0.0"; infinities and NaN also show as 0.0.
    return std::fabs(value) < 0.05 || !std::isfinite(value) ? 0.0 : value;
}

bool SamePair(const CollisionFinding& a, const CollisionFinding& b) {
    return (a.first == b.first && a.second == b.second) ||
           (a.first == b.second && a.second == b.first);
}

}  // namespace

void Explanation::Collided(int first, int second) {
    CollisionFinding finding;
    finding.first = first;
    finding.second = second;
    CollisionFound(finding);
}

void Explanation::CollisionFound(const CollisionFinding& finding) {
    // Findings past the 56th are dropped, and then count in no sentence or reversal.
    if (findings_ < MostFindings) {
        finding_[findings_++] = finding;
    }
}

// A partner found both ways round is listed twice, so the count is of reversals, not of different
// partners.
int Explanation::Reversals(int place, int (&partners)[MostFindings]) const {
    int count = 0;
    for (int k = 0; k < findings_; ++k) {
        const CollisionFinding& f = finding_[k];
        if (f.first == place || f.second == place) {
            partners[count++] = f.first == place ? f.second : f.first;
        }
    }
    return count;
}

void Explanation::EndUpdate(long frame, bool keepLast) {
    // The frame number stays too, so that it still matches the sentences kept.
    if (keepLast && findings_ == 0) {
        return;
    }
    frame_ = frame;
    sentences_ = 0;
    for (int k = 0; k < findings_ && sentences_ < MostSentences; ++k) {
        const CollisionFinding& f = finding_[k];
        bool earlier = false;
        bool bothWays = false;
        // Every other finding is compared, not just the earlier ones: with (2, 5), (3, 2), (5, 2)
        // the first must know of the third, which is then skipped.
        for (int j = 0; j < findings_; ++j) {
            if (j != k && SamePair(f, finding_[j])) {
                earlier = earlier || j < k;
                bothWays = true;
            }
        }
        if (earlier) {
            continue;
        }
        Writer text{text_[sentences_++], SentenceBytes};
        text.Add("%d and %d: ", f.first, f.second);
        if (!f.described) {
            text.Add("they collide");
        } else if (f.circles) {
            text.Add(
                "the circles overlap (distance %.1f between the centres, radii %.1f and "
                "%.1f, sum %.1f)",
                Shown(f.distance), Shown(f.radii[0]), Shown(f.radii[1]), Shown(f.radiusSum));
        } else if (f.crossings > 0) {
            const EdgeCrossing& c = f.crossing[0];
            text.Add("edge %ld of polygon %d crosses edge %ld of polygon %d at (%.1f, %.1f)",
                     c.numbers[0], c.places[0], c.numbers[1], c.places[1], Shown(c.x), Shown(c.y));
            if (f.more) {
                text.Add(" and more edges cross");
            } else if (f.crossings == 2) {
                text.Add(" and one more pair of edges crosses");
            } else if (f.crossings > 2) {
                text.Add(" and %d more pairs of edges cross", f.crossings - 1);
            }
        } else {
            text.Add("their edges cross");
        }
        // What the collisions of this update did to each of the two: each
        // reverses the velocity, so an even number leaves it as it was.
        int partners[2][MostFindings];
        int counts[2] = {Reversals(f.first, partners[0]), Reversals(f.second, partners[1])};
        const int places[2] = {f.first, f.second};
        // Two each, with the pair found twice, leaves no reversal by a third polygon.
        if (bothWays && counts[0] == 2 && counts[1] == 2) {
            text.Add("; found both ways round, so the two reversals cancel and they go on");
            continue;
        }
        if (bothWays) {
            text.Add("; found both ways round");
        }
        if (counts[0] == 1 && counts[1] == 1) {
            text.Add("; both are reversed");
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            if (counts[side] == 1) {
                text.Add("; %d is reversed", places[side]);
                continue;
            }
            text.Add("; %d was reversed", places[side]);
            for (int r = 0; r < counts[side]; ++r) {
                // Partners 5, 3 and 7 give " by 5, by 3 and by 7".
                text.Add("%s by %d",
                         r == 0                  ? ""
                         : r + 1 == counts[side] ? " and"
                                                 : ",",
                         partners[side][r]);
            }
            text.Add(counts[side] % 2 == 0 ? " in this update, so its velocity is as before"
                                           : " in this update, so it is reversed");
        }
    }
}
