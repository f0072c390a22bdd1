// The game's service worker: keeps one build's files (page, script, wasm, data, manifest, icons) so
// the game starts at once and plays with no network.
//
// A build is one cache, named by a hash of its files' contents (app/web/stamp_build.cmake writes the
// name and every file's SHA-256 below). A new build installs into a cache of its own while the old one
// keeps serving; each file is checked against its hash, so a server caught half-way through an upload
// (or anything else that is not this build) fails the install and the old build stays. The new build
// takes over only when the page asks, at the game's next start, and then serves every file: never a
// mix of old script and new data. The save lives in IndexedDB, which this worker never touches.
'use strict';

const BUILD = '@KELTRONA_BUILD@';
const FILES = @KELTRONA_FILES@;
const CACHE = 'keltrona-' + BUILD;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function precache() {
  const cache = await caches.open(CACHE);
  try {
    await Promise.all(FILES.map(async (file) => {
      // 'no-cache' revalidates: a file the page has just downloaded comes back as "not modified"
      // instead of a second time, and a changed one comes new.
      const response = await fetch(new Request(file.url, { cache: 'no-cache' }));
      if (!response.ok) throw new Error(`${file.url}: ${response.status} ${response.statusText}`);
      const bytes = await response.arrayBuffer();
      const digest = hex(await crypto.subtle.digest('SHA-256', bytes));
      if (digest !== file.sha256) throw new Error(`${file.url} is not the file of build ${BUILD}`);
      const type = response.headers.get('Content-Type');
      await cache.put(file.url, new Response(bytes, { headers: type ? { 'Content-Type': type } : {} }));
    }));
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

self.addEventListener('install', (event) => event.waitUntil(precache()));

self.addEventListener('activate', (event) => event.waitUntil((async () => {
  for (const name of await caches.keys()) {
    if (name.startsWith('keltrona-') && name !== CACHE) await caches.delete(name);
  }
  // The first visit's page is controlled as soon as the files are kept.
  await self.clients.claim();
})()));

// The page sends this at a start that finds this build waiting (app/web/shell.html).
self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'keltrona-take-over') self.skipWaiting();
  if (event.data && event.data.type === 'keltrona-build' && event.source) event.source.postMessage({ type: 'keltrona-build', build: BUILD });
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's address carries the game's command line (?--autoplay...): the file is the same.
    const key = url.pathname.endsWith('/') ? new URL('keltrona.html', url).href : url.href;
    const kept = await cache.match(key, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
