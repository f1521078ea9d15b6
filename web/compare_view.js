// The side by side's view: a canvas for each program with its caption, the
// line saying where the tests disagree and its hint, laid out as large as
// the stage allows.
import { ComparedPrograms as Programs, PageHeight, PageWidth, ProgramTitles } from './constants.js';
import { watchKeys } from './touch.js';

// The view's elements, made once, inside the stage.
export function makeView(stage) {
  const view = document.createElement('section');
  view.id = 'compare-view';
  view.setAttribute('aria-label', 'Both collision tests side by side');
  const screens = document.createElement('div');
  screens.id = 'compare-screens';
  const canvases = Programs.map((name) => {
    const figure = document.createElement('figure');
    figure.className = 'compare-side';
    const caption = document.createElement('figcaption');
    caption.append(`${name} `);
    const title = document.createElement('span');
    title.textContent = `(${ProgramTitles[name]})`;
    caption.append(title);
    const canvas = document.createElement('canvas');
    canvas.width = PageWidth;
    canvas.height = PageHeight;
    canvas.tabIndex = 0;
    canvas.id = `compare-${name}`;
    canvas.setAttribute('aria-label', name);
    figure.append(caption, canvas);
    screens.append(figure);
    return canvas;
  });
  const line = document.createElement('p');
  line.id = 'compare-line';
  line.setAttribute('role', 'status');
  const hint = document.createElement('p');
  hint.id = 'compare-hint';
  watchKeys((touch) => {
    hint.textContent = touch
      ? 'Both are paused at that frame: Step shows the next ones, Resume goes on, ' +
        'and Collisions shows what each test found.'
      : 'Both are paused at that frame: Step (Right) shows the next ones, Resume (Space) goes on, ' +
        'and Collisions (X) shows what each test found.';
  });
  view.append(screens, line, hint);
  stage.prepend(view);
  return { view, screens, canvases, line, hint };
}

// The two canvases as large as the stage allows, side by side or, where
// that makes them larger (a narrow screen), one above the other, with the
// captions and the lines under them (as wide as the stage, whatever the
// canvases' size).
export function fit(stage, parts) {
  const gap = 12;
  const captions = parts.screens.querySelector('figcaption').offsetHeight + 4;
  const line = parts.line.offsetHeight + parts.hint.offsetHeight + 16;
  const width = stage.clientWidth - 8;
  const height = stage.clientHeight - 8;
  const beside = Math.min((width - gap) / 2, ((height - captions - line) * 4) / 3);
  const above = Math.min(width, (((height - 2 * captions - line - gap) / 2) * 4) / 3);
  const stacked = above > beside;
  parts.screens.classList.toggle('stacked', stacked);
  const w = Math.max(80, Math.floor(stacked ? above : beside));
  for (const canvas of parts.canvases) {
    canvas.style.width = `${w}px`;
    canvas.style.height = `${Math.round((w * 3) / 4)}px`;
  }
}
