// The editor's question of which polygons collide, asked off the page's
// thread (editor_overlaps.js): a 100000-vertex polygon takes the programs
// a third of a second to read and test, and the editor must not wait for
// it. The worker holds an instance of each collision test's program that
// never starts (editor_scene.js); given the eight places' files
// { ask, files }, it answers { ask, edges, circles }, each program's codes
// for the scene. A module worker.
import { ComparedPrograms } from './constants.js';
import { openReader } from './editor_scene.js';
import { loadProgram } from './program_start.js';

const judges = Promise.all(ComparedPrograms.map(async (name) => {
  const [factory, module] = await loadProgram(name);
  return openReader(factory, module, name);
}));

onmessage = async ({ data: { ask, files } }) => {
  const [edges, circles] = await judges;
  const places = files.map((bytes) => ({ bytes }));
  postMessage({ ask, edges: edges.collisions(places), circles: circles.collisions(places) });
};
