// The browser's store when something is wrong with it: a second tab of the game, storage that
// refuses to keep anything, and saved items the game cannot decode. The game plays on in each,
// loses nothing it could keep, and says why. Run by ./test after the web build.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, siteAndBrowser, waitForFirstFrame, waitForReport } from '../../tools/web/browser.mjs';

const shared = siteAndBrowser();

const STORE = '/home/web_user/.local/share/scrapyard/settings.db/';
const RECORD = '{"money":77,"iron":0,"part":0,"speed":8,"rotationSpeed":250.0,"maxSpeed":8,"minSpeed":5,' +
  '"weight":2.5,"loadCarCount":130,"RecycleData":{"MaxCapacity":100,"CurrentCapacity":0},' +
  '"FactoryData":{"MaxCapacity":100,"CurrentCapacity":0},"Bridge":{}}';

async function items(page) {
  return page.evaluate((prefix) => Object.fromEntries(Object.keys(localStorage)
    .filter((k) => k.startsWith(prefix)).map((k) => [k.slice(prefix.length), localStorage.getItem(k)])), STORE);
}

test('a second tab plays on the saved progress and never writes it', async () => {
  const first = await openPage(shared.browser.context, shared.site.url + '?seconds=600');
  await waitForFirstFrame(first.page);
  const before = await items(first.page);
  assert.ok(before.CarData, 'the first tab has written its record');

  const second = await openPage(shared.browser.context, shared.site.url + '?autoplay&seconds=20&fast&seed=3');
  const report = await waitForReport(second.page, second.log);
  assert.ok(second.log.lines.some((l) => l.includes('the game is open in another tab')),
            `the second tab says why it is not saving:\n${second.log.lines.slice(0, 8).join('\n')}`);
  assert.ok(report.frames > 100, 'the second tab played');
  assert.ok(report.saveFailures >= 1, 'and knows what it did not save');
  assert.deepEqual(await items(first.page), before, 'the first tab\'s progress is left as it was');
  await second.page.close();

  // With the first tab gone, a new one owns the store again.
  await first.page.close();
  const third = await openPage(shared.browser.context, shared.site.url + '?autoplay&seconds=20&fast&seed=3');
  const owned = await waitForReport(third.page, third.log);
  assert.equal(owned.saveFailures, 0);
  assert.ok(!third.log.lines.some((l) => l.includes('another tab')));
  await third.page.close();
});

test('storage that refuses every write plays on without saving and says so in a browser\'s words', async () => {
  const page = await shared.browser.context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.addInitScript(() => {
    Storage.prototype.setItem = function () {
      throw new DOMException('full', 'QuotaExceededError');
    };
  });
  await page.goto(shared.site.url + '?autoplay&seconds=20&fast&seed=3');
  const report = await waitForReport(page, { lines, errors: [] });
  assert.ok(report.frames > 100, 'the game played instead of stopping at the start');
  assert.ok(report.record.money >= 0);
  assert.ok(lines.some((l) => l.includes('the browser\'s storage is full or switched off')),
            lines.slice(0, 8).join('\n'));
  assert.ok(!lines.some((l) => l.includes('private browsing')));
  await page.close();
});

test('saved items the game cannot decode are kept aside before a fresh record is written', async () => {
  const { page, log } = await openPage(shared.browser.context, shared.site.url + '?seconds=0.05');
  await waitForReport(page, log);
  const noKind = RECORD.replace('77', '88');
  const wide = 't:' + RECORD.replace('77', '99') + '\u0100';
  await page.evaluate(([prefix, a, b]) => {
    localStorage.clear();
    localStorage.setItem(prefix + 'CarData', a);
    localStorage.setItem(prefix + 'note', b);
  }, [STORE, noKind, wide]);
  log.lines.length = 0;
  await page.reload();
  const report = await waitForReport(page, log);
  const stored = await items(page);
  assert.equal(stored['CarData.unreadable'], 't:' + noKind, 'the record as it was, under its own key');
  // A character no byte makes is kept as its UTF-8 bytes, one character each.
  const utf8 = Array.from(new TextEncoder().encode(wide), (b) => String.fromCharCode(b)).join('');
  assert.equal(stored['note.unreadable'], 't:' + utf8);
  assert.equal(stored.note, undefined);
  assert.ok(stored.CarData?.startsWith('t:{'), 'a fresh record is written');
  assert.equal(report.record.money, 0);
  assert.ok(log.lines.some((l) => l.includes('kept it as "CarData.unreadable"')), log.lines.join('\n'));
  await page.close();
});
