// The editor's scene: eight places, each a polygon as the program itself
// reads it from its file (its bytes, vertices, bounding circle, and whether
// that circle reaches a border line where it starts), or a refusal's line.
// Every file is read by the program's own reader, and every circle made by
// the program's own code, in an instance of the program's WebAssembly
// module that never starts (app/web_exports.cpp), so what the editor shows
// is what a run starts with. Such an instance also tells which polygons of
// a scene its program's collision test finds colliding (asked off the
// page's thread, editor_overlaps_worker.js).
import { PageHeight, PageWidth, PlaceCount, placeFile } from './constants.js';

// The border lines a bounding circle bounces on, 5 pixels inside the page
// (scene/polygon_motion.cpp): drawn so that a circle reaching one is seen.
export const BorderInset = 5;
// Up to this many vertices a polygon being dragged is read again by the
// program on every move, its circle and marks live; a larger one (the
// reading takes a third of a second at 100000) moves as it is, and is read
// once, when it is let go.
const LiveVertices = 2000;

// A coordinate as the polygon file writes it: whole numbers as they are,
// others with the fewest digits that read back as the same single-precision
// value (the reader takes at most 19 characters).
function coordinateText(value) {
  if (Number.isInteger(value) && Math.abs(value) < 1e15) return String(value);
  for (let digits = 1; digits <= 9; ++digits) {
    const text = value.toPrecision(digits);
    if (Math.fround(Number(text)) === value) return text;
  }
  return value.toPrecision(9);
}

// The polygon file of the vertices: the count, then one x y pair a line.
export function fileText(vertices) {
  return `${vertices.length}\n${vertices.map(([x, y]) => `${coordinateText(x)} ${coordinateText(y)}\n`).join('')}`;
}

// What a polygon whose circle reaches a border line at the start does, from
// the program's own first two moves of it (bit 1: a left or right line, bit
// 2: a top or bottom one): it turns back at once, and where the line is
// still reached after that, every frame, so that it never gets away.
export function reachNote(place) {
  const { circle, reach, stuck } = place;
  const lines = [];
  if (reach & 1) lines.push(circle.x < PageWidth / 2 ? 'left' : 'right');
  if (reach & 2) lines.push(circle.y < PageHeight / 2 ? 'top' : 'bottom');
  return `its bounding circle reaches past the ${lines.join(' and ')} border line ` +
    `(${BorderInset} pixels inside the page) where it starts, so it ` +
    (stuck ? 'turns back every frame and stays there' : 'turns back at once');
}

// The program's own reader and circle, in an instance of its module that
// never runs main.
export async function openReader(factory, module, name) {
  const program = await factory({
    noInitialRun: true,
    thisProgram: name,
    polyhitPage: {},
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance));
      return {};
    },
  });
  const textOf = (pointer) => {
    const bytes = program.HEAPU8;
    let end = pointer;
    while (bytes[end] !== 0) ++end;
    return new TextDecoder().decode(bytes.subarray(pointer, end));
  };
  // Place i made from a file's bytes: { bytes, vertices, circle, reach,
  // stuck }, or { line } when the program refuses it.
  function readPlace(bytes, i) {
    const at = program._malloc(Math.max(1, bytes.length));
    program.HEAPU8.set(bytes, at);
    const count = program._polyhit_read_polygon(at, bytes.length, i + 1);
    program._free(at);
    if (count === 0) return { line: textOf(program._polyhit_refusal()) };
    const values = program.HEAPF64.subarray(program._polyhit_polygon_values() >> 3);
    const vertices = [];
    for (let k = 0; k < count; ++k) vertices.push([values[5 + 2 * k], values[6 + 2 * k]]);
    return { bytes, vertices, circle: { x: values[0], y: values[1], r: values[2] }, reach: values[3], stuck: values[4] };
  }
  // The program's collision test on the scene of the eight places, made
  // from their files as a run makes it: for places i and j (from 0),
  // codes[8 i + j] has bit 1 when the two collide where they start, and bit
  // 2 when the first frame's collision pass finds i's collision with j.
  // Null when a place has no polygon, and the program would not run.
  const folder = '/editor-scene';
  program.FS.mkdir(folder);
  function collisions(places) {
    if (!places.every((place) => place.bytes)) return null;
    places.forEach((place, i) => program.FS.writeFile(`${folder}/${placeFile(i)}`, place.bytes));
    const name = new TextEncoder().encode(`${folder}\0`);
    const at = program._malloc(name.length);
    program.HEAPU8.set(name, at);
    const codes = program._polyhit_scene_collisions(at);
    program._free(at);
    // The files go, so that a large one is not kept twice.
    places.forEach((place, i) => program.FS.unlink(`${folder}/${placeFile(i)}`));
    return codes ? program.HEAPU8.slice(codes, codes + PlaceCount * PlaceCount) : null;
  }
  return {
    readPlace,
    placeOf: (vertices, i) => readPlace(new TextEncoder().encode(fileText(vertices)), i),
    collisions,
  };
}

// The default places, from the folder's files (a Map of place file -> bytes).
export function defaultPlaces(reader, folder) {
  return Array.from({ length: PlaceCount }, (unused, i) => {
    const bytes = folder.get(placeFile(i));
    if (!bytes) return { line: 'the page\'s folder has no such file', missing: true };
    return reader.readPlace(bytes, i);
  });
}

// The places of the page's chosen files over the defaults: { made, refused
// }. A file the program refuses leaves its place the default, and its line
// is said.
export function placesOf(reader, defaults, files) {
  const made = [];
  const refused = [];
  for (let i = 0; i < PlaceCount; ++i) {
    const own = files.get(placeFile(i));
    const read = own ? reader.readPlace(own, i) : null;
    if (read && read.line) refused.push(`${placeFile(i)}: ${read.line}`);
    made.push(read && !read.line ? { ...read, own: true } : defaults[i]);
  }
  return { made, refused };
}

// The places with place i replaced.
export function withPlace(places, i, place) {
  const next = places.slice();
  next[i] = place;
  return next;
}

// Place i with its vertices (or vertex) moved by (dx, dy), to the nearest
// single-precision values, which the program holds.
export function moved(reader, places, i, vertex, dx, dy) {
  const vertices = places[i].vertices.map(([x, y], v) =>
    (vertex === null || v === vertex ? [Math.fround(x + dx), Math.fround(y + dy)] : [x, y]));
  return { ...reader.placeOf(vertices, i), own: true };
}

// What a drag shows before the drop: the program's reading of the moved
// polygon, or for a large one the polygon moved as it is (a whole polygon
// by an offset, its circle with it), read at the drop.
export function dragPreview(reader, places, i, vertex, dx, dy) {
  const place = places[i];
  if (place.vertices.length <= LiveVertices) {
    return { place: moved(reader, places, i, vertex, dx, dy), pending: false };
  }
  if (vertex === null) {
    const { circle } = place;
    return { place: { ...place, offset: [dx, dy], circle: { ...circle, x: circle.x + dx, y: circle.y + dy } },
      pending: true };
  }
  const vertices = place.vertices.slice();
  const [x, y] = vertices[vertex];
  vertices[vertex] = [Math.fround(x + dx), Math.fround(y + dy)];
  return { place: { ...place, vertices }, pending: true };
}
