// Both collision tests side by side: polyhit-edges and polyhit-circles on
// the same scene, each in a canvas of its own, shown on one clock (a frame
// goes on both canvases in the same animation frame, once both programs
// have drawn it), with the page's Pause, Step, overlays and keys reaching
// both.
//
// Each program hands over the scene World::Draw drew in each frame, before
// the overlays, and writes its event log (--events, the lines it writes on
// Linux) to a device of the page's, an update at a time. At the first
// frame whose two scenes differ the page stops both (paused, the canvases
// marked) and says which frame it is, numbered by its update as the
// event logs and the simulation tools number frames, and which pair of
// polygons the two tests judged differently: the first pair, in the order
// the scene asks its pairs (first polygon, then second), that one log has
// as a collision and the other lacks, in that update, or, where the logs
// agree on it, in the latest update before it where they do not. (The
// logs may part earlier without changing a picture: a pair found colliding
// both ways round is turned back twice and goes on as before. The line
// says from which frame they did.) The pointer on either canvas reaches
// both programs, in page pixels, so a polygon dragged in one moves in both.
//
// page.js loads this module only when the comparison is asked for
// (compare=1 in the address, or its button), and hands over what it shares
// with the single program's run (see openCompare).
export const Programs = ['polyhit-edges', 'polyhit-circles'];
const Titles = { 'polyhit-edges': 'edges cross', 'polyhit-circles': 'bounding circles overlap' };
const EventsPath = '/events';
// Enough for the tests and for reading back a disagreement; a long run in
// agreement keeps no more.
const KeptLines = 20000;
const Space = 0x20;

// The pair two logs judge differently in one update, given its collision
// pairs as each log tells them: null when they agree, else { pair, by },
// `by` the index (0 or 1) of the log that has it as a collision.
function judgedApart(mine, theirs) {
  const before = (p, q) => p[0] < q[0] || (p[0] === q[0] && p[1] < q[1]);
  const length = Math.max(mine.length, theirs.length);
  for (let k = 0; k < length; ++k) {
    const [p, q] = [mine[k], theirs[k]];
    if (p && q && p[0] === q[0] && p[1] === q[1]) continue;
    // Both logs hear the scene's pairs in the same order: the earlier of
    // the two is the one the other log lacks.
    const by = !q || (p && before(p, q)) ? 0 : 1;
    return { pair: by === 0 ? p : q, by };
  }
  return null;
}

// Whether two pages hold the same pixels, compared four at a time.
function samePictures(a, b) {
  const x = new Uint32Array(a.buffer, a.byteOffset, a.length / 4);
  const y = new Uint32Array(b.buffer, b.byteOffset, b.length / 4);
  for (let i = 0; i < x.length; ++i) if (x[i] !== y[i]) return false;
  return true;
}

const Style = `
  #compare-view { display: none; flex-direction: column; align-items: center; gap: 0.4em;
                  width: 100%; margin: auto 0; }
  body.comparing #screen { display: none; }
  /* Never cut at the top where the view is taller than the stage. */
  body.comparing #stage { overflow: auto; align-items: flex-start; }
  body.comparing #compare-view { display: flex; }
  #compare-screens { display: flex; gap: 0.8em; }
  #compare-screens.stacked { flex-direction: column; }
  .compare-side { margin: 0; display: flex; flex-direction: column; gap: 0.2em; }
  .compare-side figcaption { color: #ccc; }
  .compare-side figcaption span { color: #888; }
  .compare-side canvas { outline: none; box-shadow: 0 0 0 1px #444; touch-action: none; display: block; }
  .compare-side canvas:focus-visible { box-shadow: 0 0 0 2px #3cf; }
  #compare-view.disagree .compare-side canvas { box-shadow: 0 0 0 3px #f44; }
  #compare-line { margin: 0; min-height: 1.4em; text-align: center; }
  #compare-view.disagree #compare-line { color: #f88; font-weight: bold; }
  #compare-hint { margin: 0; color: #aaa; text-align: center; }
  #compare-view:not(.disagree) #compare-hint { display: none; }
  #bar #compare[aria-pressed="true"] { background: #24404c; border-color: #3cf; }
`;

// The view's elements, made once, inside the stage.
function makeView(stage) {
  const style = document.createElement('style');
  style.textContent = Style;
  document.head.append(style);
  const view = document.createElement('section');
  view.id = 'compare-view';
  view.setAttribute('aria-label', 'Both collision tests side by side');
  const screens = document.createElement('div');
  screens.id = 'compare-screens';
  const canvases = Programs.map((name) => {
    const figure = document.createElement('figure');
    figure.className = 'compare-side';
    const caption = document.createElement('figcaption');
    caption.append(`${name} `);
    const title = document.createElement('span');
    title.textContent = `(${Titles[name]})`;
    caption.append(title);
    const canvas = document.createElement('canvas');
    canvas.width = 640;
    canvas.height = 480;
    canvas.tabIndex = 0;
    canvas.id = `compare-${name}`;
    canvas.setAttribute('aria-label', name);
    figure.append(caption, canvas);
    screens.append(figure);
    return canvas;
  });
  const line = document.createElement('p');
  line.id = 'compare-line';
  line.setAttribute('role', 'status');
  const hint = document.createElement('p');
  hint.id = 'compare-hint';
  hint.textContent = 'Both are paused at that frame: Step (Right) shows the next ones, Resume (Space) goes on, ' +
    'and Collisions (X) shows what each test found.';
  view.append(screens, line, hint);
  stage.prepend(view);
  return { style, view, screens, canvases, line, hint };
}

// The two canvases as large as the stage allows, side by side or, where
// that makes them larger (a narrow screen), one above the other, with the
// captions and the lines under them (as wide as the stage, whatever the
// canvases' size).
function fit(stage, parts) {
  const gap = 12;
  const captions = parts.screens.querySelector('figcaption').offsetHeight + 4;
  const line = parts.line.offsetHeight + parts.hint.offsetHeight + 16;
  const width = stage.clientWidth - 8;
  const height = stage.clientHeight - 8;
  const beside = Math.min((width - gap) / 2, ((height - captions - line) * 4) / 3);
  const above = Math.min(width, (((height - 2 * captions - line - gap) / 2) * 4) / 3);
  const stacked = above > beside;
  parts.screens.classList.toggle('stacked', stacked);
  const w = Math.max(80, Math.floor(stacked ? above : beside));
  for (const canvas of parts.canvases) {
    canvas.style.width = `${w}px`;
    canvas.style.height = `${Math.round((w * 3) / 4)}px`;
  }
}

// One clock for the programs shown: each hands over its frame's showing
// when it has drawn it, and they are all shown in the first animation
// frame at or after the frame's slot once every one still running has
// handed its over (a fixed schedule from the start, at the page's rate,
// as library.js keeps for one program).
class Clock {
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

// The comparison, given what it shares with page.js:
//   loadProgram(name): Promise of [factory, compiled module];
//   scene(): Promise of { files: Map place -> bytes (or null: missing),
//     fromFolder: Set of the places taken from the page's folder };
//   args(): the options every run takes (--frames, --fps, --show);
//   fps: frames a second; withFolder(fromFolder, line): a refusal's line
//   as the page shows it; show(state, text, hint), showPaused(paused),
//   showOverlays(bits): the page's state, title and controls;
//   start(): starts again (as Enter does); stage: where the view goes.
// Returns { start(), press(code), running(), close() }.
export function openCompare(api) {
  const parts = makeView(api.stage);
  const observer = new ResizeObserver(() => fit(api.stage, parts));
  observer.observe(api.stage);
  const shared = { lines: [[], []], disagreement: null, framesShown: 0 };
  window.polyhitCompare = shared; // what the page's tests read
  let runs = [];
  let startWanted = false;
  let closed = null; // resolves once the runs have ended, when closing
  let starting = false;
  // The first update whose collisions the logs tell apart, and the last
  // such disagreement found.
  const logsApart = { first: null, last: null };

  function stopped() {
    return runs.length === 0 || runs.every((run) => run.over);
  }

  function say(text, marked) {
    parts.line.textContent = text;
    parts.view.classList.toggle('disagree', marked);
    fit(api.stage, parts);
  }

  // Where the logs parted before the pictures did.
  function earlierNote() {
    return logsApart.first !== null && (!logsApart.last || logsApart.first < logsApart.last.frame)
      ? `; their logs parted from frame ${logsApart.first} without changing the pictures` : '';
  }

  function disagreementLine(frame, found) {
    if (!found) return `from frame ${frame} the pictures differ, though the tests judged every pair alike`;
    const [a, b] = found.pair;
    const [first, second] = a < b ? [a, b] : [b, a];
    return `from frame ${frame} the tests disagree: polygons ${first} and ${second} ` +
      `(${Programs[found.by]} finds them colliding, ${Programs[1 - found.by]} does not)${earlierNote()}`;
  }

  // Both programs have handed over a frame: its scenes are drawn, and every
  // update so far is in both logs.
  function compareFrame() {
    shared.framesShown += 1;
    if (shared.disagreement || runs.some((run) => run.over)) return;
    const updates = new Set();
    for (const run of runs) for (const update of run.collisions.keys()) updates.add(update);
    for (const update of Array.from(updates).sort((a, b) => a - b)) {
      const found = judgedApart(...runs.map((run) => run.collisions.get(update) || []));
      if (found) {
        if (logsApart.first === null) logsApart.first = update;
        logsApart.last = { frame: update, ...found };
      }
    }
    for (const run of runs) run.collisions.clear();
    if (!runs.every((run) => run.drawn) || samePictures(runs[0].scene, runs[1].scene)) return;
    const frame = runs[0].update;
    const found = logsApart.last;
    shared.disagreement = {
      frame, first: found ? found.pair[0] : null, second: found ? found.pair[1] : null,
      foundBy: found ? Programs[found.by] : null, judgedAt: found ? found.frame : null,
      logsPartedAt: logsApart.first, line: disagreementLine(frame, found),
    };
    say(shared.disagreement.line, true);
    // Stopped at the frame: both are shown as the update left them.
    for (const run of runs) if (!run.paused && run.side.press) run.side.press(Space);
  }

  // Takes the log's bytes as the program writes them: whole lines are
  // read as they end.
  function takeByte(run, byte) {
    if (byte !== 10) {
      run.partial.push(byte);
      return;
    }
    const text = String.fromCharCode(...run.partial);
    run.partial = [];
    if (run.lines.length < KeptLines) run.lines.push(text);
    if (shared.disagreement) return;
    let event;
    try {
      event = JSON.parse(text);
    } catch (error) {
      return;
    }
    if (event.event !== 'collision') return;
    if (!run.collisions.has(event.frame)) run.collisions.set(event.frame, []);
    run.collisions.get(event.frame).push(event.polygons);
  }

  function finished() {
    if (!runs.every((run) => run.over)) return;
    if (closed) {
      closed.resolve();
      return;
    }
    if (startWanted) {
      start();
      return;
    }
    const failed = runs.find((run) => run.failed);
    if (failed) {
      const line = failed.failure ? api.withFolder(failed.fromFolder, failed.failure) : `${failed.name} stopped.`;
      api.show('refused', line, 'Choose other files, or press Enter or click to start again.');
      say('', false);
      return;
    }
    api.show('ended', 'Both programs ended.', 'Press Enter or click to start again.');
    if (!shared.disagreement) {
      const logs = logsApart.first !== null
        ? `; the tests' logs parted from frame ${logsApart.first} without changing them` : '';
      say(`The pictures agree in all ${shared.framesShown} frames shown${logs}.`, false);
    }
  }

  function startRun(index, factory, module, scene, clock) {
    const name = Programs[index];
    const canvas = parts.canvases[index];
    const run = {
      name, over: false, closing: false, failed: false, failure: '', paused: false,
      partial: [], lines: shared.lines[index], collisions: new Map(), fromFolder: scene.fromFolder, side: null,
      scene: new Uint8Array(640 * 480), drawn: false, update: 0, onKey: null, onPointer: null,
    };
    const end = (failed, line) => {
      if (run.over) return;
      run.over = true;
      run.failed = failed;
      if (line) run.failure = line;
      clock.left(run);
      finished();
    };
    run.side = {
      canvas,
      // The keys and the pointer come from the view's listeners below.
      listen: (onKey, onPointer) => {
        run.onKey = onKey;
        run.onPointer = onPointer;
      },
      cursor: (value) => { canvas.style.cursor = value; },
      takesPages: false,
      clock: (show) => clock.ready(run, show),
      closeRequested: () => run.closing,
      failed: (line) => { run.failure = line; },
      paused: (paused) => {
        run.paused = paused;
        if (index === 0) api.showPaused(paused);
      },
      overlays: (bits) => { if (index === 0) api.showOverlays(bits); },
      ended: (failed) => end(failed),
      flipped: () => {},
      noteWork: () => {},
      pageFlipped: () => {},
      sceneDrawn: (pixels, pitch, update) => {
        for (let y = 0; y < 480; ++y) run.scene.set(pixels.subarray(y * pitch, y * pitch + 640), y * 640);
        run.drawn = true;
        run.update = update;
      },
    };
    window.polyhitStartProgram({
      factory, module, side: run.side, name, args: [...api.args(), '--events', EventsPath],
      files: scene.files,
      setUp: (instance) => instance.FS.createDevice('/', EventsPath.slice(1), null, (byte) => takeByte(run, byte)),
      onAbort: (what) => end(true, `${name} stopped: ${what}`),
    });
    return run;
  }

  async function start() {
    if (closed) return;
    if (starting || !stopped()) {
      startWanted = true;
      for (const run of runs) run.closing = true;
      return;
    }
    starting = true;
    startWanted = false;
    api.show('loading', 'Loading…', '');
    let loaded;
    let scene;
    try {
      [loaded, scene] = await Promise.all([Promise.all(Programs.map(api.loadProgram)), api.scene()]);
    } catch (error) {
      starting = false;
      api.show('refused', error.message, 'Reload the page to try again.');
      return;
    }
    starting = false;
    if (closed) {
      closed.resolve();
      return;
    }
    for (const canvas of parts.canvases) {
      const context = canvas.getContext('2d', { alpha: false });
      context.fillStyle = '#000';
      context.fillRect(0, 0, 640, 480);
    }
    shared.lines[0].length = 0;
    shared.lines[1].length = 0;
    shared.disagreement = null;
    shared.framesShown = 0;
    logsApart.first = null;
    logsApart.last = null;
    say('The tests agree so far.', false);
    api.show('running', '', '');
    const fresh = [];
    const clock = new Clock(fresh, 1000 / api.fps, compareFrame);
    runs = fresh;
    Programs.forEach((name, index) => {
      const [factory, module] = loaded[index];
      fresh.push(startRun(index, factory, module, scene, clock));
    });
    parts.canvases[0].focus();
  }

  function press(code) {
    for (const run of runs) if (!run.over && run.side.press) run.side.press(code);
  }

  // A key on either canvas reaches both programs; Escape ends both.
  const passKey = (event) => {
    if (event.type === 'keydown' && event.key === 'Escape') {
      for (const run of runs) run.closing = true;
    }
    for (const run of runs) if (!run.over && run.onKey) run.onKey(event);
  };
  // The primary pointer on either canvas, followed there until it is up.
  let captured = null;
  const passPointer = (event) => {
    if (!event.isPrimary) return;
    if (event.type === 'pointerdown' && event.button === 0 && captured === null) {
      captured = event.pointerId;
      event.currentTarget.setPointerCapture(event.pointerId);
    } else if (event.type !== 'pointermove' && event.pointerId === captured) {
      captured = null;
    }
    const taken = window.polyhitPointerInPage(event.currentTarget, event);
    for (const run of runs) if (!run.over && run.onPointer) run.onPointer(taken);
  };
  for (const canvas of parts.canvases) {
    canvas.addEventListener('keydown', passKey);
    canvas.addEventListener('keyup', passKey);
    for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
      canvas.addEventListener(type, passPointer);
    }
  }
  // The stage's own click would take the focus to the single program's
  // canvas.
  parts.view.addEventListener('click', (event) => {
    event.stopPropagation();
    if (stopped()) api.start();
  });

  document.body.classList.add('comparing');
  fit(api.stage, parts);
  return {
    start,
    press,
    running: () => !stopped(),
    // Ends both runs and hides the view; resolves once they have ended.
    close: () => new Promise((resolve) => {
      closed = { resolve: () => {
        document.body.classList.remove('comparing');
        observer.disconnect();
        parts.view.remove();
        parts.style.remove();
        resolve();
      } };
      startWanted = false;
      for (const run of runs) run.closing = true;
      if (stopped() && !starting) closed.resolve();
    }),
  };
}
