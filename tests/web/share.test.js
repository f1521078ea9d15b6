// The share link's decoder on links it was never meant to read: random
// text, random bytes, and a good link mutated (bytes changed, cut, grown,
// header sizes rewritten). Each gives a scene or one line, never an
// exception, and comes back soon. Seeded, so a failure repeats.
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as fflate from 'fflate';

import * as share from '../../web/share.js';
import { root } from './harness.js';

const Cases = 3000;
// Far beyond what a link takes: only a hang or a runaway inflation is slower.
const LongMs = 2000;

function random(seed) {
  let state = seed >>> 0;
  return (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return Math.floor((state / 0x100000000) * n);
  };
}

test('the link decoder gives a scene or a line for anything, and never runs long', () => {
  const files = new Map();
  for (let i = 1; i <= 8; ++i) files.set(`poly${i}.txt`, fs.readFileSync(path.join(root, `data/poly${i}.txt`)));
  const zip = share.zipScene(fflate, files);
  const good = share.readLink(fflate, `#scene=${share.toBase64url(zip)}`);
  assert.deepEqual(good.files, new Map(Array.from(files, ([name, bytes]) => [name, new Uint8Array(bytes)])));

  const pick = random(22);
  const Alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
  const mutate = (bytes) => {
    const out = Uint8Array.from(bytes);
    const kind = pick(4);
    if (kind === 0) {
      for (let n = 1 + pick(4); n > 0; --n) out[pick(out.length)] = pick(256);
    } else if (kind === 1) {
      return out.subarray(0, pick(out.length));
    } else if (kind === 2) {
      const extra = Uint8Array.from({ length: 1 + pick(64) }, () => pick(256));
      const at = pick(out.length);
      return Uint8Array.from([...out.subarray(0, at), ...extra, ...out.subarray(at)]);
    } else {
      // A 32-bit field somewhere given a size-like value.
      const at = pick(out.length - 4);
      new DataView(out.buffer).setUint32(at, [0, 1, 0xffffffff, share.MaxFileBytes + 1, pick(1 << 24)][pick(5)], true);
    }
    return out;
  };
  for (let i = 0; i < Cases; ++i) {
    let fragment;
    const kind = pick(3);
    if (kind === 0) fragment = Array.from({ length: pick(200) }, () => Alphabet[pick(Alphabet.length)]).join('');
    else if (kind === 1) fragment = share.toBase64url(Uint8Array.from({ length: pick(300) }, () => pick(256)));
    else fragment = share.toBase64url(mutate(zip));
    const began = performance.now();
    const read = share.readLink(fflate, `#scene=${fragment}`);
    const took = performance.now() - began;
    assert.ok(took < LongMs, `case ${i} took ${took} ms`);
    if (read.line === undefined) {
      assert.ok(read.files instanceof Map && read.files.size <= 8, `case ${i}`);
      for (const bytes of read.files.values()) assert.ok(bytes.length <= share.MaxFileBytes, `case ${i}`);
    } else {
      assert.equal(typeof read.line, 'string', `case ${i}`);
      assert.ok(!read.line.includes('\n'), `case ${i}: ${read.line}`);
    }
  }
});
