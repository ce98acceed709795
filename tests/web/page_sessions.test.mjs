// What the page's sessions say and do as the window's do, in headless chromium: the PC powers
// on at the browser's local time of day, the recording's first lines name the setting the game
// found, and Esc during a replay ends the replay and gives the game to the player, the page
// saying so.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { GamePage, openBrowser } from './page_driver.mjs';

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
