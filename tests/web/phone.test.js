// The page on a phone, held upright and sideways, with a touch screen and
// no keys: the controls leave the stage most of the screen (upright, one
// row at most 64 px high and the page the whole width, 390x292; sideways,
// the controls beside the stage and the page its whole height), every
// control is at least 44x44 px to a finger, the side by side's canvases
// are centred (one above the other when upright), and the help speaks of
// touch, not keys. On a desktop the bar is as it was.
//
// Needs build/web (make web).
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { launchBrowser, openPage, startServer, waitForState, webDir } from './harness.js';

let server;
let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

beforeEach(async () => {
  server = await startServer({ '/': webDir });
});

afterEach(async () => {
  await server?.close();
  server = null;
});

const Upright = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const Sideways = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const Desktop = { width: 1280, height: 800, deviceScaleFactor: 1 };

// The page at `viewport`, running or, with edit=1, with its editor open.
async function openAt(viewport, address = '') {
  const opened = await openPage(browser.browser, server.origin, `index.html?${address}`);
  await opened.page.setViewport(viewport); // touch: the page loads again
  if (address.includes('edit=1')) {
    await opened.page.waitForSelector('#editor-canvas', { visible: true, timeout: 10000 });
  } else {
    await waitForState(opened.page, 'running');
  }
  return opened;
}

// An element's box in CSS pixels, or null where it is not shown.
const boxOf = (page, selector) => page.evaluate((s) => {
  const element = document.querySelector(s);
  if (!element?.checkVisibility()) return null;
  const { left, top, width, height } = element.getBoundingClientRect();
  return { left, top, width, height };
}, selector);

// Opens the bar's menu where the bar has one.
async function openMenu(page) {
  const menu = await page.$('#menu');
  if (menu && await menu.isVisible()) {
    await menu.tap();
    await page.waitForFunction(() => document.getElementById('menu').ariaExpanded === 'true',
      { timeout: 5000 });
  }
}

const near = (actual, expected, what, within = 1) =>
  assert.ok(Math.abs(actual - expected) <= within, `${what}: ${actual}, not ${expected}`);

// The page's controls, each by what a finger touches: a checkbox or a
// radio button by its label.
const Controls = ['#program', '#edit', '#compare', '#choose', '#defaults', '#copy-link', '#download',
  '#pause', '#step', '#fullscreen', '#about a',
  ...['circles', 'collisions', 'ids', 'hud'].map((o) => `#overlays label:has([data-overlay="${o}"])`)];

describe('the bar and the stage', () => {
  const cases = [
    { name: 'a phone held upright: one row of controls, the page the whole width', viewport: Upright,
      check: ({ bar, stage, screen }) => {
        assert.ok(bar.height <= 64, `the bar is ${bar.height} px high`);
        near(screen.width, 390, 'the page\'s width');
        assert.ok(screen.height >= 292, `the page is ${screen.height} px high`);
        assert.ok(stage.height >= 844 - 64, `the stage is ${stage.height} px high`);
      } },
    { name: 'a phone held sideways: the controls beside the stage, the page its whole height',
      viewport: Sideways,
      check: ({ bar, stage, screen }) => {
        assert.ok(bar.left + bar.width <= stage.left + 0.5, 'the bar is left of the stage');
        near(stage.height, 390, 'the stage\'s height');
        near(screen.height, 390, 'the page\'s height');
        near(screen.width, 520, 'the page\'s width');
      } },
    { name: 'the editor on a phone held sideways: its panel under the bar, the page its whole height',
      viewport: Sideways, address: 'edit=1', view: '#editor-canvas',
      check: ({ bar, stage, screen, editor }) => {
        assert.ok(editor.top >= bar.top + bar.height - 0.5, 'the panel is under the bar');
        assert.ok(editor.left + editor.width <= stage.left + 0.5, 'the panel is left of the stage');
        near(screen.height, 390, 'the page\'s height');
      } },
    { name: 'a desktop: every control in the bar above the stage, as before', viewport: Desktop,
      check: ({ bar, stage, screen, menu, shown }) => {
        assert.equal(menu, null, 'no menu');
        assert.deepEqual(shown, Controls.map(() => true), 'every control shown');
        assert.ok(bar.top + bar.height <= stage.top + 0.5, 'the bar is above the stage');
        near(screen.height, stage.height, 'the page\'s height');
      } },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { page, errors } = await openAt(c.viewport, c.address);
      c.check({
        bar: await boxOf(page, '#bar'),
        stage: await boxOf(page, '#stage'),
        screen: await boxOf(page, c.view ?? '#screen'),
        editor: c.address ? await boxOf(page, '#editor') : null,
        menu: await boxOf(page, '#menu'),
        shown: await Promise.all(Controls.map(async (selector) => await boxOf(page, selector) !== null)),
      });
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

describe('every control is at least 44x44 px to a finger', () => {
  const cases = [
    { name: 'the bar, its menu open, upright', viewport: Upright, address: '', controls: Controls },
    { name: 'the bar, its menu open, sideways', viewport: Sideways, address: '', controls: Controls },
    // Those in the editor's closed sections are not shown.
    { name: 'the scene editor', viewport: Upright, address: 'edit=1', someHidden: true,
      controls: ['#edit', '#editor button', '#editor summary', '#editor-places label'] },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { page, errors } = await openAt(c.viewport, c.address);
      await openMenu(page);
      const small = [];
      for (const selector of c.controls) {
        const boxes = await page.$$eval(selector, (elements) => elements.map((element) => {
          const { width, height } = element.getBoundingClientRect();
          return { shown: element.checkVisibility(), width, height, text: element.textContent.trim() };
        }));
        assert.ok(boxes.some((box) => box.shown), `${selector} is shown`);
        for (const box of boxes) {
          if (c.someHidden && !box.shown) continue;
          assert.ok(box.shown, `${selector} (${box.text}) is shown`);
          if (box.width < 44 || box.height < 44) small.push(`${selector} ${box.text} ${box.width}x${box.height}`);
        }
      }
      assert.deepEqual(small, []);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

// Touch: what the buttons and boxes do, and no key; keys where there are.
describe('the help speaks of what the device has', () => {
  const Keys = /\b(Escape|Space|Right|X)\b/;
  const cases = [
    { name: 'a phone: touch', viewport: Upright, keys: false },
    { name: 'a desktop: keys', viewport: Desktop, keys: true },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { page } = await openAt(c.viewport, 'compare=1');
      await page.waitForSelector('#compare-hint', { timeout: 10000 });
      const help = await page.$eval('#files-note', (element) => element.textContent);
      const hint = await page.$eval('#compare-hint', (element) => element.textContent);
      for (const words of [help, hint]) {
        assert.equal(Keys.test(words), c.keys, words);
        assert.match(words, /step/i);
      }
      assert.equal(/finger/.test(help), true, help);
      assert.equal(/mouse/.test(help), c.keys, help);
      await page.close();
    });
  }
});

// The two canvases centred in the stage: one above the other on a phone
// held upright, each the whole width; side by side, level, held sideways.
describe('the side by side on a phone', () => {
  const cases = [
    { name: 'upright: one above the other, centred, the whole width', viewport: Upright, stacked: true },
    { name: 'sideways: side by side, level, centred', viewport: Sideways, stacked: false },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { page, errors } = await openAt(c.viewport, 'compare=1');
      await page.waitForSelector('#compare-polyhit-circles', { visible: true, timeout: 10000 });
      const stage = await boxOf(page, '#stage');
      const [a, b] = [await boxOf(page, '#compare-polyhit-edges'), await boxOf(page, '#compare-polyhit-circles')];
      const middle = stage.left + stage.width / 2;
      if (c.stacked) {
        assert.ok(b.top >= a.top + a.height, 'one above the other');
        for (const box of [a, b]) {
          near(box.left + box.width / 2, middle, 'a canvas\'s middle');
          assert.ok(box.width >= stage.width - 10, `a canvas ${box.width} px wide`);
        }
      } else {
        assert.ok(b.left >= a.left + a.width, 'side by side');
        near(a.top, b.top, 'the canvases\' tops');
        near((a.left + b.left + b.width) / 2, middle, 'the pair\'s middle');
      }
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
