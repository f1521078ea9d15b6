// What the page's tests run on: a static server of their own on 127.0.0.1
// (a free port) that records every request, and Debian's chromium,
// headless, with a new empty profile, driven by puppeteer-core.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = process.env.POLYHIT_WEB_DIR || path.join(root, 'build/web');
export const Programs = ['polyhit-edges', 'polyhit-circles', 'polyhit-circles-shown'];

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// Serves `mounts` (URL prefix -> folder; '/' for the page) until close().
export async function startServer(mounts) {
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    const url = new URL(request.url, 'http://127.0.0.1');
    let pathname = decodeURIComponent(url.pathname);
    if (pathname.endsWith('/')) pathname += 'index.html';
    const prefix = Object.keys(mounts)
      .filter((p) => pathname.startsWith(p))
      .sort((a, b) => b.length - a.length)[0];
    const base = prefix !== undefined ? path.resolve(mounts[prefix]) : null;
    const file = base ? path.resolve(base, `.${pathname.slice(prefix.length - 1)}`) : null;
    if (request.method !== 'GET' || !file || !file.startsWith(base + path.sep) ||
        !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not here\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    requests,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH; install Debian\'s chromium or set CHROMIUM');
}

export async function launchBrowser(windowSize = '1280,1024') {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'polyhit-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, `--window-size=${windowSize}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: false, // --headless is among the arguments
    args,
    defaultViewport: null,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new tab on `url` that keeps the console's errors and the requests that
// went anywhere but `origin`. onThread: as a browser that cannot hand a
// canvas over to a worker, so that the program runs on the page's thread.
export async function openPage(browser, origin, url, { onThread = false } = {}) {
  const page = await browser.newPage();
  if (onThread) {
    await page.evaluateOnNewDocument(() => {
      delete HTMLCanvasElement.prototype.transferControlToOffscreen;
    });
  }
  const errors = [];
  const foreign = [];
  page.on('console', (entry) => {
    if (entry.type() === 'error') errors.push(entry.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('request', (request) => {
    if (!request.url().startsWith(`${origin}/`) && !request.url().startsWith('data:')) {
      foreign.push(request.url());
    }
  });
  await page.goto(`${origin}/${url}`, { waitUntil: 'load' });
  return { page, errors, foreign };
}

export async function waitForState(page, state, timeout = 30000) {
  await page.waitForFunction((s) => document.body.dataset.state === s, { timeout }, state);
}
