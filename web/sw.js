// The service worker of the game's page: keeps the build's files so that after
// one visit the game starts and plays with no network. The build writes the
// list of files and a version made from their contents; a new build gets a
// new cache and the old one is removed once the new one is in use.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "cakeants-" + VERSION;
const scope = new URL(self.registration.scope);
const BUILD_PATHS = new Set(FILES.map((f) => new URL(f, scope).pathname));

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("cakeants-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The build's files come from the cache (the network only when missing there);
// everything else, the publisher services' requests among them, goes to the
// network as usual, and the game falls back to its built-in configuration.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !BUILD_PATHS.has(url.pathname)) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request)));
});
