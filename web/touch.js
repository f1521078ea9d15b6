// Whether the page is used with no keys: a touch screen and no mouse or pen
// that hovers, as the browser tells it ((hover: none) and (pointer: coarse),
// the same query the stylesheet asks), and the help line's words for it.
const noKeysQuery = matchMedia('(hover: none) and (pointer: coarse)');

export const noKeys = () => noKeysQuery.matches;

// Calls `show` now and whenever the answer changes (a tablet's keyboard
// taken off, say).
export function watchKeys(show) {
  show(noKeys());
  noKeysQuery.addEventListener('change', () => show(noKeys()));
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
