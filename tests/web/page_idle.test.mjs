// The title waiting for a key: the program polls and nothing it looks at changes, so the tab
// sleeps through the timer's ticks instead of waking at each (18.2 a second), and a key still
// reaches the game. Counted against the machine's own clock, never the page's.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { GamePage, openBrowser } from './page_driver.mjs';

// A wake a second at most, while the title waits; a few more for the wait's first moments.
const MostSleepsPerMachineSecond = 4;
const CountedMachineMillis = 6000;

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session?.close();
});

test('the title waiting for a key lets the tab sleep through the ticks, and a key still reaches the game', async () => {
  const context = await session.browser.newContext({ viewport: { width: 960, height: 720 } });
  await context.addInitScript(() => localStorage.setItem('zarn:zarn.inst', '2\r\n'));
  const page = await context.newPage();
  const game = new GamePage(page);
  await page.goto(session.url);
  const from = await game.until('the title', (s) => s.mode === 'graphics' && GamePage.settled(s, 1000));
  const to = await game.until(
    'the title after a while',
    (s) => s.machineMillis - from.machineMillis >= CountedMachineMillis,
  );
  const sleeps = to.idleSleeps - from.idleSleeps;
  const machineSeconds = (to.machineMillis - from.machineMillis) / 1000;
  assert.ok(
    sleeps <= MostSleepsPerMachineSecond * machineSeconds,
    `${sleeps} sleeps over ${machineSeconds.toFixed(1)} s of the machine's time`,
  );
  assert.equal(to.pictureChanges, from.pictureChanges, 'the title unchanged meanwhile');

  const keys = (recording) => recording.split('\n').filter((line) => line.startsWith('key')).length;
  await game.key('Space');
  await game.until('the key taken', (s) => keys(s.recording) > keys(to.recording));
  await context.close();
});
