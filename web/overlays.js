// The overlays shown: the checkboxes of #overlays, set from what the
// program says it shows (its bits, in the order of OverlayNames), and the
// set the next run starts with.
import { OverlayNames } from './constants.js';

export function openOverlays(initial) {
  const boxes = Array.from(document.querySelectorAll('#overlays input'));
  const overlays = {
    boxes,
    shown: initial,
    showBoxes() {
      for (const box of boxes) box.checked = overlays.shown.has(box.dataset.overlay);
    },
    fromBits(bits) {
      overlays.shown = new Set(OverlayNames.filter((name, i) => (bits & (1 << i)) !== 0));
      overlays.showBoxes();
    },
  };
  return overlays;
}
