// The editor's panel and canvas: the place buttons, Run, Undo and Redo and
// the other buttons, the chosen place's file as text, the status line, the
// notes on the places and the help, each kept in step with the scene by
// refreshControls.
import { PageHeight, PageWidth, PlaceCount, placeFile } from './constants.js';
import { reachNote } from './editor_scene.js';

const byId = (id) => document.getElementById(id);

const Help = 'Click an empty spot to start a polygon in the chosen place, click to add vertices, ' +
  'and press Enter or click the first vertex to close it. Drag a vertex or a whole polygon; ' +
  'Delete removes the selected vertex or polygon (its place then takes the default polygon); ' +
  'arrow keys move the selection a pixel (Shift: 10). Ctrl+Z undoes, Ctrl+Shift+Z or Ctrl+Y redoes. ' +
  'Paste a polygon file\'s text, or choose or drop files (poly1.txt … poly8.txt, or a zip of them). ' +
  'Run plays the scene; Escape comes back here.';

// The panel under the page's bar and the canvas beside the program's, both
// hidden until shown.
export function makePanel(view) {
  const panel = document.createElement('section');
  panel.id = 'editor';
  panel.setAttribute('aria-label', 'Scene editor');
  panel.hidden = true;
  const placeButtons = Array.from({ length: PlaceCount }, (unused, k) => k + 1)
    .map((i) => `<label title="Key ${i}"><input type="radio" name="editor-place" value="${i}"${i === 1 ? ' checked' : ''}>${i}</label>`)
    .join('');
  panel.innerHTML = `
    <fieldset id="editor-places"><legend>Place</legend>
      ${placeButtons}
    </fieldset>
    <button id="editor-run" type="button" title="Play the chosen program on this scene; Escape comes back">Run</button>
    <button id="editor-undo" type="button" title="Ctrl+Z" disabled>Undo</button>
    <button id="editor-redo" type="button" title="Ctrl+Shift+Z or Ctrl+Y" disabled>Redo</button>
    <button id="editor-close" type="button" title="Enter, while drawing" disabled>Close polygon</button>
    <button id="editor-delete" type="button" title="Delete" disabled>Delete</button>
    <button id="editor-default" type="button">Default polygon</button>
    <button id="editor-download-one" type="button">Download poly1.txt</button>
    <details id="editor-file"><summary>Text of poly1.txt</summary>
      <label for="editor-text">The file as the program reads it; edit it or paste another file's text, then put it in the place.</label>
      <textarea id="editor-text" spellcheck="false" autocomplete="off"></textarea>
      <button id="editor-put" type="button">Put in place 1</button>
    </details>
    <p id="editor-status" role="status"></p>
    <p id="editor-notes" aria-live="polite"></p>
    <p id="editor-overlaps" aria-live="polite" aria-busy="true"></p>
    <details id="editor-help"${matchMedia('(max-width: 700px)').matches ? '' : ' open'}><summary>How to edit</summary>${Help}</details>`;
  byId('bar').after(panel);

  const canvas = document.createElement('canvas');
  canvas.id = 'editor-canvas';
  canvas.tabIndex = 0;
  canvas.setAttribute('aria-label', `Scene editor: the page of ${PageWidth} by ${PageHeight} pixels`);
  canvas.hidden = true;
  view.after(canvas);
  return { panel, canvas };
}

export function setStatus(text, refused) {
  const status = byId('editor-status');
  status.textContent = text;
  status.classList.toggle('refused', Boolean(refused));
}

// The chosen place's file in the text box, while the box is open and not
// being edited: a 100000-vertex file is two megabytes of text.
// `ed.textShows` is the bytes the box shows, unedited (undefined: unknown).
export function showText(ed, opening = false) {
  const text = byId('editor-text');
  const bytes = ed.places[ed.chosenPlace].bytes || null;
  if (!(opening || byId('editor-file').open) || document.activeElement === text || ed.textShows === bytes) return;
  text.value = bytes ? new TextDecoder().decode(bytes) : '';
  ed.textShows = bytes;
}

export function refreshControls(ed) {
  const { places, chosenPlace } = ed;
  const name = placeFile(chosenPlace);
  // While drawing, undo and redo go over the drawing's vertices.
  const { drawing } = ed;
  byId('editor-undo').disabled = !drawing && !ed.history.canUndo;
  byId('editor-redo').disabled = drawing ? !drawing.removed.length : !ed.history.canRedo;
  byId('editor-close').disabled = !ed.drawing;
  byId('editor-delete').disabled = !ed.selection && !ed.drawing;
  byId('editor-default').disabled = !places[chosenPlace].own;
  byId('editor-download-one').textContent = `Download ${name}`;
  byId('editor-download-one').disabled = !places[chosenPlace].bytes;
  byId('editor-file').querySelector('summary').textContent = `Text of ${name}`;
  byId('editor-put').textContent = `Put in place ${chosenPlace + 1}`;
  showText(ed);
  const notes = [];
  places.forEach((place, i) => {
    if (place.missing) notes.push(`Place ${i + 1} has no polygon: ${place.line}. Draw one, or give it a file.`);
    else if (place.reach) notes.push(`Polygon ${i + 1}: ${reachNote(place)}.`);
  });
  byId('editor-notes').textContent = notes.join('\n');
  ed.showOverlaps();
}

// The place chosen for drawing and for the buttons, its radio checked.
export function showChosenPlace(ed, i) {
  ed.chosenPlace = i;
  ed.panel.querySelector(`input[name="editor-place"][value="${i + 1}"]`).checked = true;
  refreshControls(ed);
}
