// The side by side (compare=1): on each scene the page stops at the first
// frame whose pictures the simulation tools draw differently on the same
// files, and names the pair their event logs judge differently there (the
// first pair, in the scene's order, that one log has and the other lacks,
// in the latest update up to that frame where the logs differ); the logs
// the page read are the tools' lines. Pause, Step, the keys and a drag
// reach both programs, and the view is loaded only when asked for.
//
// Needs build/web (make web) and the simulation tools (build/release/tools,
// or POLYHIT_SIM_DIR).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import * as fflate from 'fflate';

import * as share from '../../web/share.js';
import { launchBrowser, openPage, root, startServer, waitForState, webDir } from './harness.js';

const FrameBytes = 640 * 480;
const Compared = ['polyhit-edges', 'polyhit-circles'];
const simDir = process.env.POLYHIT_SIM_DIR || path.join(root, 'build/release/tools');
const awkward = path.join(root, 'tests/data/awkward');

let server;
let browser;
let scratch;

// What the two tools give on the folder over `frames` frames: each one's
// event lines, and the first frame whose pictures differ with the pair
// judged differently.
function simulated(dir, frames) {
  const runs = Compared.map((program) => {
    const base = path.join(scratch, `${program}-${path.basename(dir)}-${frames}`);
    execFileSync(path.join(simDir, program.replace('polyhit-', 'polyhit-sim-')),
      ['--dir', dir, '--frames', String(frames), '--raw', `${base}.raw`, '--events', `${base}.jsonl`]);
    const lines = fs.readFileSync(`${base}.jsonl`, 'utf8').split('\n').filter((line) => line !== '');
    return { lines, raw: fs.readFileSync(`${base}.raw`) };
  });
  // An update's collisions as a set of "first,second".
  const collided = (lines, frame) => new Set(lines.map((line) => JSON.parse(line))
    .filter((event) => event.frame === frame && event.event === 'collision')
    .map((event) => event.polygons.join(',')));
  let pictures = null; // the first frame whose pictures differ
  for (let at = 0; at < runs[0].raw.length && pictures === null; at += FrameBytes) {
    if (!runs[0].raw.subarray(at, at + FrameBytes).equals(runs[1].raw.subarray(at, at + FrameBytes))) {
      pictures = at / FrameBytes + 1;
    }
  }
  let judged = null;
  let logsPartedAt = null;
  for (let frame = 1; frame <= (pictures || frames); ++frame) {
    const [a, b] = runs.map((run) => collided(run.lines, frame));
    // The pairs one has and the other lacks, in the order the scene asks
    // them: the first is the one judged differently.
    const apart = [...[...a].filter((p) => !b.has(p)).map((p) => [p, 0]),
      ...[...b].filter((p) => !a.has(p)).map((p) => [p, 1])]
      .map(([p, by]) => [p.split(',').map(Number), by])
      .sort(([p], [q]) => p[0] - q[0] || p[1] - q[1]);
    if (apart.length) {
      const [[first, second], by] = apart[0];
      judged = { first, second, foundBy: Compared[by], judgedAt: frame };
      logsPartedAt ??= frame;
    }
  }
  const disagreement = pictures && { frame: pictures, ...judged, logsPartedAt };
  return { lines: runs.map((run) => run.lines), disagreement, logsPartedAt, pictures };
}

// Waits for the page to stop at a disagreement (paused there) or to end.
async function comparison(page) {
  await page.waitForFunction(() => {
    const shared = window.polyhitTest.compare;
    const state = document.body.dataset.state;
    return shared && ((shared.disagreement && 'paused' in document.body.dataset) ||
      state === 'ended' || state === 'refused');
  }, { timeout: 60000 });
  return page.evaluate(() => ({
    disagreement: window.polyhitTest.compare.disagreement,
    lines: window.polyhitTest.compare.lines,
    line: document.getElementById('compare-line').textContent,
    state: document.body.dataset.state,
  }));
}

function lineOf({ disagreement: d, logsPartedAt }, frames) {
  const parted = (their) => (logsPartedAt !== null && (!d || logsPartedAt < d.judgedAt)
    ? `; ${their} logs parted from frame ${logsPartedAt} without changing ${d ? 'the pictures' : 'them'}` : '');
  if (!d) return `The pictures agree in all ${frames} frames shown${parted('the tests\'')}.`;
  const other = Compared.find((name) => name !== d.foundBy);
  return `from frame ${d.frame} the tests disagree: polygons ${Math.min(d.first, d.second)} and ` +
    `${Math.max(d.first, d.second)} (${d.foundBy} finds them colliding, ${other} does not)${parted('their')}`;
}

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'polyhit-compare-'));
  // The defaults with three of the awkward shapes, given by a link.
  fs.mkdirSync(path.join(scratch, 'linked'));
  for (let i = 1; i <= 8; ++i) {
    const from = [2, 5, 7].includes(i) ? path.join(awkward, 'shapes') : path.join(root, 'data');
    fs.copyFileSync(path.join(from, `poly${i}.txt`), path.join(scratch, `linked/poly${i}.txt`));
  }
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

beforeEach(async () => {
  server = await startServer({ '/': webDir, '/awkward/': awkward });
});

afterEach(async () => {
  await server?.close();
  server = null;
});

describe('the side by side', () => {
  const linked = () => {
    const files = new Map();
    for (const i of [2, 5, 7]) {
      files.set(`poly${i}.txt`, new Uint8Array(fs.readFileSync(path.join(scratch, `linked/poly${i}.txt`))));
    }
    return `#scene=${share.toBase64url(share.zipScene(fflate, files))}`;
  };
  // frames: how far the tools look (the page's frames= where it has one).
  const scenes = [
    { name: 'the default polygons', address: '', dir: () => path.join(root, 'data'), frames: 600 },
    { name: 'a folder of awkward shapes', address: '&polygons=awkward/shapes',
      dir: () => path.join(awkward, 'shapes'), frames: 600 },
    { name: 'a share link whose logs part before its pictures do, with overlays shown',
      address: `&show=collisions,ids${linked()}`, dir: () => path.join(scratch, 'linked'), frames: 600 },
    { name: 'a run that ends before they disagree', address: '&frames=40',
      dir: () => path.join(root, 'data'), frames: 40, ends: true },
    { name: 'a run that ends while only their logs differ', address: `&frames=40${linked()}`,
      dir: () => path.join(scratch, 'linked'), frames: 40, ends: true },
  ];
  for (const scene of scenes) {
    test(`${scene.name}: the first disagreement is the tools'`, async () => {
      const expected = simulated(scene.dir(), scene.frames);
      if (!scene.ends) assert.ok(expected.disagreement?.foundBy, 'the fixture has a disagreement');
      const { page, errors } = await openPage(browser.browser, server.origin,
        `index.html?compare=1${scene.address}`);
      const shown = await comparison(page);
      const { disagreement } = shown;
      assert.deepEqual(disagreement && { frame: disagreement.frame, first: disagreement.first,
        second: disagreement.second, foundBy: disagreement.foundBy, judgedAt: disagreement.judgedAt,
        logsPartedAt: disagreement.logsPartedAt }, expected.disagreement);
      assert.equal(shown.line, lineOf(expected, scene.frames));
      assert.equal(shown.state, scene.ends ? 'ended' : 'running');
      // Both programs' own lines, up to the frame it stopped at (a program
      // given --frames N ends in the update after its last frame shown).
      const upTo = expected.disagreement ? expected.disagreement.frame : scene.frames;
      const kept = (lines) => lines.filter((line) => JSON.parse(line).frame <= upTo);
      assert.deepEqual(shown.lines.map(kept), expected.lines.map(kept));
      if (!scene.ends) {
        assert.ok(await page.$eval('#compare-view', (view) => view.classList.contains('disagree')));
      }
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  test('a polygon dragged in one canvas moves in both programs', async () => {
    const { page, errors } = await openPage(browser.browser, server.origin, 'index.html?compare=1');
    await comparison(page); // paused at the disagreement
    const pictures = () => page.evaluate((ids) => ids.map((id) => Array.from(
      document.getElementById(id).getContext('2d').getImageData(0, 0, 640, 480).data)),
    Compared.map((name) => `compare-${name}`));
    const lit = (rgba, x, y) => Math.max(...rgba.slice((y * 640 + x) * 4, (y * 640 + x) * 4 + 3)) >= 120;
    const before = await pictures();
    // The topmost outline pixel (past the counter) that both canvases show.
    let from = null;
    for (let y = 0; y < 400 && !from; ++y) {
      for (let x = y < 40 ? 100 : 0; x < 600 && !from; ++x) {
        if (before.every((rgba) => lit(rgba, x, y))) from = { x, y };
      }
    }
    assert.ok(from, 'a polygon on both canvases');
    const move = { x: 37, y: 23 };
    const left = await page.$eval(`#compare-${Compared[0]}`, (canvas) => {
      const r = canvas.getBoundingClientRect();
      return { left: r.left, top: r.top, scale: r.width / 640 };
    });
    const css = (p) => ({ x: left.left + (p.x + 0.5) * left.scale, y: left.top + (p.y + 0.5) * left.scale });
    const settle = () => new Promise((resolve) => setTimeout(resolve, 300));
    await page.mouse.move(css(from).x, css(from).y);
    await page.mouse.down();
    await settle();
    const to = css({ x: from.x + move.x, y: from.y + move.y });
    await page.mouse.move(to.x, to.y, { steps: 6 });
    await settle();
    await page.mouse.up();
    await settle();
    const after = await pictures();
    Compared.forEach((name, i) => {
      let near = false;
      for (let dy = -1; dy <= 1; ++dy) {
        for (let dx = -1; dx <= 1; ++dx) near ||= lit(after[i], from.x + move.x + dx, from.y + move.y + dy);
      }
      assert.ok(near, `${name}: the outline at (${from.x}, ${from.y}) moved by (${move.x}, ${move.y})`);
    });
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a scene the programs refuse shows the refusal\'s line, naming the file', async () => {
    const { page } = await openPage(browser.browser, server.origin, 'index.html?compare=1&polygons=awkward/none');
    await waitForState(page, 'refused', 10000);
    assert.equal(await page.$eval('#message', (element) => element.textContent),
      'awkward/none/poly1.txt: cannot open: No such file or directory');
    assert.equal(await page.evaluate(() => window.polyhitTest.compare.framesShown), 0);
    await page.close();
  });

  test('is loaded when asked for; Pause, Step and the keys reach both programs; Escape ends both', async () => {
    const expected = simulated(path.join(root, 'data'), 600);
    const { page, errors } = await openPage(browser.browser, server.origin, 'index.html');
    await waitForState(page, 'running');
    assert.ok(!server.requests.some((url) => url.includes('compare')), server.requests.join(' '));
    await page.click('#compare');
    // Running once the two programs show frames (the one program's run,
    // asked to close, may still be "running" before they start).
    await page.waitForFunction(() => document.body.classList.contains('comparing') &&
      document.body.dataset.state === 'running' && window.polyhitTest.compare?.framesShown > 0,
    { timeout: 10000 });
    assert.match(await page.evaluate(() => location.search), /compare=1/);
    // Paused from the keyboard in one canvas, stepped with the button: a
    // program the pause or the steps missed would run ahead of the other,
    // and their logs would part before the tools' do.
    await page.focus('#compare-polyhit-circles');
    await page.keyboard.press(' ');
    await page.waitForFunction(() => 'paused' in document.body.dataset, { timeout: 5000 });
    for (let i = 0; i < 5; ++i) await page.click('#step');
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.click('#pause');
    const shown = await comparison(page);
    assert.equal(shown.line, lineOf(expected, 600));
    assert.deepEqual(shown.lines, expected.lines.map((lines) =>
      lines.filter((line) => JSON.parse(line).frame <= expected.disagreement.frame)));
    assert.equal(await page.evaluate(() => document.title), 'polyhit (paused)');
    await page.focus('#compare-polyhit-edges');
    await page.keyboard.press('Escape');
    await waitForState(page, 'ended', 10000);
    // Back to the one program, which runs again.
    await page.click('#compare');
    await page.waitForFunction(() => !document.body.classList.contains('comparing') &&
      document.body.dataset.state === 'running' && !document.getElementById('compare-view'), { timeout: 10000 });
    assert.doesNotMatch(await page.evaluate(() => location.search), /compare/);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
