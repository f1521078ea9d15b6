// Where a point on the editor's page falls: on a vertex or a polygon of the
// scene, in page pixels, with the reach of a grab given in CSS pixels and
// the scale the page is shown at.

function inside(vertices, x, y) {
  let within = false;
  for (let i = 0, j = vertices.length - 1; i < vertices.length; j = i++) {
    const [xi, yi] = vertices[i];
    const [xj, yj] = vertices[j];
    if ((yi > y) !== (yj > y) && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) within = !within;
  }
  return within;
}

function segmentDistance([ax, ay], [bx, by], x, y) {
  const dx = bx - ax;
  const dy = by - ay;
  const length = dx * dx + dy * dy;
  const t = length ? Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / length)) : 0;
  return Math.hypot(ax + t * dx - x, ay + t * dy - y);
}

// What lies under a page point: a vertex (of the selected polygon first),
// else a polygon (the one drawn last, on top), else nothing: { place,
// vertex } (vertex null: the polygon) or null.
export function hit(places, selection, [x, y], grabCss, shownScale) {
  const grab = grabCss / shownScale;
  const order = [7, 6, 5, 4, 3, 2, 1, 0];
  if (selection) order.unshift(selection.place);
  for (const i of order) {
    const vertices = places[i].vertices;
    if (!vertices) continue;
    let best = -1;
    let nearest = grab;
    vertices.forEach(([vx, vy], v) => {
      const d = Math.hypot(vx - x, vy - y);
      if (d <= nearest) {
        nearest = d;
        best = v;
      }
    });
    if (best >= 0) return { place: i, vertex: best };
  }
  for (const i of order) {
    const vertices = places[i].vertices;
    if (!vertices) continue;
    const near = vertices.some((v, k) => segmentDistance(v, vertices[(k + 1) % vertices.length], x, y) <= grab);
    if (near || inside(vertices, x + 0.5, y + 0.5)) return { place: i, vertex: null };
  }
  return null;
}

// Whether a point is within a grab of the first vertex of the polygon being
// drawn.
export function nearFirst(vertices, [x, y], grabCss, shownScale) {
  const [fx, fy] = vertices[0];
  return Math.hypot(fx - x, fy - y) <= grabCss / shownScale;
}
