// The page's figures in headless chromium: the site's size gzipped, the time from the page's
// load to its first picture, the tab's CPU while the title waits for a key (Chromium's own
// count of the main thread's task time), and the sound's output latency.
//   node bench/web_page.mjs        (after scripts/web; bench/web_page.sh runs both)
// With ZARN_BENCH_BEFORE_SITE=FOLDER (an older site, built by that commit's scripts/web) its
// first pictures are taken too, its loads taking turns with this site's in the same browser,
// so that the machine's load falls on both alike.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { serveSite } from '../scripts/lib/serve_site.mjs';
import { GamePage, openBrowser, site } from '../tests/web/page_driver.mjs';

// ZARN_BENCH_PAGE_LOADS: more loads of each site, for a steadier median on a busy machine.
const Loads = Number(process.env.ZARN_BENCH_PAGE_LOADS) || 5;
const IdleSeconds = 10;

function siteFiles(folder) {
  return readdirSync(folder).flatMap((name) => {
    const file = path.join(folder, name);
    return statSync(file).isDirectory() ? siteFiles(file) : [file];
  });
}

let raw = 0;
let gzipped = 0;
for (const file of siteFiles(site)) {
  const bytes = readFileSync(file);
  raw += bytes.length;
  gzipped += gzipSync(bytes, { level: 9 }).length;
}
console.log(
  `web page: site ${(raw / 1024).toFixed(0)} KiB, ${(gzipped / 1024).toFixed(0)} KiB gzipped, each file as a server sends it (aim: 200 KiB at most)`,
);

const session = await openBrowser();
const olderFolder = process.env.ZARN_BENCH_BEFORE_SITE;
const older = olderFolder ? await serveSite(olderFolder) : null;
try {
  // The first frame is the DOS prompt, the page's first lit pixels: the page notes when it drew
  // it, counted from the navigation's start.
  const sites = [{ name: 'this site', url: session.url, firstFrames: [], firstPictures: [] }];
  if (older) {
    sites.unshift({ name: `before (${olderFolder})`, url: older.url, firstFrames: [], firstPictures: [] });
  }
  for (let load = 0; load < Loads; load += 1) {
    for (const measured of sites) {
      const context = await session.browser.newContext({ viewport: { width: 960, height: 720 } });
      const page = await context.newPage();
      const game = new GamePage(page);
      await page.goto(measured.url);
      const state = await game.until('the first picture', (s) => s.firstPictureAt !== null);
      measured.firstFrames.push(state.firstFrameAt);
      measured.firstPictures.push(state.firstPictureAt);
      await context.close();
    }
  }
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  for (const measured of sites) {
    console.log(
      `web page: ${measured.name}: from the page's load to the first frame ` +
        `${median(measured.firstFrames).toFixed(0)} ms, to the first 320 x 200 picture ` +
        `${median(measured.firstPictures).toFixed(0)} ms (median of ${Loads} loads)`,
    );
  }

  // The title with the setting stored: the program polls for a key, the page should sleep.
  const context = await session.browser.newContext({ viewport: { width: 960, height: 720 } });
  await context.addInitScript(() => localStorage.setItem('zarn:zarn.inst', '2\r\n'));
  const page = await context.newPage();
  const game = new GamePage(page);
  await page.goto(session.url);
  await game.until('the title', (s) => s.audio.blocks >= 1 && GamePage.settled(s, 1000));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const before = await metric();
  await new Promise((resolve) => setTimeout(resolve, IdleSeconds * 1000));
  const after = await metric();
  const wall = after.Timestamp - before.Timestamp;
  const busy = after.TaskDuration - before.TaskDuration;
  console.log(
    `web page: the title waiting for a key, the tab's main thread busy ${((100 * busy) / wall).toFixed(2)}% ` +
      `over ${wall.toFixed(0)} s (aim: under 1%)`,
  );

  // The sound's latency as the page's audio context reports it, after a key starts it.
  await game.key('Shift');
  await page.mouse.click(1, 1);
  const state = await game.until('the sound running', (s) => s.audio.state === 'running');
  const { baseLatencySeconds: base, outputLatencySeconds: output } = state.audio;
  console.log(
    `web page: Web Audio latency ${(base * 1000).toFixed(1)} ms in the browser's mixing and ` +
      `${(output * 1000).toFixed(1)} ms to the device (the window: a 512-frame buffer at ` +
      '44.1 kHz, 11.6 ms, plus the device)',
  );
  await context.close();
} finally {
  older?.server.close();
  await session.close();
}
