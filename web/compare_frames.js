// What tells the side by side's two runs apart at a frame: their pictures,
// and the pair of polygons their event logs judge differently.

// The pair two logs judge differently in one update, given its collision
// pairs as each log tells them: null when they agree, else { pair, by },
// `by` the index (0 or 1) of the log that has it as a collision.
export function judgedApart(mine, theirs) {
  const before = (p, q) => p[0] < q[0] || (p[0] === q[0] && p[1] < q[1]);
  const length = Math.max(mine.length, theirs.length);
  for (let k = 0; k < length; ++k) {
    const [p, q] = [mine[k], theirs[k]];
    if (p && q && p[0] === q[0] && p[1] === q[1]) continue;
    // Both logs hear the scene's pairs in the same order: the earlier of
    // the two is the one the other log lacks.
    const by = !q || (p && before(p, q)) ? 0 : 1;
    return { pair: by === 0 ? p : q, by };
  }
  return null;
}

// Whether two pages hold the same pixels, compared four at a time.
export function samePictures(a, b) {
  const x = new Uint32Array(a.buffer, a.byteOffset, a.length / 4);
  const y = new Uint32Array(b.buffer, b.byteOffset, b.length / 4);
  for (let i = 0; i < x.length; ++i) if (x[i] !== y[i]) return false;
  return true;
}
