// The editor's picture: the border lines, then each polygon of the scene
// (or of the drag's preview) with its bounding circle and place number, the
// selection, and the polygon being drawn, on a canvas the size the
// program's canvas is shown at, in the device's pixels.
import { PageHeight, PageWidth } from './constants.js';
import { nearFirst } from './editor_geometry.js';
import { BorderInset } from './editor_scene.js';

// How near, in CSS pixels, a press must come to a vertex to take it: a
// finger covers more than a mouse's point.
export const GrabCss = 9;
export const GrabTouchCss = 16;
const Colours = ['#f66', '#fb4', '#ee5', '#6d6', '#4dd', '#69f', '#b8f', '#f8c'];

// Paints the scene as `ed` holds it (see editor.js); a hidden canvas is
// left as it is. Notes the scale the page is shown at, in CSS pixels to a
// page pixel, in ed.shownScale.
export function paint(ed) {
  const { canvas, context, host, selection, drawing } = ed;
  if (canvas.hidden) return;
  const ratio = window.devicePixelRatio || 1;
  const cssWidth = parseFloat(host.view.style.width) || PageWidth;
  const cssHeight = parseFloat(host.view.style.height) || PageHeight;
  canvas.style.width = `${cssWidth}px`;
  canvas.style.height = `${cssHeight}px`;
  const w = Math.round(cssWidth * ratio);
  const h = Math.round(cssHeight * ratio);
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
  const shownScale = cssWidth / PageWidth;
  ed.shownScale = shownScale;
  const unit = 1 / shownScale; // one CSS pixel in page pixels
  // Vertex marks shrink with a canvas shown smaller than the page.
  const mark = unit * Math.min(1, Math.max(0.5, shownScale));
  context.setTransform(w / PageWidth, 0, 0, h / PageHeight, 0, 0);
  context.fillStyle = '#000';
  context.fillRect(0, 0, PageWidth, PageHeight);
  context.strokeStyle = '#345';
  context.lineWidth = unit;
  context.setLineDash([4, 4]);
  context.strokeRect(BorderInset, BorderInset, PageWidth - 2 * BorderInset, PageHeight - 2 * BorderInset);
  context.setLineDash([]);
  const shown = ed.preview || ed.places;
  context.font = `bold ${Math.max(14, 11 * unit)}px system-ui, sans-serif`;
  context.textAlign = 'center';
  context.textBaseline = 'middle';
  shown.forEach((place, i) => {
    if (!place.vertices) return;
    const colour = Colours[i];
    const selected = selection && selection.place === i;
    const replaced = drawing && drawing.place === i;
    context.globalAlpha = replaced ? 0.3 : 1;
    const { circle } = place;
    const [ox, oy] = place.offset || [0, 0];
    const ax = ox + 0.5; // a pixel's middle
    const ay = oy + 0.5;
    context.beginPath();
    context.arc(circle.x + 0.5, circle.y + 0.5, circle.r, 0, 2 * Math.PI);
    context.strokeStyle = place.reach ? '#f33' : colour;
    context.lineWidth = (place.reach ? 2 : 1) * unit;
    context.setLineDash(place.reach ? [6, 4] : [2, 3]);
    context.stroke();
    context.setLineDash([]);
    context.beginPath();
    place.vertices.forEach(([x, y], k) => (k ? context.lineTo(x + ax, y + ay) : context.moveTo(x + ax, y + ay)));
    context.closePath();
    context.fillStyle = colour;
    context.globalAlpha = (replaced ? 0.3 : 1) * (selected ? 0.25 : 0.1);
    context.fill();
    context.globalAlpha = replaced ? 0.3 : 1;
    context.strokeStyle = colour;
    context.lineWidth = (selected ? 3 : 1.5) * unit;
    context.stroke();
    // The vertex marks as one path: a fill each would take a tenth of a
    // second at 100000 vertices.
    const size = 3 * mark;
    context.beginPath();
    for (const [x, y] of place.vertices) context.rect(x + ax - size, y + ay - size, 2 * size, 2 * size);
    context.fillStyle = colour;
    context.fill();
    if (selected && selection.vertex !== null && place.vertices[selection.vertex]) {
      const [x, y] = place.vertices[selection.vertex];
      const chosen = 5 * mark;
      context.fillStyle = '#fff';
      context.fillRect(x + ax - chosen, y + ay - chosen, 2 * chosen, 2 * chosen);
    }
    const label = place.reach ? `${i + 1}!` : String(i + 1);
    context.fillStyle = place.reach ? '#f33' : '#fff';
    context.fillText(label, circle.x + 0.5, circle.y + 0.5);
    context.globalAlpha = 1;
  });
  if (drawing) {
    const colour = Colours[drawing.place];
    const points = drawing.vertices;
    context.beginPath();
    points.forEach(([x, y], k) => (k ? context.lineTo(x + 0.5, y + 0.5) : context.moveTo(x + 0.5, y + 0.5)));
    if (drawing.pointer) context.lineTo(drawing.pointer[0] + 0.5, drawing.pointer[1] + 0.5);
    context.strokeStyle = colour;
    context.lineWidth = 2 * unit;
    context.stroke();
    points.forEach(([x, y], k) => {
      context.fillStyle = k === 0 ? '#fff' : colour;
      const size = (k === 0 ? 5 : 4) * mark;
      context.fillRect(x + 0.5 - size, y + 0.5 - size, 2 * size, 2 * size);
    });
    if (points.length >= 3 && drawing.pointer && nearFirst(points, drawing.pointer, GrabCss, shownScale)) {
      context.beginPath();
      context.arc(points[0][0] + 0.5, points[0][1] + 0.5, GrabCss / shownScale, 0, 2 * Math.PI);
      context.strokeStyle = '#fff';
      context.lineWidth = unit;
      context.stroke();
    }
  }
}
