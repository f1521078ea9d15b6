// Loading and starting a program, the same on the page's thread, in its
// worker and in the side by side: the program's factory (its ES module) and
// its compiled WebAssembly, each loaded once, and one instance started from
// them on the polygon files. Also, for a page that passes the pointer on to
// programs that do not listen to a canvas themselves, the event as they
// take it.
import { PageHeight, PageWidth } from './constants.js';

// The program's WebAssembly module, fetched and compiled.
export function compileProgram(name) {
  return fetch(new URL(`${name}.wasm`, import.meta.url))
    .then((response) => {
      if (!response.ok) throw new Error(`cannot load ${name}.wasm`);
      return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));
}

// The program's factory, from its module; the module downloads while the
// script is read.
export function importProgram(name) {
  const module = compileProgram(name);
  const factory = import(`./${name}.js`).then((code) => code.default, () => {
    module.catch(() => {});
    throw new Error(`cannot load ${name}.js`);
  });
  return Promise.all([factory, module]);
}

// Each program's factory and module, loaded once by importProgram.
const loaded = new Map(); // name -> Promise of [factory, compiled module]
export function loadProgram(name) {
  if (!loaded.has(name)) loaded.set(name, importProgram(name));
  return loaded.get(name);
}

// Starts one instance of a program: its compiled module instantiated with
// the page's imports, the polygon files (pairs of place and bytes) written
// to /polygons, its working folder, and the page's side (see library.js) as
// Module.polyhitPage, given the mapping of the pointer below for a program
// that listens to a canvas itself. setUp(instance), when given, runs first
// on the file system.
export function startProgram({ factory, module, side, name, args, files, setUp, onAbort }) {
  side.pointerInPage = pointerInPage;
  factory({
    polyhitPage: side,
    thisProgram: name,
    arguments: args,
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance));
      return {};
    },
    preRun: [(instance) => {
      if (setUp) setUp(instance);
      instance.FS.mkdir('/polygons');
      for (const [place, bytes] of files) {
        if (bytes) instance.FS.writeFile(`/polygons/${place}`, bytes);
      }
      instance.FS.chdir('/polygons');
    }],
    onAbort,
  });
}

// A pointer event on `view` as a program takes it through its side's listen
// (see library.js): its place in the page's pixels.
export function pointerInPage(view, event) {
  const box = view.getBoundingClientRect();
  const page = [Math.floor(((event.clientX - box.left) * PageWidth) / (box.width || 1)),
    Math.floor(((event.clientY - box.top) * PageHeight) / (box.height || 1))];
  const { type, button, isPrimary, pointerId } = event;
  return { type, button, isPrimary, pointerId, page };
}
