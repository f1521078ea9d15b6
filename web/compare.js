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
// comparing.js loads this module only when the comparison is asked for
// (compare=1 in the address, or its button), and hands over what it shares
// with the single program's run (see openCompare).
import { Clock } from './compare_clock.js';
import { judgedApart, samePictures } from './compare_frames.js';
import { fit, makeView } from './compare_view.js';
import { ComparedPrograms as Programs, PageHeight, PageWidth, Space } from './constants.js';
import { pointerInPage, startProgram } from './program_start.js';
import { testHook } from './test_hook.js';

const EventsPath = '/events';
// Enough for the tests and for reading back a disagreement; a long run in
// agreement keeps no more.
const KeptLines = 20000;

// The comparison, given what it shares with the page (comparing.js):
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
  testHook.compare = shared; // what the page's tests read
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
      scene: new Uint8Array(PageWidth * PageHeight), drawn: false, update: 0, onKey: null, onPointer: null,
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
        for (let y = 0; y < PageHeight; ++y) {
          run.scene.set(pixels.subarray(y * pitch, y * pitch + PageWidth), y * PageWidth);
        }
        run.drawn = true;
        run.update = update;
      },
    };
    startProgram({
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
      context.fillRect(0, 0, PageWidth, PageHeight);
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
    const taken = pointerInPage(event.currentTarget, event);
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
        resolve();
      } };
      startWanted = false;
      for (const run of runs) run.closing = true;
      if (stopped() && !starting) closed.resolve();
    }),
  };
}
