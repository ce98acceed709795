// The page's own copy of the site, so that it installs as an app and plays without a network:
// the page, the program (zarn.js, zarn.wasm), the icons and the data files. The network comes
// first, so a new build is picked up at once; its answers refresh the copy, and when there is
// no network the copy answers.
'use strict';

const CopyName = 'zarn-site';
const PageFiles = [
  './',
  'index.html',
  'page.css',
  'page.js',
  'focus.js',
  'net.js',
  'zarn.js',
  'zarn.wasm',
  'zarn.webmanifest',
  'icons/zarn.svg',
  'data/files.txt',
];

async function copySite() {
  const copy = await caches.open(CopyName);
  await copy.addAll(PageFiles);
  const list = await (await fetch('data/files.txt')).text();
  const names = list.split(/\s+/).filter((name) => /^[\w.-]+$/.test(name));
  await copy.addAll(names.map((name) => `data/${encodeURIComponent(name)}`));
}

self.addEventListener('install', (event) => {
  event.waitUntil(copySite().then(() => self.skipWaiting()));
});

async function answer(request) {
  const copy = await caches.open(CopyName);
  try {
    const fresh = await fetch(request);
    if (fresh.ok) await copy.put(request, fresh.clone());
    return fresh;
  } catch (error) {
    // The page's address may carry the game's parameters (?setup): the page is the same.
    const kept = await copy.match(request, { ignoreSearch: true });
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Only the site's own files; a recording to replay comes from wherever it is.
  const path = new URL(request.url).pathname;
  const scope = new URL(self.registration.scope).pathname;
  const file = path.startsWith(scope) ? path.slice(scope.length) : null;
  const known = file !== null && (file === '' || PageFiles.includes(file) || file.startsWith('data/'));
  if (!known) return;
  event.respondWith(answer(request));
});
