// A page and a window play one game over the net, as two friends at two machines would: the
// page makes the room on the zarn-server it came from (Play a friend), the window joins it
// (`zarn --join`, on an X server of the test's, driven with xdotool). A whole game: the setup
// screen, the title, the board filled by turns, the result, Esc, the closing message and the DOS
// prompt. At each F12 the page and the window save the same picture, pixel for pixel; the
// page's recording replays in zarn-sim to those pictures, and the game the server saved replays
// there to the same last screen.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { GamePage, differingPixels, pngPixels, until } from './page_driver.mjs';
import { assertReplaysAgree, makeRoom, playPageAgainstWindow, serverAndBrowser, windowGameFolder } from './net_game.mjs';
import { Window, startXvfb } from './window_driver.mjs';

const settled = GamePage.settled;

let xvfb;
let desktop = null;
const run = serverAndBrowser('zarn-page-window-', {
  started: async () => {
    xvfb = await startXvfb();
  },
  ending: () => desktop?.kill(),
  ended: () => xvfb?.close(),
});

test('a page and a window play a whole game over the net, and the server keeps it', async (t) => {
  t.after(() => {
    if (process.env.ZARN_WEB_STEPS) console.error(run.server.output(), desktop?.stderr);
  });
  const context = await run.browser.newContext({ viewport: { width: 800, height: 480 }, acceptDownloads: true });
  const page = await context.newPage();
  const game = new GamePage(page);
  const { net } = await makeRoom(run, game);

  desktop = await new Window(xvfb.display, windowGameFolder(run, 'window'), {}, ['--join', `127.0.0.1:${run.server.port}/${net.room}`]).shown();
  await game.until('the window in seat 2', (s) => s.net.peers[2] && s.net.peers[2].state === 'connected');
  await until('the window to say it plays seat 2', () => /seat 2/.test(desktop.title()));

  // F12 on both at rest: the same picture.
  let number = 0;
  const shots = [];
  async function bothSavePictures(what) {
    await game.until(`${what} at rest in the page`, (s) => settled(s, 600));
    await desktop.settled();
    number += 1;
    const file = path.join(run.folder, `page-${number}.png`);
    const name = (await game.savePicture(file)).replace(/\.png$/, '');
    const fromPage = pngPixels(readFileSync(file));
    const windowName = await desktop.screenshot(number);
    assert.equal(windowName, name);
    const fromWindow = pngPixels(readFileSync(path.join(desktop.folder, `${windowName}.png`)));
    const differing = differingPixels(fromPage, fromWindow);
    assert.equal(differing, 0, `${what} (${name}): ${differing} pixels differ between the page and the window`);
    shots.push({ name, pixels: fromPage });
  }

  const { ending } = await playPageAgainstWindow(game, desktop, bothSavePictures);
  assert.equal(ending.exitCode, 0, ending.report);
  assert.equal(await desktop.exit(), 0, desktop.stderr);
  assert.equal(ending.net.desyncAt, null, 'no desync');
  assert.match(ending.text, /C:\\/);

  // The page's recording replays in zarn-sim to the pictures both saved; the game the server
  // saved ends there at the page's last screen.
  await assertReplaysAgree(run, { recording: ending.recording, shots, room: ending.net.room, text: ending.text, who: 'the page' });
  await context.close();
});
