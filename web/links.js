// Share links and zips of the scene: Copy link puts the page's address with
// #scene= and the scene (the files it runs now, as a zip; see share.js) in
// the clipboard, and Download saves that zip. An address with #scene= runs
// that scene, the places it does not give keeping the default polygons; a
// link that cannot be read is refused with its line. The zip code (share.js
// and fflate) is loaded only when one of them is used.
import { downloadFile } from './download.js';
import { show } from './status.js';

const byId = (id) => document.getElementById(id);

let share = null;
// share.js and fflate, loaded on first use: { code, fflate }.
export function loadShare() {
  if (!share) {
    share = Promise.all([import('./share.js'), import('./fflate.js')])
      .then(([code, fflate]) => ({ code, fflate }));
  }
  return share;
}

// The scene of the address's #scene=, put in `scene` as chosen files are;
// whether it was.
export async function openLink(scene) {
  let read;
  try {
    const { code, fflate } = await loadShare();
    read = code.readLink(fflate, location.hash);
  } catch (error) {
    read = { line: `The page cannot read links: ${error.message}` };
  }
  if (read.line) {
    show('refused', read.line, 'Press Enter or click to run the default polygons.');
    return false;
  }
  scene.choose(read.files, read.ignored);
  return true;
}

export async function copyLink(scene) {
  const { code, fflate } = await loadShare();
  const link = code.sceneLink(fflate, location.href, await scene.sceneFiles());
  const field = byId('share-link');
  const note = byId('share-note');
  field.value = link;
  byId('share').hidden = false;
  try {
    await navigator.clipboard.writeText(link);
    note.textContent = 'Copied.';
  } catch {
    note.textContent = 'The browser keeps the clipboard closed: copy the link from here.';
    field.focus();
    field.select();
  }
}

export async function downloadScene(scene) {
  const { code, fflate } = await loadShare();
  downloadFile('polyhit-scene.zip', code.zipScene(fflate, await scene.sceneFiles()), 'application/zip');
}
