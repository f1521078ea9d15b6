// The scene editor: the eight polygons where they start, each with its
// place number and its bounding circle, drawn, dragged, deleted, pasted or
// given as files, with undo and redo of every change. What it writes is a
// polygon file as the programs read it, read back by the program's own
// reader (editor_scene.js), so what the editor shows is what a run starts
// with; polygons that overlap where they start are named with what each
// collision test does with them (editor_overlaps.js).
//
// editing.js loads this module when the editor is first opened and passes
// its side (host): the stage and the canvas shown, the program's module,
// the scene's files, and the run. The editor keeps the page's chosen files
// equal to its scene, so that Download, Copy link and Run all take what it
// shows; a place given no file of its own keeps the folder's polygon.
//
// Its parts share one object, `ed`: the scene (places, the defaults, the
// history), what the user is doing (the chosen place, the selection, the
// polygon being drawn, the drag and its preview), the panel and canvas, and
// the changes they all make through it.
import { placeFile } from './constants.js';
import { paint } from './editor_draw.js';
import { takeFiles } from './editor_files.js';
import { History } from './editor_history.js';
import { wireInput } from './editor_input.js';
import { openJudge } from './editor_overlaps.js';
import { makePanel, refreshControls, setStatus, showChosenPlace } from './editor_panel.js';
import { defaultPlaces, moved, openReader, placesOf, withPlace } from './editor_scene.js';
import { testHook } from './test_hook.js';

export { fileText } from './editor_scene.js';

export async function openEditor(host) {
  const { panel, canvas } = makePanel(host.view);
  const [factory, module] = await host.loadProgram(host.program());
  const reader = await openReader(factory, module, host.program());
  const judge = openJudge();
  // The overlap warning of each scene, asked once when the scene is read (a
  // drag's preview is not asked), and kept for undo and redo.
  const overlapsOf = new WeakMap(); // places -> lines, once answered
  const asked = new WeakSet();
  // The folder's files are the default polygons; the scene starts as the
  // page's (the user's files over the folder's).
  const defaults = defaultPlaces(reader, (await host.defaultFiles()) || new Map());
  const opened = placesOf(reader, defaults, host.chosenFiles());

  const ed = {
    host, reader, panel, canvas, context: canvas.getContext('2d'),
    defaults,
    places: opened.made,
    history: new History(),
    told: null, // the files last given to the page
    chosenPlace: 0,
    selection: null, // { place, vertex } (vertex null: the whole polygon)
    drawing: null, // { place, vertices, pointer, removed (undone, for redo) }
    drag: null, // { pointerId, place, vertex, from, dx, dy }: a press on a polygon
    preview: null, // places shown during a drag, not yet a change
    pending: false, // the preview's circle waits for the drop
    shownScale: 1,
    textShows: undefined, // the bytes the text box shows, unedited (undefined: unknown)

    setStatus,
    refresh: () => refreshControls(ed),
    // The scene's overlap warning in the panel, busy while it is asked.
    showOverlaps() {
      const { places } = ed;
      const box = panel.querySelector('#editor-overlaps');
      box.setAttribute('aria-busy', String(!overlapsOf.has(places)));
      if (overlapsOf.has(places)) {
        box.textContent = overlapsOf.get(places).join('\n');
        return;
      }
      if (asked.has(places)) return;
      asked.add(places);
      judge.ask(places).then((lines) => {
        asked.delete(places);
        if (lines) overlapsOf.set(places, lines);
        if (ed.places === places) ed.showOverlaps();
      });
    },
    paint: () => paint(ed),
    // Place i with its vertices (or vertex) moved, as the program reads it.
    moved: (i, vertex, dx, dy) => moved(reader, ed.places, i, vertex, dx, dy),

    // The page's chosen files: the places with a file of their own.
    tellPage() {
      const files = new Map();
      ed.places.forEach((place, i) => {
        if (place.own) files.set(placeFile(i), place.bytes);
      });
      ed.told = files;
      host.setChosenFiles(files);
    },
    // The scene becomes `next`, a change that can be undone, said by `what`.
    change(next, what) {
      ed.history.changed(ed.places);
      ed.places = next;
      setStatus(what);
      ed.changed();
    },
    changed() {
      const { selection, places } = ed;
      if (selection && !places[selection.place].vertices) ed.selection = null;
      if (ed.selection && ed.selection.vertex !== null &&
          ed.selection.vertex >= places[ed.selection.place].vertices.length) ed.selection.vertex = null;
      ed.tellPage();
      ed.refresh();
      ed.paint();
    },
    // While a polygon is drawn, undo takes its last vertex away, and the
    // first one ends the drawing, put aside in the history; redo puts them
    // back. Steps before the drawing are undone only once it is over.
    undo() {
      const { drawing } = ed;
      if (!drawing) {
        ed.travel(ed.history.undo(ed.places), 'Undone.');
        return;
      }
      const { place, vertices, removed } = drawing;
      removed.push(vertices.pop());
      if (vertices.length) {
        setStatus(`Vertex ${vertices.length + 1} of polygon ${place + 1} undone.`);
      } else {
        ed.drawing = null;
        ed.history.putAside({ place, vertices, removed });
        setStatus(`Drawing polygon ${place + 1} undone.`);
      }
      ed.refresh();
      ed.paint();
    },
    redo() {
      const { drawing } = ed;
      if (drawing) {
        // Steps undone before the drawing wait for it to be over.
        if (!drawing.removed.length) return;
        drawing.vertices.push(drawing.removed.pop());
        setStatus(`Vertex ${drawing.vertices.length} of polygon ${drawing.place + 1} redone.`);
        ed.refresh();
        ed.paint();
        return;
      }
      const next = ed.history.redo(ed.places);
      if (next && next.drawing) {
        const { place, vertices, removed } = next.drawing;
        if (!vertices.length) vertices.push(removed.pop());
        ed.selection = null;
        ed.drawing = { place, vertices, removed, pointer: vertices[vertices.length - 1] };
        ed.choosePlace(place);
        setStatus(`Drawing polygon ${place + 1} redone.`);
        ed.paint();
        return;
      }
      ed.travel(next && next.places, 'Redone.');
    },
    // A polygon left unclosed (`drawing`, no longer ed.drawing) is put
    // aside among the steps undone, so that redo takes it up again; `what`
    // is the status, said with it.
    keepDrawing(drawing, what) {
      if (!drawing || !drawing.vertices.length) return;
      ed.history.putAside({ place: drawing.place, vertices: drawing.vertices, removed: drawing.removed });
      const aside = `Polygon ${drawing.place + 1} as drawn so far is put aside: Redo takes it up again.`;
      if (what !== null) setStatus(`${what} ${aside}`);
      ed.refresh();
    },
    travel(places, what) {
      if (!places) return;
      ed.drawing = null;
      ed.places = places;
      setStatus(what);
      ed.changed();
    },
    choosePlace: (i) => showChosenPlace(ed, i),
    // The place chosen, and its polygon selected unless one is being drawn.
    selectPlace(i) {
      ed.choosePlace(i);
      if (!ed.drawing) ed.selection = ed.places[i].vertices ? { place: i, vertex: null } : null;
      ed.paint();
    },
    closeDrawing() {
      const { drawing } = ed;
      if (!drawing || !drawing.vertices.length) return;
      const { place, vertices } = drawing;
      ed.drawing = null;
      const made = reader.placeOf(vertices, place);
      if (made.line) {
        setStatus(`${placeFile(place)}: ${made.line}`, true); // cannot happen for whole pixels
        ed.paint();
        return;
      }
      ed.selection = { place, vertex: null };
      ed.change(withPlace(ed.places, place, { ...made, own: true }), `Polygon ${place + 1} has ${vertices.length} vertices.`);
    },
    // The last vertex of the polygon being drawn goes, or else the selected
    // vertex or polygon.
    removeSelected() {
      const { drawing, selection } = ed;
      if (drawing) {
        ed.undo();
        return;
      }
      if (!selection) return;
      const { place, vertex } = selection;
      const vertices = ed.places[place].vertices;
      if (vertex !== null && vertices.length > 1) {
        ed.selection = { place, vertex: null };
        const fewer = reader.placeOf(vertices.filter((v, k) => k !== vertex), place);
        ed.change(withPlace(ed.places, place, { ...fewer, own: true }), `Vertex removed from polygon ${place + 1}.`);
      } else {
        ed.revert(place);
      }
    },
    revert(place) {
      if (!ed.places[place].own) return;
      ed.selection = null;
      ed.change(withPlace(ed.places, place, defaults[place]), `Place ${place + 1} has the default polygon again.`);
    },
  };
  wireInput(ed);

  const editor = {
    takeFiles: (fileList) => takeFiles(ed, fileList),
    // Every place back to the folder's polygon, as one change.
    useDefaults() {
      if (!ed.places.some((place) => place.own)) return;
      const { drawing } = ed;
      const what = 'Every place has the default polygon again.';
      ed.drawing = null;
      ed.selection = null;
      ed.change(defaults.slice(), what);
      ed.keepDrawing(drawing, what);
    },
    // Shown in place of the program's canvas; the scene is as it was left,
    // or, when files were chosen while the editor was closed, theirs (a
    // change that can be undone).
    show() {
      const now = host.chosenFiles();
      const { told } = ed;
      const same = now.size === told.size && Array.from(now).every(([name, bytes]) => told.get(name) === bytes);
      if (!same) {
        const taken = placesOf(reader, defaults, now);
        ed.history.changed(ed.places);
        ed.places = taken.made;
        ed.selection = null;
        ed.tellPage();
        setStatus(taken.refused.length ? taken.refused.join(' ') : 'The files chosen are in their places.',
          taken.refused.length > 0);
      }
      panel.hidden = false;
      canvas.hidden = false;
      document.body.dataset.mode = 'edit';
      // A line the page was refused with (a link, a run) is said here.
      if (document.body.dataset.state === 'refused') setStatus(document.getElementById('message').textContent, true);
      ed.refresh();
      ed.paint();
      canvas.focus();
    },
    hide() {
      panel.hidden = true;
      canvas.hidden = true;
      ed.keepDrawing(ed.drawing, null);
      ed.drawing = null;
      ed.drag = null;
      ed.preview = null;
      delete document.body.dataset.mode;
    },
    get shown() {
      return !panel.hidden;
    },
  };
  testHook.editor = {
    files: () => ed.places.map((place) => (place.bytes ? new TextDecoder().decode(place.bytes) : null)),
  };
  ed.tellPage();
  ed.refresh();
  if (opened.refused.length) setStatus(opened.refused.join(' '), true);
  return editor;
}
