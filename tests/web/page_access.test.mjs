// The page for every player: the keys go back to the game after each page button; Tab goes
// round the game and the buttons in the order they are shown, and the words come up over the
// page; axe-core finds nothing serious; volume, mute and F12's numbering are kept over a
// reload; the page plays its title with the network off; and with scripts off or opened from
// the disk it says what is wrong.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { GamePage, openBrowser, site, touchDevice } from './page_driver.mjs';

const settled = GamePage.settled;
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session?.close();
});

// A browser that has seen the setup screen before: the game starts at its title.
async function returningPlayer(options = {}) {
  const context = await session.browser.newContext({ viewport: { width: 960, height: 720 }, ...options });
  await context.addInitScript(() => {
    if (localStorage.getItem('zarn:zarn.inst') === null) localStorage.setItem('zarn:zarn.inst', '2\r\n');
  });
  const page = await context.newPage();
  return { context, page, game: new GamePage(page) };
}

const keyLines = (recording) => recording.split('\n').filter((line) => line.startsWith('key')).length;
const focused = (page) => page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);

test('the keys go back to the game after every page button; Tab reaches them in order', async () => {
  const { context, page, game } = await returningPlayer();
  await page.goto(session.url);
  await game.until('the title', (s) => s.mode === 'graphics' && settled(s));
  for (const id of ['mute', 'mute', 'volume', 'shot', 'recording', 'full', 'new-game', 'escape', 'english', 'dutch']) {
    await page.click(`#${id}`);
    assert.equal(await focused(page), 'screen', `the focus after ${id}`);
    const before = keyLines((await game.state()).recording);
    // On the closing message N is the game's (any other key ends the program, and the Tab round
    // below needs its buttons); elsewhere a key the game reads and ignores.
    const closing = id === 'escape' || id === 'english' || id === 'dutch';
    await game.key(closing ? 'n' : 'x');
    await game.until(`the key after ${id}`, (s) => keyLines(s.recording) > before);
    if (id === 'escape') await game.until('the closing message', (s) => s.mode === 'text' && settled(s, 600));
  }
  await game.until('the message in Dutch', (s) => s.text.includes('Hallo allemaal'));

  // Tab from the game: the buttons as they stand, top to bottom, then round to the game again,
  // the page never scrolled; Shift+Tab the same way back.
  await page.focus('#screen');
  const round = ['new-game', 'escape', 'english', 'dutch', 'mute', 'volume', 'full', 'shot', 'recording', 'play-friend', 'words', 'screen'];
  for (const [key, expected] of [['Tab', round], ['Shift+Tab', [...round].reverse().slice(1).concat('screen')]]) {
    const order = [];
    for (let i = 0; i < round.length; i += 1) {
      await page.keyboard.press(key);
      order.push(await focused(page));
      assert.equal(await page.evaluate(() => window.scrollY), 0, `scrolled at ${order.at(-1)} (${key})`);
    }
    assert.deepEqual(order, expected, key);
  }
  await context.close();
});

test('the words come up over the page with the game not scrolled away; Esc puts them away', async () => {
  const { context, page, game } = await returningPlayer();
  await page.goto(session.url);
  await game.until('the title', (s) => s.mode === 'graphics' && settled(s));
  await page.focus('#screen');
  // Shift+Tab from the game: the last button, the words'; the words whole on the screen with
  // the game; Esc puts them away without reaching the game, and the keys are the game's again.
  const keysBefore = keyLines((await game.state()).recording);
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(page), 'words');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('words-dialog').open);
  const shown = await page.evaluate(() => {
    const screen = document.getElementById('screen').getBoundingClientRect();
    return {
      scrollY: window.scrollY,
      screenInView: screen.top >= 0 && screen.bottom <= window.innerHeight,
      focusInWords: document.getElementById('words-dialog').contains(document.activeElement),
      rulesShown: document.querySelector('#words-dialog details')?.open === true,
    };
  });
  assert.deepEqual(shown, { scrollY: 0, screenInView: true, focusInWords: true, rulesShown: true });
  for (let i = 0; i < 4; i += 1) await page.keyboard.press('Tab');
  assert.ok(await page.evaluate(() => document.getElementById('words-dialog').contains(document.activeElement)), 'Tab stays in the words');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.getElementById('words-dialog').open);
  // The browser gives the focus back to the words' button as the dialog shuts, and the dialog's
  // close event (a task of its own, after that) hands it to the game.
  await page.waitForFunction(() => document.activeElement?.id === 'screen', null, { timeout: 5000 }).catch(() => {});
  assert.equal(await focused(page), 'screen');
  assert.equal(await page.evaluate(() => document.getElementById('about').parentElement.tagName), 'MAIN', 'the words back in the page');
  assert.equal(keyLines((await game.state()).recording), keysBefore, 'Esc on the words is not the game\'s');
  await game.key('x');
  await game.until('the key after the words', (s) => keyLines(s.recording) > keysBefore);
  await context.close();
});

test('volume, mute and the pictures numbering are kept over a reload', async () => {
  const { context, page, game } = await returningPlayer();
  await page.goto(session.url);
  await game.until('the title', (s) => s.mode === 'graphics' && settled(s));
  await page.click('#mute');
  await page.locator('#volume').fill('40');
  const [first] = await Promise.all([page.waitForEvent('download'), game.key('F12')]);
  assert.equal(first.suggestedFilename(), 'zarn0001.png');
  await page.reload();
  const state = await game.until('the title again', (s) => s.mode === 'graphics' && settled(s));
  assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'true');
  assert.equal(await page.inputValue('#volume'), '40');
  assert.deepEqual([state.audio.muted, state.audio.volume], [true, 0.4]);
  const [second] = await Promise.all([page.waitForEvent('download'), game.key('F12')]);
  assert.equal(second.suggestedFilename(), 'zarn0002.png', 'the numbering goes on after a reload');
  await context.close();
});

const axeViews = [
  { name: 'a desktop', options: { viewport: { width: 1280, height: 800 } } },
  { name: 'a phone', options: touchDevice(390, 844) },
];
for (const view of axeViews) {
  test(`axe-core finds nothing serious on ${view.name}`, async () => {
    const { context, page, game } = await returningPlayer(view.options);
    await page.goto(session.url);
    await game.until('the title', (s) => s.mode === 'graphics' && settled(s));
    await page.addScriptTag({ path: axePath });
    const violations = await page.evaluate(async () => (await window.axe.run(document)).violations);
    const serious = violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    assert.deepEqual(serious, []);
    await context.close();
  });
}

test('after one visit the page plays its title with the network off', async () => {
  const { context, page, game } = await returningPlayer();
  await page.goto(session.url);
  await game.until('the title and the offline copy', (s) => s.offlineReady && s.mode === 'graphics' && settled(s));
  await context.setOffline(true);
  await page.reload();
  const state = await game.until('the title offline', (s) => s.mode === 'graphics' && settled(s));
  assert.equal(state.pointerFrames, 0, 'the title, not the setup screen');
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'served by the offline copy');
  await context.close();
});

test('with scripts off, or opened from the disk, the page says what is wrong', async () => {
  const noScripts = await session.browser.newContext({ javaScriptEnabled: false });
  const page = await noScripts.newPage();
  await page.goto(session.url);
  assert.match(await page.locator('noscript').first().evaluate((n) => n.parentElement.innerText), /needs JavaScript/);
  await noScripts.close();

  const fromDisk = await session.browser.newContext();
  const diskPage = await fromDisk.newPage();
  await diskPage.goto(pathToFileURL(path.join(site, 'index.html')).href);
  await diskPage.waitForFunction(() => /web server/.test(document.getElementById('status').textContent));
  await fromDisk.close();
});
