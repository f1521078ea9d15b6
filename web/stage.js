// The stage and its scaling: the shown canvas as large as the stage allows
// at 4:3, refitted as the stage changes size, and full screen. Sharp (the
// default): the canvas has the device's pixels and the program scales its
// page up by a whole factor and smoothly down to them, as the Linux window
// does, so pixels stay square and crisp at any size. scale=integer: the
// canvas is the page's 640x480, shown at the largest whole factor in CSS
// pixels (the largest size that fits where none does), the browser scaling
// with image-rendering: pixelated.
import { PageHeight, PageWidth } from './constants.js';

// At most this many device pixels across.
const MaxWidth = 4096;

// Keeps `view` fitted to `stage`, its own pixels set through host.resize.
export function fitStage({ stage, view, host, wholeScale }) {
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    const factor = Math.floor(Math.min(width / PageWidth, height / PageHeight));
    if (wholeScale && factor >= 1) {
      view.classList.add('whole');
      view.style.width = `${PageWidth * factor}px`;
      view.style.height = `${PageHeight * factor}px`;
      host.resize(PageWidth, PageHeight);
    } else {
      // Whole device pixels, so that the browser does not scale it again.
      view.classList.remove('whole');
      const fits = Math.floor(Math.min(width * ratio, (height * ratio * PageWidth) / PageHeight));
      const w = Math.max(4, Math.min(MaxWidth, fits));
      const h = Math.round((w * PageHeight) / PageWidth);
      view.style.width = `${w / ratio}px`;
      view.style.height = `${h / ratio}px`;
      host.resize(w, h);
    }
  }
  new ResizeObserver(fit).observe(stage);
  fit();
}

// The stage full screen, or back; the program's canvas keeps the keys.
export function toggleFullscreen(stage, view) {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (stage.requestFullscreen) {
    stage.requestFullscreen().catch(() => {});
  }
  view.focus();
}
