// A session recorded in the browser (?record) and played back by the desktop game (--input): the
// desktop's replay ends with the browser's report. Run by ./test after both builds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openPage, root, siteAndBrowser, waitForFirstFrame, waitForReport } from '../../tools/web/browser.mjs';

const desktop = join(root, 'build', 'app', 'scrapyard');

const shared = siteAndBrowser();

// What the wall clock and the machine's drawing measure; no two runs share them.
const MACHINE = ['wallSeconds', 'frameMs', 'drawMs', 'drawCalls'];
function played(report) {
  const rest = { ...report };
  for (const member of MACHINE) delete rest[member];
  return rest;
}

// A finger put down below the loader and swept round a quarter circle, so the loader drives and
// turns.
async function steer(page) {
  const cdp = await page.context().newCDPSession(page);
  const r = await page.evaluate(() => {
    const b = canvas.getBoundingClientRect();
    return { x: b.x + b.width / 2, y: b.y + b.height * 0.7, size: b.width };
  });
  const at = (x, y) => [{ x, y, id: 1, radiusX: 5, radiusY: 5, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(r.x, r.y) });
  const reach = r.size * 0.25;
  for (let step = 1; step <= 12; ++step) {
    const a = (step / 12) * (Math.PI / 2);
    await cdp.send('Input.dispatchTouchEvent',
                   { type: 'touchMove', touchPoints: at(r.x + reach * Math.sin(a), r.y - reach * Math.cos(a)) });
    await page.waitForTimeout(120);
  }
  await page.waitForTimeout(800);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// The record the page offers at the end of the run, as text.
async function offeredRecord(page) {
  await page.waitForFunction(() => document.getElementById('record')?.href, null, { timeout: 30000 });
  return page.evaluate(async () => (await fetch(document.getElementById('record').href)).text());
}

const cases = [
  { name: 'a finger steering the loader', query: '?record&seconds=4&seed=5', input: steer },
  { name: 'the autopilot at work', query: '?record&autoplay&seconds=8&seed=3' },
];

for (const c of cases) {
  test(`a browser session with ${c.name} replays on the desktop to the same report`, async (t) => {
    if (!existsSync(desktop)) return t.skip(`no desktop build at ${desktop}`);
    const { page, log } = await openPage(shared.browser.context, shared.site.url + c.query);
    await waitForFirstFrame(page);
    if (c.input) await c.input(page);
    const fromBrowser = await waitForReport(page, log);
    const record = await offeredRecord(page);
    await page.close();
    assert.deepEqual(log.errors, []);
    assert.match(record, /^0 frames /m, 'the record has the frames the page had');

    const dir = mkdtempSync(join(tmpdir(), 'scrapyard-record-'));
    try {
      writeFileSync(join(dir, 'session.txt'), record);
      execFileSync(desktop, ['--headless', '--input', join(dir, 'session.txt'), '--report', join(dir, 'r.json')],
                   { stdio: 'pipe' });
      const fromDesktop = JSON.parse(readFileSync(join(dir, 'r.json'), 'utf8'));
      assert.deepEqual(played(fromDesktop), played(fromBrowser));
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
}
