// The overlays: drawings over the scene that a user shows or hides
// (--show, keys C X I H W), each hidden unless asked for. With none shown a
// frame is exactly the frame without them. The circles overlay is only
// the colour the World draws the bounding circles in; the others draw
// from what a CollisionRecord heard of the updates: the collisions' marks
// into the page after World::Draw, the place numbers and the line of
// figures as text on the visible page after the counter; the last
// collisions in words are an Explanation's, heard while they are shown.
#pragma once

#include "app/collision_record.h"
#include "app/explanation.h"
#include "platform/win32.h"

class SceneWatchers;
class World;

// The bounding circles' colour while the circles overlay is shown.
constexpr int ShownCircleColour = 61;
// The colours of the overlays, from palette entries nothing else uses.
constexpr int CrossingEdgeColour = 255;  // white
constexpr int CrossingPointColour = 55;  // red, darker than the circles
constexpr int CollidedCircleColour = 255;
// A pair found an even number of times in its update, whose reversals
// cancelled: drawn in bright blue in place of white, labelled x2 (x4...).
constexpr int CancelledPairColour = 191;
constexpr int IdColour = 239;   // light grey
constexpr int HudColour = 247;  // lighter grey

// The hud's count of the frames shown a second.
struct HudRate {
    DWORD start = 0;
    long frames = 0;
    long perSecond = -1;       // -1: no time has passed yet to count over
    bool wholeSecond = false;  // a whole second has been counted
};

class Overlays {
  public:
    // At start-up, once the World is made: the overlays asked for are
    // shown, and the circles also where the program shows them
    // (circlesShown), and the record starts hearing the world's updates,
    // added to watchers. program names the program on the line of figures.
    void Start(World& world, SceneWatchers& watchers, const char* program, bool circlesShown);
    // Once a frame, before the update: the overlays whose keys were
    // pressed change between shown and hidden.
    void Frame();
    // After an update of the frame.
    void Updated() {
        record_.Updated();
        if (explanation_.wanted) {
            explanation_.EndUpdate(record_.updates(), true);
        }
    }
    // Before an update of the frame.
    void Updating() { explanation_.BeginUpdate(); }
    // Into the locked page, after World::Draw.
    void DrawScene(unsigned char* pixels);
    // Onto the visible page, after the counter.
    void DrawText(LPDIRECTDRAWSURFACE surface);
    // The overlays shown now, as bits of Overlay, and showing exactly
    // these.
    unsigned Shown() const { return shown_; }
    void Show(unsigned overlays);
    const CollisionRecord& Record() const { return record_; }
    const Explanation& Why() const { return explanation_; }

  private:
    // The circles overlay is the colour the World draws the circles in;
    // the acceleration's circle images take it at every drawing.
    void ColourCircles();
    // Tells the platform the why overlay's words when they changed: at
    // once while paused, at most four times a second while running.
    void TellWords();

    CollisionRecord record_;
    // The last collisions in words, heard while the why overlay is shown.
    Explanation explanation_;
    World* watched_ = nullptr;
    const char* programName_ = "";
    unsigned shown_ = 0;
    // The circles' colour while the circles overlay is hidden.
    int hiddenCircleColour_ = 0;
    HudRate hudRate_;
    // The words last told the platform: of which update, and when.
    long toldFrame_ = -1;
    DWORD toldAt_ = 0;
    char told_[Explanation::MostSentences * Explanation::SentenceBytes + 32];
};

// The drawings themselves, each in its own file.
void DrawCollisionMarks(const CollisionRecord& record, unsigned char* pixels);
void DrawPlaceNumbers(const CollisionRecord& record, LPDIRECTDRAWSURFACE surface);
void DrawExplanation(const Explanation& explanation, LPDIRECTDRAWSURFACE surface);
// Each marked pair's count when found more than once, and its place
// numbers where the ids overlay does not show them (withIds).
void DrawCollisionLabels(const CollisionRecord& record, bool withIds, LPDIRECTDRAWSURFACE surface);
// One polygon's place number beside its circle's centre, as the ids
// overlay draws it.
void DrawPlaceNumber(const CollisionRecord& record, int place, LPDIRECTDRAWSURFACE surface);
// The line of figures, its frame rate counted in rate (HudRate() starts it
// over).
void DrawHud(const CollisionRecord& record, HudRate& rate, const char* program, bool paused,
             LPDIRECTDRAWSURFACE surface);
