// Running the page's program: a start makes a fresh run of the chosen
// program on the scene's files; one still running is asked to close first,
// as a window manager would, and the new one starts when it has ended. The
// run's side is what the program tells the page (see library.js): its
// failure's line, pauses, overlays, flips, pages (hashed into #frame-hashes
// where the address asks) and its end, which the page then shows.
import { show, showPaused } from './status.js';
import { testHook } from './test_hook.js';

const KeptTimes = 20000;

function keep(list, value) {
  list.push(value);
  if (list.length > KeptTimes) list.splice(0, list.length - KeptTimes);
}

function hex(digest) {
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// What measurements and tests read: when each page went on the canvas, the
// program's own time for each frame and the part of it spent going through
// the palette, the time each page took to go on the shown canvas, and the
// first frame's time since the page began to load (all in ms).
const measures = { flipTimes: [], frameWork: [], conversion: [], paint: [], firstFrameMs: null };
testHook.measures = measures;

// The runs of the page's program. `page` is what the page shares among its
// parts (see page.js): its address, its program host, the scene's files,
// the overlays, the editor and the side by side.
export function openRunner(page) {
  const hashes = document.getElementById('frame-hashes');
  let run = null; // the run started last
  let starting = false;
  let startWanted = false;
  let runsStarted = 0;
  let drawn = false; // whether any run has drawn on the view yet
  // What Enter or a click does once the last run is over: start it again,
  // run the default polygons (the user's file was refused), or nothing (a
  // file of the folder was refused: it would be again).
  let again = 'start';

  async function finish(thisRun, failed, line) {
    if (thisRun.over) return;
    thisRun.over = true;
    if (line) thisRun.failure = line;
    await thisRun.hashed;
    if (run !== thisRun) return;
    const { name } = thisRun;
    const failure = () => page.scene.withFolder(thisRun.fromFolder, thisRun.failure);
    if (startWanted) {
      start();
    } else if (thisRun.fromEditor && page.editing.open) {
      // The editor shows a refusal's line.
      show(failed ? 'refused' : 'ended', failed && thisRun.failure ? failure()
        : `${name} ${failed ? 'stopped' : 'ended'}.`, '');
      page.editing.runEnded();
    } else if (failed) {
      const { failure: line, fromFolder } = thisRun;
      again = 'start';
      if (line && page.scene.namesOwn(fromFolder, line)) again = 'defaults';
      else if (line && page.scene.withFolder(fromFolder, line) !== line) again = null;
      show('refused', line ? failure() : `${name} stopped.`, {
        start: 'Choose other files, or press Enter or click to start again.',
        defaults: 'Choose other files, or press Enter or click to run the default polygons.',
      }[again] || 'Choose other files, or reload the page to read the folder\'s again.');
    } else {
      again = 'start';
      show('ended', `${name} ended.`, 'Press Enter or click to start again.');
    }
  }

  function closeRun(thisRun) {
    page.host.close(thisRun);
  }

  async function start() {
    if (starting || (run && !run.over)) {
      startWanted = true;
      if (run && !run.over) closeRun(run);
      return;
    }
    if (!page.address.served) {
      // A page opened as a file may fetch nothing, not even its programs.
      show('refused', 'This page must be served over http to run.',
        'Run make serve in polyhit\'s folder, then open http://127.0.0.1:8000/.');
      return;
    }
    if (page.editing.open && !page.editing.runAsked) return;
    if (page.comparing.view) {
      page.comparing.view.start();
      return;
    }
    starting = true;
    startWanted = false;
    again = 'start';
    const name = page.program;
    show('loading', 'Loading…', '');
    let factory;
    let module;
    let folder;
    try {
      [[factory, module], folder] = await Promise.all([page.host.load(name), page.scene.folderFiles]);
    } catch (error) {
      starting = false;
      show('refused', error.message, 'Reload the page to try again.');
      return;
    }
    // While the editor is open, only its Run starts a program.
    const fromEditor = page.editing.open && page.editing.runAsked;
    page.editing.runAsked = false;
    if (page.editing.open && !fromEditor) {
      starting = false;
      return;
    }
    const scene = page.scene.filesOver(folder);
    hashes.textContent = '';
    if (drawn) page.host.clear();
    const thisRun = {
      closing: startWanted, over: false, failure: '', hashed: Promise.resolve(), side: null,
      // Where each place's file came from, for naming the folder in a refusal.
      fromFolder: scene.fromFolder,
      fromEditor,
      id: ++runsStarted,
      name,
      finish: (failed, line) => finish(thisRun, failed, line),
    };
    run = thisRun;
    starting = false;
    const { takesHashes } = page.address;
    thisRun.side = {
      view: page.view,
      takesPages: takesHashes,
      closeRequested: () => thisRun.closing,
      failed: (line) => { thisRun.failure = line; },
      paused: (paused) => { if (run === thisRun) showPaused(paused); },
      overlays: (bits) => { if (run === thisRun) page.overlays.fromBits(bits); },
      why: (lines) => {
        if (run !== thisRun) return;
        page.why.textContent = lines;
        page.why.hidden = lines === '';
      },
      ended: (failed) => finish(thisRun, failed),
      flipped: (time, putMs) => {
        drawn = true;
        keep(measures.paint, putMs);
        if (measures.firstFrameMs === null) measures.firstFrameMs = time;
        keep(measures.flipTimes, time);
      },
      noteWork: (ms, convertMs) => {
        keep(measures.frameWork, ms);
        keep(measures.conversion, convertMs);
      },
      pageFlipped: (bytes) => {
        const copy = bytes.slice();
        thisRun.hashed = thisRun.hashed
          .then(() => crypto.subtle.digest('SHA-256', copy))
          .then((digest) => hashes.append(`${hex(digest)}\n`));
      },
    };
    // The last run's words are not this one's.
    page.why.textContent = '';
    page.why.hidden = true;
    show('running', '', '');
    // The places with a file, in place order.
    const files = Array.from(scene.files).filter(([, bytes]) => bytes);
    page.host.begin(thisRun, {
      factory, module, args: page.address.args(page.overlays.shown), files, takesPages: takesHashes,
    });
    page.view.focus();
  }

  return {
    start,
    // Enter or a click once the last run is over.
    again() {
      if (again === 'defaults') page.scene.choose(new Map(), []);
      if (again) start();
    },
    // The run going on, if any.
    live: () => (run && !run.over ? run : null),
    current: () => run,
    close: closeRun,
    // Closes the run going on, and forgets a start asked for.
    stop() {
      if (run && !run.over) closeRun(run);
      startWanted = false;
    },
  };
}
