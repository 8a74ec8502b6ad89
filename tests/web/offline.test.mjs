// Loading like an app: the first visit downloads each file once, a repeat visit almost nothing;
// the offline worker starts the game from its cache on no network, behind a captive portal and on
// a network that never answers, keeps only this build's own bytes, and a new build is said and
// taken up on "Reload". Each test has a browser profile of its own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, root, startSite, waitForFirstFrame, waitForOfflineWorker, waitInPage } from '../../tools/web/browser.mjs';

const SITE = join(root, 'build-web', 'site');

// A site and a browser that keeps service workers, torn down whatever happens.
async function withSite(body) {
  const lines = [];
  const site = await startSite(SITE, { log: (line) => lines.push(line) });
  const browser = await launch({ serviceWorkers: 'allow' });
  try {
    await body({ site, browser, lines });
  } finally {
    await browser.close();
    await site.close();
  }
}

// Opens the page and waits until the worker controls it and has this version's cache whole.
async function installed(browser, url) {
  const page = await browser.context.newPage();
  await page.goto(url);
  await waitForFirstFrame(page);
  await waitForOfflineWorker(page);
  return page;
}

async function restart(page) {
  await page.evaluate(() => { window.scrapyardFirstFrame = undefined; });
  await page.reload();
  await waitForFirstFrame(page, 20000);
}

// The versions the worker keeps, and whether the kept wasm is a wasm.
const kept = (page) => page.evaluate(async () => {
  const names = (await caches.keys()).filter((n) => n.startsWith('scrapyard-'));
  const wasm = await (await caches.open(names[0])).match('scrapyard.wasm');
  const head = wasm ? new Uint8Array(await wasm.arrayBuffer()).slice(0, 4) : [];
  return { names, wasm: String.fromCharCode(...head) === '\0asm' };
});

// A captive portal: every request answered 200 with its login page.
const captive = (request, response) => {
  response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
  response.end('<!doctype html><title>Log in to the hotel Wi-Fi</title><form>Room number <input></form>\n');
};
// A network that takes the request and never answers.
const silent = () => {};

test('the first visit downloads each file once, a repeat visit under 50 KB', async () => {
  await withSite(async ({ site, browser, lines }) => {
    const page = await installed(browser, site.url);
    const full = lines.filter((l) => / 200/.test(l)).map((l) => l.split(' ')[1]);
    const twice = full.filter((path, i) => full.indexOf(path) !== i);
    assert.deepEqual(twice, [], `downloaded twice on the first visit: ${lines.join(', ')}`);
    assert.ok(lines.some((l) => /^GET \/scrapyard\.wasm 200 br/.test(l)), `the wasm came compressed: ${lines.join(', ')}`);
    const before = site.bytesSent();
    await restart(page);
    await page.waitForTimeout(1000); // the worker's own look for an update
    const repeat = site.bytesSent() - before;
    assert.ok(repeat < 50 * 1024, `a repeat visit cost ${repeat} bytes`);
  });
});

test('installed, the game starts offline, behind a captive portal and on a network that never answers', async () => {
  await withSite(async ({ site, browser }) => {
    const page = await installed(browser, site.url);
    site.use(captive);
    await restart(page);
    // Looking for an update behind the portal changes nothing that is kept.
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()).catch(() => {}));
    await page.waitForTimeout(500);
    const behindPortal = await kept(page);
    assert.equal(behindPortal.names.length, 1);
    assert.ok(behindPortal.wasm, 'the kept wasm is still the game');
    await browser.context.setOffline(true);
    await restart(page);
    await browser.context.setOffline(false);
    site.use(silent);
    const started = Date.now();
    await restart(page);
    assert.ok(Date.now() - started < 20000);
  });
});

test('a new build is installed whole, said, and taken up on "Reload"; a half-delivered one is not kept', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'scrapyard-site-'));
  try {
    // The next build: one changed file, a worker stamped for it.
    cpSync(SITE, dir, { recursive: true });
    appendFileSync(join(dir, 'page.js'), '\n// the next build\n');
    execFileSync(process.execPath, [join(root, 'tools', 'web', 'site.mjs'), dir, join(root, 'app', 'web', 'sw.js')], { stdio: 'pipe' });
    await withSite(async ({ site, browser }) => {
      const page = await installed(browser, site.url);
      const first = (await kept(page)).names;
      // Its worker arrives, but every other file is a captive portal's page: not installed.
      const next = site.site(dir);
      site.use((request, response) => (request.url.startsWith('/sw.js') ? next(request, response) : captive(request, response)));
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()).catch(() => {}));
      await waitInPage(page, async () => !(await navigator.serviceWorker.getRegistration()).installing);
      assert.equal(await page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting), false,
                   'a build that came as login pages is not installed');
      assert.deepEqual((await kept(page)).names, first, 'only the version in use is kept');
      assert.equal(await page.evaluate(() => document.getElementById('update').classList.contains('gone')), true);
      // Delivered whole, it is installed beside the old one and said.
      site.use(next);
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await page.waitForFunction(() => !document.getElementById('update').classList.contains('gone'), null, { timeout: 30000 });
      assert.match(await page.evaluate(() => document.getElementById('update').textContent), /A new version is ready/);
      await page.evaluate(() => {
        window.scrapyardFirstFrame = undefined;
        // Requests go on reaching the old worker while the new one takes over (the browser asks
        // for the tab's icon again after a tap): the take-over still happens, and soon.
        const until = performance.now() + 2000;
        const again = () => performance.now() < until && fetch('icon-192.png').finally(again);
        for (let i = 0; i < 4; ++i) again();
      });
      await Promise.all([page.waitForNavigation({ timeout: 15000 }), page.click('#reload')]);
      await waitForFirstFrame(page);
      const now = await page.evaluate(async () => (await (await fetch('page.js')).text()).includes('the next build'));
      assert.ok(now, 'the page runs the new build');
      await waitInPage(page, async (old) => !(await caches.keys()).includes(old[0]), first, 10000);
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
