// Offline play and app-like loading. Each build of the site is one version: the build writes its
// files' SHA-256 digests into SITE below, and the worker keeps that version's files in a cache of
// its own, filled whole at install and dropped whole when the next version takes over. The game's
// files are served from that cache first, so a start waits on no network; the browser looks for a
// new worker in the background, and a new version is installed beside the old one and takes over
// when the page says so (the player reloads).
//
// Only the expected bytes are kept: a file whose digest or type is not what the build wrote (a
// captive portal's login page, a proxy's error page, a half-deployed site) fails the install and
// the version in use stays. Every fetch the worker makes gives up after a while, so a network that
// never answers costs nothing but the update.
const SITE = /* site */ { version: 'unbuilt', files: {} } /* site */;
const CACHE = 'scrapyard-' + SITE.version;
const TIMEOUT_MS = 15000;
const TYPES = {
  html: 'text/html', js: 'text/javascript', wasm: 'application/wasm', data: 'application/octet-stream',
  webmanifest: 'application/manifest+json', png: 'image/png', svg: 'image/svg+xml', json: 'application/json',
};

function expectedType(name) {
  return TYPES[name.slice(name.lastIndexOf('.') + 1)] || 'application/octet-stream';
}

async function fetchWithin(request, ms) {
  const stop = new AbortController();
  const timer = setTimeout(() => stop.abort(), ms);
  try {
    return await fetch(request, { signal: stop.signal });
  } finally {
    clearTimeout(timer);
  }
}

function base64(buffer) {
  let text = '';
  for (const byte of new Uint8Array(buffer)) text += String.fromCharCode(byte);
  return btoa(text);
}

// One file of this version, checked: a plain 200 of the expected type and digest. The first try
// may be answered from the browser's HTTP cache (what the page has just downloaded, revalidated);
// a stale copy there is fetched again from the network.
async function fetchChecked(name) {
  const type = expectedType(name);
  let why = '';
  for (const cache of ['no-cache', 'reload']) {
    const response = await fetchWithin(new Request(name, { cache, credentials: 'same-origin' }), TIMEOUT_MS);
    const got = (response.headers.get('Content-Type') || '').split(';')[0].trim().toLowerCase();
    if (response.status !== 200 || response.redirected || response.type !== 'basic') {
      why = `${name}: ${response.status} ${response.redirected ? '(redirected)' : ''}`;
      continue;
    }
    if (got !== type) {
      why = `${name}: ${got || 'no type'} where ${type} was expected`;
      continue;
    }
    const bytes = await response.arrayBuffer();
    const digest = base64(await crypto.subtle.digest('SHA-256', bytes));
    if (digest !== SITE.files[name]) {
      why = `${name}: not the bytes of this version`;
      continue;
    }
    return new Response(bytes, { headers: { 'Content-Type': response.headers.get('Content-Type') } });
  }
  throw new Error(why);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const names = Object.keys(SITE.files);
    const checked = await Promise.all(names.map(fetchChecked));
    // Written only once every file is in hand, and dropped again when any write fails (a full
    // disk): this version's cache is whole or not there.
    await caches.delete(CACHE);
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(names.map((name, i) => cache.put(name, checked[i])));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('scrapyard-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's "Reload" on a new version.
self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

// The site's own name for a request, or null for anything else (left to the network).
function siteName(request) {
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' && (name === '' || name === 'index.html')) return 'index.html';
  return Object.prototype.hasOwnProperty.call(SITE.files, name) && !url.search ? name : null;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const name = siteName(request);
  if (!name) return;
  event.respondWith((async () => {
    const kept = await (await caches.open(CACHE)).match(name);
    if (kept) return kept;
    // Not installed yet: the network, within the same time limit.
    try {
      return await fetchWithin(request, TIMEOUT_MS);
    } catch (e) {
      return new Response('offline, and this file is not kept yet\n', { status: 504, headers: { 'Content-Type': 'text/plain' } });
    }
  })());
});
