// The page around polyhit's programs: starts the chosen program on the
// polygon files (the user's own where given, the folder's elsewhere), says
// when it has ended or refused a file and starts it again, scales the
// page to the stage, and goes full screen. Everything stays in the browser.
//
// The page's address takes program=polyhit-edges|polyhit-circles|
// polyhit-circles-shown, polygons=FOLDER (relative to the page; default
// polygons), frames=N (end after N frames), fps=N (frames a second, 1 to
// 1000, instead of 60), scale=integer (whole factors only) and hashes=1
// (the SHA-256 of every page World::Draw left, one a line, in
// #frame-hashes), show=circles,collisions,ids,hud (the overlays shown at
// start; the checkboxes keep them from run to run). A value it cannot use is named in #address-notes and the
// default taken. The body's data-state is loading, running, ended or
// refused; data-paused is set while the motion is paused, and the title
// says so.
//
// The program runs in a worker (program_worker.js), drawing on the canvas
// shown, #screen, which is handed over to it, so that its frames never
// hold up the page; a browser that cannot hand a canvas over runs it on
// the page's thread. The canvas is as large as the stage allows at 4:3.
// Sharp (the default): the canvas has the device's pixels and the program
// scales its page up by a whole factor and smoothly down to them, as the
// Linux window does, so pixels stay square and crisp at any size.
// scale=integer: the canvas is the page's 640x480, shown at the largest
// whole factor in CSS pixels (the largest size that fits where none
// does), the browser scaling with image-rendering: pixelated.
//
// Copy link puts the page's address with #scene= and the scene (the files
// it runs now, as a zip; see share.js) in the clipboard, and Download saves
// that zip. An address with #scene= runs that scene, the places it does
// not give keeping the default polygons; a link that cannot be read is
// refused with its line. The zip code is loaded only when one of them is
// used.
//
// Edit (or edit=1 in the address) opens the scene editor (editor.js,
// loaded then) in place of the program's canvas. The files the user gives
// then go to it, it keeps the chosen files equal to its scene, and its Run
// plays that scene; the end of the run (Escape) comes back to it.
//
// compare=1, or Side by side, runs polyhit-edges and polyhit-circles on the
// scene together and marks where their tests first disagree (compare.js,
// loaded only then); the other controls reach both.
'use strict';
(() => {
  const Programs = ['polyhit-edges', 'polyhit-circles', 'polyhit-circles-shown'];
  // As on Windows, names are compared without case.
  const PlaceName = /^poly[1-8]\.txt$/i;
  const Space = 0x20;
  const Right = 0x27;
  const KeptTimes = 20000;

  const params = new URLSearchParams(location.search);
  const addressNotes = new Map(); // parameter -> the line saying what was wrong with it
  // The parameter's value where `good` takes it, else null, with a line
  // saying what the page does instead.
  function param(name, good, instead) {
    const value = params.get(name);
    if (value === null || good(value)) return value;
    addressNotes.set(name, `${name}=${value} is not ${instead}.`);
    return null;
  }
  let program = param('program', (v) => Programs.includes(v),
    `one of ${Programs.join(', ')}: showing ${Programs[0]}`) || Programs[0];
  const folder = (params.get('polygons') || 'polygons').replace(/\/+$/, '');
  const frames = param('frames', (v) => /^[1-9][0-9]{0,8}$/.test(v),
    'a whole number from 1 to 999999999: running until Escape');
  const takesHashes = params.get('hashes') === '1';
  const fps = param('fps', (v) => /^[1-9][0-9]{0,3}$/.test(v) && Number(v) <= 1000,
    'a whole number from 1 to 1000: 60 frames a second');
  const wholeScale = param('scale', (v) => v === 'integer' || v === 'sharp',
    'integer or sharp: scaling sharp') === 'integer';
  const title = document.title;
  // The overlays, in the order of their bits; the program says which are
  // shown (overlays below), and the next run starts with those.
  const OverlayNames = ['circles', 'collisions', 'ids', 'hud'];
  let overlaysShown = new Set();
  if (params.get('show')) {
    const asked = params.get('show').split(',').filter((name) => name !== '');
    const unknown = asked.filter((name) => !OverlayNames.includes(name));
    overlaysShown = new Set(asked.filter((name) => OverlayNames.includes(name)));
    if (unknown.length) {
      addressNotes.set('show', `show=${unknown.join(',')} is not among ${OverlayNames.join(', ')}: not shown.`);
    }
  }

  const byId = (id) => document.getElementById(id);
  const view = byId('screen');
  // The program runs in a worker, drawing straight on the shown canvas,
  // where the browser can hand the canvas over; elsewhere on this thread.
  const early = window.polyhitEarly || null;
  const worker = (() => {
    if (typeof Worker !== 'function' || typeof view.transferControlToOffscreen !== 'function' ||
        location.protocol === 'file:') {
      if (early) early.worker.terminate();
      return null;
    }
    if (early) return early.worker;
    try {
      return new Worker('program_worker.js');
    } catch {
      return null; // a page that may start no worker
    }
  })();
  if (worker) {
    const offscreen = view.transferControlToOffscreen();
    worker.postMessage({ type: 'canvas', canvas: offscreen }, [offscreen]);
  }
  const viewContext = worker ? null : view.getContext('2d', { alpha: false });
  // The shown canvas's own size, which a worker's canvas does not show
  // on the element.
  const viewSize = { width: view.width, height: view.height };
  const stage = byId('stage');
  const message = byId('message');
  const hint = byId('hint');
  const hashes = byId('frame-hashes');
  const filesInput = byId('files');
  const programSelect = byId('program');

  // What measurements and tests read: when each page went on the canvas,
  // the program's own time for each frame and the part of it spent going
  // through the palette, and the first frame's time since the page began
  // to load (all in ms).
  const measures = { flipTimes: [], frameWork: [], conversion: [], paint: [], firstFrameMs: null };
  window.polyhitMeasures = measures;

  const folderFiles = location.protocol === 'file:' ? null : readFolder();
  let chosen = new Map(); // the user's own files, by place
  let run = null; // the program started last
  let starting = false;
  let startWanted = false;
  const programs = new Map(); // name -> Promise of its factory and compiled module
  const modules = new Map(); // name -> Promise of its compiled module
  let runsStarted = 0;
  let drawn = false; // whether any run has drawn on the view yet
  let comparing = null; // the side by side, while it is shown

  function keep(list, value) {
    list.push(value);
    if (list.length > KeptTimes) list.splice(0, list.length - KeptTimes);
  }

  function showPaused(paused) {
    document.title = paused ? `${title} (paused)` : title;
    if (paused) document.body.dataset.paused = '';
    else delete document.body.dataset.paused;
    byId('pause').textContent = paused ? 'Resume' : 'Pause';
    byId('pause').setAttribute('aria-pressed', String(paused));
    byId('step').disabled = !paused;
  }

  function showAddressNotes() {
    // In the address's order.
    const order = Array.from(params.keys());
    byId('address-notes').textContent = Array.from(addressNotes)
      .sort(([a], [b]) => order.indexOf(a) - order.indexOf(b))
      .map(([, line]) => line).join('\n');
  }

  function show(state, text, hintText) {
    showPaused(false); // a new state is a new run, or none
    document.body.dataset.state = state;
    byId('pause').disabled = state !== 'running'; // nothing to pause
    message.textContent = text;
    hint.textContent = hintText;
  }

  function stopped() {
    const state = document.body.dataset.state;
    return state === 'ended' || state === 'refused';
  }

  // The folder's eight files as the programs read their working folder: a
  // file the server does not have stays missing, and the program says so.
  function readFolder() {
    const reads = [];
    for (let i = 1; i <= 8; ++i) {
      reads.push(fetch(`${folder}/poly${i}.txt`)
        .then((response) => (response.ok ? response.arrayBuffer() : null))
        .then((bytes) => (bytes ? new Uint8Array(bytes) : null))
        .catch(() => null));
    }
    return Promise.all(reads).then((list) => new Map(list.map((bytes, i) => [`poly${i + 1}.txt`, bytes])));
  }

  // Each program's module, and its script where it runs on this thread,
  // are loaded once; every start makes a fresh instance of them.
  function loadModule(name) {
    if (!modules.has(name)) {
      modules.set(name, window.polyhitCompileProgram(name));
    }
    return modules.get(name);
  }
  function loadProgram(name) {
    if (!programs.has(name)) {
      const factory = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = `${name}.js`;
        script.onload = () => resolve(window[name.replace(/-/g, '_')]);
        script.onerror = () => reject(new Error(`cannot load ${name}.js`));
        document.head.append(script);
      });
      programs.set(name, Promise.all([factory, loadModule(name)]));
    }
    return programs.get(name);
  }
  // What the page's own start needs: the worker loads the program itself.
  const loadedInWorker = new Map(); // name -> Promise, settled by the worker's word
  const workerLoads = new Map(); // name -> { resolve, reject }
  function loadStart(name) {
    if (!worker) return loadProgram(name);
    if (!loadedInWorker.has(name)) {
      loadedInWorker.set(name, new Promise((resolve, reject) => workerLoads.set(name, { resolve, reject })));
      if (early && early.loading === name) {
        // What the worker said before this page's script listened.
        for (const event of early.heard.splice(0)) heard(event.data);
      } else {
        worker.postMessage({ type: 'load', name });
      }
    }
    return loadedInWorker.get(name);
  }

  // Asks a run to close, as a window manager would.
  function closeRun(thisRun) {
    thisRun.closing = true;
    if (worker && thisRun.id) worker.postMessage({ type: 'close', run: thisRun.id });
  }

  function hex(digest) {
    return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
  }

  // Starts the program afresh; one still running is asked to close first,
  // as a window manager would, and the new one starts when it has ended.
  async function start() {
    if (starting || (run && !run.over)) {
      startWanted = true;
      if (run && !run.over) closeRun(run);
      return;
    }
    if (location.protocol === 'file:') {
      // A page opened as a file may fetch nothing, not even its programs.
      show('refused', 'This page must be served over http to run.',
        'Run make serve in polyhit\'s folder, then open http://127.0.0.1:8000/.');
      return;
    }
    if (editing && !editorRun) return;
    if (comparing) {
      comparing.start();
      return;
    }
    starting = true;
    startWanted = false;
    const name = program;
    show('loading', 'Loading…', '');
    let factory;
    let module;
    let files;
    try {
      [[factory, module], files] = await Promise.all([loadStart(name), folderFiles]);
    } catch (error) {
      starting = false;
      show('refused', error.message, 'Reload the page to try again.');
      return;
    }
    // While the editor is open, only its Run starts a program.
    const fromEditor = editing && editorRun;
    editorRun = false;
    if (editing && !fromEditor) {
      starting = false;
      return;
    }
    hashes.textContent = '';
    // A new start shows nothing of the last run's picture.
    if (drawn && worker) {
      worker.postMessage({ type: 'clear' });
    } else if (drawn) {
      viewContext.fillStyle = '#000';
      viewContext.fillRect(0, 0, view.width, view.height);
    }
    const thisRun = {
      closing: startWanted, over: false, failure: '', hashed: Promise.resolve(), side: null,
      // Where each place's file came from, for naming the folder in a refusal.
      fromFolder: new Set(),
      fromEditor,
      id: ++runsStarted,
      name,
    };
    run = thisRun;
    starting = false;
    const side = {
      view,
      takesPages: takesHashes,
      closeRequested: () => thisRun.closing,
      failed: (line) => { thisRun.failure = line; },
      paused: (paused) => { if (run === thisRun) showPaused(paused); },
      overlays: (bits) => {
        if (run !== thisRun) return;
        overlaysShown = new Set(OverlayNames.filter((name, i) => (bits & (1 << i)) !== 0));
        showOverlays();
      },
      ended: (failed) => finish(thisRun, name, failed),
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
    thisRun.side = side;
    show('running', '', '');
    const args = [...(frames ? ['--frames', frames] : []), ...(fps ? ['--fps', fps] : []),
      ...(overlaysShown.size ? ['--show', Array.from(overlaysShown).join(',')] : [])];
    const given = [];
    for (let i = 1; i <= 8; ++i) {
      const place = `poly${i}.txt`;
      const bytes = chosen.has(place) ? chosen.get(place) : files.get(place);
      if (!chosen.has(place)) thisRun.fromFolder.add(place);
      if (bytes) given.push([place, bytes]);
    }
    if (worker) {
      side.press = (code) => worker.postMessage({ type: 'press', run: thisRun.id, code });
      side.cursor = (value) => { view.style.cursor = value; };
      side.aborted = (what) => finish(thisRun, name, true, `${name} stopped: ${what}`);
      worker.postMessage({
        type: 'start', run: thisRun.id, name, args, files: given, takesPages: takesHashes,
        closing: thisRun.closing,
      });
    } else {
      window.polyhitStartProgram({
        factory, module, side, name, args, files: given,
        onAbort: (what) => finish(thisRun, name, true, `${name} stopped: ${what}`),
      });
    }
    view.focus();
  }

  // What the program in the worker tells its run; a run's messages that
  // come after the next run began are dropped.
  if (worker) {
    worker.onmessage = ({ data }) => heard(data);
  }
  function heard(data) {
    if (data.type === 'loaded') {
      const waiting = workerLoads.get(data.name);
      if (waiting && data.error) waiting.reject(new Error(data.error));
      else if (waiting) waiting.resolve([null, null]);
      return;
    }
    if (data.type === 'pixels') {
      const waiting = pixelRequests.shift();
      if (waiting) waiting(data);
      return;
    }
    if (!run || data.run !== run.id || !run.side[data.type]) return;
    if (data.type === 'flipped') data.args[0] -= performance.timeOrigin;
    run.side[data.type](...data.args);
  }
  if (worker) {
    // A program that cannot load or that fails in the worker ends its run
    // with the line.
    worker.onerror = (event) => {
      event.preventDefault();
      if (run && !run.over) finish(run, run.name, true, `${run.name} stopped: ${event.message}`);
    };
  }
  const pixelRequests = [];
  // The shown canvas's size and pixels, for the page's tests.
  window.polyhitCanvas = {
    size: () => ({ ...viewSize }),
    pixels: () => {
      if (!worker) {
        const image = viewContext.getImageData(0, 0, view.width, view.height);
        return Promise.resolve({ width: image.width, height: image.height, data: image.data });
      }
      return new Promise((resolve) => {
        pixelRequests.push(resolve);
        worker.postMessage({ type: 'pixels' });
      });
    },
  };

  // The program names a file by its place; one that came from the folder
  // is named with the folder, as the page's address gave it.
  function withFolder(thisRun, line) {
    const place = /^(poly[1-8]\.txt):/.exec(line);
    return place && thisRun.fromFolder.has(place[1]) ? `${folder}/${line}` : line;
  }

  async function finish(thisRun, name, failed, line) {
    if (thisRun.over) return;
    thisRun.over = true;
    if (line) thisRun.failure = line;
    await thisRun.hashed;
    if (run !== thisRun) return;
    if (startWanted) {
      start();
    } else if (thisRun.fromEditor && editing) {
      // The editor shows a refusal's line.
      show(failed ? 'refused' : 'ended', failed && thisRun.failure ? withFolder(thisRun, thisRun.failure)
        : `${name} ${failed ? 'stopped' : 'ended'}.`, '');
      byId('edit').textContent = 'Edit';
      byId('edit').title = editTitle;
      (await editor).show();
    } else if (failed) {
      show('refused', thisRun.failure ? withFolder(thisRun, thisRun.failure) : `${name} stopped.`,
        'Choose other files, or press Enter or click to start again.');
    } else {
      show('ended', `${name} ended.`, 'Press Enter or click to start again.');
    }
  }

  // What the page says of the user's files is made from what the program
  // is given, so the two agree.
  function showChosen(ignored) {
    const places = Array.from(chosen.keys()).sort();
    byId('chosen-files').textContent = places.length
      ? `Your files: ${places.join(', ')}; the other places keep the default polygons.`
      : '';
    if (!ignored) return; // the names ignored last stay
    byId('ignored-files').textContent = ignored.length
      ? `Ignored: ${ignored.join(', ')}.`
      : '';
  }

  // Files named poly1.txt to poly8.txt, in any case, take those places, the
  // places not given keep the folder's polygons, and any other name is
  // ignored. A choice with no such file changes nothing that runs.
  async function choose(fileList) {
    if (editing) {
      (await editor).takeFiles(fileList);
      return;
    }
    const taken = new Map(); // place -> file
    const ignored = [];
    const files = Array.from(fileList).sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    for (const file of files) {
      const place = file.name.toLowerCase();
      if (!PlaceName.test(file.name)) ignored.push(`${file.name} (not poly1.txt to poly8.txt)`);
      else if (taken.has(place)) ignored.push(`${file.name} (${place} given twice)`);
      else taken.set(place, file);
    }
    const given = new Map();
    await Promise.all(Array.from(taken, async ([place, file]) => {
      try {
        given.set(place, new Uint8Array(await file.arrayBuffer()));
      } catch (error) {
        given.set(place, null); // unreadable: the program finds it missing
      }
    }));
    if (given.size) chosen = given;
    showChosen(ignored);
    if (given.size) start();
  }

  // share.js and fflate, loaded on first use.
  let share = null;
  function loadShare() {
    if (!share) {
      share = Promise.all([import('./share.js'), import('./fflate.js')])
        .then(([code, fflate]) => ({ code, fflate }));
    }
    return share;
  }

  // The files the page runs now: the user's where given, else the folder's
  // (a place with none is left out).
  async function sceneFiles() {
    const files = (await folderFiles) || new Map();
    const scene = new Map();
    for (let i = 1; i <= 8; ++i) {
      const place = `poly${i}.txt`;
      const bytes = chosen.has(place) ? chosen.get(place) : files.get(place);
      if (bytes) scene.set(place, bytes);
    }
    return scene;
  }

  // The scene of the address's #scene=, run as chosen files are.
  async function openLink(andRun = true) {
    let read;
    try {
      const { code, fflate } = await loadShare();
      read = code.readLink(fflate, location.hash);
    } catch (error) {
      read = { line: `The page cannot read links: ${error.message}` };
    }
    if (read.line) {
      show('refused', read.line, 'Press Enter or click to run the default polygons.');
      return;
    }
    chosen = read.files;
    showChosen(read.ignored);
    if (andRun) start();
  }

  async function copyLink() {
    const { code, fflate } = await loadShare();
    const link = code.sceneLink(fflate, location.href, await sceneFiles());
    const field = byId('share-link');
    const note = byId('share-note');
    field.value = link;
    byId('share').hidden = false;
    try {
      await navigator.clipboard.writeText(link);
      note.textContent = 'Copied.';
    } catch (error) {
      note.textContent = 'The browser keeps the clipboard closed: copy the link from here.';
      field.focus();
      field.select();
    }
  }

  async function download() {
    const { code, fflate } = await loadShare();
    const zip = code.zipScene(fflate, await sceneFiles());
    const url = URL.createObjectURL(new Blob([zip], { type: 'application/zip' }));
    const anchor = document.createElement('a');
    anchor.href = url;
    anchor.download = 'polyhit-scene.zip';
    document.body.append(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // The scene editor, loaded when first opened. While it is open, no
  // program runs but the one its Run starts.
  let editor = null;
  let editing = false;
  let editorRun = false; // the next start is the editor's Run
  const editTitle = byId('edit').title;
  const editorHost = {
    stage,
    view,
    program: () => program,
    loadProgram,
    loadShare,
    defaultFiles: () => folderFiles,
    chosenFiles: () => new Map(chosen),
    setChosenFiles: (files) => {
      chosen = files;
      showChosen(null);
    },
    run: async () => {
      (await editor).hide();
      byId('edit').textContent = 'Back to the editor';
      byId('edit').title = 'Escape';
      editorRun = true;
      start();
    },
  };
  async function toggleEditor(open) {
    if (open === editing) return;
    editing = open;
    byId('edit').setAttribute('aria-pressed', String(open));
    if (open) params.set('edit', '1');
    else params.delete('edit');
    history.replaceState(null, '', `?${params}${location.hash}`);
    if (!open) {
      (await editor).hide();
      start();
      return;
    }
    if (run && !run.over) closeRun(run);
    startWanted = false;
    if (!editor) editor = import('./editor.js').then((code) => code.openEditor(editorHost));
    try {
      (await editor).show();
    } catch (error) {
      editor = null;
      editing = false;
      byId('edit').setAttribute('aria-pressed', 'false');
      show('refused', `The editor cannot open: ${error.message}`, 'Press Enter or click to run the polygons.');
    }
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
    view.focus();
  }

  // The shown canvas's own pixels (which clears it; the program draws it
  // whole again at its next flip).
  function resizeView(width, height) {
    if (viewSize.width === width && viewSize.height === height) return;
    viewSize.width = width;
    viewSize.height = height;
    if (worker) {
      worker.postMessage({ type: 'size', width, height });
    } else {
      view.width = width;
      view.height = height;
    }
  }

  // The shown canvas as large as the stage allows at 4:3, in CSS pixels,
  // its own pixels the device's (sharp) or the page's (scale=integer).
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    const factor = Math.floor(Math.min(width / 640, height / 480));
    if (wholeScale && factor >= 1) {
      view.classList.add('whole');
      view.style.width = `${640 * factor}px`;
      view.style.height = `${480 * factor}px`;
      resizeView(640, 480);
    } else {
      // Whole device pixels, so that the browser does not scale it again
      // (at most 4096 across).
      view.classList.remove('whole');
      const fits = Math.floor(Math.min(width * ratio, (height * ratio * 640) / 480));
      const w = Math.max(4, Math.min(4096, fits));
      const h = Math.round((w * 3) / 4);
      view.style.width = `${w / ratio}px`;
      view.style.height = `${h / ratio}px`;
      resizeView(w, h);
    }
  }

  const overlayBoxes = Array.from(document.querySelectorAll('#overlays input'));
  function showOverlays() {
    for (const box of overlayBoxes) box.checked = overlaysShown.has(box.dataset.overlay);
  }

  // The pause and step keys' presses, for the buttons, and the overlays'
  // keys, for the checkboxes.
  function press(code) {
    if (comparing) comparing.press(code);
    else if (run && !run.over && run.side.press) run.side.press(code);
  }

  // The files a run reads, by place (null: missing), and the places that
  // come from the folder.
  async function runFiles() {
    const files = (await folderFiles) || new Map();
    const scene = new Map();
    const fromFolder = new Set();
    for (let i = 1; i <= 8; ++i) {
      const place = `poly${i}.txt`;
      scene.set(place, chosen.has(place) ? chosen.get(place) : files.get(place) || null);
      if (!chosen.has(place)) fromFolder.add(place);
    }
    return { files: scene, fromFolder };
  }

  // Shows or leaves the side by side, which the address then keeps, and
  // starts what is shown then.
  async function setComparing(on, andStart = true) {
    if (on === Boolean(comparing)) return;
    const button = byId('compare');
    button.disabled = true;
    if (on) {
      const { openCompare } = await import('./compare.js');
      comparing = openCompare({
        loadProgram, scene: runFiles, fps: fps ? Number(fps) : 60, stage, start,
        args: () => [...(frames ? ['--frames', frames] : []), ...(fps ? ['--fps', fps] : []),
          ...(overlaysShown.size ? ['--show', Array.from(overlaysShown).join(',')] : [])],
        withFolder: (fromFolder, line) => withFolder({ fromFolder }, line),
        show,
        showPaused,
        showOverlays: (bits) => {
          overlaysShown = new Set(OverlayNames.filter((name, i) => (bits & (1 << i)) !== 0));
          showOverlays();
        },
      });
      params.set('compare', '1');
    } else {
      await comparing.close();
      comparing = null;
      params.delete('compare');
    }
    history.replaceState(null, '', `?${params}${location.hash}`);
    button.disabled = false;
    button.setAttribute('aria-pressed', String(on));
    programSelect.disabled = on;
    if (andStart) start();
  }

  document.addEventListener('keydown', (event) => {
    const target = event.target;
    const inControl = target instanceof HTMLInputElement || target instanceof HTMLSelectElement ||
      target instanceof HTMLButtonElement;
    const plain = !event.ctrlKey && !event.metaKey && !event.altKey;
    const altEnter = event.key === 'Enter' && event.altKey && !event.ctrlKey && !event.metaKey;
    if (event.key === 'F11' || altEnter ||
        ((event.key === 'f' || event.key === 'F') && plain && !inControl)) {
      event.preventDefault();
      toggleFullscreen();
    } else if (event.key === 'Enter' && !inControl && stopped() && !editing) {
      event.preventDefault();
      start();
    }
  });
  stage.addEventListener('click', () => {
    if (editing) return;
    if (stopped()) start();
    else view.focus();
  });
  byId('fullscreen').addEventListener('click', toggleFullscreen);
  byId('pause').addEventListener('click', () => press(Space));
  byId('step').addEventListener('click', () => press(Right));
  for (const box of overlayBoxes) {
    box.addEventListener('change', () => {
      if ((run && !run.over) || (comparing && comparing.running())) {
        press(Number(box.dataset.key)); // the program says what it shows
      } else {
        if (box.checked) overlaysShown.add(box.dataset.overlay);
        else overlaysShown.delete(box.dataset.overlay);
      }
    });
  }
  showOverlays();
  byId('choose').addEventListener('click', () => filesInput.click());
  byId('defaults').addEventListener('click', async () => {
    if (editing) {
      (await editor).useDefaults();
      return;
    }
    chosen = new Map();
    showChosen([]);
    start();
  });
  byId('compare').addEventListener('click', () => setComparing(!comparing));
  byId('copy-link').addEventListener('click', copyLink);
  byId('edit').addEventListener('click', () => {
    // During a run from the editor, Edit goes back to it as Escape does.
    if (editing && run && !run.over && run.fromEditor) closeRun(run);
    else toggleEditor(!editing);
  });
  byId('download').addEventListener('click', download);
  // A link pasted over this page's address is opened as a new page would.
  window.addEventListener('hashchange', () => {
    if (location.hash.startsWith('#scene=')) location.reload();
  });
  filesInput.addEventListener('change', () => {
    const files = Array.from(filesInput.files);
    filesInput.value = '';
    choose(files);
  });
  programSelect.value = program;
  programSelect.addEventListener('change', () => {
    program = programSelect.value;
    params.set('program', program);
    addressNotes.delete('program');
    showAddressNotes();
    history.replaceState(null, '', `?${params}`);
    if (!editing) start(); // the editor's next Run takes it
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    choose(event.dataTransfer.files);
  });
  // The keys and the pointer the program takes, passed on to the worker
  // (on this thread the program listens to the canvas itself).
  if (worker) {
    const ProgramKeys = [' ', 'ArrowRight', '.', 'c', 'x', 'i', 'h'];
    const passKey = (event) => {
      const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
      const letter = ProgramKeys.includes(key);
      if (!letter && key !== 'Escape') return;
      if (letter && (event.ctrlKey || event.altKey || event.metaKey)) return;
      event.preventDefault();
      if (!run || run.over) return;
      const { type, repeat, ctrlKey, altKey, metaKey } = event;
      worker.postMessage({ type: 'key', run: run.id, event: { type, key: event.key, repeat, ctrlKey, altKey, metaKey } });
    };
    view.addEventListener('keydown', passKey);
    view.addEventListener('keyup', passKey);
    let captured = null;
    const passPointer = (event) => {
      if (!event.isPrimary || !run || run.over) return;
      if (event.type === 'pointerdown' && event.button === 0 && captured === null) {
        captured = event.pointerId;
        view.setPointerCapture(event.pointerId);
      } else if (event.type !== 'pointermove' && event.pointerId === captured) {
        captured = null;
      }
      worker.postMessage({ type: 'pointer', run: run.id, event: window.polyhitPointerInPage(view, event) });
    };
    for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
      view.addEventListener(type, passPointer);
    }
  }
  new ResizeObserver(fit).observe(stage);
  if (!document.fullscreenEnabled) {
    byId('fullscreen').disabled = true;
    byId('fullscreen').title = 'This browser cannot show the page full screen';
  }
  showAddressNotes();
  // The program loads while the page is laid out.
  if (location.protocol !== 'file:') loadStart(program).catch(() => {}); // start() says why
  fit();
  // A page opened as a file loads nothing: start() says so.
  const linked = location.hash.startsWith('#scene=') && location.protocol !== 'file:';
  const begin = () => {
    if (linked) openLink();
    else start();
  };
  if (params.get('edit') === '1' && location.protocol !== 'file:') {
    (linked ? openLink(false) : Promise.resolve()).then(() => toggleEditor(true));
  } else if (params.get('compare') === '1' && location.protocol !== 'file:') {
    setComparing(true, false).then(begin,
      (error) => show('refused', `The page cannot compare: ${error.message}`, 'Reload the page to try again.'));
  } else {
    begin();
  }
})();
