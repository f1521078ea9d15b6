// The scene's files: the folder's eight polygon files (the defaults,
// fetched once as the programs read their working folder) under the user's
// own, chosen or dropped or from a link. Files named poly1.txt to
// poly8.txt, in any case, take those places, the places not given keep the
// folder's polygons, and any other name is ignored; what the page says of
// the chosen files is made from the same map the program is given, so the
// two agree.
import { PlaceFiles, PlaceName } from './constants.js';

const byId = (id) => document.getElementById(id);

// The place a program's line names first (poly1.txt ...), or null.
const placeNamed = (line) => (/^(poly[1-8]\.txt):/.exec(line) || [])[1] || null;
const list = (names) => (names.length > 1
  ? `${names.slice(0, -1).join(', ')} and ${names[names.length - 1]}` : names[0]);

// The folder's files, by place; a file the server does not have stays
// missing (null), and the program says so. A page opened as a file fetches
// none (null).
function readFolder(folder) {
  return Promise.all(PlaceFiles.map((place) => fetch(`${folder}/${place}`)
    .then((response) => (response.ok ? response.arrayBuffer() : null))
    .then((bytes) => (bytes ? new Uint8Array(bytes) : null))
    .catch(() => null)))
    .then((list) => new Map(list.map((bytes, i) => [PlaceFiles[i], bytes])));
}

export function openPolygonFiles({ folder, served }) {
  const folderFiles = served ? readFolder(folder) : null;
  let chosen = new Map(); // the user's own files, by place

  // The files a run reads over the folder's, by place (null: missing), and
  // the places that come from the folder.
  function filesOver(folderMap) {
    const files = folderMap || new Map();
    const scene = new Map();
    const fromFolder = new Set();
    for (const place of PlaceFiles) {
      scene.set(place, chosen.has(place) ? chosen.get(place) : files.get(place) || null);
      if (!chosen.has(place)) fromFolder.add(place);
    }
    return { files: scene, fromFolder };
  }

  const scene = {
    folderFiles,
    get chosen() {
      return chosen;
    },
    // The user's files in place of the last ones; `ignored` (names, or null
    // to keep the last line) is said beside them.
    choose(files, ignored) {
      chosen = files;
      scene.showChosen(ignored);
    },
    filesOver,
    runFiles: async () => filesOver(await folderFiles),
    // The files the page runs now, the places with none left out.
    async sceneFiles() {
      const { files } = filesOver(await folderFiles);
      return new Map(Array.from(files).filter(([, bytes]) => bytes));
    },
    // The program names a file by its place; one that came from the folder
    // is named with the folder, as the page's address gave it.
    withFolder(fromFolder, line) {
      const place = placeNamed(line);
      return place && fromFolder.has(place) ? `${folder}/${line}` : line;
    },
    // Whether the program's line names one of the user's files.
    namesOwn: (fromFolder, line) => Boolean(placeNamed(line)) && !fromFolder.has(placeNamed(line)),
    // `replaced` says what became of the files chosen before, if anything.
    showChosen(ignored, replaced = '') {
      const places = Array.from(chosen.keys()).sort();
      let line = 'Every place has its default polygon.';
      if (places.length === PlaceFiles.length) line = `Your files in every place: ${places.join(', ')}.`;
      else if (places.length) line = `Your files: ${places.join(', ')}; the other places keep the default polygons.`;
      byId('chosen-files').textContent = replaced ? `${line} ${replaced}` : line;
      if (!ignored) return; // the names ignored last stay
      byId('ignored-files').textContent = ignored.length ? `Ignored: ${ignored.join(', ')}.` : '';
    },
    // Takes the files given by place; a choice with no such file changes
    // nothing that runs. Whether any was taken.
    async take(fileList) {
      const taken = new Map(); // place -> file
      const ignored = [];
      const files = Array.from(fileList).sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
      for (const file of files) {
        const place = file.name.toLowerCase();
        if (!PlaceName.test(file.name)) ignored.push(`${file.name} (not poly1.txt to poly8.txt)`);
        else if (taken.has(place)) ignored.push(`${file.name} (${place} given twice)`);
        else taken.set(place, file);
      }
      const given = new Map();
      await Promise.all(Array.from(taken, async ([place, file]) => {
        try {
          given.set(place, new Uint8Array(await file.arrayBuffer()));
        } catch {
          given.set(place, null); // unreadable: the program finds it missing
        }
      }));
      // A choice takes the place of the one before, which is said.
      const before = Array.from(chosen.keys()).sort();
      if (!given.size) {
        scene.showChosen(ignored);
        return false;
      }
      chosen = given;
      const again = before.filter((place) => given.has(place));
      const back = before.filter((place) => !given.has(place));
      const parts = [];
      if (again.length) parts.push(`${list(again)} replaced by the new ${again.length > 1 ? 'ones' : 'one'}`);
      if (back.length) parts.push(`${list(back)} back to the default polygon`);
      scene.showChosen(ignored, parts.length ? `Of the files chosen before, ${parts.join('; ')}.` : '');
      return true;
    },
  };
  return scene;
}
