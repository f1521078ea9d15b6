// The page in a real browser, for each of the three programs: it loads
// with no console error and asks nothing of any other server, shows the
// polygons and the counter at 60 frames a second, draws the frames the
// Linux simulation tools draw, ends on Escape and starts again on Enter,
// and shows why it refuses a bad file. Then the page's own handling of
// files, which is the same for every program.
//
// Needs build/web (make web) and the release simulation tools
// (build/release/tools, or POLYHIT_SIM_DIR); make test-web builds both.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  Programs, launchBrowser, openPage, root, startServer, waitForState, webDir,
} from './harness.js';

const FrameBytes = 640 * 480;
const FramePeriod = 1000 / 60;
const simDir = process.env.POLYHIT_SIM_DIR || path.join(root, 'build/release/tools');
const outDir = path.join(root, 'build/web-test');
const awkward = path.join(root, 'tests/data/awkward');

let server;
let browser;
let scratch;

// The SHA-256 of each frame the simulation tool draws for the program.
function simulatedHashes(program, dir, frames) {
  const raw = path.join(scratch, `${program}-${path.basename(dir)}-${frames}.raw`);
  execFileSync(path.join(simDir, program.replace('polyhit-', 'polyhit-sim-')),
    ['--dir', dir, '--frames', String(frames), '--raw', raw]);
  const bytes = fs.readFileSync(raw);
  assert.equal(bytes.length, frames * FrameBytes);
  const hashes = [];
  for (let at = 0; at < bytes.length; at += FrameBytes) {
    hashes.push(crypto.createHash('sha256').update(bytes.subarray(at, at + FrameBytes)).digest('hex'));
  }
  return hashes;
}

async function pageHashes(page) {
  const text = await page.$eval('#frame-hashes', (element) => element.textContent);
  return text.split('\n').filter((line) => line !== '');
}

// The colours of the screenshot's pixels over the canvas, read back by the
// browser itself from the PNG.
async function screenshotPixels(page, file) {
  const png = await page.screenshot({ encoding: 'base64' });
  fs.writeFileSync(file, Buffer.from(png, 'base64'));
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const box = document.getElementById('screen').getBoundingClientRect();
    const ratio = image.width / window.innerWidth;
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(box.width * ratio);
    canvas.height = Math.round(box.height * ratio);
    const context = canvas.getContext('2d');
    context.drawImage(image, box.left * ratio, box.top * ratio, canvas.width, canvas.height,
      0, 0, canvas.width, canvas.height);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, scale: canvas.width / 640,
      pixels: Array.from(pixels) };
  }, png);
}

function countPixels(shot, x0, y0, x1, y1, match) {
  let count = 0;
  for (let y = Math.round(y0 * shot.scale); y < Math.round(y1 * shot.scale); ++y) {
    for (let x = Math.round(x0 * shot.scale); x < Math.round(x1 * shot.scale); ++x) {
      const at = (y * shot.width + x) * 4;
      if (match(shot.pixels[at], shot.pixels[at + 1], shot.pixels[at + 2])) ++count;
    }
  }
  return count;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'polyhit-web-'));
  fs.mkdirSync(outDir, { recursive: true });
  // Seven of the default files: the eighth is missing on the server.
  fs.mkdirSync(path.join(scratch, 'seven'));
  for (let i = 1; i <= 7; ++i) {
    fs.copyFileSync(path.join(root, `data/poly${i}.txt`), path.join(scratch, `seven/poly${i}.txt`));
  }
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// Each test has a server of its own, on a free port.
beforeEach(async () => {
  server = await startServer({ '/': webDir, '/awkward/': awkward, '/scratch/': scratch });
});

afterEach(async () => {
  await server?.close();
  server = null;
});

for (const program of Programs) {
  describe(program, () => {
    test('shows the polygons and the counter at 60 frames a second; Escape ends, Enter starts again', async () => {
      const { page, errors, foreign } = await openPage(browser.browser, server.origin,
        `index.html?program=${program}`);
      await page.setViewport({ width: 800, height: 600 });
      await waitForState(page, 'running');
      await new Promise((resolve) => setTimeout(resolve, 5500));

      const times = await page.evaluate(() => window.polyhitMeasures.flipTimes.slice());
      const last = times[times.length - 1];
      const window5s = times.filter((time) => time >= last - 5000);
      const intervals = window5s.slice(1).map((time, i) => time - window5s[i]);
      assert.ok(intervals.length >= 250, `${intervals.length} flips in five seconds`);
      const flipMedian = median(intervals);
      console.log(`${program}: median flip interval ${flipMedian.toFixed(3)} ms over ${intervals.length}`);
      assert.ok(Math.abs(flipMedian - FramePeriod) <= 0.5, `median flip interval ${flipMedian} ms`);

      const shot = await screenshotPixels(page, path.join(outDir, `page-${program}.png`));
      const outline = countPixels(shot, 0, 0, 640, 480, (r, g, b) => g > 200 && r < 40 && b < 40);
      assert.ok(outline > 500, `${outline} outline pixels`);
      // The counter: three red digits in the top-left corner.
      const counter = countPixels(shot, 0, 0, 40, 20, (r, g, b) => r > 200 && g < 40 && b < 40);
      assert.ok(counter > 30, `${counter} counter pixels`);

      await page.focus('#screen');
      await page.keyboard.press('Escape');
      await waitForState(page, 'ended', 5000);
      assert.match(await page.$eval('#message', (element) => element.textContent), /ended/);
      const shown = await page.evaluate(() => window.polyhitMeasures.flipTimes.length);
      await page.keyboard.press('Enter');
      await waitForState(page, 'running', 5000);
      await page.waitForFunction((before) => window.polyhitMeasures.flipTimes.length > before + 10,
        { timeout: 5000 }, shown);

      assert.deepEqual(errors, []);
      assert.deepEqual(foreign, []);
      await page.close();
    });

    describe('draws frames 1 to 300 as the simulation tool does', () => {
      const scenes = [
        { name: 'the default polygons', folder: null, dir: path.join(root, 'data') },
        { name: 'awkward numbers', folder: 'awkward/numbers', dir: path.join(awkward, 'numbers') },
        { name: 'awkward shapes', folder: 'awkward/shapes', dir: path.join(awkward, 'shapes') },
      ];
      for (const scene of scenes) {
        test(scene.name, async () => {
          const expected = simulatedHashes(program, scene.dir, 300);
          const polygons = scene.folder ? `&polygons=${scene.folder}` : '';
          const { page, errors } = await openPage(browser.browser, server.origin,
            `index.html?program=${program}&frames=300&hashes=1${polygons}`);
          await waitForState(page, 'ended', 60000);
          assert.deepEqual(await pageHashes(page), expected);
          assert.deepEqual(errors, []);
          await page.close();
        });
      }
    });

    test('shows the line of a bad file chosen through the file input', async () => {
      const bad = path.join(scratch, `${program}/poly2.txt`);
      fs.mkdirSync(path.dirname(bad), { recursive: true });
      fs.writeFileSync(bad, '0\n1 2\n');
      const { page } = await openPage(browser.browser, server.origin, `index.html?program=${program}`);
      await waitForState(page, 'running');
      const input = await page.$('#files');
      await input.uploadFile(bad);
      await waitForState(page, 'refused', 5000);
      assert.equal(await page.$eval('#message', (element) => element.textContent),
        'poly2.txt: vertex count 0 is below 1');
      await page.close();
    });
  });
}

// Space pauses (the frames go on, the same page each), '.' and Right step
// one frame each while paused, Space resumes; the title says paused. With
// repeats taken out, the pages are the simulation's, none skipped or
// doubled. At fps=30 the flips come every 33.3 ms.
describe('the keys and the rate', () => {
  test('Space pauses and resumes, Right and . step one frame, at fps=30', async () => {
    const { page, errors } = await openPage(browser.browser, server.origin,
      'index.html?program=polyhit-edges&hashes=1&fps=30');
    await waitForState(page, 'running');
    await page.waitForFunction(() => window.polyhitMeasures.flipTimes.length > 30, { timeout: 10000 });
    await page.focus('#screen');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => document.title === 'polyhit (paused)', { timeout: 5000 });
    const stillFor = () => new Promise((resolve) => setTimeout(resolve, 400));
    await stillFor();
    await page.keyboard.press('.');
    await stillFor();
    await page.keyboard.press('ArrowRight');
    await stillFor();
    await page.keyboard.press('Space');
    await page.waitForFunction(() => document.title === 'polyhit', { timeout: 5000 });
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.keyboard.press('Escape');
    await waitForState(page, 'ended', 5000);

    const shown = await pageHashes(page);
    const distinct = shown.filter((hash, i) => i === 0 || hash !== shown[i - 1]);
    // Three paused stretches (before, between and after the steps), each
    // of several frames.
    const repeats = [];
    for (let i = 1, run = 0; i <= shown.length; ++i) {
      if (i < shown.length && shown[i] === shown[i - 1]) {
        ++run;
      } else if (run > 0) {
        repeats.push(run);
        run = 0;
      }
    }
    assert.equal(repeats.length, 3, `runs of repeated pages: ${repeats}`);
    assert.ok(repeats.every((run) => run >= 5), `runs of repeated pages: ${repeats}`);
    assert.deepEqual(distinct, simulatedHashes('polyhit-edges', path.join(root, 'data'), distinct.length));

    const times = await page.evaluate(() => window.polyhitMeasures.flipTimes.slice());
    const intervals = times.slice(1).map((time, i) => time - times[i]);
    const flipMedian = median(intervals);
    assert.ok(Math.abs(flipMedian - 1000 / 30) <= 1, `median flip interval ${flipMedian} ms`);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the page\'s polygon files', () => {
  test('a file the server does not have is refused as a missing file', async () => {
    const { page } = await openPage(browser.browser, server.origin, 'index.html?polygons=scratch/seven');
    await waitForState(page, 'refused');
    assert.equal(await page.$eval('#message', (element) => element.textContent),
      'poly8.txt: cannot open: No such file or directory');
    await page.close();
  });

  test('dropped files take their places, the others keep the defaults, other names are ignored', async () => {
    // What the program should draw: the defaults with poly3.txt replaced.
    const mixed = path.join(scratch, 'mixed');
    fs.cpSync(path.join(root, 'data'), mixed, { recursive: true });
    const poly3 = fs.readFileSync(path.join(awkward, 'shapes/poly3.txt'));
    fs.writeFileSync(path.join(mixed, 'poly3.txt'), poly3);
    const expected = simulatedHashes('polyhit-edges', mixed, 120);

    const { page, errors } = await openPage(browser.browser, server.origin,
      'index.html?program=polyhit-edges&frames=120&hashes=1');
    await waitForState(page, 'ended', 20000);
    await page.evaluate((text) => {
      const files = new DataTransfer();
      files.items.add(new File([text], 'poly3.txt', { type: 'text/plain' }));
      files.items.add(new File(['3\n1 1\n'], 'notes.txt', { type: 'text/plain' }));
      const drop = new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true });
      document.getElementById('stage').dispatchEvent(drop);
    }, poly3.toString('latin1'));
    await waitForState(page, 'running', 5000);
    await waitForState(page, 'ended', 20000);
    assert.deepEqual(await pageHashes(page), expected);
    assert.match(await page.$eval('#ignored-files', (element) => element.textContent), /notes\.txt/);
    assert.match(await page.$eval('#chosen-files', (element) => element.textContent), /poly3\.txt/);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
