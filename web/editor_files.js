// Files and text into the editor's places: polygon files by their names
// (poly1.txt to poly8.txt), a zip of them, one file of another name into
// the chosen place, or a pasted text. All of them are taken, or, when the
// program refuses one, none, with the refusal's line.
import { MaxFileBytes, PlaceName, placeFile } from './constants.js';

// Takes `given` ([place, bytes, name] in place order) as one change;
// whether it did.
export function fill(ed, given, ignored) {
  const next = ed.places.slice();
  for (const [i, bytes, name] of given) {
    const read = ed.reader.readPlace(bytes, i);
    if (read.line) {
      ed.setStatus(`${name}: ${read.line}`, true);
      return false;
    }
    next[i] = { ...read, own: true };
  }
  if (!given.length) {
    ed.setStatus(ignored.length ? `Ignored: ${ignored.join(', ')}.` : 'Nothing to put in a place.', true);
    return false;
  }
  const { drawing } = ed;
  ed.drawing = null;
  // The places that had a file of the user's say so: it can be undone.
  const replaced = given.filter(([i]) => ed.places[i].own).map(([i]) => placeFile(i));
  const them = replaced.length > 1 ? 'them' : 'it';
  const what = `${given.map(([i]) => placeFile(i)).join(', ')} taken.` +
    (replaced.length ? ` Replaced your earlier ${replaced.join(', ')}; Ctrl+Z brings ${them} back.` : '') +
    (ignored.length ? ` Ignored: ${ignored.join(', ')}.` : '');
  ed.change(next, what);
  ed.keepDrawing(drawing, what);
  return true;
}

export function pasteText(ed, text) {
  return fill(ed, [[ed.chosenPlace, new TextEncoder().encode(text), placeFile(ed.chosenPlace)]], []);
}

export async function takeFiles(ed, fileList) {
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
      ed.setStatus(`${file.name}: cannot read: ${error.message}`, true);
      return;
    }
    const place = PlaceName.exec(file.name);
    if (place) {
      add(file.name, bytes, Number(place[1]) - 1);
    } else if (/\.zip$/i.test(file.name)) {
      const { fflate } = await ed.host.loadShare();
      let entries;
      try {
        // Sizes are checked before anything is inflated.
        entries = fflate.unzipSync(bytes, {
          filter: (entry) => {
            if (!PlaceName.test(entry.name)) {
              ignored.push(`${entry.name} in ${file.name}`);
              return false;
            }
            if (entry.originalSize > MaxFileBytes) throw new Error(`${entry.name} is too large`);
            return true;
          },
        });
      } catch (error) {
        ed.setStatus(`${file.name}: not a zip of polygon files (${error.message})`, true);
        return;
      }
      for (const [name, data] of Object.entries(entries).sort()) {
        add(`${name} in ${file.name}`, data, Number(PlaceName.exec(name)[1]) - 1);
      }
    } else if (files.length === 1) {
      add(file.name, bytes, ed.chosenPlace); // one file of another name: the chosen place
    } else {
      ignored.push(`${file.name} (not poly1.txt to poly8.txt)`);
    }
  }
  given.sort((a, b) => a[0] - b[0]);
  fill(ed, given, ignored);
}
