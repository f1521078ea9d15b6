// The page's address and its parameters:
// program=polyhit-edges|polyhit-circles| polyhit-circles-shown,
// polygons=FOLDER (relative to the page; default polygons), frames=N (end
// after N frames), fps=N (frames a second, 1 to 1000, instead of 60),
// scale=integer (whole factors only) and hashes=1 (the SHA-256 of every
// page World::Draw left, one a line, in #frame-hashes),
// show=circles,collisions,ids,hud,why (the overlays shown at start), edit=1
// (the editor open) and compare=1 (the side by side). A value the page
// cannot use is named in #address-notes and the default taken. The page
// keeps the address up to date as the program, the editor and the side by
// side change.
import { OverlayNames, Programs } from './constants.js';

export function readAddress() {
  const params = new URLSearchParams(location.search);
  const notes = new Map(); // parameter -> the line saying what was wrong with it
  // The parameter's value where `good` takes it, else null, with a line
  // saying what the page does instead.
  function param(name, good, instead) {
    const value = params.get(name);
    if (value === null || good(value)) return value;
    notes.set(name, `${name}=${value} is not ${instead}.`);
    return null;
  }
  const program = param('program', (v) => Programs.includes(v),
    `one of ${Programs.join(', ')}: showing ${Programs[0]}`) || Programs[0];
  const folder = (params.get('polygons') || 'polygons').replace(/\/+$/, '');
  const frames = param('frames', (v) => /^[1-9][0-9]{0,8}$/.test(v),
    'a whole number from 1 to 999999999: running until Escape');
  const takesHashes = params.get('hashes') === '1';
  const fps = param('fps', (v) => /^[1-9][0-9]{0,3}$/.test(v) && Number(v) <= 1000,
    'a whole number from 1 to 1000: 60 frames a second');
  const wholeScale = param('scale', (v) => v === 'integer' || v === 'sharp',
    'integer or sharp: scaling sharp') === 'integer';
  let overlaysShown = new Set();
  if (params.get('show')) {
    const asked = params.get('show').split(',').filter((name) => name !== '');
    const unknown = asked.filter((name) => !OverlayNames.includes(name));
    overlaysShown = new Set(asked.filter((name) => OverlayNames.includes(name)));
    if (unknown.length) {
      notes.set('show', `show=${unknown.join(',')} is not among ${OverlayNames.join(', ')}: not shown.`);
    }
  }
  const served = location.protocol !== 'file:';

  return {
    program,
    folder,
    frames,
    takesHashes,
    fps,
    wholeScale,
    overlaysShown,
    // A page opened as a file may fetch nothing, not even its programs.
    served,
    edit: params.get('edit') === '1' && served,
    compare: params.get('compare') === '1' && served,
    linked: location.hash.startsWith('#scene=') && served,
    // The options every run takes from the address and the overlays shown.
    args(shown) {
      return [...(frames ? ['--frames', frames] : []), ...(fps ? ['--fps', fps] : []),
        ...(shown.size ? ['--show', Array.from(shown).join(',')] : [])];
    },
    // Sets (value a string) or removes (null) a parameter in the address
    // shown, with its fragment or without.
    set(name, value, { keepHash = true } = {}) {
      if (value === null) params.delete(name);
      else params.set(name, value);
      history.replaceState(null, '', `?${params}${keepHash ? location.hash : ''}`);
    },
    forget(name) {
      notes.delete(name);
    },
    // The lines of the values the page could not use, in the address's order.
    showNotes(element) {
      const order = Array.from(params.keys());
      element.textContent = Array.from(notes)
        .sort(([a], [b]) => order.indexOf(a) - order.indexOf(b))
        .map(([, line]) => line).join('\n');
    },
  };
}
