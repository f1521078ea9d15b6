// The editor's warning of polygons that overlap where they start, their
// outlines crossing or their bounding circles overlapping, and what each
// collision test does with them in the first frame. A collision reverses
// both velocities, and the collision pass asks every ordered pair, so a
// pair found both ways round has its reversals cancel and goes on: most
// polygons that overlap where they start slide through each other.
//
// Each test is asked of its own program (app/web_exports.cpp): the
// edge-crossing program and a circle program each make the scene from its
// files as a run does and run its first collision pass, so the warning
// says what the programs decide. They are asked in a worker
// (editor_overlaps_worker.js), one scene at a time: a scene changed again
// before the answer comes is asked next, and the ones between are skipped.
import { ComparedPrograms, PlaceCount } from './constants.js';

const [EdgesProgram, CirclesProgram] = ComparedPrograms;

// The worker's side: ask(places) gives a promise of the places' warning
// lines, or of null when a later scene was asked before this one's turn.
export function openJudge() {
  const worker = new Worker(new URL('./editor_overlaps_worker.js', import.meta.url), { type: 'module' });
  let next = null; // { places, resolve }: the scene waiting for its turn
  let current = null; // the one asked
  let asks = 0;
  function pump() {
    if (current || !next) return;
    current = { ...next, ask: ++asks };
    next = null;
    worker.postMessage({ ask: current.ask, files: current.places.map((place) => place.bytes) });
  }
  worker.onmessage = ({ data }) => {
    if (!current || data.ask !== current.ask) return;
    const { resolve } = current;
    current = null;
    resolve(data.edges && data.circles ? overlapNotes(data.edges, data.circles) : []);
    pump();
  };
  worker.onerror = (event) => {
    event.preventDefault();
    console.error(`The overlap warning cannot be worked out: ${event.message}`);
    if (current) current.resolve([]);
    current = null;
    pump();
  };
  return {
    ask(places) {
      if (!places.every((place) => place.bytes)) return Promise.resolve([]);
      return new Promise((resolve) => {
        if (next) next.resolve(null);
        next = { places, resolve };
        pump();
      });
    },
  };
}

// What one test's codes (see collisions in editor_scene.js) say of places
// i and j: whether they collide where they start, and in how many of the
// first frame's two tests of them.
function pairOf(codes, i, j) {
  const first = (codes[i * PlaceCount + j] >> 1) & 1;
  const second = (codes[j * PlaceCount + i] >> 1) & 1;
  return { start: (codes[i * PlaceCount + j] & 1) === 1, found: first + second };
}

const Found = ['', 'found once, both turn back', 'found both ways round, they slide through each other'];

// What a program does with the pair in the first frame, after what the
// pair is where it starts (`shape`: [when it collides there, when not]).
function verdict(program, { start, found }, shape) {
  // Only a collision before theirs in the pass, moving one of them, can
  // make the first frame's answer differ from where they start.
  const agrees = start === (found > 0);
  const moved = agrees ? '' : `other collisions move them ${start ? 'apart' : 'together'} first`;
  const why = [moved, Found[found]].filter(Boolean).join('; ');
  return `${shape[start ? 0 : 1]}, ${agrees ? 'so' : 'yet'} ${program} ` +
    `${found ? 'finds' : 'does not find'} them colliding in the first frame${why ? ` (${why})` : ''}`;
}

// A line for each pair of polygons that overlap where they start, first
// place first, from the two programs' codes for the scene.
function overlapNotes(edges, circles) {
  const notes = [];
  for (let i = 0; i < PlaceCount; ++i) {
    for (let j = i + 1; j < PlaceCount; ++j) {
      const byEdges = pairOf(edges, i, j);
      const byCircles = pairOf(circles, i, j);
      if (!byEdges.start && !byCircles.start) continue;
      const same = byCircles.start && byEdges.start && byCircles.found === byEdges.found && byEdges.found > 0;
      const circleSide = same ? `their circles overlap, so ${CirclesProgram} does too`
        : verdict(CirclesProgram, byCircles, ['their circles overlap', 'their circles do not overlap']);
      notes.push(`${i + 1} and ${j + 1} overlap where they start: ` +
        `${verdict(EdgesProgram, byEdges, ['their outlines cross', 'their outlines do not cross'])}; ${circleSide}.`);
    }
  }
  return notes;
}
