// Offline play: every file of the site is kept in a cache once fetched. The page and its files
// are asked for over the network first, so a new build is picked up as soon as there is one, and
// the cached copy answers when there is no network.
const CACHE = 'scrapyard-v1';
const FILES = ['./', 'index.html', 'page.js', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
               'scrapyard.js', 'scrapyard.wasm', 'scrapyard.data'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true })));
});
