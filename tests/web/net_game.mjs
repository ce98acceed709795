// What the tests of a game over the net share: a zarn-server of the test's in a fresh folder
// (its saved games in games/ there) and a browser, both for the test file's whole run; a room
// made with Play a friend; the text screen as a person copies it; and the check that a page's
// recording and the server's saved game replay in zarn-sim to what the players saw.
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';

import { chromium } from 'playwright-core';

import { savedGame, startServer } from './net_driver.mjs';
import { BoardPoints, Deadline, GamePage, Row220, SaveButton, browserPath, differingPixels, replayInZarnSim } from './page_driver.mjs';

const settled = GamePage.settled;
const dataFolder = process.env.ZARN_DATA || path.join(path.dirname(new URL(import.meta.url).pathname), '../../build/data');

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

// The first friend opens the server's page (at url, the server's own unless given) and makes a
// room with Play a friend: the page is then the room's, at the ?join= link, in seat 1. Gives the
// page's state then.
export async function makeRoom(run, game, url = run.server.url) {
  await game.page.goto(url);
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

// The game as a player unpacks it in run's folder, for a window: the pictures and sounds, no
// setting (the room's counts).
export function windowGameFolder(run, name) {
  const where = path.join(run.folder, name);
  mkdirSync(where, { recursive: true });
  for (const file of readdirSync(dataFolder)) {
    if (/^zarn\.(pc|vo)\d$/.test(file)) cpSync(path.join(dataFolder, file), path.join(where, file));
  }
  return where;
}

// A whole game between the page (game, seat 1) and a window (desktop, seat 2) in one room: the
// setup screen, the title, the board filled by turns (the page first; the one who clicks takes
// the mouse), the result, Esc from the window, the closing message and the DOS prompt.
// atRest(what) has its turn at the setup screen, the result and the closing message, with the
// page at rest. Gives the moves played and the page's state at its end.
export async function playPageAgainstWindow(game, desktop, atRest = async () => {}) {
  await game.until('the setup screen', (s) => s.mode === 'graphics' && s.pointerShown && settled(s));
  let changes = (await game.state()).pictureChanges;
  await game.click(...Row220);
  await game.until('the 220h row chosen', (s) => s.pictureChanges > changes);
  await atRest('the setup screen');
  await game.click(...SaveButton);
  await game.until('the confirmation', (s) => !s.pointerShown && settled(s));
  // Keys from either seat: the window's takes the game on.
  desktop.key('space');
  await game.until('the title', (s) => !s.pointerShown && s.audio.blocks >= 1 && settled(s));
  await game.key('Space');
  await game.until('the board', (s) => s.pointerShown && settled(s, 600));
  const emptyBoard = await game.colours(BoardPoints);

  let moves = 0;
  for (;;) {
    const state = await game.until(`move ${moves + 1}`, (s) => s.pointerShown && settled(s, 600));
    const colours = await game.colours(BoardPoints);
    const open = colours.findIndex((colour, i) => colour === emptyBoard[i]);
    if (open < 0) break;
    changes = state.pictureChanges;
    if (moves % 2 === 0) {
      await game.click(...BoardPoints[open]);
    } else {
      await desktop.settled();
      desktop.click(...BoardPoints[open]);
    }
    await game.until(`move ${moves + 1} drawn`, (s) => s.pictureChanges > changes);
    moves += 1;
    assert.ok(moves <= 25, 'more moves than points');
  }
  assert.ok(moves >= 13, `a whole game: ${moves} moves`);
  await atRest('the result');

  desktop.key('Escape');
  await game.until('the closing message', (s) => s.mode === 'text' && settled(s, 600));
  await atRest('the closing message');
  await game.key('Enter');
  const ending = await game.until('the end', (s) => s.exitCode !== null && s.net.overAt !== null);
  return { moves, ending };
}
