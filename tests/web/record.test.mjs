// A session recorded in the browser (?record) and played again by the desktop build: the record
// the page offers replays natively to the same run report, wall-clock figures aside.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, openPage, root, startSite, waitForFirstFrame, waitForReport } from '../../tools/web/browser.mjs';

let site;
let browser;
let scratch;
before(async () => {
  site = await startSite();
  browser = await launch();
  scratch = mkdtempSync(join(tmpdir(), 'scrapyard-record-'));
});
after(async () => {
  await browser?.close();
  await site?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// What a report says about the game, not about the machine that played it.
function played(report) {
  const { wallSeconds, frameMs, drawMs, ...rest } = report;
  return rest;
}

// Plays the record with the desktop build, headless; returns its report.
function replayNatively(recordFile) {
  const reportFile = join(scratch, 'native.json');
  execFileSync(join(root, 'build', 'app', 'scrapyard'),
               ['--headless', '--input', recordFile, '--report', reportFile, '--data-dir', join(scratch, 'data')],
               { stdio: 'pipe' });
  return JSON.parse(readFileSync(reportFile, 'utf8'));
}

test('a browser session with a finger on the screen replays natively to the same report', async () => {
  // At the page's own pace (animation frames, uneven under a software renderer), with the
  // autopilot driving and a finger dragged across the screen on top of it.
  const { page, log } = await openPage(browser.context, site.url + '?autoplay&seconds=8&seed=3&record');
  await waitForFirstFrame(page);
  const cdp = await browser.context.newCDPSession(page);
  const box = await page.evaluate(() => {
    const r = canvas.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height * 0.7 };
  });
  const at = (x, y) => [{ x, y, id: 1, radiusX: 5, radiusY: 5, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(box.x, box.y) });
  for (let step = 1; step <= 8; ++step) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(box.x + 8 * step, box.y - 6 * step) });
    await page.waitForTimeout(60);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const browserReport = await waitForReport(page, log);

  // The page offers the record at the end of the run.
  const link = page.locator('#record');
  await link.waitFor({ state: 'visible', timeout: 10000 });
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  const recordFile = join(scratch, 'browser-session.txt');
  await download.saveAs(recordFile);
  await page.close();
  assert.deepEqual(log.errors, []);

  const record = readFileSync(recordFile, 'utf8');
  assert.match(record, /^seed 3$/m);
  assert.match(record, /^option autoplay$/m);
  assert.match(record, / press \d+ [\d.]+ [\d.]+$/m, 'the finger is in the record');
  assert.match(record, / drag \d+ /m);
  const frameTimes = new Set(record.match(/ frames .*/g).join(' ').split(' ').filter((w) => /^\d/.test(w))
                                    .map((w) => w.split('*')[0]));
  assert.ok(frameTimes.size >= 3, `the page's frames were uneven (${[...frameTimes].slice(0, 8)})`);

  assert.deepEqual(played(replayNatively(recordFile)), played(browserReport));
});
