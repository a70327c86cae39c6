// Keeps the page's files so that a later visit works offline. Each build has its own
// cache (the version below, from the files' digests); older ones are dropped.
const kCache = 'lunagrove-@LUNAGROVE_PAGE_VERSION@';
const kFiles = [
    './',
@LUNAGROVE_PAGE_FILES@];

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((n) => n.startsWith('lunagrove-') && n !== kCache)
            .map((n) => caches.delete(n))))
        .then(() => self.clients.claim()));
});

// The page's own files from the cache (its address parameters do not matter), then
// from the network; anything else straight from the network.
self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    event.respondWith(caches.open(kCache)
        .then((cache) => cache.match(event.request, { ignoreSearch: true }))
        .then((hit) => hit || fetch(event.request)));
});
