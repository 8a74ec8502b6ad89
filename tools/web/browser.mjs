// Shared by the browser tests and benchmarks: the site served on a free loopback port and the
// machine's chromium, headless with WebGL 2 on SwiftShader, driven by playwright-core.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { after, before } from 'node:test';
import { serve, siteHandler } from './serve.mjs';

const here = new URL('.', import.meta.url).pathname;
export const root = join(here, '..', '..');
const require = createRequire(join(root, 'build-web', 'node', 'package.json'));
const { chromium } = require('playwright-core');

// The chromium on PATH, or the one named by SCRAPYARD_CHROMIUM.
export function chromiumPath() {
  if (process.env.SCRAPYARD_CHROMIUM) return process.env.SCRAPYARD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (set SCRAPYARD_CHROMIUM to its path)');
}

// This machine's network is closed: the flags keep chromium from calling home.
const FLAGS = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync',
               '--disable-quic', '--disable-default-apps', '--disable-extensions', '--mute-audio'];

// The site on a loopback port. `use(handler)` puts another answer in its place at the same
// address (another build of the site, a captive portal, a network that never answers);
// `bytesSent()` counts every byte the server has written, headers included; `log` gets a line a
// request ("GET /scrapyard.wasm 200 br").
export async function startSite(siteDir = join(root, 'build-web', 'site'), { log = () => {} } = {}) {
  let handler = siteHandler({ root: siteDir, log });
  const server = await serve({ port: 0, handler: (request, response) => handler(request, response) });
  let written = 0;
  const open = new Set();
  server.on('connection', (socket) => {
    open.add(socket);
    socket.on('close', () => {
      written += socket.bytesWritten;
      open.delete(socket);
    });
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    use: (h) => { handler = h; },
    site: (dir) => siteHandler({ root: dir, log }),
    bytesSent: () => [...open].reduce((n, s) => n + s.bytesWritten, written),
    close: () => new Promise((ok) => {
      server.close(ok);
      for (const socket of open) socket.destroy();
    }),
  };
}

// Service workers are off unless asked for, so every test sees what the server sends.
export async function launch({ serviceWorkers = 'block' } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'scrapyard-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args: FLAGS, ignoreDefaultArgs: ['--headless'],
    viewport: { width: 540, height: 960 }, hasTouch: true, serviceWorkers,
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The site served and one browser for a test file: up before its first test, closed after its
// last. Its site and browser are there from the first test on.
export function siteAndBrowser() {
  const held = { site: null, browser: null };
  before(async () => {
    held.site = await startSite();
    held.browser = await launch();
  });
  after(async () => {
    await held.browser?.close();
    await held.site?.close();
  });
  return held;
}

// Opens the page and gathers what it says: console lines, page errors and every request's URL.
export async function openPage(context, url) {
  const page = await context.newPage();
  const log = { lines: [], errors: [], requests: [] };
  page.on('console', (m) => {
    log.lines.push(m.text());
    if (m.type() === 'error') log.errors.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(String(e)));
  page.on('request', (r) => log.requests.push(r.url()));
  await page.goto(url);
  return { page, log };
}

// Waits until `condition` (run in the page, may be async) is true. Playwright's waitForFunction
// takes a returned promise itself for a truthy answer.
export async function waitInPage(page, condition, arg, timeout = 30000) {
  const until = Date.now() + timeout;
  while (!(await page.evaluate(condition, arg))) {
    if (Date.now() > until) throw new Error(`timed out after ${timeout} ms waiting for ${condition}`);
    await page.waitForTimeout(200);
  }
}

// Waits until the offline worker controls the page and has its version's cache in place.
export async function waitForOfflineWorker(page, timeout = 60000) {
  await waitInPage(page, async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration?.active?.state === 'activated' && !!navigator.serviceWorker.controller &&
           (await caches.keys()).some((n) => /^scrapyard-[0-9a-f]+$/.test(n));
  }, undefined, timeout);
}

export async function waitForFirstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => window.scrapyardFirstFrame !== undefined, null, { timeout });
}

// Waits for a `seconds` run to end; returns its report.
export async function waitForReport(page, log, timeout = 180000) {
  try {
    await page.waitForFunction(() => document.title === 'report ready', null, { timeout, polling: 100 });
  } catch (e) {
    const state = await page.evaluate(() => ({
      hidden: document.hidden, firstFrame: window.scrapyardFirstFrame, frames: window.Module?.scrapyardFrames,
      cover: document.getElementById('message')?.textContent,
    })).catch(() => ({}));
    e.message += `\npage: ${JSON.stringify(state)}\nlast console lines:\n${log.lines.slice(-10).join('\n')}`;
    throw e;
  }
  const line = log.lines.find((l) => l.startsWith('report: '));
  if (!line) throw new Error('the title says "report ready" but no report line was logged');
  return JSON.parse(line.slice('report: '.length));
}
