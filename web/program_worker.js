// The page's program, run off the page's thread so that its frames never
// hold up the page: the page hands over its shown canvas (an
// OffscreenCanvas), and the program draws and keeps its 60 Hz schedule
// here, on this worker's animation frames; the worker loads the programs
// itself. What the program tells the page (failures, pauses, overlays,
// flips, pages, the cursor, the end) goes back as messages {type, run,
// args}, run being the number the page gave the start; the page passes on
// the keys and the pointer, in page pixels, as the canvas gets them. One
// program at a time. A module worker: the page starts it with {type:
// 'module'}.
import { loadProgram, startProgram } from './program_start.js';

let canvas = null;
let current = null;

function tell(run, type, args, transfer) {
  postMessage({ type, run, args }, transfer || []);
}

// The counter's font (as library.js draws it), looked up once before the
// first run asks for its glyphs (the first lookup of a font in a worker
// takes some milliseconds).
let warmed = false;
function warmText() {
  if (warmed || typeof OffscreenCanvas !== 'function') return;
  warmed = true;
  const context = new OffscreenCanvas(32, 32).getContext('2d');
  if (!context) return;
  context.font = 'bold 16px "DejaVu Sans Mono", monospace';
  context.fillText('0', 0, 16);
}

async function start({ run, name, args, files, takesPages, closing }) {
  const [factory, module] = await loadProgram(name);
  const thisRun = { run, closing, onKey: null, onPointer: null, side: null };
  current = thisRun;
  // The page counts in its own time, from its own origin.
  const origin = performance.timeOrigin;
  const side = {
    canvas,
    takesPages,
    closeRequested: () => thisRun.closing,
    listen: (onKey, onPointer) => {
      thisRun.onKey = onKey;
      thisRun.onPointer = onPointer;
    },
    cursor: (value) => tell(run, 'cursor', [value]),
    failed: (line) => tell(run, 'failed', [line]),
    paused: (paused) => tell(run, 'paused', [paused]),
    overlays: (bits) => tell(run, 'overlays', [bits]),
    why: (lines) => tell(run, 'why', [lines]),
    ended: (failed) => tell(run, 'ended', [failed]),
    flipped: (time, putMs) => tell(run, 'flipped', [time + origin, putMs]),
    noteWork: (ms, convertMs) => tell(run, 'noteWork', [ms, convertMs]),
    pageFlipped: (bytes) => {
      const copy = bytes.slice();
      tell(run, 'pageFlipped', [copy], [copy.buffer]);
    },
  };
  thisRun.side = side;
  startProgram({
    factory, module, side, name, args, files,
    onAbort: (what) => tell(run, 'aborted', [String(what)]),
  });
}

onmessage = ({ data }) => {
  if (data.type === 'canvas') {
    canvas = data.canvas;
  } else if (data.type === 'size') {
    // The program draws the whole picture again at its next flip.
    canvas.width = data.width;
    canvas.height = data.height;
  } else if (data.type === 'clear') {
    const context = canvas.getContext('2d', { alpha: false });
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
  } else if (data.type === 'pixels') {
    const context = canvas.getContext('2d', { alpha: false });
    const image = context.getImageData(0, 0, canvas.width, canvas.height);
    postMessage({ type: 'pixels', width: image.width, height: image.height, data: image.data },
      [image.data.buffer]);
  } else if (data.type === 'load') {
    warmText();
    loadProgram(data.name).then(() => postMessage({ type: 'loaded', name: data.name }),
      (error) => postMessage({ type: 'loaded', name: data.name, error: error.message }));
  } else if (data.type === 'start') {
    start(data);
  } else if (current && data.run === current.run) {
    if (data.type === 'close') current.closing = true;
    else if (data.type === 'key' && current.onKey) current.onKey({ ...data.event, preventDefault() {} });
    else if (data.type === 'pointer' && current.onPointer) current.onPointer(data.event);
    else if (data.type === 'press' && current.side.press) current.side.press(data.code);
  }
};
