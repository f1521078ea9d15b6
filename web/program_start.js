// Starts one instance of a program: its compiled module instantiated with
// the page's imports, the polygon files (pairs of place and bytes) written
// to /polygons, its working folder, and the page's side (see library.js)
// as Module.polyhitPage. Shared by the page, its worker and the side by
// side; setUp(instance), when given, runs first on the file system.
// Also the fetching and compiling of a program's module, and, for a page
// that passes the pointer on to programs that do not listen to a canvas
// themselves, the event as they take it.
'use strict';
self.polyhitStartProgram = ({ factory, module, side, name, args, files, setUp, onAbort }) => {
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
};

// A pointer event on `view` as a program takes it through its side's
// listen (see library.js): its place in the page's pixels.
self.polyhitPointerInPage = (view, event) => {
  const box = view.getBoundingClientRect();
  const page = [Math.floor(((event.clientX - box.left) * 640) / (box.width || 1)),
    Math.floor(((event.clientY - box.top) * 480) / (box.height || 1))];
  const { type, button, isPrimary, pointerId } = event;
  return { type, button, isPrimary, pointerId, page };
};

// The program's WebAssembly module, fetched and compiled.
self.polyhitCompileProgram = (name) => fetch(`${name}.wasm`)
  .then((response) => {
    if (!response.ok) throw new Error(`cannot load ${name}.wasm`);
    return response.arrayBuffer();
  })
  .then((bytes) => WebAssembly.compile(bytes));
