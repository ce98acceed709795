// What the tests of a game over the net share: a zarn-server of the test's in a fresh folder
// (its saved games in games/ there) and a browser, both for the test file's whole run; a room
// made with Play a friend; the text screen as a person copies it; and the check that a page's
// recording and the server's saved game replay in zarn-sim to what the players saw.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';

import { chromium } from 'playwright-core';

import { savedGame, startServer } from './net_driver.mjs';
import { Deadline, browserPath, differingPixels, replayInZarnSim } from './page_driver.mjs';

// Starts the server, then the browser, before the file's tests; after them closes the browser,
// the server and removes the folder, each even when the one before failed. The returned object
// holds folder, server and browser once started. more.started(run) runs between the server and
// the browser; more.ending(run) before the browser closes, more.ended(run) before the server does.
export function serverAndBrowser(folderPrefix, more = {}) {
  const run = { folder: null, server: null, browser: null };
  before(async () => {
    run.folder = mkdtempSync(path.join(os.tmpdir(), folderPrefix));
    run.server = await startServer(path.join(run.folder, 'games'));
    await more.started?.(run);
    run.browser = await chromium.launch({ executablePath: browserPath, args: ['--no-sandbox', '--mute-audio'] });
  });
  after(async () => {
    try {
      await more.ending?.(run);
      await run.browser?.close();
    } finally {
      try {
        await more.ended?.(run);
        await run.server?.close();
      } finally {
        rmSync(run.folder, { recursive: true, force: true });
      }
    }
  });
  return run;
}

// The first friend opens the server's page and makes a room with Play a friend: the page is
// then the room's, at the ?join= link, in seat 1. Gives the page's state then.
export async function makeRoom(run, game) {
  await game.page.goto(run.server.url);
  await game.until('the page', (s) => s.running);
  await Promise.all([game.page.waitForURL(/\?join=/, { timeout: Deadline }), game.page.click('#play-friend')]);
  await game.page.waitForFunction(() => window.zarnPage && window.zarnPage.net, null, { timeout: Deadline });
  return game.until('seat 1', (s) => s.net && s.net.seat === 1);
}

// The text screen as a person copies it: blanks at the line ends and blank lines at the end left out.
export const screenText = (text) =>
  text
    .split('\n')
    .map((line) => line.replace(/\s+$/, ''))
    .join('\n')
    .replace(/\n+$/, '');

// A page's recording replays in zarn-sim to the pictures the players saved (shots: name and
// pixels each; who says who saved them), and the game the server saved for the room ends there
// at the same last screen, the one the page showed (text).
export async function assertReplaysAgree(run, { recording, shots, room, text, who }) {
  const pageReplay = mkdtempSync(path.join(run.folder, 'page-replay-'));
  const replayed = replayInZarnSim(recording, pageReplay, Object.fromEntries(shots.map((s) => [s.name, 'png'])));
  for (const shot of shots) {
    const differing = differingPixels(shot.pixels, replayed.pictures[shot.name]);
    assert.equal(differing, 0, `${shot.name}: ${differing} pixels differ between ${who} and zarn-sim`);
  }
  const saved = await savedGame(path.join(run.folder, 'games'), room);
  const serverReplay = mkdtempSync(path.join(run.folder, 'server-replay-'));
  replayInZarnSim(saved, serverReplay, {});
  const finalText = (dir) => screenText(readFileSync(path.join(dir, 'replay', 'final.txt'), 'utf8'));
  assert.equal(finalText(serverReplay), finalText(pageReplay));
  assert.equal(finalText(pageReplay), screenText(text));
}
