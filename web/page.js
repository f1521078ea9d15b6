// The page around polyhit's programs: starts the chosen program on the
// polygon files (the user's own where given, the folder's elsewhere), says
// when it has ended or refused a file and starts it again, scales the
// canvas, and goes full screen. Everything stays in the browser.
//
// The page's address takes program=polyhit-edges|polyhit-circles|
// polyhit-circles-shown, polygons=FOLDER (relative to the page; default
// polygons), frames=N (end after N frames), fps=N (frames a second, 1 to
// 1000, instead of 60) and hashes=1 (the SHA-256 of every page World::Draw
// left, one a line, in #frame-hashes). The body's data-state is loading,
// running, ended or refused; data-paused is set while the motion is paused,
// and the title says so.
'use strict';
(() => {
  const Programs = ['polyhit-edges', 'polyhit-circles', 'polyhit-circles-shown'];
  const PlaceName = /^poly[1-8]\.txt$/;
  const KeptTimes = 20000;

  const params = new URLSearchParams(location.search);
  let program = Programs.includes(params.get('program')) ? params.get('program') : Programs[0];
  const folder = (params.get('polygons') || 'polygons').replace(/\/+$/, '');
  const frames = /^[1-9][0-9]{0,8}$/.test(params.get('frames') || '') ? params.get('frames') : null;
  const takesHashes = params.get('hashes') === '1';
  const fpsParam = params.get('fps') || '';
  const fps = /^[1-9][0-9]{0,3}$/.test(fpsParam) && Number(fpsParam) <= 1000 ? fpsParam : null;
  const title = document.title;

  const byId = (id) => document.getElementById(id);
  const canvas = byId('screen');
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
  const measures = { flipTimes: [], frameWork: [], conversion: [], firstFrameMs: null };
  window.polyhitMeasures = measures;

  const folderFiles = readFolder();
  let chosen = new Map(); // the user's own files, by place
  let run = null; // the program started last
  let starting = false;
  let startWanted = false;
  const programs = new Map(); // name -> Promise of its factory and compiled module

  function keep(list, value) {
    list.push(value);
    if (list.length > KeptTimes) list.splice(0, list.length - KeptTimes);
  }

  function showPaused(paused) {
    document.title = paused ? `${title} (paused)` : title;
    if (paused) document.body.dataset.paused = '';
    else delete document.body.dataset.paused;
  }

  function show(state, text, hintText) {
    showPaused(false); // a new state is a new run, or none
    document.body.dataset.state = state;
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

  // Each program's script and module are loaded once; every start makes a
  // fresh instance of them.
  function loadProgram(name) {
    if (!programs.has(name)) {
      const factory = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = `${name}.js`;
        script.onload = () => resolve(window[name.replace(/-/g, '_')]);
        script.onerror = () => reject(new Error(`cannot load ${name}.js`));
        document.head.append(script);
      });
      const module = fetch(`${name}.wasm`)
        .then((response) => {
          if (!response.ok) throw new Error(`cannot load ${name}.wasm`);
          return response.arrayBuffer();
        })
        .then((bytes) => WebAssembly.compile(bytes));
      programs.set(name, Promise.all([factory, module]));
    }
    return programs.get(name);
  }

  function hex(digest) {
    return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
  }

  // Starts the program afresh; one still running is asked to close first,
  // as a window manager would, and the new one starts when it has ended.
  async function start() {
    if (starting || (run && !run.over)) {
      startWanted = true;
      if (run && !run.over) run.closing = true;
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
      [[factory, module], files] = await Promise.all([loadProgram(name), folderFiles]);
    } catch (error) {
      starting = false;
      show('refused', error.message, 'Reload the page to try again.');
      return;
    }
    hashes.textContent = '';
    // A new start shows nothing of the last run's picture.
    const context = canvas.getContext('2d', { alpha: false });
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    const thisRun = { closing: startWanted, over: false, failure: '', hashed: Promise.resolve() };
    run = thisRun;
    starting = false;
    const side = {
      canvas,
      takesPages: takesHashes,
      closeRequested: () => thisRun.closing,
      failed: (line) => { thisRun.failure = line; },
      paused: (paused) => { if (run === thisRun) showPaused(paused); },
      ended: (failed) => finish(thisRun, name, failed),
      flipped: (time) => {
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
    show('running', '', '');
    factory({
      polyhitPage: side,
      thisProgram: name,
      arguments: [...(frames ? ['--frames', frames] : []), ...(fps ? ['--fps', fps] : [])],
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(module, imports).then((instance) => receive(instance));
        return {};
      },
      preRun: [(instance) => {
        instance.FS.mkdir('/polygons');
        for (let i = 1; i <= 8; ++i) {
          const place = `poly${i}.txt`;
          const bytes = chosen.has(place) ? chosen.get(place) : files.get(place);
          if (bytes) instance.FS.writeFile(`/polygons/${place}`, bytes);
        }
        instance.FS.chdir('/polygons');
      }],
      onAbort: (what) => finish(thisRun, name, true, `${name} stopped: ${what}`),
    });
    canvas.focus();
  }

  async function finish(thisRun, name, failed, line) {
    if (thisRun.over) return;
    thisRun.over = true;
    if (line) thisRun.failure = line;
    await thisRun.hashed;
    if (run !== thisRun) return;
    if (startWanted) {
      start();
    } else if (failed) {
      show('refused', thisRun.failure || `${name} stopped.`,
        'Choose other files, or press Enter or click to start again.');
    } else {
      show('ended', `${name} ended.`, 'Press Enter or click to start again.');
    }
  }

  // Files named poly1.txt to poly8.txt take those places, the places not
  // given keep the folder's polygons, and any other name is ignored.
  async function choose(fileList) {
    const given = new Map();
    const ignored = [];
    await Promise.all(Array.from(fileList, async (file) => {
      if (!PlaceName.test(file.name)) {
        ignored.push(file.name);
        return;
      }
      try {
        given.set(file.name, new Uint8Array(await file.arrayBuffer()));
      } catch (error) {
        given.set(file.name, null); // unreadable: the program finds it missing
      }
    }));
    const places = Array.from(given.keys()).sort();
    byId('chosen-files').textContent = places.length
      ? `Your files: ${places.join(', ')}; the other places keep the default polygons.`
      : '';
    byId('ignored-files').textContent = ignored.length
      ? `Ignored (not poly1.txt to poly8.txt): ${ignored.sort().join(', ')}.`
      : '';
    if (places.length) {
      chosen = given;
      start();
    }
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
    canvas.focus();
  }

  // A whole factor of the page where one fits in the stage's device
  // pixels, else the largest that fits; aspect kept, black around.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = stage.clientWidth * ratio;
    const height = stage.clientHeight * ratio;
    const factor = Math.floor(Math.min(width / 640, height / 480));
    let w = 640 * factor;
    let h = 480 * factor;
    if (factor < 1) {
      w = Math.min(width, (height * 640) / 480);
      h = (w * 480) / 640;
    }
    canvas.style.width = `${w / ratio}px`;
    canvas.style.height = `${h / ratio}px`;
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
    } else if (event.key === 'Enter' && !inControl && stopped()) {
      event.preventDefault();
      start();
    }
  });
  stage.addEventListener('click', () => {
    if (stopped()) start();
    else canvas.focus();
  });
  byId('fullscreen').addEventListener('click', toggleFullscreen);
  byId('defaults').addEventListener('click', () => {
    chosen = new Map();
    byId('chosen-files').textContent = '';
    byId('ignored-files').textContent = '';
    start();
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
    history.replaceState(null, '', `?${params}`);
    start();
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
  new ResizeObserver(fit).observe(stage);
  fit();
  start();
})();
