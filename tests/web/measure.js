// The figures of the web page in docs/performance.md, measured in Debian's
// chromium on this machine (not a test): each program's .js + .wasm size,
// the time from the start of loading to the first frame on the canvas
// (median of five fresh loads), and the program's own time per frame in the
// page over ten seconds (the frame step, and the page going through the
// palette into RGBA), beside the native frame benchmark where it is built
// (build/release/bench/frame_bench_*). The page's clock counts in steps of
// 0.1 ms, so only the means over many frames say much.
// Usage: node tests/web/measure.js [WIDTHxHEIGHT]   (after make web; the
// browser's window, 1280x1024 when not given)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { Programs, launchBrowser, openPage, root, startServer, waitForState, webDir } from './harness.js';

const Loads = 5;
const RunMs = 10000;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function nativeFrameUs(program) {
  const bench = path.join(root, 'build/release/bench',
    `frame_bench_${program.replace('polyhit-', '').replace(/-/g, '_')}`);
  if (!fs.existsSync(bench)) return null;
  const output = execFileSync(bench, ['--benchmark_filter=/frame', '--benchmark_format=json'],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const run = JSON.parse(output).benchmarks.find((b) => b.name.includes('/frame'));
  const scale = { ns: 1e-3, us: 1, ms: 1e3 }[run.time_unit];
  return run.real_time * scale;
}

const server = await startServer({ '/': webDir });
const windowSize = (process.argv[2] ?? '1280x1024').replace('x', ',');
const { browser, close } = await launchBrowser(windowSize);
try {
  for (const program of Programs) {
    const bytes = ['js', 'wasm'].map((ext) => fs.statSync(path.join(webDir, `${program}.${ext}`)).size);
    const firsts = [];
    for (let i = 0; i < Loads; ++i) {
      const { page } = await openPage(browser, server.origin, `index.html?program=${program}`);
      await page.waitForFunction(() => window.polyhitTest.measures.firstFrameMs !== null, { timeout: 20000 });
      firsts.push(await page.evaluate(() => window.polyhitTest.measures.firstFrameMs));
      await page.close();
    }
    const { page } = await openPage(browser, server.origin, `index.html?program=${program}`);
    await waitForState(page, 'running');
    const devtools = await page.createCDPSession();
    await devtools.send('Performance.enable');
    const taskSeconds = async () => (await devtools.send('Performance.getMetrics')).metrics
      .find((metric) => metric.name === 'TaskDuration').value;
    const taskBefore = await taskSeconds();
    const wallBefore = Date.now();
    await new Promise((resolve) => setTimeout(resolve, RunMs));
    const busy = (await taskSeconds() - taskBefore) / ((Date.now() - wallBefore) / 1000);
    const [work, conversion, paint] = await page.evaluate(() =>
      [window.polyhitTest.measures.frameWork.slice(60), window.polyhitTest.measures.conversion.slice(60),
        window.polyhitTest.measures.paint.slice(60)]);
    await page.close();
    const mean = (list) => list.reduce((sum, value) => sum + value, 0) / list.length;
    const native = nativeFrameUs(program);
    console.log(`${program}: ${bytes[0]} + ${bytes[1]} = ${bytes[0] + bytes[1]} bytes` +
      ` (${((bytes[0] + bytes[1]) / 1024).toFixed(1)} KiB);` +
      ` main thread busy ${(busy * 100).toFixed(1)} % of the wall time;` +
      ` first frame ${median(firsts).toFixed(1)} ms after the load began` +
      ` (${firsts.map((t) => t.toFixed(0)).join(', ')});` +
      ` own time a frame in the page ${(mean(work) * 1000).toFixed(0)} µs mean over` +
      ` ${work.length} frames, of which ${(mean(conversion) * 1000).toFixed(0)} µs through the` +
      ` palette, so ${((mean(work) - mean(conversion)) * 1000).toFixed(0)} µs the frame step;` +
      ` scaling onto the shown canvas ${(mean(paint) * 1000).toFixed(0)} µs a flip` +
      (native !== null ? `; native frame ${native.toFixed(1)} µs` : ''));
  }
} finally {
  await close();
  await server.close();
}
