// Starts one instance of a program: its compiled module instantiated with
// the page's imports, the polygon files (pairs of place and bytes) written
// to /polygons, its working folder, and the page's side (see library.js)
// as Module.polyhitPage. Shared by the page, its worker and the side by
// side; setUp(instance), when given, runs first on the file system.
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
