// The page's side of the side by side (compare.js, loaded only when asked
// for): compare=1 in the address, or Side by side, runs polyhit-edges and
// polyhit-circles on the scene together, and the page's other controls
// reach both.
import { loadProgram } from './program_start.js';
import { show, showPaused } from './status.js';

export function openComparing(page) {
  const button = document.getElementById('compare');
  const programSelect = document.getElementById('program');
  const comparing = {
    view: null, // the side by side, while it is shown
    // Shows or leaves the side by side, which the address then keeps, and
    // starts what is shown then.
    async set(on, andStart = true) {
      if (on === Boolean(comparing.view)) return;
      button.disabled = true;
      if (on) {
        const { openCompare } = await import('./compare.js');
        const { fps } = page.address;
        comparing.view = openCompare({
          loadProgram,
          scene: page.scene.runFiles,
          fps: fps ? Number(fps) : 60,
          stage: page.stage,
          start: () => page.runner.start(),
          args: () => page.address.args(page.overlays.shown),
          withFolder: page.scene.withFolder,
          show,
          showPaused,
          showOverlays: (bits) => page.overlays.fromBits(bits),
        });
      } else {
        await comparing.view.close();
        comparing.view = null;
      }
      page.address.set('compare', on ? '1' : null);
      button.disabled = false;
      button.setAttribute('aria-pressed', String(on));
      programSelect.disabled = on;
      if (andStart) page.runner.start();
    },
  };
  return comparing;
}
