// Whether the page is used with no keys, as the browser tells it: a touch
// screen the main pointer, and no mouse or pen that hovers ((hover: none)
// and (pointer: coarse)); and the help line's words for it. The stylesheet
// sizes the targets for any coarse pointer.
const noKeys = matchMedia('(hover: none) and (pointer: coarse)');

// Calls `show` with the answer now and whenever it changes (a mouse
// plugged into a tablet, say).
export function watchKeys(show) {
  show(noKeys.matches);
  noKeys.addEventListener('change', () => show(noKeys.matches));
}

const TouchHelp = 'Pause pauses, and while paused Step shows one frame at a time; Circles, ' +
  'Collisions, Ids and Hud show or hide the overlays; drag a polygon with a finger.';

// The help line (#help) in the words for the keys the page has, or for
// touch where it has none.
export function showHelp() {
  const help = document.getElementById('help');
  const keysHelp = help.textContent;
  watchKeys((touch) => {
    help.textContent = touch ? TouchHelp : keysHelp;
  });
}
