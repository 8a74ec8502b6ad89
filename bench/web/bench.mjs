// Measures the browser build against the desktop one on this machine: what a phone downloads, the
// page's start, a drawn frame's main-thread work, the fast autoplay's CPU time per simulated second
// against the desktop's headless autoplay, and a phone's start on a slow link.
//   node bench/web/bench.mjs [--runs N] [--phone] [--site DIR]
// after ./play --web (or ./test) has built build-web/site and build/app/scrapyard. Prints:
//   - what a phone downloads: each file of the site raw, gzip -9 and brotli, and the totals;
//   - page load to the first drawn frame in headless chromium (median of N loads);
//   - the busy first yard under the autopilot, drawn: frames a second, and the main thread's time
//     per frame in the browser (the game's own work between animation frames; chromium rasterises
//     in its GPU process) against the desktop's CPU time per frame under SDL's offscreen driver
//     (Mesa's software renderer drawing in-process; the frame pacer's last 2 ms of spinning is in
//     it, so it is an upper bound);
//   - the fast autoplay (seed 7): the same game work on both sides, the page's `fast` mode (frames
//     back to back, drawn about four times a second) against the desktop's --headless. Its figure
//     is CPU time: the page's main thread (chromium's own count, Performance.getMetrics ThreadTime)
//     and the desktop process's user + system time, each for a 60 s run less a 5 s run of the same
//     seed, so page start, level load and the first seconds (where the browser still runs the
//     WebAssembly's quick first compile) drop out and only simulated seconds 5 to 60 remain; runs
//     alternate between the two sides. The whole 60 s runs' simulated seconds per wall second are
//     printed beside it, as a player would see them;
//   - a phone's start on a 9 Mbit/s link with 150 ms of latency (Chromium's network emulation):
//     cold (a fresh browser profile each run: nothing cached), warm (the same profile again, the
//     offline worker installed) and the bytes a repeat visit costs, counted at the server; and the
//     main thread's work a frame at 390x844 points, 3x density, 4x CPU slowdown. SwiftShader draws
//     on this machine's CPU, so frame times say nothing of a phone's GPU: only the main thread's
//     own work, the bytes and the start times carry over.
// --phone runs only the last part; --fast only the fast autoplay, with --long N for a run of N
// simulated seconds in place of 60; --site measures another build of the site (a copy of an older one),
// --desktop another desktop executable (the one built from the same code).
// Every page is opened in a browser of its own with a fresh profile, so none starts with the
// progress an earlier one stored.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { launch, openPage, root, startSite, waitForFirstFrame, waitForOfflineWorker, waitForReport } from '../../tools/web/browser.mjs';

const args = process.argv.slice(2);
const runs = Number(args[args.indexOf('--runs') + 1]) || 3;
const phoneOnly = args.includes('--phone');
const fastOnly = args.includes('--fast');
const longSeconds = args.includes('--long') ? Number(args[args.indexOf('--long') + 1]) : 60;
const site = args.includes('--site') ? args[args.indexOf('--site') + 1] : join(root, 'build-web', 'site');
const desktop = args.includes('--desktop') ? args[args.indexOf('--desktop') + 1] : join(root, 'build', 'app', 'scrapyard');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(0).padStart(6) + ' KiB';

function sizes() {
  console.log('download (the site as served; a phone gets the compressed form from a compressing host)');
  let raw = 0, gz = 0, br = 0;
  for (const name of readdirSync(site).filter((n) => !/\.(br|gz)$/.test(n)).sort()) {
    const bytes = readFileSync(join(site, name));
    const g = gzipSync(bytes, { level: 9 }).length;
    const b = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    raw += bytes.length; gz += g; br += b;
    console.log(`  ${name.padEnd(22)} ${kb(bytes.length)} raw ${kb(g)} gzip ${kb(b)} brotli`);
  }
  console.log(`  ${'all'.padEnd(22)} ${kb(raw)} raw ${kb(gz)} gzip ${kb(br)} brotli`);
}

// A run report without what the machine's clocks and drawing measure (and the CPU time a desktop
// run carries beside it): what was played.
const played = ({ wallSeconds, frameMs, drawMs, drawCalls, cpu, ...rest }) => rest;

// The desktop executable's run report and the CPU seconds it used, through the shell's own
// accounting of its children.
function desktopRun(gameArgs, env = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'scrapyard-bench-'));
  const report = join(dir, 'r.json');
  const out = execFileSync('bash', ['-c', `"$0" "$@" >/dev/null 2>&1; times`, desktop, ...gameArgs,
                                    '--data-dir', dir, '--report', report],
                           { encoding: 'utf8', env: { ...process.env, ...env } });
  const [, children] = out.trim().split('\n');
  const [user, sys] = children.split(/\s+/).map((t) => {
    const m = /(\d+)m([\d.]+)s/.exec(t);
    return Number(m[1]) * 60 + Number(m[2]);
  });
  return { cpu: user + sys, ...JSON.parse(readFileSync(report, 'utf8')) };
}

// The phone link of the figures above, on one page.
async function emulatePhone(context, page, { cpu = 1 } = {}) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: (9e6 / 8), uploadThroughput: (3e6 / 8),
  });
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  if (cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  return cdp;
}

async function phoneLink() {
  const server = await startSite(site);
  const cold = [], warm = [], repeat = [];
  try {
    for (let i = 0; i < runs; ++i) {
      const browser = await launch({ serviceWorkers: 'allow' });
      try {
        let page = await browser.context.newPage();
        await emulatePhone(browser.context, page);
        await page.goto(server.url);
        await waitForFirstFrame(page);
        cold.push(await page.evaluate(() => window.scrapyardFirstFrame));
        await waitForOfflineWorker(page);
        await page.close();
        page = await browser.context.newPage();
        await emulatePhone(browser.context, page);
        const before = server.bytesSent();
        await page.goto(server.url);
        await waitForFirstFrame(page);
        warm.push(await page.evaluate(() => window.scrapyardFirstFrame));
        await page.waitForTimeout(1500); // the worker's look for an update
        repeat.push(server.bytesSent() - before);
        await page.close();
      } finally {
        await browser.close();
      }
    }
    const list = (xs, f) => xs.map(f).join(', ');
    console.log(`phone link (9 Mbit/s, 150 ms): cold start to first frame median ${median(cold).toFixed(0)} ms ` +
                `(${list(cold, (x) => x.toFixed(0))}), warm ${median(warm).toFixed(0)} ms (${list(warm, (x) => x.toFixed(0))}), ` +
                `repeat visit ${(median(repeat) / 1024).toFixed(1)} KiB (${list(repeat, (x) => x)} bytes)`);

    const browser = await launch();
    try {
      const work = [];
      for (let i = 0; i < runs; ++i) {
        const page = await browser.context.newPage();
        await emulatePhone(browser.context, page, { cpu: 4 });
        const log = { lines: [] };
        page.on('console', (m) => log.lines.push(m.text()));
        await page.goto(server.url + '?autoplay&seconds=10&seed=7');
        // The drawn size while it plays: once the run is over the page hides the canvas.
        await waitForFirstFrame(page);
        const size = await page.evaluate(() => `${canvas.width}x${canvas.height}`);
        const report = await waitForReport(page, log);
        const frames = await page.evaluate(() => window.Module.scrapyardFrames);
        work.push({ ms: frames.busyMs / frames.count, fps: report.frames / report.wallSeconds, size });
        await page.close();
      }
      console.log(`phone, 4x CPU slowdown, drawn at ${work[0].size}: main-thread work a frame median ` +
                  `${median(work.map((w) => w.ms)).toFixed(2)} ms (${list(work, (w) => w.ms.toFixed(2))}), ` +
                  `${median(work.map((w) => w.fps)).toFixed(0)} frames/s under SwiftShader`);
    } finally {
      await browser.close();
    }
  } finally {
    await server.close();
  }
}

// A fast autoplay in a fresh browser: the page main thread's CPU seconds from before the page
// opens to the report, and the report.
async function browserFast(freshPage, server, seconds) {
  const { page, log } = await freshPage('about:blank');
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  const threadTime = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ThreadTime').value;
  const before = await threadTime();
  await page.goto(server.url + `?autoplay&seconds=${seconds}&fast&seed=7`);
  const report = await waitForReport(page, log, 600000);
  const cpu = (await threadTime()) - before;
  await page.close();
  return { cpu, report };
}

async function fastAutoplay(freshPage, server) {
  const [short, long] = [5, longSeconds];
  const rows = [];
  for (let i = 0; i < runs; ++i) {
    const b5 = await browserFast(freshPage, server, short);
    const d5 = desktopRun(['--headless', '--autoplay', '--seconds', `${short}`, '--seed', '7']);
    const b60 = await browserFast(freshPage, server, long);
    const d60 = desktopRun(['--headless', '--autoplay', '--seconds', `${long}`, '--seed', '7']);
    const simulated = b60.report.simulatedSeconds - b5.report.simulatedSeconds;
    const browserCpu = b60.cpu - b5.cpu, desktopCpu = d60.cpu - d5.cpu;
    const same = JSON.stringify(played(b60.report)) === JSON.stringify(played(d60));
    rows.push({ browserCpu, desktopCpu, ratio: browserCpu / desktopCpu, simulated, same,
                browserSpeed: b60.report.simulatedSeconds / b60.report.wallSeconds,
                desktopSpeed: d60.simulatedSeconds / d60.wallSeconds });
  }
  const list = (f, digits) => rows.map((r) => f(r).toFixed(digits)).join(', ');
  const m = (f) => median(rows.map(f));
  console.log(`fast autoplay, seed 7, simulated seconds ${short}-${long}: CPU time browser ${m((r) => r.browserCpu).toFixed(2)} s ` +
              `(${list((r) => r.browserCpu, 2)}), desktop --headless ${m((r) => r.desktopCpu).toFixed(2)} s ` +
              `(${list((r) => r.desktopCpu, 2)}): the browser takes ${m((r) => r.ratio).toFixed(2)}x the desktop's ` +
              `(${list((r) => r.ratio, 2)})`);
  console.log(`  whole ${long} s runs: browser ${m((r) => r.browserSpeed).toFixed(0)}x real time (${list((r) => r.browserSpeed, 0)}), ` +
              `desktop ${m((r) => r.desktopSpeed).toFixed(0)}x (${list((r) => r.desktopSpeed, 0)}); ` +
              `the reports ${rows.every((r) => r.same) ? 'agree' : 'DIFFER'} apart from the machine's timings`);
}

async function main() {
  statSync(join(site, 'scrapyard.wasm'));
  console.log('the browser build against the desktop one on this machine: download, page start, a drawn frame\'s ' +
              'main-thread work, the fast autoplay\'s CPU time per simulated second, a phone\'s start');
  if (!fastOnly) sizes();
  if (phoneOnly) return phoneLink();
  const server = await startSite(site);
  // A page in a browser of its own, on a profile made for it; closed with the browser.
  let browser = null;
  const freshPage = async (url) => {
    if (browser) await browser.close();
    browser = await launch();
    return openPage(browser.context, url);
  };
  try {
    if (fastOnly) return await fastAutoplay(freshPage, server);
    const loads = [];
    for (let i = 0; i < runs; ++i) {
      const { page } = await freshPage(server.url);
      await waitForFirstFrame(page);
      loads.push(await page.evaluate(() => window.scrapyardFirstFrame));
      await page.close();
    }
    console.log(`page load to first frame: median ${median(loads).toFixed(0)} ms of ${runs} (${loads.map((x) => x.toFixed(0)).join(', ')})`);

    const yard = [];
    for (let i = 0; i < runs; ++i) {
      const { page, log } = await freshPage(server.url + '?autoplay&seconds=10&seed=7');
      const report = await waitForReport(page, log);
      const work = await page.evaluate(() => window.Module.scrapyardFrames);
      yard.push({ ms: work.busyMs / work.count, frames: report.frames, crushed: report.carsCrushed,
                  fps: report.frames / report.wallSeconds });
      await page.close();
    }
    const native = [];
    if (statSync(desktop, { throwIfNoEntry: false })) {
      for (let i = 0; i < runs; ++i) {
        const run = desktopRun(['--autoplay', '--seconds', '10', '--seed', '7'], { SDL_VIDEODRIVER: 'offscreen' });
        native.push({ ms: (run.cpu * 1000) / run.frames, frames: run.frames, fps: run.frames / run.wallSeconds });
      }
    }
    console.log(`busy first yard, 10 s of autopilot drawn at 60 Hz: browser ${median(yard.map((y) => y.ms)).toFixed(2)} ms ` +
                `main-thread work a frame at ${median(yard.map((y) => y.fps)).toFixed(0)} frames/s (${yard[0].crushed} cars crushed)` +
                (native.length ? `; desktop ${median(native.map((n) => n.ms)).toFixed(2)} ms CPU a frame at ${median(native.map((n) => n.fps)).toFixed(0)} frames/s (capped at 60)`
                               : '; no desktop build to compare'));

    if (statSync(desktop, { throwIfNoEntry: false })) await fastAutoplay(freshPage, server);
    else console.log('fast autoplay: no desktop build to compare');
  } finally {
    if (browser) await browser.close();
    await server.close();
  }
  await phoneLink();
}

await main();
