// The scene editor: the eight polygons where they start, each with its
// place number and its bounding circle, drawn, dragged, deleted, pasted or
// given as files, with undo and redo of every change. What it writes is a
// polygon file as the programs read it: every file is read by the
// program's own reader, and every circle made by the program's own code,
// in an instance of the program's WebAssembly module that never starts
// (app/web_exports.cpp), so what the editor shows is what a run
// starts with.
//
// page.js loads this module when the editor is first opened and passes
// its side (host): the stage and the canvas shown, the program's module,
// the scene's files, and the run. The editor keeps the page's chosen files
// equal to its scene, so that Download, Copy link and Run all take what it
// shows; a place given no file of its own keeps the folder's polygon.

const Width = 640;
const Height = 480;
// The border lines a bounding circle bounces on, 5 pixels inside the page
// (scene/polygon_motion.cpp): drawn so that a circle reaching one is seen.
const BorderInset = 5;
// How near, in CSS pixels, a press must come to a vertex to take it: a
// finger covers more than a mouse's point.
const GrabCss = 9;
const GrabTouchCss = 16;
// Up to this many vertices a polygon being dragged is read again by the
// program on every move, its circle and marks live; a larger one (the
// reading takes a third of a second at 100000) moves as it is, and is read
// once, when it is let go.
const LiveVertices = 2000;
const Colours = ['#f66', '#fb4', '#ee5', '#6d6', '#4dd', '#69f', '#b8f', '#f8c'];
const Help = 'Click an empty spot to start a polygon in the chosen place, click to add vertices, ' +
  'and press Enter or click the first vertex to close it. Drag a vertex or a whole polygon; ' +
  'Delete removes the selected vertex or polygon (its place then takes the default polygon); ' +
  'arrow keys move the selection a pixel (Shift: 10). Ctrl+Z undoes, Ctrl+Shift+Z or Ctrl+Y redoes. ' +
  'Paste a polygon file\'s text, or choose or drop files (poly1.txt … poly8.txt, or a zip of them). ' +
  'Run plays the scene; Escape comes back here.';

const Style = `
  #editor { display: flex; flex-wrap: wrap; gap: 0.4em 1em; align-items: center;
            padding: 0.4em 0.8em; background: #14202a; border-bottom: 1px solid #333; }
  #editor[hidden], body[data-mode="edit"] #screen, body[data-mode="edit"] #notice { display: none; }
  #editor button, #editor textarea { font: inherit; color: #eee; background: #2a2a2a;
            border: 1px solid #555; border-radius: 3px; padding: 0.15em 0.6em; }
  #editor button { cursor: pointer; }
  #editor button:disabled { color: #777; cursor: default; }
  #editor :focus-visible { outline: 2px solid #3cf; outline-offset: 1px; }
  @media (pointer: coarse) { #editor button { min-height: 2.6em; min-width: 2.6em; } }
  #editor fieldset { border: 0; margin: 0; padding: 0; display: flex; gap: 0.3em; align-items: center; }
  #editor legend { float: left; margin-right: 0.4em; padding: 0; }
  #editor fieldset label { padding: 0.05em 0.35em; border: 1px solid #555; border-radius: 3px; cursor: pointer; }
  #editor fieldset label:has(input:checked) { background: #345; border-color: #3cf; }
  #editor fieldset input { margin: 0 0.2em 0 0; }
  #editor details { flex-basis: 100%; }
  #editor summary { cursor: pointer; width: max-content; }
  #editor-text { width: 100%; max-width: 40em; height: 8em; display: block; margin: 0.3em 0; }
  #editor-help, #editor-notes { flex-basis: 100%; margin: 0; color: #aaa; }
  #editor-notes { color: #fc6; white-space: pre-line; }
  #editor-notes:empty { display: none; }
  /* Always a line high, so that the page does not move under the pointer. */
  #editor-status { flex-basis: 100%; margin: 0; min-height: 1.4em; }
  #editor-status.refused { color: #f88; }
  #editor-canvas { touch-action: none; outline: none; box-shadow: 0 0 0 1px #444; cursor: crosshair; }
  #editor-canvas:focus-visible { box-shadow: 0 0 0 2px #3cf; }
  #editor-canvas[hidden] { display: none; }
`;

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

function inside(vertices, x, y) {
  let within = false;
  for (let i = 0, j = vertices.length - 1; i < vertices.length; j = i++) {
    const [xi, yi] = vertices[i];
    const [xj, yj] = vertices[j];
    if ((yi > y) !== (yj > y) && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) within = !within;
  }
  return within;
}

function segmentDistance([ax, ay], [bx, by], x, y) {
  const dx = bx - ax;
  const dy = by - ay;
  const length = dx * dx + dy * dy;
  const t = length ? Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / length)) : 0;
  return Math.hypot(ax + t * dx - x, ay + t * dy - y);
}

// What a polygon whose circle reaches a border line at the start does, from
// the program's own first two moves of it (bit 1: a left or right line,
// bit 2: a top or bottom one): it turns back at once, and where the line
// is still reached after that, every frame, so that it never gets away.
function reachNote(place) {
  const { circle, reach, stuck } = place;
  const lines = [];
  if (reach & 1) lines.push(circle.x < Width / 2 ? 'left' : 'right');
  if (reach & 2) lines.push(circle.y < Height / 2 ? 'top' : 'bottom');
  return `its bounding circle reaches past the ${lines.join(' and ')} border line ` +
    `(${BorderInset} pixels inside the page) where it starts, so it ` +
    (stuck ? 'turns back every frame and stays there' : 'turns back at once');
}

export async function openEditor(host) {
  const byId = (id) => document.getElementById(id);
  const style = document.createElement('style');
  style.textContent = Style;
  document.head.append(style);

  const panel = document.createElement('section');
  panel.id = 'editor';
  panel.setAttribute('aria-label', 'Scene editor');
  panel.hidden = true;
  panel.innerHTML = `
    <fieldset id="editor-places"><legend>Place</legend>
      ${[1, 2, 3, 4, 5, 6, 7, 8].map((i) => `<label title="Key ${i}"><input type="radio" name="editor-place" value="${i}"${i === 1 ? ' checked' : ''}>${i}</label>`).join('')}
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
    <details id="editor-help"${matchMedia('(max-width: 700px)').matches ? '' : ' open'}><summary>How to edit</summary>${Help}</details>`;
  byId('bar').after(panel);

  const canvas = document.createElement('canvas');
  canvas.id = 'editor-canvas';
  canvas.tabIndex = 0;
  canvas.setAttribute('aria-label', 'Scene editor: the page of 640 by 480 pixels');
  canvas.hidden = true;
  host.view.after(canvas);
  const context = canvas.getContext('2d');

  // The program's own reader and circle, in a module that never runs main.
  const [factory, module] = await host.loadProgram(host.program());
  const program = await factory({
    noInitialRun: true,
    thisProgram: host.program(),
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
  function placeOf(vertices, i) {
    return readPlace(new TextEncoder().encode(fileText(vertices)), i);
  }

  // The folder's files are the default polygons; the scene starts as the
  // page's (the user's files over the folder's).
  const defaults = [];
  const folder = (await host.defaultFiles()) || new Map();
  const chosen = host.chosenFiles();
  function defaultPlace(i) {
    const bytes = folder.get(`poly${i + 1}.txt`);
    if (!bytes) return { line: 'the page\'s folder has no such file', missing: true };
    return readPlace(bytes, i);
  }
  for (let i = 0; i < 8; ++i) defaults.push(defaultPlace(i));
  // The places of the page's chosen files. A file the program refuses
  // leaves its place the default, and its line is said.
  function placesOf(files) {
    const made = [];
    const refused = [];
    for (let i = 0; i < 8; ++i) {
      const own = files.get(`poly${i + 1}.txt`);
      const read = own ? readPlace(own, i) : null;
      if (read && read.line) refused.push(`poly${i + 1}.txt: ${read.line}`);
      made.push(read && !read.line ? { ...read, own: true } : defaults[i]);
    }
    return { made, refused };
  }
  const opened = placesOf(chosen);
  let places = opened.made;
  let told = null; // the files last given to the page

  const undone = [];
  const done = [];
  let chosenPlace = 0;
  let selection = null; // { place, vertex } (vertex null: the whole polygon)
  let drawing = null; // { place, vertices, pointer }
  let drag = null; // { pointerId, place, vertex, from, dx, dy }: a press on a polygon
  let preview = null; // places shown during a drag, not yet a change
  let pending = false; // the preview's circle waits for the drop
  let shownScale = 1;

  function setStatus(text, refused) {
    const status = byId('editor-status');
    status.textContent = text;
    status.classList.toggle('refused', Boolean(refused));
  }

  // The page's chosen files: the places with a file of their own.
  function tellPage() {
    const files = new Map();
    places.forEach((place, i) => {
      if (place.own) files.set(`poly${i + 1}.txt`, place.bytes);
    });
    told = files;
    host.setChosenFiles(files);
  }

  function change(next, what) {
    done.push(places);
    undone.length = 0;
    places = next;
    setStatus(what);
    changed();
  }

  function changed() {
    if (selection && !places[selection.place].vertices) selection = null;
    if (selection && selection.vertex !== null &&
        selection.vertex >= places[selection.place].vertices.length) selection.vertex = null;
    tellPage();
    refreshControls();
    paint();
  }

  // Back to the scene on top of from, the one shown going onto to.
  function travel(from, to, what) {
    if (!from.length) return;
    drawing = null;
    to.push(places);
    places = from.pop();
    setStatus(what);
    changed();
  }
  const undo = () => travel(done, undone, 'Undone.');
  const redo = () => travel(undone, done, 'Redone.');

  function withPlace(i, place) {
    const next = places.slice();
    next[i] = place;
    return next;
  }

  function choosePlace(i) {
    chosenPlace = i;
    const radio = panel.querySelector(`input[name="editor-place"][value="${i + 1}"]`);
    radio.checked = true;
    refreshControls();
  }

  // The chosen place's file in the text box, while the box is open and not
  // being edited: a 100000-vertex file is two megabytes of text.
  let textShows; // the bytes the box shows, unedited (undefined: unknown)
  function showText(opening = false) {
    const text = byId('editor-text');
    const bytes = places[chosenPlace].bytes || null;
    if (!(opening || byId('editor-file').open) || document.activeElement === text || textShows === bytes) return;
    text.value = bytes ? new TextDecoder().decode(bytes) : '';
    textShows = bytes;
  }

  function refreshControls() {
    const name = `poly${chosenPlace + 1}.txt`;
    byId('editor-undo').disabled = !done.length;
    byId('editor-redo').disabled = !undone.length;
    byId('editor-close').disabled = !drawing;
    byId('editor-delete').disabled = !selection && !drawing;
    byId('editor-default').disabled = !places[chosenPlace].own;
    byId('editor-download-one').textContent = `Download ${name}`;
    byId('editor-download-one').disabled = !places[chosenPlace].bytes;
    byId('editor-file').querySelector('summary').textContent = `Text of ${name}`;
    byId('editor-put').textContent = `Put in place ${chosenPlace + 1}`;
    showText();
    const notes = [];
    places.forEach((place, i) => {
      if (place.missing) notes.push(`Place ${i + 1} has no polygon: ${place.line}. Draw one, or give it a file.`);
      else if (place.reach) notes.push(`Polygon ${i + 1}: ${reachNote(place)}.`);
    });
    byId('editor-notes').textContent = notes.join('\n');
  }

  // Where a pointer event falls on the page, in whole page pixels, as the
  // program maps its pointer.
  function pagePoint(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor(((event.clientX - box.left) * Width) / (box.width || 1));
    const y = Math.floor(((event.clientY - box.top) * Height) / (box.height || 1));
    return [Math.min(Width - 1, Math.max(0, x)), Math.min(Height - 1, Math.max(0, y))];
  }

  // What lies under a page point: a vertex (of the selected polygon first),
  // else a polygon (the one drawn last, on top), else nothing.
  function hit([x, y], grabCss = GrabCss) {
    const grab = grabCss / shownScale;
    const order = [7, 6, 5, 4, 3, 2, 1, 0];
    if (selection) order.unshift(selection.place);
    for (const i of order) {
      const vertices = places[i].vertices;
      if (!vertices) continue;
      let best = -1;
      let nearest = grab;
      vertices.forEach(([vx, vy], v) => {
        const d = Math.hypot(vx - x, vy - y);
        if (d <= nearest) {
          nearest = d;
          best = v;
        }
      });
      if (best >= 0) return { place: i, vertex: best };
    }
    for (const i of order) {
      const vertices = places[i].vertices;
      if (!vertices) continue;
      const near = vertices.some((v, k) => segmentDistance(v, vertices[(k + 1) % vertices.length], x, y) <= grab);
      if (near || inside(vertices, x + 0.5, y + 0.5)) return { place: i, vertex: null };
    }
    return null;
  }

  // The place with its vertices (or vertex) moved by (dx, dy), to the
  // nearest single-precision values, which the program holds.
  function moved(i, vertex, dx, dy) {
    const vertices = places[i].vertices.map(([x, y], v) =>
      (vertex === null || v === vertex ? [Math.fround(x + dx), Math.fround(y + dy)] : [x, y]));
    return { ...placeOf(vertices, i), own: true };
  }

  // What a drag shows before the drop: the program's reading of the moved
  // polygon, or for a large one the polygon moved as it is (a whole
  // polygon by an offset, its circle with it), read at the drop.
  function dragPreview(i, vertex, dx, dy) {
    const place = places[i];
    if (place.vertices.length <= LiveVertices) return { place: moved(i, vertex, dx, dy), pending: false };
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

  function closeDrawing() {
    if (!drawing || !drawing.vertices.length) return;
    const { place, vertices } = drawing;
    drawing = null;
    const made = placeOf(vertices, place);
    if (made.line) {
      setStatus(`poly${place + 1}.txt: ${made.line}`, true); // cannot happen for whole pixels
      paint();
      return;
    }
    selection = { place, vertex: null };
    change(withPlace(place, { ...made, own: true }), `Polygon ${place + 1} has ${vertices.length} vertices.`);
  }

  function removeSelected() {
    if (drawing) {
      drawing.vertices.pop();
      if (!drawing.vertices.length) drawing = null;
      refreshControls();
      paint();
      return;
    }
    if (!selection) return;
    const { place, vertex } = selection;
    const vertices = places[place].vertices;
    if (vertex !== null && vertices.length > 1) {
      selection = { place, vertex: null };
      change(withPlace(place, { ...placeOf(vertices.filter((v, k) => k !== vertex), place), own: true }),
        `Vertex removed from polygon ${place + 1}.`);
    } else {
      revert(place);
    }
  }

  function revert(place) {
    if (!places[place].own) return;
    selection = null;
    change(withPlace(place, defaults[place]), `Place ${place + 1} has the default polygon again.`);
  }

  // Files or a text into their places: all of them, or, when the program
  // refuses one, none, with the refusal's line.
  function fill(given, ignored) {
    const next = places.slice();
    for (const [i, bytes, name] of given) {
      const read = readPlace(bytes, i);
      if (read.line) {
        setStatus(`${name}: ${read.line}`, true);
        return false;
      }
      next[i] = { ...read, own: true };
    }
    if (!given.length) {
      setStatus(ignored.length ? `Ignored: ${ignored.join(', ')}.` : 'Nothing to put in a place.', true);
      return false;
    }
    drawing = null;
    change(next, `${given.map(([i]) => `poly${i + 1}.txt`).join(', ')} taken.` +
      (ignored.length ? ` Ignored: ${ignored.join(', ')}.` : ''));
    return true;
  }

  function pasteText(text) {
    return fill([[chosenPlace, new TextEncoder().encode(text), `poly${chosenPlace + 1}.txt`]], []);
  }

  const PlaceName = /^poly([1-8])\.txt$/i;
  async function takeFiles(fileList) {
    const files = Array.from(fileList);
    const given = [];
    const ignored = [];
    const taken = new Set();
    const add = (name, bytes, place) => {
      if (taken.has(place)) ignored.push(`${name} (place ${place + 1} given twice)`);
      else {
        taken.add(place);
        given.push([place, bytes, name]);
      }
    };
    for (const file of files) {
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        setStatus(`${file.name}: cannot read: ${error.message}`, true);
        return;
      }
      const place = PlaceName.exec(file.name);
      if (place) {
        add(file.name, bytes, Number(place[1]) - 1);
      } else if (/\.zip$/i.test(file.name)) {
        const { fflate, code } = await host.loadShare();
        let entries;
        try {
          // Sizes are checked before anything is inflated.
          entries = fflate.unzipSync(bytes, {
            filter: (entry) => {
              if (!PlaceName.test(entry.name)) {
                ignored.push(`${entry.name} in ${file.name}`);
                return false;
              }
              if (entry.originalSize > code.MaxFileBytes) throw new Error(`${entry.name} is too large`);
              return true;
            },
          });
        } catch (error) {
          setStatus(`${file.name}: not a zip of polygon files (${error.message})`, true);
          return;
        }
        for (const [name, data] of Object.entries(entries).sort()) {
          add(`${name} in ${file.name}`, data, Number(PlaceName.exec(name)[1]) - 1);
        }
      } else if (files.length === 1) {
        add(file.name, bytes, chosenPlace); // one file of another name: the chosen place
      } else {
        ignored.push(`${file.name} (not poly1.txt to poly8.txt)`);
      }
    }
    given.sort((a, b) => a[0] - b[0]);
    fill(given, ignored);
  }

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const anchor = document.createElement('a');
    anchor.href = url;
    anchor.download = name;
    document.body.append(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // The picture: the border lines, then each polygon with its circle and
  // place number, the selection, and the polygon being drawn.
  function paint() {
    if (canvas.hidden) return;
    const ratio = window.devicePixelRatio || 1;
    const cssWidth = parseFloat(host.view.style.width) || Width;
    const cssHeight = parseFloat(host.view.style.height) || Height;
    canvas.style.width = `${cssWidth}px`;
    canvas.style.height = `${cssHeight}px`;
    const w = Math.round(cssWidth * ratio);
    const h = Math.round(cssHeight * ratio);
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    shownScale = cssWidth / Width;
    const unit = 1 / shownScale; // one CSS pixel in page pixels
    // Vertex marks shrink with a canvas shown smaller than the page.
    const mark = unit * Math.min(1, Math.max(0.5, shownScale));
    context.setTransform(w / Width, 0, 0, h / Height, 0, 0);
    context.fillStyle = '#000';
    context.fillRect(0, 0, Width, Height);
    context.strokeStyle = '#345';
    context.lineWidth = unit;
    context.setLineDash([4, 4]);
    context.strokeRect(BorderInset, BorderInset, Width - 2 * BorderInset, Height - 2 * BorderInset);
    context.setLineDash([]);
    const shown = preview || places;
    context.font = `bold ${Math.max(14, 11 * unit)}px system-ui, sans-serif`;
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    shown.forEach((place, i) => {
      if (!place.vertices) return;
      const colour = Colours[i];
      const selected = selection && selection.place === i;
      const replaced = drawing && drawing.place === i;
      context.globalAlpha = replaced ? 0.3 : 1;
      const { circle } = place;
      const [ox, oy] = place.offset || [0, 0];
      const ax = ox + 0.5; // a pixel's middle
      const ay = oy + 0.5;
      context.beginPath();
      context.arc(circle.x + 0.5, circle.y + 0.5, circle.r, 0, 2 * Math.PI);
      context.strokeStyle = place.reach ? '#f33' : colour;
      context.lineWidth = (place.reach ? 2 : 1) * unit;
      context.setLineDash(place.reach ? [6, 4] : [2, 3]);
      context.stroke();
      context.setLineDash([]);
      context.beginPath();
      place.vertices.forEach(([x, y], k) => (k ? context.lineTo(x + ax, y + ay) : context.moveTo(x + ax, y + ay)));
      context.closePath();
      context.fillStyle = colour;
      context.globalAlpha = (replaced ? 0.3 : 1) * (selected ? 0.25 : 0.1);
      context.fill();
      context.globalAlpha = replaced ? 0.3 : 1;
      context.strokeStyle = colour;
      context.lineWidth = (selected ? 3 : 1.5) * unit;
      context.stroke();
      // The vertex marks as one path: a fill each would take a tenth of a
      // second at 100000 vertices.
      const size = 3 * mark;
      context.beginPath();
      for (const [x, y] of place.vertices) context.rect(x + ax - size, y + ay - size, 2 * size, 2 * size);
      context.fillStyle = colour;
      context.fill();
      if (selected && selection.vertex !== null && place.vertices[selection.vertex]) {
        const [x, y] = place.vertices[selection.vertex];
        const chosen = 5 * mark;
        context.fillStyle = '#fff';
        context.fillRect(x + ax - chosen, y + ay - chosen, 2 * chosen, 2 * chosen);
      }
      const label = place.reach ? `${i + 1}!` : String(i + 1);
      context.fillStyle = place.reach ? '#f33' : '#fff';
      context.fillText(label, circle.x + 0.5, circle.y + 0.5);
      context.globalAlpha = 1;
    });
    if (drawing) {
      const colour = Colours[drawing.place];
      const points = drawing.vertices;
      context.beginPath();
      points.forEach(([x, y], k) => (k ? context.lineTo(x + 0.5, y + 0.5) : context.moveTo(x + 0.5, y + 0.5)));
      if (drawing.pointer) context.lineTo(drawing.pointer[0] + 0.5, drawing.pointer[1] + 0.5);
      context.strokeStyle = colour;
      context.lineWidth = 2 * unit;
      context.stroke();
      points.forEach(([x, y], k) => {
        context.fillStyle = k === 0 ? '#fff' : colour;
        const size = (k === 0 ? 5 : 4) * mark;
        context.fillRect(x + 0.5 - size, y + 0.5 - size, 2 * size, 2 * size);
      });
      if (points.length >= 3 && drawing.pointer && closesOnFirst(drawing.pointer)) {
        context.beginPath();
        context.arc(points[0][0] + 0.5, points[0][1] + 0.5, GrabCss / shownScale, 0, 2 * Math.PI);
        context.strokeStyle = '#fff';
        context.lineWidth = unit;
        context.stroke();
      }
    }
  }

  function closesOnFirst([x, y], grabCss = GrabCss) {
    const [fx, fy] = drawing.vertices[0];
    return Math.hypot(fx - x, fy - y) <= grabCss / shownScale;
  }

  // The tooltip over a polygon says why it is marked.
  function tooltip(point) {
    const under = hit(point);
    const place = under ? places[under.place] : null;
    canvas.title = place ? `Polygon ${under.place + 1}${place.reach ? `: ${reachNote(place)}` : ''}` : '';
  }

  canvas.addEventListener('pointerdown', (event) => {
    if (!event.isPrimary || event.button !== 0 || drag) return;
    event.preventDefault();
    canvas.focus();
    const point = pagePoint(event);
    const grab = event.pointerType === 'touch' ? GrabTouchCss : GrabCss;
    if (drawing) {
      if (drawing.vertices.length >= 3 && closesOnFirst(point, grab)) {
        closeDrawing();
      } else {
        drawing.vertices.push(point);
        drawing.pointer = point;
        refreshControls();
        paint();
      }
      return;
    }
    const under = hit(point, grab);
    if (!under) {
      selection = null;
      drawing = { place: chosenPlace, vertices: [point], pointer: point };
      setStatus(`Drawing polygon ${chosenPlace + 1}: click to add vertices; Enter or a click on the first vertex closes it.`);
      refreshControls();
      paint();
      return;
    }
    selection = under;
    choosePlace(under.place);
    drag = { pointerId: event.pointerId, ...under, from: point, dx: 0, dy: 0 };
    canvas.setPointerCapture(event.pointerId);
    refreshControls();
    paint();
  });
  canvas.addEventListener('pointermove', (event) => {
    const point = pagePoint(event);
    if (drag && event.pointerId === drag.pointerId) {
      const dx = point[0] - drag.from[0];
      const dy = point[1] - drag.from[1];
      if (dx !== drag.dx || dy !== drag.dy) {
        drag.dx = dx;
        drag.dy = dy;
        const shown = dragPreview(drag.place, drag.vertex, dx, dy);
        preview = withPlace(drag.place, shown.place);
        if (shown.pending !== pending) {
          pending = shown.pending;
          if (pending) setStatus(`Polygon ${drag.place + 1} has its circle and marks worked out when it is let go.`);
        }
        paint();
      }
    } else if (drawing && event.isPrimary) {
      drawing.pointer = point;
      paint();
    } else if (event.pointerType === 'mouse') {
      tooltip(point);
    }
  });
  const endDrag = (event) => {
    if (!drag || event.pointerId !== drag.pointerId) return;
    const { place, vertex, dx, dy } = drag;
    const waited = pending;
    drag = null;
    preview = null;
    pending = false;
    if (event.type === 'pointerup' && (dx || dy)) {
      change(withPlace(place, moved(place, vertex, dx, dy)),
        `${vertex === null ? 'Polygon' : `Vertex ${vertex + 1} of polygon`} ${place + 1} moved by (${dx}, ${dy}).`);
    } else {
      if (waited) setStatus('');
      paint();
    }
  };
  canvas.addEventListener('pointerup', endDrag);
  canvas.addEventListener('pointercancel', endDrag);

  const inText = (target) => target instanceof HTMLTextAreaElement ||
    (target instanceof HTMLInputElement && target.type === 'text');
  function onKey(event) {
    if (panel.hidden) return;
    const ctrl = event.ctrlKey || event.metaKey;
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    if (inText(event.target)) return; // the text field keeps its own keys
    if (ctrl && !event.altKey && ((key === 'z' && event.shiftKey) || (key === 'y' && !event.shiftKey))) {
      event.preventDefault();
      redo();
    } else if (ctrl && !event.altKey && key === 'z') {
      event.preventDefault();
      undo();
    } else if (event.target !== canvas || ctrl || event.altKey) {
      // Only the canvas takes the editing keys.
    } else if (event.key === 'Enter') {
      event.preventDefault();
      closeDrawing();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      if (drawing) setStatus('Drawing given up.');
      drawing = null;
      selection = null;
      refreshControls();
      paint();
    } else if (event.key === 'Delete' || event.key === 'Backspace') {
      event.preventDefault();
      removeSelected();
    } else if (/^[1-8]$/.test(event.key)) {
      event.preventDefault();
      const i = Number(event.key) - 1;
      choosePlace(i);
      if (!drawing) selection = places[i].vertices ? { place: i, vertex: null } : null;
      paint();
    } else if (event.key.startsWith('Arrow') && selection && !drawing) {
      event.preventDefault();
      const step = event.shiftKey ? 10 : 1;
      const [dx, dy] = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] }[event.key];
      const { place, vertex } = selection;
      change(withPlace(place, moved(place, vertex, dx, dy)),
        `${vertex === null ? 'Polygon' : `Vertex ${vertex + 1} of polygon`} ${place + 1} moved by (${dx}, ${dy}).`);
    }
  }
  document.addEventListener('keydown', onKey);
  document.addEventListener('paste', (event) => {
    if (panel.hidden || inText(event.target)) return;
    const text = event.clipboardData && event.clipboardData.getData('text/plain');
    if (!text) return;
    event.preventDefault();
    pasteText(text);
  });

  panel.querySelectorAll('input[name="editor-place"]').forEach((radio) => {
    radio.addEventListener('change', () => {
      choosePlace(Number(radio.value) - 1);
      if (!drawing) selection = places[chosenPlace].vertices ? { place: chosenPlace, vertex: null } : null;
      paint();
    });
  });
  byId('editor-run').addEventListener('click', () => {
    drawing = null;
    host.run();
  });
  byId('editor-undo').addEventListener('click', undo);
  byId('editor-redo').addEventListener('click', redo);
  byId('editor-close').addEventListener('click', closeDrawing);
  byId('editor-delete').addEventListener('click', removeSelected);
  byId('editor-default').addEventListener('click', () => revert(chosenPlace));
  byId('editor-download-one').addEventListener('click', () => {
    const bytes = places[chosenPlace].bytes;
    if (bytes) download(`poly${chosenPlace + 1}.txt`, bytes, 'text/plain');
  });
  byId('editor-put').addEventListener('click', () => pasteText(byId('editor-text').value));
  byId('editor-text').addEventListener('blur', refreshControls);
  byId('editor-text').addEventListener('input', () => { textShows = undefined; });
  // Filled as it opens, before anything can be typed or pasted into it.
  byId('editor-file').querySelector('summary').addEventListener('click', () => showText(true));
  byId('editor-file').addEventListener('toggle', () => showText());
  new ResizeObserver(paint).observe(host.stage);

  const editor = {
    takeFiles,
    // Every place back to the folder's polygon, as one change.
    useDefaults() {
      if (!places.some((place) => place.own)) return;
      drawing = null;
      selection = null;
      change(defaults.slice(), 'Every place has the default polygon again.');
    },
    // Shown in place of the program's canvas; the scene is as it was left,
    // or, when files were chosen while the editor was closed, theirs (a
    // change that can be undone).
    show() {
      const now = host.chosenFiles();
      const same = now.size === told.size && Array.from(now).every(([name, bytes]) => told.get(name) === bytes);
      if (!same) {
        const taken = placesOf(now);
        done.push(places);
        undone.length = 0;
        places = taken.made;
        selection = null;
        tellPage();
        setStatus(taken.refused.length ? taken.refused.join(' ') : 'The files chosen are in their places.',
          taken.refused.length > 0);
      }
      panel.hidden = false;
      canvas.hidden = false;
      document.body.dataset.mode = 'edit';
      // A line the page was refused with (a link, a run) is said here.
      if (document.body.dataset.state === 'refused') setStatus(byId('message').textContent, true);
      refreshControls();
      paint();
      canvas.focus();
    },
    hide() {
      panel.hidden = true;
      canvas.hidden = true;
      drawing = null;
      drag = null;
      preview = null;
      delete document.body.dataset.mode;
    },
    get shown() {
      return !panel.hidden;
    },
  };
  // What the page's tests read: the text of each place's file.
  window.polyhitEditor = {
    files: () => places.map((place) => (place.bytes ? new TextDecoder().decode(place.bytes) : null)),
  };
  tellPage();
  refreshControls();
  if (opened.refused.length) setStatus(opened.refused.join(' '), true);
  return editor;
}
