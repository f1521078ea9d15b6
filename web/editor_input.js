// The editor's input: the pointer on its canvas (drawing a polygon,
// dragging a vertex or a whole polygon), its keys (Enter, Escape, Delete,
// the place numbers, the arrows, undo and redo), a pasted file's text, and
// the panel's buttons.
import { PageHeight, PageWidth, placeFile } from './constants.js';
import { GrabCss, GrabTouchCss } from './editor_draw.js';
import { pasteText } from './editor_files.js';
import { hit, nearFirst } from './editor_geometry.js';
import { setStatus, showText } from './editor_panel.js';
import { dragPreview, reachNote, withPlace } from './editor_scene.js';
import { downloadFile } from './download.js';

const byId = (id) => document.getElementById(id);

const inText = (target) => target instanceof HTMLTextAreaElement ||
  (target instanceof HTMLInputElement && target.type === 'text');

const movedLine = (place, vertex, dx, dy) =>
  `${vertex === null ? 'Polygon' : `Vertex ${vertex + 1} of polygon`} ${place + 1} moved by (${dx}, ${dy}).`;

// Where a pointer event falls on the page, in whole page pixels, as the
// program maps its pointer.
function pagePoint(canvas, event) {
  const box = canvas.getBoundingClientRect();
  const x = Math.floor(((event.clientX - box.left) * PageWidth) / (box.width || 1));
  const y = Math.floor(((event.clientY - box.top) * PageHeight) / (box.height || 1));
  return [Math.min(PageWidth - 1, Math.max(0, x)), Math.min(PageHeight - 1, Math.max(0, y))];
}

function wirePointer(ed) {
  const { canvas } = ed;
  // The tooltip over a polygon says why it is marked.
  function tooltip(point) {
    const under = hit(ed.places, ed.selection, point, GrabCss, ed.shownScale);
    const place = under ? ed.places[under.place] : null;
    canvas.title = place ? `Polygon ${under.place + 1}${place.reach ? `: ${reachNote(place)}` : ''}` : '';
  }

  canvas.addEventListener('pointerdown', (event) => {
    if (!event.isPrimary || event.button !== 0 || ed.drag) return;
    event.preventDefault();
    canvas.focus();
    const point = pagePoint(canvas, event);
    const grab = event.pointerType === 'touch' ? GrabTouchCss : GrabCss;
    const { drawing } = ed;
    if (drawing) {
      if (drawing.vertices.length >= 3 && nearFirst(drawing.vertices, point, grab, ed.shownScale)) {
        ed.closeDrawing();
      } else {
        drawing.vertices.push(point);
        drawing.removed.length = 0; // a vertex added: none undone comes back
        drawing.pointer = point;
        ed.refresh();
        ed.paint();
      }
      return;
    }
    const under = hit(ed.places, ed.selection, point, grab, ed.shownScale);
    if (!under) {
      ed.selection = null;
      ed.drawing = { place: ed.chosenPlace, vertices: [point], pointer: point, removed: [] };
      setStatus(`Drawing polygon ${ed.chosenPlace + 1}: click to add vertices; Enter or a click on the first vertex closes it.`);
      ed.refresh();
      ed.paint();
      return;
    }
    ed.selection = under;
    ed.choosePlace(under.place);
    ed.drag = { pointerId: event.pointerId, ...under, from: point, dx: 0, dy: 0 };
    canvas.setPointerCapture(event.pointerId);
    ed.refresh();
    ed.paint();
  });
  canvas.addEventListener('pointermove', (event) => {
    const point = pagePoint(canvas, event);
    const { drag } = ed;
    if (drag && event.pointerId === drag.pointerId) {
      const dx = point[0] - drag.from[0];
      const dy = point[1] - drag.from[1];
      if (dx !== drag.dx || dy !== drag.dy) {
        drag.dx = dx;
        drag.dy = dy;
        const shown = dragPreview(ed.reader, ed.places, drag.place, drag.vertex, dx, dy);
        ed.preview = withPlace(ed.places, drag.place, shown.place);
        if (shown.pending !== ed.pending) {
          ed.pending = shown.pending;
          if (ed.pending) setStatus(`Polygon ${drag.place + 1} has its circle and marks worked out when it is let go.`);
        }
        ed.paint();
      }
    } else if (ed.drawing && event.isPrimary) {
      ed.drawing.pointer = point;
      ed.paint();
    } else if (event.pointerType === 'mouse') {
      tooltip(point);
    }
  });
  const endDrag = (event) => {
    if (!ed.drag || event.pointerId !== ed.drag.pointerId) return;
    const { place, vertex, dx, dy } = ed.drag;
    const waited = ed.pending;
    ed.drag = null;
    ed.preview = null;
    ed.pending = false;
    if (event.type === 'pointerup' && (dx || dy)) {
      ed.change(withPlace(ed.places, place, ed.moved(place, vertex, dx, dy)), movedLine(place, vertex, dx, dy));
    } else {
      if (waited) setStatus('');
      ed.paint();
    }
  };
  canvas.addEventListener('pointerup', endDrag);
  canvas.addEventListener('pointercancel', endDrag);
}

function wireKeys(ed) {
  const { canvas, panel } = ed;
  document.addEventListener('keydown', (event) => {
    if (panel.hidden) return;
    const ctrl = event.ctrlKey || event.metaKey;
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    if (inText(event.target)) return; // the text field keeps its own keys
    if (ctrl && !event.altKey && ((key === 'z' && event.shiftKey) || (key === 'y' && !event.shiftKey))) {
      event.preventDefault();
      ed.redo();
    } else if (ctrl && !event.altKey && key === 'z') {
      event.preventDefault();
      ed.undo();
    } else if (event.target !== canvas || ctrl || event.altKey) {
      // Only the canvas takes the editing keys.
    } else if (event.key === 'Enter') {
      event.preventDefault();
      ed.closeDrawing();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      const { drawing } = ed;
      ed.drawing = null;
      ed.selection = null;
      ed.keepDrawing(drawing, 'Drawing given up.');
      ed.refresh();
      ed.paint();
    } else if (event.key === 'Delete' || event.key === 'Backspace') {
      event.preventDefault();
      ed.removeSelected();
    } else if (/^[1-8]$/.test(event.key)) {
      event.preventDefault();
      ed.selectPlace(Number(event.key) - 1);
    } else if (event.key.startsWith('Arrow') && ed.selection && !ed.drawing) {
      event.preventDefault();
      const step = event.shiftKey ? 10 : 1;
      const [dx, dy] = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] }[event.key];
      const { place, vertex } = ed.selection;
      ed.change(withPlace(ed.places, place, ed.moved(place, vertex, dx, dy)), movedLine(place, vertex, dx, dy));
    }
  });
  document.addEventListener('paste', (event) => {
    if (panel.hidden || inText(event.target)) return;
    const text = event.clipboardData && event.clipboardData.getData('text/plain');
    if (!text) return;
    event.preventDefault();
    pasteText(ed, text);
  });
}

function wireButtons(ed) {
  ed.panel.querySelectorAll('input[name="editor-place"]').forEach((radio) => {
    radio.addEventListener('change', () => ed.selectPlace(Number(radio.value) - 1));
  });
  byId('editor-run').addEventListener('click', () => ed.host.run()); // hiding keeps a drawing
  byId('editor-undo').addEventListener('click', () => ed.undo());
  byId('editor-redo').addEventListener('click', () => ed.redo());
  byId('editor-close').addEventListener('click', () => ed.closeDrawing());
  byId('editor-delete').addEventListener('click', () => ed.removeSelected());
  byId('editor-default').addEventListener('click', () => ed.revert(ed.chosenPlace));
  byId('editor-download-one').addEventListener('click', () => {
    const { bytes } = ed.places[ed.chosenPlace];
    if (bytes) downloadFile(placeFile(ed.chosenPlace), bytes, 'text/plain');
  });
  byId('editor-put').addEventListener('click', () => pasteText(ed, byId('editor-text').value));
  byId('editor-text').addEventListener('blur', () => ed.refresh());
  byId('editor-text').addEventListener('input', () => { ed.textShows = undefined; });
  // Filled as it opens, before anything can be typed or pasted into it.
  byId('editor-file').querySelector('summary').addEventListener('click', () => showText(ed, true));
  byId('editor-file').addEventListener('toggle', () => showText(ed));
}

export function wireInput(ed) {
  wirePointer(ed);
  wireKeys(ed);
  wireButtons(ed);
  new ResizeObserver(() => ed.paint()).observe(ed.host.stage);
}
