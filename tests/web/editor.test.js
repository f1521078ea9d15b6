// The page's scene editor in a real browser: a polygon drawn with the
// mouse, a finger or a pen writes the file the programs read, wherever the
// canvas is scaled; every change is undone and redone; the zip and the one
// file downloaded hold what the editor shows; a file the program refuses
// shows its line and changes nothing; the polygons it marks are those the
// program turns back every frame; what it says of polygons that overlap
// where they start is what the programs do in the first frame; Run plays
// the scene as the simulation tool does, and Escape comes back to the
// scene as it was.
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

import { fileText } from '../../web/editor.js';
import { launchBrowser, root, startServer, waitForState, webDir } from './harness.js';

const FrameBytes = 640 * 480;
const simDir = process.env.POLYHIT_SIM_DIR || path.join(root, 'build/release/tools');
const defaults = Array.from({ length: 8 }, (_, i) => fs.readFileSync(path.join(root, `data/poly${i + 1}.txt`), 'utf8'));

let server;
let browser;
let scratch;

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'polyhit-editor-'));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

beforeEach(async () => {
  server = await startServer({ '/': webDir });
});

afterEach(async () => {
  await server?.close();
  server = null;
});

// A tab with the editor open (edit=1) in a window of the given size.
async function openEditor(query = '', viewport = null) {
  const page = await browser.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (entry) => {
    if (entry.type() === 'error') errors.push(entry.text());
  });
  if (viewport) await page.setViewport(viewport);
  await page.goto(`${server.origin}/index.html?edit=1${query}`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.polyhitTest.editor && document.body.dataset.mode === 'edit',
    { timeout: 15000 });
  return { page, errors };
}

const files = (page) => page.evaluate(() => window.polyhitTest.editor.files());
const text = (page, id) => page.$eval(`#${id}`, (element) => element.textContent);

// The CSS point at the middle of page pixel (x, y), through the canvas's
// shown rectangle.
async function css(page, [x, y]) {
  const box = await page.$eval('#editor-canvas', (element) => {
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: box.left + ((x + 0.5) * box.width) / 640, y: box.top + ((y + 0.5) * box.height) / 480 };
}

async function keys(page, ...chord) {
  for (const key of chord) await page.keyboard.down(key);
  for (const key of chord.reverse()) await page.keyboard.up(key);
}

async function drag(page, from, to) {
  const a = await css(page, from);
  const b = await css(page, to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 5 });
  await page.mouse.up();
}

// What the simulation tool does on the files: the SHA-256 of each frame,
// and its event log.
function simulate(program, texts, frames) {
  const dir = fs.mkdtempSync(path.join(scratch, 'scene-'));
  texts.forEach((body, i) => fs.writeFileSync(path.join(dir, `poly${i + 1}.txt`), body));
  const raw = path.join(dir, 'frames.raw');
  const events = path.join(dir, 'events.jsonl');
  execFileSync(path.join(simDir, program.replace('polyhit-', 'polyhit-sim-')),
    ['--dir', dir, '--frames', String(frames), '--raw', raw, '--events', events]);
  const bytes = fs.readFileSync(raw);
  const hashes = [];
  for (let at = 0; at < bytes.length; at += FrameBytes) {
    hashes.push(crypto.createHash('sha256').update(bytes.subarray(at, at + FrameBytes)).digest('hex'));
  }
  const log = fs.readFileSync(events, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
  return { hashes, log };
}

describe('drawing a polygon', () => {
  const Triangle = [[300, 200], [361, 222], [330, 283]];
  const Expected = '3\n300 200\n361 222\n330 283\n';
  // Each way to point, on a canvas shown larger or smaller than the page,
  // closing the polygon each of the three ways.
  const ways = [
    { name: 'with the mouse, on a canvas smaller than the page, closed on its first vertex',
      viewport: { width: 700, height: 760 },
      press: async (page, point) => {
        const at = await css(page, point);
        await page.mouse.click(at.x, at.y);
      },
      close: async (page) => {
        const at = await css(page, Triangle[0]);
        await page.mouse.click(at.x, at.y);
      } },
    { name: 'with a finger, closed with Enter', viewport: { width: 1000, height: 900, hasTouch: true },
      press: async (page, point) => {
        const at = await css(page, point);
        await page.touchscreen.tap(at.x, at.y);
      },
      close: (page) => page.keyboard.press('Enter') },
    { name: 'with a pen, closed with the Close polygon button', viewport: null,
      press: async (page, point) => {
        const at = await css(page, point);
        const client = await page.createCDPSession();
        for (const type of ['mousePressed', 'mouseReleased']) {
          await client.send('Input.dispatchMouseEvent',
            { type, x: at.x, y: at.y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1, pointerType: 'pen' });
        }
        await client.detach();
      },
      close: (page) => page.click('#editor-close') },
  ];
  for (const way of ways) {
    test(way.name, async () => {
      const { page, errors } = await openEditor('', way.viewport);
      const types = [];
      await page.exposeFunction('notePointer', (type) => types.push(type));
      await page.$eval('#editor-canvas', (element) =>
        element.addEventListener('pointerdown', (event) => window.notePointer(event.pointerType)));
      await page.click('#editor-places input[value="3"]');
      for (const point of Triangle) await way.press(page, point);
      await way.close(page);
      const shown = await files(page);
      assert.equal(shown[2], Expected);
      assert.deepEqual(shown.filter((body, i) => i !== 2), defaults.filter((body, i) => i !== 2));
      // The text box, opened, shows the file.
      await page.click('#editor-file summary');
      assert.equal(await page.$eval('#editor-text', (element) => element.value), Expected);
      assert.match(await text(page, 'chosen-files'), /Your files: poly3\.txt;/);
      const kind = way.viewport?.hasTouch ? 'touch' : way.name.includes('pen') ? 'pen' : 'mouse';
      assert.ok(types.length >= 3 && types.every((type) => type === kind), types.join(' '));
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

test('every change is undone and redone, with the keys and the buttons', async () => {
  const { page, errors } = await openEditor();
  const states = [await files(page)];
  const record = async () => states.push(await files(page));
  await drag(page, [60, 70], [70, 90]); // a vertex of polygon 1
  await record();
  await drag(page, [240, 110], [250, 100]); // polygon 2 by its inside
  await record();
  await page.keyboard.press('ArrowLeft'); // polygon 2, a pixel
  await record();
  await page.click('#editor-places input[value="3"]');
  await page.focus('#editor-canvas');
  await page.keyboard.press('Delete'); // polygon 3 back to the default: no change
  const p = await css(page, [455, 150]); // a vertex of polygon 3
  await page.mouse.click(p.x, p.y);
  await page.keyboard.press('Delete');
  await record();
  assert.equal(states[1][0], '3\n70 90\n135 95\n80 150\n');
  assert.equal(states[2][1], '4\n303 126\n239 148\n217 84\n281 62\n');
  assert.equal(states[3][1], '4\n302 126\n238 148\n216 84\n280 62\n');
  assert.equal(states[4][2], '5\n370 70\n455 95\n420 115\n380 150\n395 112\n');
  assert.equal(new Set(states.map((state) => JSON.stringify(state))).size, states.length);

  for (let i = states.length - 2; i >= 0; --i) {
    if (i % 2) await keys(page, 'Control', 'z');
    else await page.click('#editor-undo');
    assert.deepEqual(await files(page), states[i], `undone to ${i}`);
  }
  assert.equal(await page.$eval('#editor-undo', (element) => element.disabled), true);
  for (let i = 1; i < states.length; ++i) {
    if (i === 1) await page.click('#editor-redo');
    else if (i === 2) await keys(page, 'Control', 'Shift', 'z');
    else await keys(page, 'Control', 'y');
    assert.deepEqual(await files(page), states[i], `redone to ${i}`);
  }
  // A new change after an undo leaves nothing to redo.
  await keys(page, 'Control', 'z');
  await page.click('#editor-places input[value="1"]');
  await page.click('#editor-default');
  assert.equal(await page.$eval('#editor-redo', (element) => element.disabled), true);
  assert.deepEqual(await files(page), [defaults[0], ...states[3].slice(1)]);
  assert.deepEqual(errors, []);
  await page.close();
});

// While a polygon is drawn, undo and redo go over its vertices; undone to
// none, or left unclosed, the drawing is a step of its own, redone after
// the steps undone since; the steps before it are left alone until then.
describe('undo and redo while drawing', () => {
  const ways = [
    { name: 'with the keys', undo: (page) => keys(page, 'Control', 'z'), redo: (page) => keys(page, 'Control', 'Shift', 'z') },
    { name: 'with the buttons', undo: (page) => page.click('#editor-undo'), redo: (page) => page.click('#editor-redo') },
  ];
  const disabled = (page, id) => page.$eval(`#${id}`, (element) => element.disabled);
  const click = async (page, point) => {
    const at = await css(page, point);
    await page.mouse.click(at.x, at.y);
  };
  for (const way of ways) {
    test(way.name, async () => {
      const { page, errors } = await openEditor();
      await drag(page, [60, 70], [70, 90]); // a vertex of polygon 1
      const moved = await files(page);
      await page.click('#editor-places input[value="3"]');
      await click(page, [300, 200]);
      await click(page, [361, 222]);
      assert.equal(await disabled(page, 'editor-undo'), false);
      assert.equal(await disabled(page, 'editor-redo'), true);
      await way.undo(page);
      assert.equal(await text(page, 'editor-status'), 'Vertex 2 of polygon 3 undone.');
      assert.deepEqual(await files(page), moved);
      await way.redo(page);
      assert.equal(await text(page, 'editor-status'), 'Vertex 2 of polygon 3 redone.');
      // A vertex added after an undo leaves none to redo.
      await way.undo(page);
      await click(page, [361, 230]);
      assert.equal(await disabled(page, 'editor-redo'), true);
      await click(page, [330, 283]);
      await page.click('#editor-close');
      const closed = await files(page);
      assert.deepEqual(closed, [moved[0], moved[1], '3\n300 200\n361 230\n330 283\n', ...moved.slice(3)]);

      await page.click('#editor-places input[value="4"]');
      await click(page, [150, 220]);
      await way.undo(page);
      assert.equal(await text(page, 'editor-status'), 'Drawing polygon 4 undone.');
      assert.deepEqual(await files(page), closed);
      await way.undo(page);
      assert.deepEqual(await files(page), moved);
      await way.undo(page);
      assert.deepEqual(await files(page), defaults);
      await way.redo(page);
      await way.redo(page);
      assert.deepEqual(await files(page), closed);
      await way.redo(page);
      assert.equal(await text(page, 'editor-status'), 'Drawing polygon 4 redone.');
      assert.equal(await disabled(page, 'editor-redo'), true);
      await click(page, [200, 230]);
      await click(page, [170, 270]);
      await page.click('#editor-close');
      assert.deepEqual(await files(page), [...closed.slice(0, 3), '3\n150 220\n200 230\n170 270\n', ...closed.slice(4)]);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  // A polygon left unclosed is put aside, and redo takes it up as it was.
  const Pasted = '3\n10 10\n40 10\n20 40\n';
  const leaving = [
    { name: 'given up with Escape', leave: (page) => page.keyboard.press('Escape'), third: defaults[2] },
    { name: 'over a pasted file', third: Pasted,
      leave: (page) => page.evaluate((body) => {
        const data = new DataTransfer();
        data.setData('text/plain', body);
        document.getElementById('editor-canvas').dispatchEvent(
          new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
      }, Pasted) },
    { name: 'by Run', third: defaults[2],
      leave: async (page) => {
        await page.click('#editor-run');
        await waitForState(page, 'running');
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => document.body.dataset.mode === 'edit', { timeout: 10000 });
      } },
  ];
  for (const way of leaving) {
    test(`a drawing left ${way.name} is taken up again by redo`, async () => {
      const { page, errors } = await openEditor();
      await page.click('#editor-places input[value="3"]');
      await click(page, [300, 200]);
      await click(page, [361, 222]);
      await way.leave(page);
      assert.deepEqual(await files(page), [...defaults.slice(0, 2), way.third, ...defaults.slice(3)]);
      assert.equal(await disabled(page, 'editor-redo'), false);
      await keys(page, 'Control', 'y');
      await click(page, [330, 283]);
      await page.click('#editor-close');
      assert.equal((await files(page))[2], '3\n300 200\n361 222\n330 283\n');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

test('the zip and the one file downloaded hold what the editor shows', async () => {
  const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  const { page, errors } = await openEditor();
  await drag(page, [205, 310], [200, 300]); // a vertex of polygon 6
  await page.click('#editor-places input[value="4"]');
  await page.click('#editor-file summary');
  await page.$eval('#editor-text', (element) => { element.value = '3 1.5 2 100.25 3 50 90'; });
  await page.click('#editor-put');
  const shown = await files(page);
  assert.equal(shown[3], '3 1.5 2 100.25 3 50 90'); // a file given is kept as it is
  const client = await page.createCDPSession();
  await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const saved = async (name) => {
    const file = path.join(downloads, name);
    for (let waited = 0; !fs.existsSync(file) && waited < 5000; waited += 50) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return new Uint8Array(fs.readFileSync(file));
  };
  await page.click('#download');
  const unzipped = fflate.unzipSync(await saved('polyhit-scene.zip'));
  assert.deepEqual(Object.keys(unzipped).sort(), shown.map((body, i) => `poly${i + 1}.txt`));
  shown.forEach((body, i) => assert.equal(fflate.strFromU8(unzipped[`poly${i + 1}.txt`]), body, `poly${i + 1}.txt`));
  await page.click('#editor-places input[value="6"]');
  await page.click('#editor-download-one');
  assert.equal(fflate.strFromU8(await saved('poly6.txt')), shown[5]);
  assert.equal(shown[5], '6\n200 300\n240 310\n240 375\n295 375\n295 405\n205 405\n');
  // Moved, a polygon given with fractions is written with the fewest digits
  // that read back as its single-precision values.
  await page.focus('#editor-canvas');
  await page.keyboard.press('4');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowUp');
  assert.equal((await files(page))[3], '3\n2.5 1\n101.25 2\n51 89\n');
  await page.click('#editor-places input[value="4"]');
  await page.$eval('#editor-text', (element) => { element.value = '1 0.1 -0.2'; });
  await page.click('#editor-put');
  await page.focus('#editor-canvas');
  await page.keyboard.press('ArrowRight');
  assert.equal((await files(page))[3], '1\n1.1 -0.2\n');
  assert.deepEqual(errors, []);
  await page.close();
});

describe('a file the program refuses shows its line and changes nothing', () => {
  const bad = '0\n1 2\n';
  const good = '3\n10 10\n40 10\n20 40\n';
  const cases = [
    { name: 'a chosen file', line: 'poly2.txt: vertex count 0 is below 1',
      give: async (page) => {
        const file = path.join(scratch, 'chosen/poly2.txt');
        fs.mkdirSync(path.dirname(file), { recursive: true });
        fs.writeFileSync(file, bad);
        await (await page.$('#files')).uploadFile(file);
      } },
    { name: 'a pasted text', line: 'poly5.txt: the vertex count is not a number',
      give: async (page) => {
        await page.click('#editor-places input[value="5"]');
        await page.focus('#editor-canvas');
        await page.evaluate(() => {
          const data = new DataTransfer();
          data.setData('text/plain', 'three\n1 2\n');
          document.getElementById('editor-canvas').dispatchEvent(
            new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
        });
      } },
    { name: 'a zip with one good file and one refused', line: 'poly7.txt in scene.zip: no x and y for the first vertex',
      give: async (page) => {
        const file = path.join(scratch, 'scene.zip');
        fs.writeFileSync(file, fflate.zipSync({ 'poly1.txt': fflate.strToU8(good), 'poly7.txt': fflate.strToU8('2\n') }));
        await (await page.$('#files')).uploadFile(file);
      } },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { page, errors } = await openEditor();
      await c.give(page);
      await page.waitForFunction(() => document.getElementById('editor-status').textContent !== '', { timeout: 5000 });
      assert.equal(await text(page, 'editor-status'), c.line);
      assert.deepEqual(await files(page), defaults);
      assert.equal(await page.$eval('#editor-undo', (element) => element.disabled), true);
      assert.equal(await text(page, 'chosen-files'), 'Every place has its default polygon.');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
  test('the same files accepted fill their places', async () => {
    const { page, errors } = await openEditor();
    const file = path.join(scratch, 'good.zip');
    fs.writeFileSync(file, fflate.zipSync({ 'poly1.txt': fflate.strToU8(good), 'poly7.txt': fflate.strToU8(good), 'notes.txt': fflate.strToU8('x') }));
    await (await page.$('#files')).uploadFile(file);
    await page.waitForFunction(() => document.getElementById('editor-status').textContent !== '', { timeout: 5000 });
    assert.deepEqual(await files(page), defaults.map((body, i) => (i === 0 || i === 6 ? good : body)));
    assert.match(await text(page, 'editor-status'), /Ignored: notes\.txt in good\.zip/);
    // Taken again, a place's file says it replaced the one there.
    const again = path.join(scratch, 'again/poly7.txt');
    fs.mkdirSync(path.dirname(again), { recursive: true });
    fs.writeFileSync(again, defaults[6]);
    await (await page.$('#files')).uploadFile(again);
    await page.waitForFunction(() => /^poly7\.txt taken/.test(document.getElementById('editor-status').textContent),
      { timeout: 5000 });
    assert.equal(await text(page, 'editor-status'), 'poly7.txt taken. Replaced your earlier poly7.txt; Ctrl+Z brings it back.');
    await keys(page, 'Control', 'z');
    assert.deepEqual(await files(page), defaults.map((body, i) => (i === 0 || i === 6 ? good : body)));
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the polygons marked are the ones whose circle the program finds past a border line', () => {
  test('moved there by the mouse, they turn back every frame', async () => {
    const { page, errors } = await openEditor();
    assert.equal(await text(page, 'editor-notes'), '');
    await drag(page, [240, 110], [240, 30]); // polygon 2: its circle past the top line
    await drag(page, [545, 355], [585, 355]); // polygon 8: past the right line
    const notes = (await text(page, 'editor-notes')).split('\n');
    assert.equal(notes.length, 2, notes.join('\n'));
    assert.match(notes[0], /^Polygon 2: .*top border line.*every frame/);
    assert.match(notes[1], /^Polygon 8: .*right border line.*every frame/);
    const { log } = simulate('polyhit-edges', await files(page), 3);
    for (let frame = 1; frame <= 3; ++frame) {
      const turned = new Set(log.filter((e) => e.frame === frame && e.event === 'border').map((e) => e.polygon));
      assert.deepEqual([...turned].sort(), [2, 8], `frame ${frame}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a polygon of thousands of vertices is moved as it is while dragged, and read when let go', async () => {
    const { page, errors } = await openEditor();
    // A circle of 3000 vertices off the whole pixels, in place 1.
    const round = Array.from({ length: 3000 }, (_, k) => {
      const a = (2 * Math.PI * k) / 3000;
      return [Math.fround(320.25 + 60 * Math.cos(a)), Math.fround(240.25 + 60 * Math.sin(a))];
    });
    await page.click('#editor-file summary');
    await page.$eval('#editor-text', (element, body) => { element.value = body; }, fileText(round));
    await page.click('#editor-put');
    await page.waitForFunction(() => !document.getElementById('editor-undo').disabled, { timeout: 5000 });
    // From its middle to past the top border line.
    const [a, b] = [await css(page, [320, 240]), await css(page, [320, 60])];
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move(b.x, b.y, { steps: 5 });
    assert.match(await text(page, 'editor-status'), /worked out when it is let go/);
    assert.equal(await text(page, 'editor-notes'), '');
    await page.mouse.up();
    const moved = round.map(([x, y]) => [Math.fround(x), Math.fround(y - 180)]);
    assert.equal((await files(page))[0], fileText(moved));
    assert.equal(await text(page, 'editor-status'), 'Polygon 1 moved by (0, -180).');
    assert.match(await text(page, 'editor-notes'), /^Polygon 1: .*top border line/);
    assert.deepEqual(errors, []);
    await page.close();
  });

  // A segment's circle against the left line, 5: it reaches the line when
  // its left end is left of it, by as many pixels as the end is. Polygon 2
  // starts moving left, into the line, and polygon 3 right, away from it.
  const cases = [
    { place: 2, text: '2\n5 200\n41 200\n', note: null, frames: [2] }, // on the line: not past it
    { place: 2, text: '2\n4 200\n40 200\n', note: /left border line.*turns back at once\./, frames: [1] },
    { place: 2, text: '2\n3 200\n40 200\n', note: /left border line.*every frame/, frames: [1, 2, 3] },
    { place: 3, text: '2\n4 200\n40 200\n', note: /left border line.*every frame/, frames: [1, 2, 3] },
  ];
  test('a circle a pixel in turns back once when it moves out, and every frame otherwise', async () => {
    const { page, errors } = await openEditor();
    await page.click('#editor-file summary');
    for (const c of cases) {
      const name = `${c.text.replace(/\n/g, ' ')}in place ${c.place}`;
      await page.click(`#editor-places input[value="${c.place}"]`);
      await page.$eval('#editor-text', (element, body) => { element.value = body; }, c.text);
      await page.click('#editor-put');
      const notes = (await text(page, 'editor-notes')).split('\n').filter(Boolean);
      if (c.note) {
        assert.equal(notes.length, 1, name);
        assert.match(notes[0], new RegExp(`^Polygon ${c.place}: .*${c.note.source}`), name);
      } else {
        assert.deepEqual(notes, [], name);
      }
      const { log } = simulate('polyhit-edges', await files(page), 3);
      const frames = log.filter((e) => e.event === 'border' && e.polygon === c.place).map((e) => e.frame);
      assert.deepEqual(frames, c.frames, name);
      await page.click('#editor-default');
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('Run and Escape', () => {
  test('Run plays the scene the editor shows, frame for frame as the simulation tool does', async () => {
    const { page, errors } = await openEditor('&program=polyhit-circles&frames=40&hashes=1');
    await drag(page, [240, 110], [300, 250]);
    const shown = await files(page);
    await page.click('#editor-run');
    // The run ends after its frames and comes back to the editor.
    await page.waitForFunction(() => document.body.dataset.mode !== 'edit', { timeout: 10000 });
    await page.waitForFunction(() => document.body.dataset.mode === 'edit', { timeout: 20000 });
    const hashes = (await text(page, 'frame-hashes')).split('\n').filter(Boolean);
    assert.deepEqual(hashes, simulate('polyhit-circles', shown, 40).hashes);
    assert.deepEqual(await files(page), shown);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('Escape comes back to the editor with the scene and its history as before the run', async () => {
    const { page, errors } = await openEditor();
    const pauseDisabled = () => page.$eval('#pause', (element) => element.disabled);
    assert.equal(await pauseDisabled(), true); // nothing runs to pause
    await drag(page, [240, 110], [300, 250]);
    const shown = await files(page);
    await page.click('#editor-run');
    await waitForState(page, 'running');
    assert.equal(await pauseDisabled(), false);
    await page.waitForFunction(() => document.body.dataset.mode !== 'edit', { timeout: 10000 });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    // Dragged during the run, the polygon moves in the program only.
    const box = await page.$eval('#screen', (element) => element.getBoundingClientRect().toJSON());
    await page.mouse.move(box.left + box.width * 0.47, box.top + box.height * 0.52);
    await page.mouse.down();
    await page.mouse.move(box.left + box.width * 0.2, box.top + box.height * 0.2, { steps: 5 });
    await page.mouse.up();
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.body.dataset.mode === 'edit', { timeout: 10000 });
    assert.deepEqual(await files(page), shown);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'editor-canvas');
    assert.equal(await pauseDisabled(), true);
    await keys(page, 'Control', 'z');
    assert.deepEqual(await files(page), defaults);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

test('every control of the editor is reached with Tab and has a label', async () => {
  const { page, errors } = await openEditor();
  const reached = new Set();
  for (let i = 0; i < 40; ++i) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => document.activeElement.id || document.activeElement.name ||
      document.activeElement.tagName));
  }
  // Every control that can be used now (Undo, for one, waits for a change).
  const usable = await page.$$eval('#editor button:not(:disabled), #editor summary, #editor input, #editor-canvas',
    (elements) => elements.filter((element) => element.checkVisibility())
      .map((element) => element.id || element.name || element.tagName));
  assert.ok(usable.length >= 6, usable.join(' '));
  for (const id of ['edit', ...usable]) {
    assert.ok(reached.has(id), `${id} not reached with Tab: ${[...reached]}`);
  }
  const unlabelled = await page.$$eval('#editor button, #editor input, #editor textarea, #editor-canvas',
    (elements) => elements.filter((element) => !(element.labels?.length || element.textContent.trim() ||
      element.getAttribute('aria-label'))).map((element) => element.id));
  assert.deepEqual(unlabelled, []);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the editor is loaded only when opened, and closing it runs its scene', async () => {
  const page = await browser.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${server.origin}/index.html`, { waitUntil: 'load' });
  await waitForState(page, 'running');
  assert.ok(!server.requests.some((url) => /editor\.js/.test(url)), server.requests.join(' '));
  await page.click('#edit');
  await page.waitForFunction(() => window.polyhitTest.editor && document.body.dataset.mode === 'edit', { timeout: 15000 });
  assert.match(await page.evaluate(() => location.search), /edit=1/);
  await drag(page, [240, 110], [300, 250]);
  const shown = await files(page);
  await page.click('#edit');
  await waitForState(page, 'running');
  assert.equal(await page.evaluate(() => document.body.dataset.mode), undefined);
  assert.doesNotMatch(await page.evaluate(() => location.search), /edit=1/);
  assert.match(await text(page, 'chosen-files'), /Your files: poly2\.txt;/);
  // Opened again, it shows the scene as it was left...
  await page.click('#edit');
  await page.waitForFunction(() => document.body.dataset.mode === 'edit', { timeout: 5000 });
  assert.deepEqual(await files(page), shown);
  // ...or the files chosen while it was closed, a change undone as any.
  await page.click('#edit');
  await waitForState(page, 'running');
  const file = path.join(scratch, 'closed/poly5.txt');
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, '3\n10 300\n60 300\n30 350\n');
  await (await page.$('#files')).uploadFile(file);
  await page.waitForFunction(() => /poly5\.txt/.test(document.getElementById('chosen-files').textContent), { timeout: 5000 });
  await page.click('#edit');
  await page.waitForFunction(() => document.body.dataset.mode === 'edit', { timeout: 5000 });
  assert.deepEqual(await files(page), defaults.map((body, i) => (i === 4 ? '3\n10 300\n60 300\n30 350\n' : body)));
  await keys(page, 'Control', 'z');
  assert.deepEqual(await files(page), shown);
  assert.deepEqual(errors, []);
  await page.close();
});

// Polygons that overlap where they start: each pair named, with what the
// edge test and the circle test do in the first frame, as the programs do
// it. A collision reverses both velocities, so a pair found both ways round
// in one collision pass slides on through, and one found once turns back.
describe('the editor warns of polygons that overlap where they start', () => {
  const square = (x, y, side) =>
    `4\n${x} ${y}\n${x + side} ${y}\n${x + side} ${y + side}\n${x} ${y + side}\n`;
  const found = 'finds them colliding in the first frame';
  const both = 'found both ways round, they slide through each other';
  const cases = [
    { name: 'none: circles that only touch, outlines that meet at an end',
      files: { 2: '2\n200 240\n240 240\n', 3: '2\n240 240\n280 240\n' }, lines: [] },
    { name: 'circles that overlap around outlines apart',
      files: { 2: square(200, 140, 80), 3: '3\n230 175\n250 175\n240 190\n' }, lines: [
        '2 and 3 overlap where they start: their outlines do not cross, so polyhit-edges does not find them ' +
        `colliding in the first frame; their circles overlap, so polyhit-circles ${found} (${both}).`] },
    { name: 'outlines that cross', files: { 2: square(200, 150, 60), 3: square(230, 180, 60) }, lines: [
      `2 and 3 overlap where they start: their outlines cross, so polyhit-edges ${found} (${both}); ` +
      'their circles overlap, so polyhit-circles does too.'] },
    // 2 and 3 cross by a pixel, and come apart at their first collision;
    // 3 crosses 4 by a pixel, and that move takes it off 4 before theirs.
    { name: 'three polygons, one collision moving a polygon off the next',
      files: { 2: square(200, 150, 60), 3: square(258, 208, 60), 4: square(317, 220, 30) }, lines: [
        `2 and 3 overlap where they start: their outlines cross, so polyhit-edges ${found} ` +
        `(found once, both turn back); their circles overlap, so polyhit-circles ${found} (${both}).`,
        '3 and 4 overlap where they start: their outlines cross, yet polyhit-edges does not find them colliding ' +
        'in the first frame (other collisions move them apart first); their circles overlap, so ' +
        `polyhit-circles ${found} (${both}).`] },
  ];
  // The pairs each program finds in the first frame, by the simulation tool.
  const firstFrame = (program, texts) => simulate(program, texts, 1).log
    .filter((e) => e.event === 'collision' && e.frame === 1).map((e) => e.polygons);
  const answered = (page) => page.waitForFunction(
    () => document.getElementById('editor-overlaps').getAttribute('aria-busy') === 'false', { timeout: 10000 });
  for (const c of cases) {
    test(c.name, async () => {
      const { page, errors } = await openEditor();
      const file = path.join(scratch, `overlap-${cases.indexOf(c)}.zip`);
      fs.writeFileSync(file, fflate.zipSync(Object.fromEntries(
        Object.entries(c.files).map(([place, body]) => [`poly${place}.txt`, fflate.strToU8(body)]))));
      await (await page.$('#files')).uploadFile(file);
      await page.waitForFunction(() => /taken/.test(document.getElementById('editor-status').textContent),
        { timeout: 5000 });
      await answered(page);
      const lines = (await text(page, 'editor-overlaps')).split('\n').filter(Boolean);
      assert.deepEqual(lines, c.lines);
      // Each line's first frame is the program's, and every pair a program
      // finds then has its line.
      const shown = await files(page);
      const pairs = lines.map((line) => line.match(/^(\d) and (\d)/).slice(1).map(Number));
      for (const [program, side] of [['polyhit-edges', 0], ['polyhit-circles', 1]]) {
        const frame = firstFrame(program, shown);
        const inPair = ([i, j]) => (pair) => pair.includes(i) && pair.includes(j);
        assert.ok(frame.every((pair) => pairs.some(inPair(pair))), `${program}: ${frame}`);
        pairs.forEach((pair, k) => {
          const clauses = lines[k].split('; ');
          const clause = clauses[side].includes('does too') ? clauses[0] : clauses[side];
          const times = /does not find/.test(clause) ? 0 : /found once/.test(clause) ? 1 : 2;
          assert.equal(frame.filter(inPair(pair)).length, times, `${program}: ${lines[k]}`);
        });
      }
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  test('after an edit, and cleared when undone', async () => {
    const { page, errors } = await openEditor();
    await answered(page);
    assert.equal(await text(page, 'editor-overlaps'), '');
    await drag(page, [250, 115], [380, 115]); // polygon 2 onto polygon 3
    await answered(page);
    assert.match(await text(page, 'editor-overlaps'), /^2 and 3 overlap where they start: their outlines cross, /);
    await keys(page, 'Control', 'z');
    await answered(page);
    assert.equal(await text(page, 'editor-overlaps'), '');
    assert.deepEqual(errors, []);
    await page.close();
  });
});
