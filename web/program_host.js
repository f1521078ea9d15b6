// Where the page's program runs: in a module worker (program_worker.js),
// drawing straight on the shown canvas, #screen, which is handed over to
// it, so that its frames never hold up the page; where the browser cannot
// hand a canvas over, on the page's own thread. Either way the page starts,
// closes and presses a run through here, and the worker's words come back
// to the run current then (a run's words that come after the next run began
// are dropped).
import { PageHeight, PageWidth } from './constants.js';
import { loadProgram, pointerInPage, startProgram } from './program_start.js';

// The keys the program takes, passed on to the worker, beside Escape.
const ProgramKeys = [' ', 'ArrowRight', '.', 'n', 'c', 'x', 'i', 'h', 'w'];

function makeWorker(view, served) {
  if (typeof Worker !== 'function' || typeof view.transferControlToOffscreen !== 'function' || !served) {
    return null;
  }
  try {
    return new Worker(new URL('program_worker.js', import.meta.url), { type: 'module' });
  } catch {
    return null; // a page that may start no worker
  }
}

// The host of the programs shown on `view`; currentRun() is the run the
// page started last.
export function openProgramHost(view, served, currentRun) {
  view.width = PageWidth;
  view.height = PageHeight;
  const worker = makeWorker(view, served);
  if (worker) {
    const offscreen = view.transferControlToOffscreen();
    worker.postMessage({ type: 'canvas', canvas: offscreen }, [offscreen]);
  }
  const viewContext = worker ? null : view.getContext('2d', { alpha: false });
  // The shown canvas's own size, which a worker's canvas does not show on
  // the element.
  const viewSize = { width: view.width, height: view.height };
  const workerLoads = new Map(); // name -> Promise, settled by the worker's word
  const loadWaiting = new Map(); // name -> { resolve, reject }
  const pixelRequests = [];
  const live = () => {
    const run = currentRun();
    return run && !run.over ? run : null;
  };

  if (worker) {
    worker.onmessage = ({ data }) => {
      if (data.type === 'loaded') {
        const waiting = loadWaiting.get(data.name);
        if (waiting && data.error) waiting.reject(new Error(data.error));
        else if (waiting) waiting.resolve([null, null]);
        return;
      }
      if (data.type === 'pixels') {
        const waiting = pixelRequests.shift();
        if (waiting) waiting(data);
        return;
      }
      const run = currentRun();
      if (!run || data.run !== run.id || !run.side[data.type]) return;
      if (data.type === 'flipped') data.args[0] -= performance.timeOrigin;
      run.side[data.type](...data.args);
    };
    // A program that cannot load or that fails in the worker ends its run
    // with the line.
    worker.onerror = (event) => {
      event.preventDefault();
      const run = live();
      if (run) run.finish(true, `${run.name} stopped: ${event.message}`);
    };
    // The keys and the pointer the program takes, passed on to the worker
    // (on this thread the program listens to the canvas itself).
    const passKey = (event) => {
      const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
      const letter = ProgramKeys.includes(key);
      if (!letter && key !== 'Escape') return;
      if (letter && (event.ctrlKey || event.altKey || event.metaKey)) return;
      event.preventDefault();
      const run = live();
      if (!run) return;
      const { type, repeat, ctrlKey, altKey, metaKey } = event;
      worker.postMessage({ type: 'key', run: run.id, event: { type, key: event.key, repeat, ctrlKey, altKey, metaKey } });
    };
    view.addEventListener('keydown', passKey);
    view.addEventListener('keyup', passKey);
    let captured = null;
    const passPointer = (event) => {
      const run = live();
      if (!event.isPrimary || !run) return;
      if (event.type === 'pointerdown' && event.button === 0 && captured === null) {
        captured = event.pointerId;
        view.setPointerCapture(event.pointerId);
      } else if (event.type !== 'pointermove' && event.pointerId === captured) {
        captured = null;
      }
      worker.postMessage({ type: 'pointer', run: run.id, event: pointerInPage(view, event) });
    };
    for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
      view.addEventListener(type, passPointer);
    }
  }

  return {
    // What a start needs: the program's factory and module on this thread;
    // the worker loads the program itself, and says when it has.
    load(name) {
      if (!worker) return loadProgram(name);
      if (!workerLoads.has(name)) {
        workerLoads.set(name, new Promise((resolve, reject) => loadWaiting.set(name, { resolve, reject })));
        worker.postMessage({ type: 'load', name });
      }
      return workerLoads.get(name);
    },
    // Starts `run` (its id, name and side) on the files, from what load gave.
    begin(run, { factory, module, args, files, takesPages }) {
      const { name, side } = run;
      if (!worker) {
        startProgram({
          factory, module, side, name, args, files,
          onAbort: (what) => run.finish(true, `${name} stopped: ${what}`),
        });
        return;
      }
      side.press = (code) => worker.postMessage({ type: 'press', run: run.id, code });
      side.cursor = (value) => { view.style.cursor = value; };
      side.aborted = (what) => run.finish(true, `${name} stopped: ${what}`);
      worker.postMessage({ type: 'start', run: run.id, name, args, files, takesPages, closing: run.closing });
    },
    // Asks a run to close, as a window manager would.
    close(run) {
      run.closing = true;
      if (worker && run.id) worker.postMessage({ type: 'close', run: run.id });
    },
    // A new start shows nothing of the last run's picture.
    clear() {
      if (worker) {
        worker.postMessage({ type: 'clear' });
      } else {
        viewContext.fillStyle = '#000';
        viewContext.fillRect(0, 0, view.width, view.height);
      }
    },
    // The shown canvas's own pixels (which clears it; the program draws it
    // whole again at its next flip).
    resize(width, height) {
      if (viewSize.width === width && viewSize.height === height) return;
      viewSize.width = width;
      viewSize.height = height;
      if (worker) {
        worker.postMessage({ type: 'size', width, height });
      } else {
        view.width = width;
        view.height = height;
      }
    },
    // The shown canvas's size and pixels, for the page's tests.
    size: () => ({ ...viewSize }),
    pixels() {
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
}
