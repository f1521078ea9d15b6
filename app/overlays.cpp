/*
 * Turns a bit mask of shown overlays into drawing and text each frame. Start must come first: it
 * ties the record and explanation to the World. Then Frame flips bits before the update, DrawScene
 * marks the locked page, and DrawText writes on the visible one. Circles work differently, as a
 * colour that ColourCircles stores in the World's polygons when their bit changes.
 */
#include "app/overlays.h"

#include <cstdio>

#include "app/scene_watchers.h"
#include "scene/polygon.h"
#include "scene/world.h"

void Overlays::ColourCircles() {
    if (watched_ == nullptr) {
        return;
    }
    int colour = (shown_ & OverlayCircles) != 0 ? ShownCircleColour : hiddenCircleColour_;
    Visit<class Polygon>(watched_->polygons, [&](class Polygon* polygon) {
        if (polygon->boundingCircle != nullptr) {
            polygon->boundingCircle->colour = colour;
        }
    });
}

void Overlays::Start(World& world, SceneWatchers& watchers, const char* program,
                     bool circlesShown) {
    watched_ = &world;
    // Only the pointer is kept, so the caller's string must outlive the drawing.
    programName_ = program != nullptr ? program : "";
    // A program that shows its circles shows them from the start, and
    // its key C draws them in colour 0 like the circle test's other
    // program.
    hiddenCircleColour_ = 0;
    shown_ = RequestedOverlays() | (circlesShown ? OverlayCircles : 0u);
    record_.Watch(world);
    explanation_.Forget();
    explanation_.wanted = (shown_ & OverlayWhy) != 0;
    watchers.Add(&record_);
    watchers.Add(&explanation_);
    world.observer = watchers.Observer();
    hudRate_ = HudRate();
    toldFrame_ = -1;
    ColourCircles();
    NoteOverlaysShown(shown_);
}

void Overlays::Frame() {
    unsigned toggles = OverlayKeyToggles();
    if (toggles != 0) {
        // Each set bit flips one overlay: 0101 shown with toggles 0110 gives 0011.
        Show(shown_ ^ toggles);
    }
}

void Overlays::Show(unsigned overlays) {
    unsigned changed = shown_ ^ overlays;
    shown_ = overlays;
    explanation_.wanted = (shown_ & OverlayWhy) != 0;
    if ((changed & OverlayCircles) != 0) {
        ColourCircles();
    }
    // Shown again, the hud counts its rate afresh, not over the time it
    // was hidden.
    if ((changed & shown_ & OverlayHud) != 0) {
        hudRate_ = HudRate();
    }
    if (changed != 0) {
        NoteOverlaysShown(shown_);
    }
}

void Overlays::TellWords() {
    constexpr DWORD Interval = 250;
    long frame = (shown_ & OverlayWhy) != 0 ? explanation_.Frame() : -1;
    if (frame == toldFrame_) {
        return;
    }
    DWORD now = GetTickCount();
    // Returning here leaves toldFrame_ unchanged, so later frames retry until 250 ms have passed.
    // Showing or hiding has -1 on one side and skips the wait.
    if (frame >= 0 && toldFrame_ >= 0 && !MotionPaused() && now - toldAt_ < Interval) {
        return;
    }
    size_t used = 0;
    told_[0] = '\0';
    if (frame > 0 && explanation_.Count() > 0) {
        used = static_cast<size_t>(std::snprintf(told_, sizeof told_, "frame %ld:", frame));
        for (int k = 0; k < explanation_.Count() && used < sizeof told_; ++k) {
            int length =
                std::snprintf(told_ + used, sizeof told_ - used, "\n%s", explanation_.Sentence(k));
            // snprintf returns the full length needed even when it cuts the text, so used can pass
            // the buffer's size; the loop's test then ends before the size left wraps.
            used += length > 0 ? static_cast<size_t>(length) : 0;
        }
    }
    toldFrame_ = frame;
    toldAt_ = now;
    NoteCollisionsInWords(told_);
}

void Overlays::DrawScene(unsigned char* pixels) {
    if ((shown_ & OverlayCollisions) != 0) {
        DrawCollisionMarks(record_, pixels);
    }
}

void Overlays::DrawText(LPDIRECTDRAWSURFACE surface) {
    if ((shown_ & OverlayCollisions) != 0) {
        DrawCollisionLabels(record_, (shown_ & OverlayIds) == 0, surface);
    }
    if ((shown_ & OverlayIds) != 0) {
        DrawPlaceNumbers(record_, surface);
    }
    if ((shown_ & OverlayHud) != 0) {
        DrawHud(record_, hudRate_, programName_, MotionPaused(), surface);
    }
    if ((shown_ & OverlayWhy) != 0) {
        DrawExplanation(explanation_, surface);
    }
    // Runs with the why overlay hidden too, so that hiding it sends empty words.
    TellWords();
}
