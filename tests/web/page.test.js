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
import * as fflate from 'fflate';

import * as share from '../../web/share.js';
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
      // Whole factors, so that the screenshot has the page's own colours
      // (the default scaling is checked under 'scaling').
      const { page, errors, foreign } = await openPage(browser.browser, server.origin,
        `index.html?program=${program}&scale=integer`);
      await page.setViewport({ width: 800, height: 600 });
      await waitForState(page, 'running');
      await new Promise((resolve) => setTimeout(resolve, 5500));

      const times = await page.evaluate(() => window.polyhitTest.measures.flipTimes.slice());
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
      const shown = await page.evaluate(() => window.polyhitTest.measures.flipTimes.length);
      await page.keyboard.press('Enter');
      await waitForState(page, 'running', 5000);
      await page.waitForFunction((before) => window.polyhitTest.measures.flipTimes.length > before + 10,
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
        // Where the canvas cannot be handed over to the worker.
        { name: 'the default polygons, on the page\'s thread', folder: null, dir: path.join(root, 'data'),
          onThread: true },
      ];
      for (const scene of scenes) {
        test(scene.name, async () => {
          const expected = simulatedHashes(program, scene.dir, 300);
          const polygons = scene.folder ? `&polygons=${scene.folder}` : '';
          const { page, errors } = await openPage(browser.browser, server.origin,
            `index.html?program=${program}&frames=300&hashes=1${polygons}`, { onThread: scene.onThread });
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
// one frame each while paused, Space resumes; the title says paused. The
// page's Pause and Step buttons, tapped on a phone's touch screen, do the
// same. With repeats taken out, the pages are the simulation's, none
// skipped or doubled. At fps=30 the flips come every 33.3 ms.
describe('pausing and stepping', () => {
  const ways = [
    {
      name: 'Space pauses and resumes, Right and . step one frame, at fps=30',
      viewport: null,
      pause: (page) => page.keyboard.press('Space'),
      steps: [(page) => page.keyboard.press('.'), (page) => page.keyboard.press('ArrowRight')],
    },
    {
      name: 'the Pause and Step buttons, tapped on a phone, do the same',
      viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      pause: (page) => page.tap('#pause'),
      steps: [(page) => page.tap('#step'), (page) => page.tap('#step')],
    },
  ];
  for (const way of ways) {
    test(way.name, async () => {
      const { page, errors } = await openPage(browser.browser, server.origin,
        'index.html?program=polyhit-edges&hashes=1&fps=30');
      if (way.viewport) await page.setViewport(way.viewport);
      await waitForState(page, 'running');
      await page.waitForFunction(() => window.polyhitTest.measures.flipTimes.length > 30, { timeout: 10000 });
      await page.focus('#screen');
      await way.pause(page);
      await page.waitForFunction(() => document.title === 'polyhit (paused)', { timeout: 5000 });
      const stillFor = () => new Promise((resolve) => setTimeout(resolve, 400));
      await stillFor();
      for (const step of way.steps) {
        await step(page);
        await stillFor();
      }
      await way.pause(page);
      await page.waitForFunction(() => document.title === 'polyhit', { timeout: 5000 });
      await new Promise((resolve) => setTimeout(resolve, 300));
      await page.focus('#screen');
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

      const times = await page.evaluate(() => window.polyhitTest.measures.flipTimes.slice());
      const intervals = times.slice(1).map((time, i) => time - times[i]);
      const flipMedian = median(intervals);
      assert.ok(Math.abs(flipMedian - 1000 / 30) <= 1, `median flip interval ${flipMedian} ms`);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

// The frame of the first collision the simulation tool logs for the
// program (of places first and second, when given).
function firstCollision(program, dir, frames, first = 0, second = 0) {
  const log = path.join(scratch, `${program}-${path.basename(dir)}-events.jsonl`);
  execFileSync(path.join(simDir, program.replace('polyhit-', 'polyhit-sim-')),
    ['--dir', dir, '--frames', String(frames), '--events', log]);
  for (const line of fs.readFileSync(log, 'utf8').split('\n')) {
    if (line === '') continue;
    const event = JSON.parse(line);
    const [a, b] = event.polygons || [];
    if (event.event === 'collision' &&
        (first === 0 || (a === first && b === second) || (a === second && b === first))) {
      return event.frame;
    }
  }
  return 0;
}

// N, or the Next button, runs to the first frame with a
// collision at full speed (at fps=5 its 76 frames would take 15 s paced)
// and pauses there: the pages shown are the simulation's up to that
// frame, and no further.
describe('running to the next collision', () => {
  const ways = [
    { name: 'the Next button', go: (page) => page.click('#next') },
    { name: 'the key N', go: async (page) => { await page.focus('#screen'); await page.keyboard.press('n'); } },
  ];
  for (const way of ways) {
    test(`${way.name} runs unpaced to the first collision and pauses there`, async () => {
      const collision = firstCollision('polyhit-edges', path.join(root, 'data'), 2000);
      assert.ok(collision > 20, `first collision at frame ${collision}`);
      const { page, errors } = await openPage(browser.browser, server.origin,
        'index.html?program=polyhit-edges&hashes=1&fps=5');
      await waitForState(page, 'running');
      await page.waitForFunction(() => !document.getElementById('next').disabled, { timeout: 5000 });
      const started = Date.now();
      await way.go(page);
      await page.waitForFunction(() => document.title === 'polyhit (paused)', { timeout: 8000 });
      const took = Date.now() - started;
      assert.ok(took < 8000, `paused after ${took} ms`);
      await new Promise((resolve) => setTimeout(resolve, 600));
      await page.focus('#screen');
      await page.keyboard.press('Escape');
      await waitForState(page, 'ended', 5000);
      const shown = await pageHashes(page);
      const distinct = shown.filter((hash, i) => i === 0 || hash !== shown[i - 1]);
      assert.equal(distinct.length, collision);
      assert.deepEqual(distinct, simulatedHashes('polyhit-edges', path.join(root, 'data'), collision));
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);

describe('the page\'s polygon files', () => {
  const missing = [
    { polygons: 'scratch/seven', line: 'scratch/seven/poly8.txt: cannot open: No such file or directory' },
    { polygons: 'nope', line: 'nope/poly1.txt: cannot open: No such file or directory' },
  ];
  for (const { polygons, line } of missing) {
    test(`a file the server does not have is refused as a missing file of its folder (${polygons})`, async () => {
      const { page } = await openPage(browser.browser, server.origin, `index.html?polygons=${polygons}`);
      await waitForState(page, 'refused');
      assert.equal(await text(page, '#message'), line);
      await page.close();
    });
  }

  // Names are compared without case, as on Windows.
  for (const name of ['poly3.txt', 'Poly3.TXT']) {
    test(`dropped files take their places, the others keep the defaults, other names are ignored (${name})`, async () => {
      // What the program should draw: the defaults with poly3.txt replaced.
      const mixed = path.join(scratch, 'mixed');
      fs.cpSync(path.join(root, 'data'), mixed, { recursive: true });
      const poly3 = fs.readFileSync(path.join(awkward, 'shapes/poly3.txt'));
      fs.writeFileSync(path.join(mixed, 'poly3.txt'), poly3);
      const expected = simulatedHashes('polyhit-edges', mixed, 120);

      const { page, errors } = await openPage(browser.browser, server.origin,
        'index.html?program=polyhit-edges&frames=120&hashes=1');
      await waitForState(page, 'ended', 20000);
      await page.evaluate((bytes, fileName) => {
        const files = new DataTransfer();
        files.items.add(new File([bytes], fileName, { type: 'text/plain' }));
        files.items.add(new File(['3\n1 1\n'], 'notes.txt', { type: 'text/plain' }));
        const drop = new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true });
        document.getElementById('stage').dispatchEvent(drop);
      }, poly3.toString('latin1'), name);
      await waitForState(page, 'running', 5000);
      await waitForState(page, 'ended', 20000);
      assert.deepEqual(await pageHashes(page), expected);
      assert.match(await text(page, '#ignored-files'), /notes\.txt/);
      assert.match(await text(page, '#chosen-files'), /Your files: poly3\.txt;/);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  // Each choice takes the place of the one before, and says what became
  // of the files chosen before.
  const data = (...places) => places.map((i) => path.join(root, `data/poly${i}.txt`));
  const choices = [
    { name: 'a file in another place', given: [data(4), data(5)],
      note: 'Your files: poly5.txt; the other places keep the default polygons. ' +
        'Of the files chosen before, poly4.txt back to the default polygon.' },
    { name: 'files in the same place and another', given: [data(4, 5), data(5)],
      note: 'Your files: poly5.txt; the other places keep the default polygons. ' +
        'Of the files chosen before, poly5.txt replaced by the new one; poly4.txt back to the default polygon.' },
    { name: 'every place', given: [data(1, 2, 3, 4, 5, 6, 7, 8), data(1, 2)],
      note: 'Your files: poly1.txt, poly2.txt; the other places keep the default polygons. ' +
        'Of the files chosen before, poly1.txt and poly2.txt replaced by the new ones; ' +
        'poly3.txt, poly4.txt, poly5.txt, poly6.txt, poly7.txt and poly8.txt back to the default polygon.' },
  ];
  for (const { name, given, note } of choices) {
    test(`files chosen again say which they replaced (${name})`, async () => {
      const { page, errors } = await openPage(browser.browser, server.origin, 'index.html');
      await waitForState(page, 'running');
      const input = await page.$('#files');
      for (const paths of given) {
        const before = await text(page, '#chosen-files');
        await input.uploadFile(...paths);
        await page.waitForFunction((last) => document.getElementById('chosen-files').textContent !== last,
          { timeout: 5000 }, before);
      }
      assert.equal(await text(page, '#chosen-files'), note);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  // A later choice with no polygon file in it changes nothing: the note
  // still names the refused file, and starting again runs the defaults.
  test('what the page says of the chosen files is what runs', async () => {
    const bad = path.join(scratch, 'refused/poly2.txt');
    const notes = path.join(scratch, 'refused/notes.txt');
    fs.mkdirSync(path.dirname(bad), { recursive: true });
    fs.writeFileSync(bad, '0\n1 2\n');
    fs.writeFileSync(notes, 'not polygons\n');
    const { page } = await openPage(browser.browser, server.origin, 'index.html');
    await waitForState(page, 'running');
    const input = await page.$('#files');
    await input.uploadFile(bad);
    await waitForState(page, 'refused', 5000);
    await input.uploadFile(notes);
    await page.waitForFunction(() => /notes\.txt/.test(document.getElementById('ignored-files').textContent),
      { timeout: 5000 });
    assert.match(await text(page, '#chosen-files'), /Your files: poly2\.txt;/);
    assert.equal(await text(page, '#hint'), 'Choose other files, or press Enter or click to run the default polygons.');
    await page.focus('#screen');
    await page.keyboard.press('Enter');
    await waitForState(page, 'running', 5000);
    assert.equal(await text(page, '#chosen-files'), 'Every place has its default polygon.');

    // A file of the folder refused would be again: the hint says so.
    const seven = await openPage(browser.browser, server.origin, 'index.html?polygons=scratch/seven');
    await waitForState(seven.page, 'refused');
    assert.equal(await text(seven.page, '#hint'), 'Choose other files, or reload the page to read the folder\'s again.');
    await seven.page.close();

    await input.uploadFile(bad);
    await waitForState(page, 'refused', 5000);
    await page.click('#defaults');
    await waitForState(page, 'running', 5000);
    assert.equal(await text(page, '#chosen-files'), 'Every place has its default polygon.');
    await page.close();
  });

  // Tab goes round every control; Enter on Choose polygon files… opens
  // the file chooser.
  test('every control is reached with Tab, and files are chosen from the keyboard', async () => {
    const good = path.join(scratch, 'keyboard/poly5.txt');
    fs.mkdirSync(path.dirname(good), { recursive: true });
    fs.copyFileSync(path.join(root, 'data/poly5.txt'), good);
    const { page } = await openPage(browser.browser, server.origin, 'index.html');
    await waitForState(page, 'running');
    await page.focus('#screen');
    await page.keyboard.press('Space'); // paused, so that Step can be used too
    await page.waitForFunction(() => document.body.dataset.paused !== undefined, { timeout: 5000 });
    const reached = new Set();
    for (let i = 0; i < 20; ++i) {
      await page.keyboard.press('Tab');
      reached.add(await page.evaluate(() => document.activeElement.id));
    }
    for (const id of ['program', 'choose', 'defaults', 'copy-link', 'download', 'pause', 'step', 'next', 'fullscreen', 'screen']) {
      assert.ok(reached.has(id), `#${id} not reached with Tab: ${[...reached]}`);
    }

    await page.focus('#defaults');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'choose');
    const chooserShown = page.waitForFileChooser({ timeout: 5000 });
    // Puppeteer takes the chooser over only once the browser has answered.
    await new Promise((resolve) => setTimeout(resolve, 200));
    await page.keyboard.press('Enter');
    const chooser = await chooserShown;
    await chooser.accept([good]);
    await page.waitForFunction(() => /poly5\.txt/.test(document.getElementById('chosen-files').textContent),
      { timeout: 5000 });
    await waitForState(page, 'running', 5000);
    await page.close();
  });
});

// A value of the address the page cannot use is named, one line each, and
// the default taken: the default program, at 60 frames a second.
describe('the page\'s address', () => {
  test('values it cannot use are named, and the defaults run', async () => {
    const { page, errors } = await openPage(browser.browser, server.origin,
      'index.html?program=bogus&fps=5000&frames=abc&scale=big&show=hud,bogus');
    await waitForState(page, 'running');
    const lines = (await text(page, '#address-notes')).split('\n');
    const named = ['program=bogus', 'fps=5000', 'frames=abc', 'scale=big', 'show=bogus'];
    assert.equal(lines.length, named.length, lines.join(' | '));
    named.forEach((value, i) => assert.ok(lines[i].startsWith(`${value} is not `), lines[i]));
    assert.equal(await page.$eval('#program', (element) => element.value), 'polyhit-edges');
    // The good name of show= is taken.
    await page.waitForFunction(() => document.querySelector('[data-overlay="hud"]').checked, { timeout: 5000 });
    await page.waitForFunction(() => window.polyhitTest.measures.flipTimes.length > 60, { timeout: 10000 });
    const times = await page.evaluate(() => window.polyhitTest.measures.flipTimes.slice(-60));
    const flipMedian = median(times.slice(1).map((time, i) => time - times[i]));
    assert.ok(Math.abs(flipMedian - FramePeriod) <= 0.5, `median flip interval ${flipMedian} ms`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a page opened as a file says to serve it over http', async () => {
    const page = await browser.browser.newPage();
    await page.goto(`file://${path.join(webDir, 'index.html')}`, { waitUntil: 'load' });
    await waitForState(page, 'refused', 5000);
    assert.match(await text(page, '#message'), /must be served over http/);
    assert.match(await text(page, '#hint'), /make serve.*http:\/\/127\.0\.0\.1:8000\//);
    await page.close();
  });
});

// The page shown as large as its stage allows at 4:3, in CSS pixels: the
// whole width of a phone held upright, the whole height of a laptop's or a
// desktop's screen, and more in full screen. Its canvas has the device's
// own pixels, so the browser does not blur it again; scale=integer keeps
// whole factors, drawn pixelated. A dim frame shows the page's borders.
describe('scaling', () => {
  const viewports = [
    { name: 'a phone', width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    { name: 'a laptop', width: 1366, height: 768, deviceScaleFactor: 1 },
    { name: 'a desktop', width: 1920, height: 1080, deviceScaleFactor: 1 },
  ];
  // The shown canvas, its stage and how the browser draws it.
  const measure = (page) => page.evaluate(() => {
    const view = document.getElementById('screen');
    const box = view.getBoundingClientRect();
    const stage = document.getElementById('stage').getBoundingClientRect();
    return {
      box: { left: box.left, top: box.top, width: box.width, height: box.height },
      stage: { left: stage.left, top: stage.top, width: stage.width, height: stage.height },
      store: window.polyhitTest.canvas.size(),
      rendering: getComputedStyle(view).imageRendering,
      ratio: window.devicePixelRatio,
    };
  });
  const near = (actual, expected, what, within = 1) =>
    assert.ok(Math.abs(actual - expected) <= within, `${what}: ${actual}, not ${expected}`);
  // The shown canvas's own pixels.
  const shownPixels = (page) => page.evaluate(async () => {
    const { width, height, data } = await window.polyhitTest.canvas.pixels();
    return { width, height, data: Array.from(data) };
  });
  // Frame 50 as the program draws it: scale=integer shows the canvas's
  // 640x480 pixels as they are.
  let frame50 = null;
  async function drawnFrame50() {
    if (!frame50) {
      const { page } = await openPage(browser.browser, server.origin, 'index.html?frames=50&scale=integer');
      await waitForState(page, 'ended');
      frame50 = await shownPixels(page);
      assert.deepEqual([frame50.width, frame50.height], [640, 480]);
      await page.close();
    }
    return frame50;
  }

  for (const viewport of viewports) {
    const { name, ...size } = viewport;
    test(`sharp, the default, on ${name} (${size.width}x${size.height})`, async () => {
      const drawn = await drawnFrame50();
      const { page, errors } = await openPage(browser.browser, server.origin, 'index.html?frames=50');
      await page.setViewport(size);
      await waitForState(page, 'ended');
      const { box, stage, store, ratio } = await measure(page);
      const width = Math.min(stage.width, (stage.height * 4) / 3);
      near(box.width, width, 'width');
      near(box.height, (width * 3) / 4, 'height');
      if (size.width < size.height) near(box.width, size.width, 'width of a phone held upright');
      else near(box.height, stage.height, 'height');
      near(box.left - stage.left, (stage.width - box.width) / 2, 'left margin');
      near(box.top - stage.top, (stage.height - box.height) / 2, 'top margin');
      near(store.width, box.width * ratio, 'device pixels across');
      near(store.height, box.height * ratio, 'device pixels down');

      // The frame: just outside the page's left or top border, where the
      // stage is wider or taller than the page, the screenshot is not black.
      const png = await page.screenshot({ encoding: 'base64' });
      const frame = await page.evaluate(async (data, at) => {
        const image = new Image();
        image.src = `data:image/png;base64,${data}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const scale = image.width / window.innerWidth;
        const pixel = (x, y) => Array.from(context.getImageData(Math.floor(x * scale), Math.floor(y * scale), 1, 1).data);
        return at.wide ? pixel(at.left - 0.5, at.top + at.height / 2) : pixel(at.left + at.width / 2, at.top - 0.5);
      }, png, { ...box, wide: box.width < stage.width - 2 });
      assert.ok(frame[0] > 30 && frame[0] < 160 && frame[0] === frame[1] && frame[1] === frame[2],
        `no dim frame: ${frame}`);

      // Sharp: where the page has a lit pixel, the shown pixel over it is
      // mostly that pixel's colour, not a blur of it and its neighbours (a
      // smooth scaling alone keeps under a tenth).
      const shown = await shownPixels(page);
      let lit = 0;
      let kept = 0;
      for (let y = 0; y < shown.height; ++y) {
        for (let x = 0; x < shown.width; ++x) {
          const from = (Math.floor((y * 480) / shown.height) * 640 + Math.floor((x * 640) / shown.width)) * 4;
          const at = (y * shown.width + x) * 4;
          if (drawn.data[from] + drawn.data[from + 1] + drawn.data[from + 2] < 30) continue;
          ++lit;
          const off = [0, 1, 2].reduce((sum, c) => sum + Math.abs(drawn.data[from + c] - shown.data[at + c]), 0);
          if (off <= 24) ++kept;
        }
      }
      assert.ok(kept / lit > 0.3, `${kept} of ${lit} lit pixels kept their colour`);
      assert.deepEqual(errors, []);
      await page.close();
    });

    test(`scale=integer on ${name}: whole factors, pixelated`, async () => {
      const { page } = await openPage(browser.browser, server.origin, 'index.html?scale=integer');
      await page.setViewport(size);
      await waitForState(page, 'running');
      const { box, stage, rendering } = await measure(page);
      const factor = Math.floor(Math.min(stage.width / 640, stage.height / 480));
      if (factor >= 1) {
        assert.deepEqual([box.width, box.height], [640 * factor, 480 * factor]);
        assert.equal(rendering, 'pixelated');
      } else {
        near(box.width, stage.width, 'width where no whole factor fits');
      }
      await page.close();
    });
  }

  // At 1366x768 full screen gives the page the whole screen's height.
  test('full screen fills the screen', async () => {
    const { page } = await openPage(browser.browser, server.origin, 'index.html');
    await page.setViewport({ width: 1366, height: 768 });
    await waitForState(page, 'running');
    const before = await measure(page);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
    await page.waitForFunction((height) => document.getElementById('screen').getBoundingClientRect().height > height + 10,
      { timeout: 5000 }, before.box.height);
    const { box, store } = await measure(page);
    const [innerWidth, innerHeight] = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
    near(box.height, Math.min(innerHeight, (innerWidth * 3) / 4), 'height in full screen');
    near(store.height, box.height, 'device pixels down');
    await page.close();
  });
});

// Share links and the scene's zip. A link gives the simulation's frames on
// the same files, the places it does not give keeping the defaults, and
// never reaches the server; a link that cannot be read, or whose file the
// program refuses, shows its one line; Copy link and Download give the
// scene that runs.
describe('share links and zips', () => {
  const fragment = (files) => `#scene=${share.toBase64url(share.zipScene(fflate, files))}`;
  const defaults = () => new Map(Array.from({ length: 8 }, (_, i) =>
    [`poly${i + 1}.txt`, new Uint8Array(fs.readFileSync(path.join(root, `data/poly${i + 1}.txt`)))]));

  test('a link runs its scene as the simulation tool runs the same files', async () => {
    const given = ['poly2.txt', 'poly5.txt', 'poly7.txt'];
    const dir = path.join(scratch, 'linked');
    fs.mkdirSync(dir, { recursive: true });
    const files = new Map([['notes.txt', new TextEncoder().encode('not a polygon\n')]]);
    for (let i = 1; i <= 8; ++i) {
      const place = `poly${i}.txt`;
      const from = given.includes(place) ? path.join(awkward, 'shapes', place) : path.join(root, 'data', place);
      fs.copyFileSync(from, path.join(dir, place));
      if (given.includes(place)) files.set(place, new Uint8Array(fs.readFileSync(from)));
    }
    const expected = simulatedHashes('polyhit-edges', dir, 300);
    const { page, errors } = await openPage(browser.browser, server.origin,
      `index.html?program=polyhit-edges&frames=300&hashes=1${fragment(files)}`);
    await waitForState(page, 'ended', 60000);
    assert.deepEqual(await pageHashes(page), expected);
    assert.match(await page.$eval('#ignored-files', (element) => element.textContent), /notes\.txt/);
    assert.deepEqual(errors, []);
    assert.ok(server.requests.every((url) => !url.includes('scene')), server.requests.join(' '));
    await page.close();
  });

  // A zip whose poly3.txt says it has 100 bytes and inflates to 1 MB.
  function bomb() {
    const zip = share.zipScene(fflate, { 'poly3.txt': new Uint8Array(1 << 20).fill(0x20) });
    const view = new DataView(zip.buffer);
    const central = zip.length - 22 - (46 + 'poly3.txt'.length);
    view.setUint32(22, 100, true);
    view.setUint32(central + 24, 100, true);
    return `#scene=${share.toBase64url(zip)}`;
  }
  const good = fragment(defaults());
  const nine = new Map(defaults());
  nine.set('readme.txt', new Uint8Array([0x61]));
  const cases = [
    { name: 'a file the program refuses', link: fragment({ 'poly2.txt': new TextEncoder().encode('0\n1 2\n') }),
      line: 'poly2.txt: vertex count 0 is below 1' },
    { name: 'a file too large', link: fragment({ 'poly1.txt': new Uint8Array(share.MaxFileBytes + 1).fill(0x20) }),
      line: `poly1.txt in the link's zip has ${share.MaxFileBytes + 1} bytes, more than the ${share.MaxFileBytes} a polygon file may have.` },
    { name: 'a zip bomb', link: bomb(),
      line: 'poly3.txt in the link\'s zip inflates to more than the 100 bytes its header gives.' },
    { name: 'a link cut short', link: good.slice(0, Math.floor(good.length / 2)),
      line: 'The link\'s scene is cut short, or is not a zip.' },
    { name: 'a link that is not base64url', link: `${good.slice(0, 40)}%20${good.slice(40)}`,
      line: 'The link\'s scene is not base64url: it may have been cut or changed.' },
    { name: 'a zip of more entries than a scene has', link: fragment(nine),
      line: 'The link\'s zip holds 9 entries: a scene has at most 8 files.' },
  ];
  for (const { name, link, line } of cases) {
    test(`refuses ${name} with its line`, async () => {
      const { page, errors } = await openPage(browser.browser, server.origin, `index.html${link}`);
      await waitForState(page, 'refused', 10000);
      assert.equal(await page.$eval('#message', (element) => element.textContent), line);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  // The note names the places the link gives, and says so when it gives
  // every place or none.
  const notes = [
    { name: 'every place', places: [1, 2, 3, 4, 5, 6, 7, 8],
      note: 'Your files in every place: poly1.txt, poly2.txt, poly3.txt, poly4.txt, poly5.txt, poly6.txt, poly7.txt, poly8.txt.' },
    { name: 'some places', places: [2, 5],
      note: 'Your files: poly2.txt, poly5.txt; the other places keep the default polygons.' },
    { name: 'no place', places: [], note: 'Every place has its default polygon.' },
  ];
  for (const { name, places, note } of notes) {
    test(`a link's note says which places it gives (${name})`, async () => {
      // A zip holds at most eight entries.
      const files = new Map(places.length < 8 ? [['notes.txt', new TextEncoder().encode('not a polygon\n')]] : []);
      for (const i of places) files.set(`poly${i}.txt`, defaults().get(`poly${i}.txt`));
      const { page, errors } = await openPage(browser.browser, server.origin, `index.html${fragment(files)}`);
      await waitForState(page, 'running', 10000);
      assert.equal(await text(page, '#chosen-files'), note);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  test('Copy link and Download give the scene that runs', async () => {
    const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
    const { page } = await openPage(browser.browser, server.origin, 'index.html');
    await waitForState(page, 'running');
    const chosen = path.join(awkward, 'shapes/poly4.txt');
    await (await page.$('#files')).uploadFile(chosen);
    await page.waitForFunction(() => /poly4\.txt/.test(document.getElementById('chosen-files').textContent),
      { timeout: 5000 });
    const scene = defaults();
    scene.set('poly4.txt', new Uint8Array(fs.readFileSync(chosen)));

    // The zip code is loaded only when used.
    assert.ok(!server.requests.some((url) => /fflate|share/.test(url)), server.requests.join(' '));
    // The link is in the field whether the clipboard took it or not.
    await page.click('#copy-link');
    await page.waitForFunction(() => document.getElementById('share-link').value !== '', { timeout: 5000 });
    const link = await page.$eval('#share-link', (element) => element.value);
    assert.ok(link.startsWith(`${server.origin}/index.html#scene=`), link);
    assert.deepEqual(share.readLink(fflate, link.slice(link.indexOf('#'))).files, scene);

    const client = await page.createCDPSession();
    await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.click('#download');
    const saved = path.join(downloads, 'polyhit-scene.zip');
    for (let waited = 0; !fs.existsSync(saved) && waited < 5000; waited += 50) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const unzipped = fflate.unzipSync(new Uint8Array(fs.readFileSync(saved)));
    assert.deepEqual(new Map(Object.entries(unzipped)), scene);
    await page.close();
  });
});

// The overlays' keys and checkboxes, show= in the address and the pointer,
// on a paused scene so that only they change the picture.
describe('overlays and the pointer', () => {
  const box = (overlay) => `#overlays input[data-overlay="${overlay}"]`;
  const checked = (page, overlay) => page.$eval(box(overlay), (element) => element.checked);
  // The pixels of page rows y0 to y1 that differ between two screenshots.
  function changed(a, b, y0, y1) {
    let count = 0;
    for (let y = Math.round(y0 * a.scale); y < Math.round(y1 * a.scale); ++y) {
      for (let x = 0; x < a.width; ++x) {
        const at = (y * a.width + x) * 4;
        if (Math.max(...[0, 1, 2].map((c) => Math.abs(a.pixels[at + c] - b.pixels[at + c]))) > 40) ++count;
      }
    }
    return count;
  }
  async function pausedPage(address, viewport, onThread = false) {
    const opened = await openPage(browser.browser, server.origin, `index.html?hashes=1&${address}`, { onThread });
    if (viewport) await opened.page.setViewport(viewport); // touch: the page loads again
    await waitForState(opened.page, 'running');
    await opened.page.waitForFunction(() => window.polyhitTest.measures.flipTimes.length > 30, { timeout: 10000 });
    await opened.page.focus('#screen');
    await opened.page.keyboard.press('Space');
    await opened.page.waitForFunction(() => document.title === 'polyhit (paused)', { timeout: 5000 });
    return opened;
  }
  const settle = () => new Promise((resolve) => setTimeout(resolve, 300));

  // rows: where the overlay draws (page rows), the rest staying as it was.
  const cases = [
    { name: 'show=hud draws the line of figures, and H hides it', address: 'show=hud',
      overlay: 'hud', on: true, rows: [440, 480], toggle: (page) => page.keyboard.press('h') },
    { name: 'I shows the place numbers', address: '', overlay: 'ids', on: false, rows: null,
      toggle: (page) => page.keyboard.press('I') },
    { name: 'the Hud checkbox shows the line of figures', address: '', overlay: 'hud', on: false,
      rows: [440, 480], toggle: (page) => page.click(box('hud')) },
    { name: 'polyhit-circles-shown starts with its circles shown, and C hides them',
      address: 'program=polyhit-circles-shown', overlay: 'circles', on: true, rows: null,
      toggle: (page) => page.keyboard.press('c') },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { page, errors } = await pausedPage(c.address);
      assert.equal(await checked(page, c.overlay), c.on);
      await settle();
      const before = await screenshotPixels(page, path.join(outDir, `overlay-${c.overlay}-before.png`));
      const lastHash = async () => (await pageHashes(page)).at(-1);
      const pausedHash = await lastHash();
      await c.toggle(page);
      await page.waitForFunction((selector, on) => document.querySelector(selector).checked === on,
        { timeout: 5000 }, box(c.overlay), !c.on);
      await settle();
      const after = await screenshotPixels(page, path.join(outDir, `overlay-${c.overlay}-after.png`));
      const [y0, y1] = c.rows || [0, 480];
      assert.ok(changed(before, after, y0, y1) > 30, 'the overlay changed the picture');
      // The text overlays are drawn after the pages hashed: the scene holds
      // still.
      if (c.rows) assert.equal(await lastHash(), pausedHash, 'the motion stayed paused');
      if (c.rows) assert.equal(changed(before, after, 40, y0), 0, 'nothing else changed');
      assert.equal(await page.evaluate(() => document.title), 'polyhit (paused)');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  // The why overlay's words, listed under the stage too: at the collision
  // N pauses at, a sentence a pair, and gone again with W.
  test('show=why lists the collisions N pauses at in words, and W hides them', async () => {
    const { page, errors } = await pausedPage('show=why');
    await page.keyboard.press('n');
    await page.waitForFunction(() => /^frame \d+:\n\d and \d: /.test(document.getElementById('why').textContent),
      { timeout: 10000 });
    const words = await page.$eval('#why', (why) => ({ text: why.textContent, hidden: why.hidden }));
    assert.equal(words.hidden, false);
    for (const line of words.text.split('\n').slice(1)) {
      assert.match(line, /^\d and \d: (edge \d+ of polygon \d crosses edge \d+ of polygon \d at \(-?\d+\.\d, -?\d+\.\d\)|the circles overlap).*; /);
    }
    await page.keyboard.press('w');
    await page.waitForFunction(() => document.getElementById('why').hidden, { timeout: 5000 });
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the overlays chosen while no program runs are shown by the next run', async () => {
    // Runs long enough to be seen running.
    const { page } = await openPage(browser.browser, server.origin, 'index.html?frames=30');
    await waitForState(page, 'ended');
    await page.click(box('collisions'));
    await page.click(box('ids'));
    await page.focus('#screen');
    await page.keyboard.press('Enter');
    await waitForState(page, 'running');
    await page.waitForFunction(() => document.body.dataset.state === 'ended', { timeout: 5000 });
    assert.deepEqual(await Promise.all(['circles', 'collisions', 'ids', 'hud'].map((o) => checked(page, o))),
      [false, true, true, false]);
    await page.close();
  });

  // A lit pixel of an outline, picked up and moved: the polygon follows by
  // the same whole page pixels, from the canvas scaled to the stage.
  const mouse = async (page, from, to) => {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await settle();
    await page.mouse.move(to.x, to.y, { steps: 6 });
    await settle();
    await page.mouse.up();
  };
  const pointers = [
    { name: 'the mouse drags a polygon', viewport: null, drag: mouse },
    // There the program maps the pointer on the canvas itself.
    { name: 'the mouse drags a polygon run on the page\'s thread', viewport: null, onThread: true, drag: mouse },
    { name: 'a finger drags a polygon', viewport: { width: 1280, height: 1024, hasTouch: true },
      drag: async (page, from, to) => {
        await page.touchscreen.touchStart(from.x, from.y);
        await settle();
        for (let i = 1; i <= 6; ++i) {
          await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / 6, from.y + ((to.y - from.y) * i) / 6);
        }
        await settle();
        await page.touchscreen.touchEnd();
      } },
  ];
  for (const way of pointers) {
    test(way.name, async () => {
      const { page, errors } = await pausedPage('', way.viewport, way.onThread);
      await settle();
      const shot = `drag-${way.viewport ? 'finger' : 'mouse'}${way.onThread ? '-thread' : ''}`;
      const before = await screenshotPixels(page, path.join(outDir, `${shot}-before.png`));
      const lit = (shot, x, y) => {
        const at = (Math.floor((y + 0.5) * shot.scale) * shot.width + Math.floor((x + 0.5) * shot.scale)) * 4;
        return Math.max(shot.pixels[at], shot.pixels[at + 1], shot.pixels[at + 2]) >= 120;
      };
      // The topmost lit pixel (past the counter) lies on one polygon only:
      // any other holding it would reach higher.
      const move = { x: 37, y: 23 };
      let from = null;
      for (let y = 0; y < 400 && !from; ++y) {
        for (let x = y < 40 ? 100 : 0; x < 600 && !from; ++x) {
          if (lit(before, x, y)) from = { x, y };
        }
      }
      assert.ok(from, 'a polygon on the page');
      const shown = await page.$eval('#screen', (element) => {
        const r = element.getBoundingClientRect();
        return { left: r.left, top: r.top, scale: r.width / 640 };
      });
      const css = (p) => ({ x: shown.left + (p.x + 0.5) * shown.scale, y: shown.top + (p.y + 0.5) * shown.scale });
      await way.drag(page, css(from), css({ x: from.x + move.x, y: from.y + move.y }));
      await settle();
      const after = await screenshotPixels(page, path.join(outDir, `${shot}-after.png`));
      assert.ok(changed(before, after, 0, 480) > 30, 'the picture changed');
      let near = false;
      for (let dy = -1; dy <= 1; ++dy) {
        for (let dx = -1; dx <= 1; ++dx) near ||= lit(after, from.x + move.x + dx, from.y + move.y + dy);
      }
      assert.ok(near, `the outline at (${from.x}, ${from.y}) moved by (${move.x}, ${move.y})`);
      assert.equal(await page.$eval('#screen', (element) => getComputedStyle(element).touchAction), 'none');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
