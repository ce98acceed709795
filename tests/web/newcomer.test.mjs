// The newcomer's path through the real page in headless chromium, with real mouse and key
// events: the setup screen, the 220h row, save, the title, the board, a game against the
// computer to the result panel, Esc, the closing message, E, a key, the final screen; F12 on
// the setup screen, the result panel and the closing message; sound through Web Audio; the
// page's recording of the session replayed in zarn-sim and in the page (?replay=) to the same
// three pictures, pixel for pixel; and a reload that finds the setting kept.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  BoardPoints,
  ComputerButton,
  GamePage,
  Row220,
  SaveButton,
  differingPixels,
  openBrowser,
  pngPixels,
  pngSize,
  replayInZarnSim,
  root,
} from './page_driver.mjs';


const out = process.env.ZARN_WEB_OUT || path.join(root, 'build-web/test-out');

let session;

before(async () => {
  mkdirSync(out, { recursive: true });
  session = await openBrowser();
});
after(async () => {
  await session?.close();
});

const settled = GamePage.settled;

test("a newcomer's evening in the page, and the setting kept over a reload", async () => {
  const context = await session.browser.newContext({ viewport: { width: 960, height: 720 } });
  const page = await context.newPage();
  const game = new GamePage(page);
  await page.goto(session.url);

  // No zarn.inst in a fresh profile: the setup screen, with the pointer.
  let state = await game.until('the setup screen', (s) => s.mode === 'graphics' && s.pointerShown && settled(s));
  assert.equal(state.audio.state, 'none', 'no sound before the first click');
  const setupScreen = state.fingerprint;

  await game.click(...Row220);
  state = await game.until('the 220h row chosen', (s) => s.fingerprint !== setupScreen && settled(s));
  assert.equal(state.audio.state, 'running', 'the first click starts the sound');
  assert.equal(await game.savePicture(path.join(out, 'zarn0001.png')), 'zarn0001.png');

  await game.click(...SaveButton);
  state = await game.until('the confirmation', (s) => s.mode === 'graphics' && !s.pointerShown && settled(s));
  await game.key('Space');
  // The title comes with its sound, the first block of the evening.
  state = await game.until('the title', (s) => s.audio.blocks >= 1 && !s.pointerShown && settled(s));
  await game.key('Space');
  state = await game.until('the first board', (s) => s.pointerShown && settled(s, 600));
  const emptyBoard = await game.colours(BoardPoints);

  await game.click(...ComputerButton);
  await game.until('the computer as the opponent', (s) => s.pointerShown && settled(s));

  // The player takes the first empty point each turn until the board is full.
  const moves = await game.playFirstEmptyPoints(emptyBoard, (x, y) => game.click(x, y));
  assert.ok(moves >= 12, `the player made ${moves} moves`);
  state = await game.until('the result panel', (s) => s.pointerShown && settled(s, 1000));
  assert.equal(await game.savePicture(path.join(out, 'zarn0002.png')), 'zarn0002.png');

  await game.key('Escape');
  state = await game.until('the closing message', (s) => s.mode === 'text' && settled(s, 600));
  assert.equal(await game.savePicture(path.join(out, 'zarn0003.png')), 'zarn0003.png');
  // The first language is the program's random choice; N gives Dutch, E English.
  await game.key('n');
  await game.until('the message in Dutch', (s) => s.text.includes('Hallo allemaal') && settled(s));
  await game.key('e');
  await game.until('the message in English', (s) => s.text.includes('Hello everybody') && settled(s));
  await game.key('Enter');

  state = await game.until('the end of the program', (s) => s.exitCode !== null);
  assert.equal(state.exitCode, 0);
  assert.match(state.report, /C:\\GAMES\\ZARN>/);
  assert.equal(state.mode, 'text');
  assert.ok(await page.locator('#again').isVisible(), 'Play again is offered');
  assert.ok(state.audio.played >= moves, `${state.audio.played} blocks reached Web Audio`);
  assert.ok(state.audio.heard > 0, 'the sound came out of Web Audio');

  // The three pictures: 320 x 200 and the text screen at 720 x 400, none with the pointer.
  const sizes = ['zarn0001', 'zarn0002', 'zarn0003'].map((name) =>
    pngSize(readFileSync(path.join(out, `${name}.png`))),
  );
  assert.deepEqual(sizes, [
    { width: 320, height: 200 },
    { width: 320, height: 200 },
    { width: 720, height: 400 },
  ]);

  // The Save recording button gives the session's recording.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#recording')]);
  assert.equal(download.suggestedFilename(), 'zarn-recording.zsim');
  const recording = readFileSync(await download.path(), 'utf8');
  assert.equal(recording, state.recording);
  // The window's lines: the setting the game found (none in a fresh profile), and F12 as a
  // screenshot, the card's picture without the pointer.
  const lines = recording.split('\n');
  assert.ok(lines.includes('no-settings-file'), recording.slice(0, 600));
  for (const name of ['zarn0001', 'zarn0002', 'zarn0003']) {
    assert.ok(lines.includes(`screenshot ${name}`), `F12's ${name} is a screenshot line`);
  }
  assert.ok(!lines.some((line) => line.startsWith('snapshot ')), 'no snapshot line');

  // The recording, replayed in zarn-sim, gives the same pictures: the pictures of its
  // snapshots on the 320 x 200 screen (whose PNG files have the pointer drawn in), the PNG
  // file itself on the text screen, where the pointer is hidden.
  const { report, pictures: replayed } = replayInZarnSim(recording, out, {
    zarn0001: 'vga',
    zarn0002: 'vga',
    zarn0003: 'png',
  });
  assert.match(report, /^exit=0$/m);
  for (const [name, picture] of Object.entries(replayed)) {
    const saved = pngPixels(readFileSync(path.join(out, `${name}.png`)));
    const differing = differingPixels(saved, picture);
    assert.equal(differing, 0, `${name}: ${differing} pixels differ between the page and zarn-sim`);
  }

  // And replayed in the page, in a browser that has never seen the game, to the same pictures.
  const viewer = await session.browser.newContext({ viewport: { width: 640, height: 480 } });
  const replayPage = await viewer.newPage();
  await replayPage.route('**/newcomer.zsim', (route) =>
    route.fulfill({ status: 200, contentType: 'text/plain', body: recording }),
  );
  const replayGame = new GamePage(replayPage);
  await replayPage.goto(`${session.url}?replay=newcomer.zsim`);
  const ending = await replayGame.until('the replay to its end', (s) => s.exitCode !== null);
  assert.equal(ending.exitCode, 0);
  // Every input was taken at the machine time the recording gives: the replay's own recording
  // is the same text.
  assert.equal(ending.recording, recording);
  const snapshots = await replayPage.evaluate(() => window.zarnPage.snapshots);
  for (const name of ['zarn0001', 'zarn0002', 'zarn0003']) {
    assert.ok(snapshots[name], `the replay took ${name}`);
    const fromReplay = pngPixels(Buffer.from(snapshots[name].split(',')[1], 'base64'));
    const saved = pngPixels(readFileSync(path.join(out, `${name}.png`)));
    const differing = differingPixels(saved, fromReplay);
    assert.equal(differing, 0, `${name}: ${differing} pixels differ between the page and its replay`);
  }
  await viewer.close();

  // The setting is kept: a reload goes straight to the title, no setup screen.
  assert.equal(await page.evaluate(() => localStorage.getItem('zarn:zarn.inst')), '2\r\n');
  await page.reload();
  state = await game.until('the title after a reload', (s) => s.audio.blocks >= 1 && settled(s));
  assert.equal(state.pointerFrames, 0, 'the setup screen came again');
  await context.close();
});
