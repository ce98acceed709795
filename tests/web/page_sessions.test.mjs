// What the page's sessions say and do as the window's do, in headless chromium: the PC powers
// on at the browser's local time of day, the recording's first lines name the setting the game
// found, Esc during a replay ends the replay and gives the game to the player, the page saying
// so, and a zarn-sim script replayed in a page that has never seen the game gives zarn-sim's
// pictures.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  GamePage,
  differingPixels,
  openBrowser,
  pngPixels,
  replayInZarnSim,
  root,
  vgaPixels,
} from './page_driver.mjs';

const out = path.join(process.env.ZARN_WEB_OUT || path.join(root, 'build-web/test-out'), 'sessions');
const zarnSim = process.env.ZARN_SIM || path.join(root, 'build/src/host/headless/zarn-sim');
const dataFolder = process.env.ZARN_DATA || path.join(root, 'build/data');

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session?.close();
});

// Seconds since midnight of this moment in a time zone.
function secondsOfDay(moment, timeZone) {
  const parts = new Intl.DateTimeFormat('en-GB', {
    timeZone,
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
    hourCycle: 'h23',
  }).formatToParts(moment);
  const part = (type) => Number(parts.find((p) => p.type === type).value);
  return part('hour') * 3600 + part('minute') * 60 + part('second');
}

test("the PC's clock is the browser's local time, and the recording names the setting", async () => {
  // A zone far from the test machine's, on a quarter hour: the page takes the browser's.
  const timeZone = 'Asia/Kathmandu';
  const context = await session.browser.newContext({ timezoneId: timeZone });
  await context.addInitScript(() => localStorage.setItem('zarn:zarn.inst', '2\r\n'));
  const page = await context.newPage();
  const game = new GamePage(page);
  const from = secondsOfDay(new Date(), timeZone);
  await page.goto(session.url);
  const state = await game.until('the title', (s) => s.audio.blocks >= 1 && GamePage.settled(s));
  const to = secondsOfDay(new Date(), timeZone);
  const lines = state.recording.split('\n');
  const clock = lines.find((line) => line.startsWith('clock '));
  const [, h, m, s] = clock.match(/^clock (\d\d):(\d\d):(\d\d)\.\d\d$/) || [];
  assert.ok(h !== undefined, clock);
  const at = Number(h) * 3600 + Number(m) * 60 + Number(s);
  // Over midnight the span wraps.
  const within = from <= to ? at >= from && at <= to : at >= from || at <= to;
  assert.ok(within, `${clock}: not between ${from} s and ${to} s of the day in ${timeZone}`);
  // The setting the game found at power-on, as the window writes it.
  assert.ok(lines.includes('settings-file 2\\x0D\\x0A'), state.recording.slice(0, 600));
  await context.close();
});

test('Esc during a replay ends it: the game is the player\'s, and the page says so', async () => {
  const context = await session.browser.newContext({ viewport: { width: 640, height: 480 } });
  const page = await context.newPage();
  // A recording whose one input comes ten minutes on: the replay waits on the setup screen.
  await page.route('**/idle.zsim', (route) =>
    route.fulfill({ status: 200, contentType: 'text/plain', body: 'no-settings-file\nwait 600s\nmove 0 0\n' }),
  );
  const game = new GamePage(page);
  await page.goto(`${session.url}?replay=idle.zsim`);
  let state = await game.until('the setup screen in the replay', (s) => s.replaying && s.mode === 'graphics' && GamePage.settled(s));
  assert.match(await page.locator('#status').textContent(), /Replaying a recording/);
  const setupScreen = state.fingerprint;
  await game.key('Escape');
  state = await game.until('the replay ended', (s) => !s.replaying);
  assert.equal(state.replayEnd, 'esc');
  assert.equal(state.exitCode, null, 'the program goes on');
  assert.match(await page.locator('#status').textContent(), /ended with Esc: the game is yours/);
  // The player's click chooses the 220h row.
  await game.click(150, 93);
  state = await game.until("the player's choice shown", (s) => s.fingerprint !== setupScreen && GamePage.settled(s));
  assert.equal(state.exitCode, null);
  await context.close();
});

test("a zarn-sim script replays in a fresh page to zarn-sim's pictures", async () => {
  // The setup screen, the 220h row, the title, the board, a move and the computer's answer.
  const script = [
    'clock 12:00:00.00', 'sound-port 220', 'free-memory 573440',
    'wait 2s', 'snapshot setup', 'click 150 93', 'wait 300', 'snapshot chosen',
    'click 190 130', 'wait 2s', 'key space', 'wait 2s', 'snapshot title', 'key space',
    'wait 6s', 'snapshot board', 'click 30 190', 'wait 1s', 'click 147 15', 'wait 3s',
    'screenshot answered', '',
  ].join('\n');
  rmSync(out, { recursive: true, force: true });
  const data = path.join(out, 'data');
  mkdirSync(data, { recursive: true });
  for (const name of readdirSync(dataFolder)) {
    if (/^zarn\.(pc|vo)\d$/.test(name)) cpSync(path.join(dataFolder, name), path.join(data, name));
  }
  writeFileSync(path.join(out, 'script.zsim'), script);
  execFileSync(zarnSim, ['--data', data, '--out', path.join(out, 'sim'), path.join(out, 'script.zsim')], { stdio: 'pipe' });

  const context = await session.browser.newContext({ viewport: { width: 640, height: 480 } });
  const page = await context.newPage();
  await page.route('**/script.zsim', (route) => route.fulfill({ status: 200, contentType: 'text/plain', body: script }));
  const game = new GamePage(page);
  await page.goto(`${session.url}?replay=script.zsim`);
  await game.until('the replay to its end', (s) => !s.replaying && s.replayEnd === 'over');
  const snapshots = await page.evaluate(() => window.zarnPage.snapshots);
  for (const name of ['setup', 'chosen', 'title', 'board', 'answered']) {
    assert.ok(snapshots[name], `the page took ${name}`);
    const fromPage = pngPixels(Buffer.from(snapshots[name].split(',')[1], 'base64'));
    const fromSim = vgaPixels(readFileSync(path.join(out, 'sim', `${name}.vga`)));
    const differing = differingPixels(fromSim, fromPage);
    assert.equal(differing, 0, `${name}: ${differing} pixels differ between zarn-sim and the page`);
  }
  await context.close();
});

test('a recording that is none says why on the page', async () => {
  const context = await session.browser.newContext({ viewport: { width: 640, height: 480 } });
  const page = await context.newPage();
  await page.route('**/bad.zsim', (route) =>
    route.fulfill({ status: 200, contentType: 'text/plain', body: 'wait 10\nhop 1\n' }),
  );
  const game = new GamePage(page);
  await page.goto(`${session.url}?replay=bad.zsim`);
  const state = await game.until('the page to refuse the recording', (s) => s.exitCode !== null);
  assert.equal(state.exitCode, 2);
  const status = await page.locator('#status').textContent();
  assert.match(status, /cannot be played/);
  assert.match(status, /:2: unknown word 'hop'/);
  await context.close();
});

test("F12 during a dissolve saves the picture the recording's screenshot line gives", async () => {
  const context = await session.browser.newContext({ viewport: { width: 640, height: 480 } });
  await context.addInitScript(() => localStorage.setItem('zarn:zarn.inst', '2\r\n'));
  const page = await context.newPage();
  const game = new GamePage(page);
  await page.goto(session.url);
  const title = await game.until('the title', (s) => s.audio.blocks >= 1 && GamePage.settled(s));
  await game.key('Space');
  // The next picture comes in dot by dot over about a second: F12 while it does.
  await game.until('the dissolve under way', (s) => s.pictureChanges > title.pictureChanges);
  const folder = path.join(out, 'dissolve');
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const name = await game.savePicture(path.join(folder, 'saved.png'));
  const state = await game.until('the dissolve over', (s) => GamePage.settled(s));
  await context.close();
  const shot = name.replace(/\.png$/, '');
  assert.ok(state.recording.includes(`\nscreenshot ${shot}\n`), state.recording.slice(-400));
  const saved = pngPixels(readFileSync(path.join(folder, 'saved.png')));
  const { pictures } = replayInZarnSim(state.recording, folder, { [shot]: 'png' });
  const differing = differingPixels(pictures[shot], saved);
  assert.equal(differing, 0, `${differing} pixels differ between the page's F12 and zarn-sim's`);
});
