// The game's files for playing offline, one cache per build (its name carries a hash of
// them): a new build's worker fills its own cache, takes over and drops the old ones.
'use strict';

const CACHE = 'glyphmill-@CACHE_VERSION@';
const FILES = [@CACHE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('glyphmill-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The network first, so a new version is seen on the next visit; the cache when offline.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(fetch(event.request).catch(() =>
    caches.open(CACHE).then((c) => c.match(event.request, {ignoreSearch: true}))
      .then((hit) => hit || Response.error())));
});
