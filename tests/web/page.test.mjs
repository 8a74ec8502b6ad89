// The browser build in headless chromium: it draws, takes touch, plays, keeps progress and stays
// on its own origin (offline play: offline.test.mjs; phone screens: phone.test.mjs). Run by ./test after the web build (node --test tests/web).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openPage, root, siteAndBrowser, waitForFirstFrame, waitForReport, waitInPage } from '../../tools/web/browser.mjs';

const shared = siteAndBrowser();

const STORE = '/home/web_user/.local/share/scrapyard/settings.db/';

// Colour statistics of a PNG screenshot, worked out by the page's own image decoder.
async function pixelStats(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const { data } = g.getImageData(0, 0, image.width, image.height);
    const colours = new Set();
    let yellow = 0, sand = 0;
    for (let i = 0; i < data.length; i += 4) {
      const [r, gr, b] = [data[i], data[i + 1], data[i + 2]];
      colours.add((r >> 3) << 10 | (gr >> 3) << 5 | (b >> 3));
      if (r > 200 && gr > 150 && gr < 215 && b < 80) yellow++; // the loader's paint
      if (r > 220 && gr > 200 && b > 150 && b < 200) sand++; // the yard's ground
    }
    const n = data.length / 4;
    return { width: image.width, height: image.height, colours: colours.size, yellow: yellow / n, sand: sand / n };
  }, png.toString('base64'));
}

test('the page draws a real portrait frame, sharp on a dense screen, and follows a rotation', async () => {
  const page = await shared.browser.context.newPage();
  await page.setViewportSize({ width: 270, height: 480 });
  // A dense screen: twice the pixels per point.
  const cdp = await shared.browser.context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 270, height: 480, deviceScaleFactor: 2, mobile: true });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // WebGL reports a refused call as a console warning, and the frame may then be blank.
  page.on('console', (m) => {
    if (m.type() === 'error' || /GL_INVALID|WebGL/.test(m.text())) errors.push(m.text());
  });
  await page.goto(shared.site.url);
  await waitForFirstFrame(page);
  await page.waitForTimeout(500);
  const size = await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
  assert.deepEqual(size, [540, 960, 270, 480], 'the canvas has two pixels per point each way');
  const stats = await pixelStats(page, await page.screenshot());
  assert.ok(stats.colours > 200, `a drawn scene has many colours, not a blank canvas (${stats.colours})`);
  assert.ok(stats.sand > 0.15, `the yard's ground covers much of the frame (${stats.sand})`);
  assert.ok(stats.yellow > 0.003, `the yellow loader is in view (${stats.yellow})`);

  // Turned sideways, the game stays portrait in the middle, at the new height.
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 480, height: 270, deviceScaleFactor: 2, mobile: true });
  await page.waitForFunction(() => canvas.height === 540, null, { timeout: 10000 });
  const turned = await page.evaluate(() => [canvas.width, canvas.height]);
  assert.ok(turned[0] < turned[1], `still portrait after the turn (${turned})`);
  assert.deepEqual(errors, []);
  await page.close();
});

// Where the loader ends up after a few seconds of a finger held on the screen, dragged by (dx, dy)
// points from the middle of the lower part; no drag leaves it where it starts.
async function loaderAfterDrag(dx, dy) {
  const { page, log } = await openPage(shared.browser.context, shared.site.url + '?seconds=3');
  await waitForFirstFrame(page);
  const cdp = await shared.browser.context.newCDPSession(page);
  const box = await page.evaluate(() => {
    const r = canvas.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height * 0.7 };
  });
  if (dx || dy) {
    const at = (x, y) => [{ x, y, id: 1, radiusX: 5, radiusY: 5, force: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(box.x, box.y) });
    for (let step = 1; step <= 5; ++step)
      await cdp.send('Input.dispatchTouchEvent',
                     { type: 'touchMove', touchPoints: at(box.x + (dx * step) / 5, box.y + (dy * step) / 5) });
  }
  const report = await waitForReport(page, log);
  await page.close();
  return report.vehicle.position;
}

test('a touch drag moves the loader the way the finger points', async () => {
  const [x0, , z0] = await loaderAfterDrag(0, 0);
  const cases = [
    { name: 'up, away from the camera', dx: 0, dy: -80, moved: ([x, , z]) => z - z0 > 2 && Math.abs(x - x0) < z - z0 },
    { name: 'right', dx: 80, dy: 0, moved: ([x, , z]) => x - x0 > 2 && Math.abs(z - z0) < x - x0 },
  ];
  for (const c of cases) {
    const at = await loaderAfterDrag(c.dx, c.dy);
    assert.ok(c.moved(at), `dragged ${c.name}: from ${[x0, z0]} to ${at}`);
  }
});

test('a 30 second autopilot run crushes cars with no errors', async () => {
  const { page, log } = await openPage(shared.browser.context, shared.site.url + '?autoplay&seconds=30&fast&seed=7');
  const report = await waitForReport(page, log);
  await page.close();
  assert.ok(report.carsCrushed > 0, `cars crushed: ${report.carsCrushed}`);
  assert.ok(report.simulatedSeconds >= 29.9, `simulated ${report.simulatedSeconds} s`);
  assert.equal(report.errors, 0);
  assert.deepEqual(log.errors, []);
});

test('progress survives a reload; a damaged record is read as the desktop reads it', async () => {
  const { page, log } = await openPage(shared.browser.context, shared.site.url + '?autoplay&seconds=45&fast&seed=7');
  const played = await waitForReport(page, log);
  // What the game kept when it stopped: at least what the run's report saw, and often more, for
  // what was still on its way to the counters is banked at the end.
  const kept = await page.evaluate((key) => localStorage.getItem(key), STORE + 'CarData');
  assert.ok(kept?.startsWith('t:'), `the record is stored as a text: ${kept}`);
  const stored = JSON.parse(kept.slice(2));
  assert.ok(stored.money + stored.part > 0 && stored.money >= played.record.money && stored.part >= played.record.part,
            `the run's earnings are stored: ${kept}`);
  await page.evaluate(() => history.replaceState(null, '', '?seconds=0.05'));
  log.lines.length = 0;
  await page.reload();
  const reloaded = await waitForReport(page, log);
  // What the player owns comes back whole. The machines' stock moves on as soon as a frame runs,
  // and what they hold is banked when a run ends, so iron and parts can only have grown.
  const owned = ({ RecycleData, FactoryData, iron, part, ...rest }) => rest;
  assert.deepEqual(owned(reloaded.record), owned(stored));
  assert.ok(reloaded.record.iron >= stored.iron && reloaded.record.part >= stored.part,
            `iron and parts kept: ${JSON.stringify(reloaded.record)} after ${kept}`);
  assert.equal(reloaded.level, played.level);

  // The same damaged text in both stores: the browser's run must end as the desktop's does.
  // Beside it, an item in no form the store writes: kept aside under a key of its own and not
  // read, so the level falls back to the first.
  const damaged = '{"money":12,"iron":';
  await page.evaluate(([prefix, value]) => {
    localStorage.setItem(prefix + 'CarData', 't:' + value);
    localStorage.setItem(prefix + 'leveNo', 'i:2x');
  }, [STORE, damaged]);
  log.lines.length = 0;
  await page.reload();
  const fromBrowser = await waitForReport(page, log);
  assert.equal(fromBrowser.level, 1);
  const keptAside = await page.evaluate((prefix) => Object.keys(localStorage)
    .filter((k) => k.startsWith(prefix)).map((k) => localStorage.getItem(k)), STORE + 'CarData.unreadable');
  assert.deepEqual(keptAside, ['t:' + damaged], 'the damaged text is kept aside, as the desktop keeps it');
  await page.close();
  const desktop = join(root, 'build', 'app', 'scrapyard');
  if (existsSync(desktop)) {
    const dir = mkdtempSync(join(tmpdir(), 'scrapyard-desktop-'));
    const quiet = { stdio: 'pipe' };
    execFileSync(desktop, ['settings', 'set', 'CarData', damaged, '--data-dir', dir], quiet);
    execFileSync(desktop, ['--headless', '--seconds', '0.05', '--data-dir', dir, '--report', join(dir, 'r.json')], quiet);
    const fromDesktop = JSON.parse(readFileSync(join(dir, 'r.json'), 'utf8'));
    assert.deepEqual(fromBrowser.record, fromDesktop.record);
    assert.equal(fromBrowser.errors, fromDesktop.errors);
  }
});

test('no request leaves the page\'s own origin', async () => {
  const { page, log } = await openPage(shared.browser.context, shared.site.url + '?autoplay&seconds=2&fast');
  await waitForReport(page, log);
  await page.close();
  const origin = new URL(shared.site.url).origin;
  const foreign = log.requests.filter((u) => !u.startsWith(origin + '/') && !u.startsWith('data:') && !u.startsWith('blob:'));
  assert.deepEqual(foreign, []);
  assert.ok(log.requests.some((u) => u.endsWith('/scrapyard.wasm')), 'the page fetched the game');
});

test('a hidden tab pauses the game and writes nothing while away', async () => {
  const { page, log } = await openPage(shared.browser.context, shared.site.url + '?autoplay&seconds=2');
  await waitForFirstFrame(page);
  // Headless chromium never hides its tab, so the page is told it is hidden, as a browser does.
  await page.evaluate(() => {
    window.away = { hidden: true, writes: 0 };
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => window.away.hidden });
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (...args) {
      if (window.away.hidden) window.away.writes++;
      return setItem.apply(this, args);
    };
    document.dispatchEvent(new Event('visibilitychange'));
  });
  // A frame under way when the tab hid (a slow one on a loaded machine) still ends; counting
  // starts once the game waits held.
  await waitInPage(page, () => window.Module.scrapyardFrames.held === true);
  const before = await page.evaluate(() => window.Module.scrapyardFrames.count);
  await page.waitForTimeout(1500);
  const away = await page.evaluate(() => ({ frames: window.Module.scrapyardFrames.count, writes: window.away.writes }));
  await page.evaluate(() => {
    window.away.hidden = false;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const report = await waitForReport(page, log);
  await page.close();
  assert.equal(away.frames, before, 'no frame runs while the tab is hidden');
  assert.equal(away.writes, 0, 'nothing is saved while the tab is hidden');
  assert.ok(report.wallSeconds > report.simulatedSeconds + 1.5,
            `the time away is not played: ${report.simulatedSeconds} s simulated in ${report.wallSeconds} s`);
});
