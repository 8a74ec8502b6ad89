// The browser build on phone-shaped screens: the HUD inside the safe area on every portrait shape,
// a hint and a held game when turned sideways, drawing capped at twice the CSS pixels, a lost
// WebGL context that comes back with the game where it was, and no GL state read back per frame.
import { afterEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { siteAndBrowser, waitForFirstFrame, waitForReport } from '../../tools/web/browser.mjs';

const shared = siteAndBrowser();
// A test that fails leaves its page open, and an open page holds the game's store: close what is
// left, so that one failure does not turn the next tests into "the game is open in another tab".
const opened = new Set();
afterEach(async () => {
  for (const page of opened) if (!page.isClosed()) await page.close();
  opened.clear();
});

// A page emulating a phone: CSS size, density, touch, and the screen's safe-area insets.
async function phone({ width, height, density, insets }, address = shared.site.url) {
  const page = await shared.browser.context.newPage();
  opened.add(page);
  const cdp = await shared.browser.context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: density, mobile: true });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  if (insets) await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error' || /GL_INVALID|WebGL:/.test(m.text())) errors.push(m.text());
  });
  await page.goto(address);
  await waitForFirstFrame(page);
  return { page, cdp, errors };
}

// The page as shown, through the session that emulates the phone (playwright's own screenshot
// puts its viewport back for the shot).
async function screenshot(cdp) {
  const { data } = await cdp.send('Page.captureScreenshot', { format: 'png' });
  return data;
}

// The HUD's dark pills along the top of a screenshot, in CSS pixels: their leftmost and rightmost
// ends, their top, and their height (the tallest run of mostly dark rows).
async function hudBand(page, cdp) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const g = new OffscreenCanvas(image.width, image.height).getContext('2d');
    g.drawImage(image, 0, 0);
    const { data, width, height } = g.getImageData(0, 0, image.width, image.height);
    const dark = (x, y) => {
      const i = (y * width + x) * 4;
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      // The panel's slate grey at 85% over whatever lies under it: never as dark as a tyre, never
      // as coloured as a car's body (a car standing at the screen's edge is not the HUD).
      return r >= 45 && r < 76 && g < 80 && b < 96 && Math.abs(g - r) < 14 && b >= r - 6;
    };
    const scale = width / innerWidth;
    // The pills' rows are those mostly dark; on them, the outermost stretches of 20 dark pixels
    // or more are the outer pills' ends.
    let left = width, right = -1, top = height, rows = 0, run = 0;
    for (let y = 0; y < Math.floor(height * 0.2); ++y) {
      let inRow = 0;
      for (let x = 0; x < width; ++x) inRow += dark(x, y);
      run = inRow > width * 0.3 ? run + 1 : 0;
      rows = Math.max(rows, run);
      if (!run) continue;
      top = Math.min(top, y);
      for (let x = 0, stretch = 0; x < width; ++x) {
        stretch = dark(x, y) ? stretch + 1 : 0;
        if (stretch === 20) left = Math.min(left, x - 19);
      }
      for (let x = width - 1, stretch = 0; x >= 0; --x) {
        stretch = dark(x, y) ? stretch + 1 : 0;
        if (stretch === 20) right = Math.max(right, x + 19);
      }
    }
    return { left: left / scale, right: (right + 1) / scale, top: top / scale, pillHeight: rows / scale, width: innerWidth };
  }, await screenshot(cdp));
}

test('every portrait shape shows the whole HUD inside the safe area, readable, drawn at 2x at most', async () => {
  const shapes = [
    { what: '9:21', width: 360, height: 840, density: 3 },
    { what: '19.5:9 with a notch and a home bar', width: 390, height: 844, density: 3, insets: { top: 47, bottom: 34 } },
    { what: 'a small 9:16 phone', width: 360, height: 640, density: 2 },
    { what: '20:9 with a camera hole', width: 412, height: 915, density: 2.625, insets: { top: 32 } },
    { what: '3:4 tablet', width: 768, height: 1024, density: 2 },
  ];
  for (const shape of shapes) {
    const { page, cdp, errors } = await phone(shape);
    await page.waitForTimeout(600);
    const canvas = await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
    const density = Math.min(shape.density, 2);
    assert.deepEqual(canvas, [Math.floor(shape.width * density), Math.floor(shape.height * density), shape.width, shape.height],
                     `${shape.what}: the canvas fills the screen at ${density} pixels a point`);
    const hud = await hudBand(page, cdp);
    const inset = { left: 0, top: 0, right: 0, bottom: 0, ...shape.insets };
    assert.ok(hud.right > hud.left && hud.left > inset.left + 2 && hud.right < shape.width - inset.right - 2,
              `${shape.what}: the HUD is whole, clear of both edges: ${JSON.stringify(hud)}`);
    assert.ok(hud.top > inset.top, `${shape.what}: the HUD is below the top inset: ${JSON.stringify(hud)}`);
    // 92 of 1920 reference units: at 360x640 that is 30 CSS pixels, digits about 17.
    assert.ok(hud.pillHeight >= 24, `${shape.what}: the counters stand at least 24 CSS pixels tall: ${JSON.stringify(hud)}`);
    assert.deepEqual(errors, [], shape.what);
    await page.close();
  }
  // More density when asked for.
  const { page } = await phone({ width: 390, height: 844, density: 3 }, shared.site.url + '?density=3');
  assert.equal(await page.evaluate(() => canvas.width), 1170);
  await page.close();
});

test('turned sideways the phone shows "Turn your phone" and holds the game; turned back it plays on', async () => {
  const { page, cdp, errors } = await phone({ width: 390, height: 844, density: 2 });
  const frames = () => page.evaluate(() => window.Module.scrapyardFrames.count);
  const turnShown = () => page.evaluate(() => !document.getElementById('turn').classList.contains('gone'));
  assert.equal(await turnShown(), false);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 2, mobile: true });
  await page.waitForFunction(() => !document.getElementById('turn').classList.contains('gone'), null, { timeout: 5000 });
  assert.equal(await page.evaluate(() => document.getElementById('turn').textContent.includes('Turn your phone')), true);
  await page.waitForTimeout(300);
  const held = await frames();
  await page.waitForTimeout(1000);
  assert.equal(await frames(), held, 'no frame runs while the phone is sideways');
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
  await page.waitForFunction((n) => window.Module.scrapyardFrames.count > n + 10, held, { timeout: 5000 });
  assert.equal(await turnShown(), false);
  assert.deepEqual(errors, []);
  await page.close();
});

// Colour statistics of the page as shown: a drawn yard has many colours and much sand.
async function drawn(page, cdp) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const g = new OffscreenCanvas(image.width, image.height).getContext('2d');
    g.drawImage(image, 0, 0);
    const { data } = g.getImageData(0, 0, image.width, image.height);
    const colours = new Set();
    let sand = 0;
    for (let i = 0; i < data.length; i += 4) {
      colours.add((data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | (data[i + 2] >> 3));
      if (data[i] > 220 && data[i + 1] > 200 && data[i + 2] > 150 && data[i + 2] < 200) sand++;
    }
    return { colours: colours.size, sand: sand / (data.length / 4) };
  }, await screenshot(cdp));
}

test('a lost WebGL context holds the game behind "Tap to continue" and comes back where it was', async () => {
  const { page, cdp, errors } = await phone({ width: 360, height: 640, density: 2 }, shared.site.url + '?autoplay&seconds=12&seed=7');
  const log = { lines: [] };
  page.on('console', (m) => log.lines.push(m.text()));
  await page.waitForTimeout(1000);
  await page.evaluate(() => {
    window.loseContext = canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await page.waitForFunction(() => !document.getElementById('lost').classList.contains('gone'), null, { timeout: 5000 });
  assert.equal(await page.evaluate(() => document.getElementById('lost').textContent.includes('Tap to continue')), true);
  await page.waitForTimeout(300);
  const held = await page.evaluate(() => window.Module.scrapyardFrames.count);
  await page.waitForTimeout(1500);
  assert.equal(await page.evaluate(() => window.Module.scrapyardFrames.count), held, 'the game waits while the screen is gone');
  await page.evaluate(() => window.loseContext.restoreContext());
  await page.waitForFunction(() => window.Module.scrapyardContextRestored !== undefined, null, { timeout: 5000 });
  await page.touchscreen.tap(180, 320);
  await page.waitForFunction(() => document.getElementById('lost').classList.contains('gone'), null, { timeout: 5000 });
  await page.waitForFunction((n) => window.Module.scrapyardFrames.count > n + 20, held, { timeout: 10000 });
  const picture = await drawn(page, cdp);
  assert.ok(picture.colours > 200 && picture.sand > 0.1, `the yard is drawn again: ${JSON.stringify(picture)}`);
  const report = await waitForReport(page, log);
  assert.ok(report.wallSeconds > report.simulatedSeconds + 1.5, `the time without a screen is not played: ${JSON.stringify(report)}`);
  assert.equal(report.errors, 0);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the frame loop reads no GL state back', async () => {
  const page = await shared.browser.context.newPage();
  await page.addInitScript(() => {
    window.glReads = {};
    for (const name of ['getParameter', 'isEnabled', 'getError', 'readPixels', 'getBufferSubData', 'clientWaitSync',
                        'getProgramParameter', 'getShaderParameter', 'checkFramebufferStatus'])
      for (const kind of [WebGL2RenderingContext, WebGLRenderingContext]) {
        const real = kind.prototype[name];
        kind.prototype[name] = function (...args) {
          window.glReads[name] = (window.glReads[name] || 0) + 1;
          return real.apply(this, args);
        };
      }
  });
  await page.goto(shared.site.url + '?autoplay');
  await waitForFirstFrame(page);
  // Past the first frames, which make the GPU objects (and ask whether shaders built).
  await page.waitForTimeout(1500);
  const before = await page.evaluate(() => ({ reads: { ...window.glReads }, frames: window.Module.scrapyardFrames.count }));
  await page.waitForTimeout(1500);
  const after = await page.evaluate(() => ({ reads: { ...window.glReads }, frames: window.Module.scrapyardFrames.count }));
  await page.close();
  assert.ok(after.frames - before.frames > 3, `frames ran: ${after.frames - before.frames}`);
  const read = Object.fromEntries(Object.keys(after.reads).map((k) => [k, after.reads[k] - (before.reads[k] || 0)])
    .filter(([, n]) => n > 0));
  assert.deepEqual(read, {}, `GL state read back over ${after.frames - before.frames} frames`);
});
