// The side by side's one clock, on which both programs' frames are shown
// together.

// One clock for the programs shown: each hands over its frame's showing
// when it has drawn it, and they are all shown in the first animation
// frame at or after the frame's slot once every one still running has
// handed its over (a fixed schedule from the start, at the page's rate,
// as library.js keeps for one program).
export class Clock {
  constructor(runs, period, beforeShow) {
    this.runs = runs;
    this.period = period;
    this.beforeShow = beforeShow;
    this.shows = new Map();
    this.scheduled = false;
    this.start = performance.now();
    this.slot = 0;
    this.onFrame = (time) => this.frame(time);
  }

  ready(run, show) {
    this.shows.set(run, show);
    this.maybe();
  }

  left(run) {
    this.shows.delete(run);
    this.maybe();
  }

  maybe() {
    if (this.scheduled) return;
    const live = this.runs.filter((run) => !run.over);
    if (!live.length || !live.every((run) => this.shows.has(run))) return;
    this.scheduled = true;
    this.slot += 1;
    requestAnimationFrame(this.onFrame);
  }

  frame(time) {
    const due = this.start + this.slot * this.period;
    if (time < due - this.period / 2) {
      requestAnimationFrame(this.onFrame);
      return;
    }
    if (time > due + this.period) {
      this.start = time; // fell behind: start again from now, no burst
      this.slot = 0;
    }
    this.scheduled = false;
    // Each show runs its program on to its next frame, which hands over
    // the next show: the ones of this frame are taken first.
    const shows = this.runs.map((run) => this.shows.get(run)).filter(Boolean);
    this.shows.clear();
    this.beforeShow();
    for (const show of shows) show();
  }
}
