// The page's other roads to the program's end, in headless chromium: ?setup brings the setup
// screen back over a stored setting and Esc there leaves with exit code 1; a picture the site
// does not have ends the program with its message on the screen and in the console, and Play
// again starts it once more, from the code already compiled; a sound that began before the first key plays on once the key
// lets the page make sound; the Full screen button and F11.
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

// A page whose browser has the 220h row kept from an earlier visit.
async function returningPlayer() {
  const context = await session.browser.newContext({ viewport: { width: 640, height: 480 } });
  await context.addInitScript(() => localStorage.setItem('zarn:zarn.inst', '2\r\n'));
  const page = await context.newPage();
  return { context, page, game: new GamePage(page) };
}

test('?setup shows the setup screen over a stored setting, and Esc there ends with code 1', async () => {
  const { context, page, game } = await returningPlayer();
  await page.goto(`${session.url}?setup`);
  await game.until('the setup screen', (s) => s.mode === 'graphics' && s.pointerShown && GamePage.settled(s));
  await game.key('Escape');
  const state = await game.until('the end of the program', (s) => s.exitCode !== null);
  assert.equal(state.exitCode, 1);
  assert.match(state.report, /C:\\GAMES\\ZARN>/, 'the DOS prompt is back');
  assert.ok(game.console.some((line) => line.startsWith('error: zarn: the program ended with exit code 1')));
  await context.close();
});

test('a missing picture: the message on the screen and in the console, and Play again', async () => {
  const { context, page, game } = await returningPlayer();
  let codeFetches = 0;
  page.on('request', (request) => {
    if (new URL(request.url()).pathname.endsWith('/zarn.wasm')) codeFetches += 1;
  });
  await page.route('**/data/zarn.pc5', (route) => route.fulfill({ status: 404, body: '' }));
  await page.goto(session.url);
  let state = await game.until('the fatal end', (s) => s.exitCode !== null);
  assert.equal(state.exitCode, 1);
  assert.match(state.report, /Unable to find pcx "zarn\.pc5"/);
  assert.equal(state.mode, 'text');
  assert.ok(
    game.console.some((line) => line.startsWith('error:') && line.includes('Unable to find pcx')),
    `the console has the message: ${game.console.join(' | ')}`,
  );
  await page.click('#again');
  state = await game.until('the second run to its end', (s) => s.runs === 2 && s.exitCode !== null);
  assert.equal(state.exitCode, 1);
  assert.equal(codeFetches, 1, 'the second run starts from the code the first compiled');
  await context.close();
});

test('the title sound, started before any key, plays on from the first key', async () => {
  const { context, page, game } = await returningPlayer();
  await page.goto(session.url);
  let state = await game.until('the title sound started', (s) => s.audio.blocks >= 1);
  assert.equal(state.audio.played, 0, 'no sound before a key');
  // Shift is no key for the game, but it lets the page make sound.
  await game.key('Shift');
  state = await game.until('the sound running', (s) => s.audio.state === 'running');
  state = await game.until('the title sound picked up', (s) => s.audio.played >= 1);
  assert.equal(state.audio.blocks, 1, 'the title is still waiting: no other sound came');
  await context.close();
});

test('the Full screen button and F11 switch the page to full screen and back', async () => {
  const { context, page, game } = await returningPlayer();
  await page.goto(session.url);
  await game.until('the title', (s) => s.audio.blocks >= 1 && GamePage.settled(s));
  const full = () => page.evaluate(() => document.fullscreenElement !== null);
  await page.click('#full');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await game.key('F11');
  await page.waitForFunction(() => document.fullscreenElement === null);
  assert.equal(await full(), false);
  await context.close();
});
