// Two friends over the net, each in a page of their own, through a zarn-server of the test's
// that also serves the site: one makes the room with Play a friend, the other opens the link
// and plays the second side; a third who opens it later watches. A whole game: the setup screen, the title, the board filled point
// by point by turns, the result, Esc, the closing message and the DOS prompt. At each F12 both
// pages save the same picture, pixel for pixel; both machines took the same inputs at the same
// machine times; the page's recording replays in zarn-sim to those pictures, and the game the
// server saved replays there to the same last screen.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { BoardPoints, GamePage, Row220, SaveButton, differingPixels, pngPixels } from './page_driver.mjs';
import { inputsTaken } from './net_driver.mjs';
import { assertReplaysAgree, makeRoom, serverAndBrowser } from './net_game.mjs';

const settled = GamePage.settled;

const run = serverAndBrowser('zarn-netplay-');

async function player(name) {
  const context = await run.browser.newContext({ viewport: { width: 800, height: 480 }, acceptDownloads: true });
  const page = await context.newPage();
  const game = new GamePage(page);
  game.name = name;
  return game;
}

// The dots drawn over the picture for the other seat's pointer.
const overlayDots = (page) =>
  page.evaluate(() => {
    const overlay = document.getElementById('other-pointer');
    const { data } = overlay.getContext('2d').getImageData(0, 0, overlay.width, overlay.height);
    let dots = 0;
    for (let i = 3; i < data.length; i += 4) if (data[i] !== 0) dots += 1;
    return dots;
  });

// Both pages at rest at the same picture: the same run, waiting for a player.
async function bothSettled(players, what, check = () => true, settleMs = 600) {
  const states = [];
  for (const game of players) {
    states.push(await game.until(`${what} (${game.name})`, (s) => check(s) && settled(s, settleMs)));
  }
  return states;
}

// F12 in both pages: the same picture, pixel for pixel. Gives its name.
async function bothSavePictures(players) {
  const pictures = [];
  let name = null;
  for (const game of players) {
    const file = path.join(run.folder, `${game.name}-${Date.now()}.png`);
    name = await game.savePicture(file);
    pictures.push(pngPixels(readFileSync(file)));
  }
  const differing = differingPixels(pictures[0], pictures[1]);
  assert.equal(differing, 0, `${name}: ${differing} pixels differ between the two pages`);
  return { name: name.replace(/\.png$/, ''), pixels: pictures[0] };
}

test('two pages play a whole game over the net, and the server keeps it', async () => {
  const one = await player('one');
  const two = await player('two');
  const players = [one, two];

  // The first friend makes the room; the page is then the room's, at the link it shows.
  let state = await makeRoom(run, one);
  const { room, link } = state.net;
  assert.match(room, /^[a-z0-9]{6,32}$/);
  assert.equal(link, `${run.server.url}index.html?join=${room}`);
  assert.equal(await one.page.inputValue('#room-link'), link);

  await two.page.goto(link);
  await two.until('seat 2', (s) => s.net && s.net.seat === 2);
  await one.until('the friend connected', (s) => s.net.peers[2] && s.net.peers[2].state === 'connected');
  state = await one.state();
  assert.match(state.net.words, /You play seat 1 and hold the mouse\. Your friend: connected, \d+ ms round trip\./);

  // A browser that has never seen the game: the setup screen on both.
  await bothSettled(players, 'the setup screen', (s) => s.mode === 'graphics' && s.pointerShown);
  let changes = (await two.state()).pictureChanges;
  await one.click(...Row220);
  await bothSettled(players, 'the 220h row chosen', (s) => s.pictureChanges > changes);
  const shots = [await bothSavePictures(players)];
  await one.click(...SaveButton);
  await bothSettled(players, 'the confirmation', (s) => !s.pointerShown);
  // Keys come from either seat.
  await two.key('Space');
  await bothSettled(players, 'the title', (s) => !s.pointerShown && s.audio.blocks >= 1);
  await one.key('Space');
  await bothSettled(players, 'the board', (s) => s.pointerShown);
  const emptyBoard = await one.colours(BoardPoints);

  // The friends take turns; the one who moves takes the mouse with the click. The other one's
  // pointer shows as the outlined arrow while it does not hold the mouse.
  let moves = 0;
  let watcher = null;
  for (;;) {
    const mover = players[moves % 2];
    await bothSettled(players, `move ${moves + 1}`, (s) => s.pointerShown);
    const colours = await mover.colours(BoardPoints);
    const open = colours.findIndex((colour, i) => colour === emptyBoard[i]);
    if (open < 0) break;
    changes = (await mover.state()).pictureChanges;
    await mover.click(...BoardPoints[open]);
    const seat = moves % 2 + 1;
    for (const game of players) {
      await game.until(`move ${moves + 1} drawn (${game.name})`, (s) => s.pictureChanges > changes);
    }
    await one.until(`seat ${seat} holds the mouse`, (s) => s.net.peers[2] && s.net.peers[2].holding === (seat === 2));
    if (moves === 1) {
      // Seat 2 holds the mouse now: seat 1's page shows no arrow of its own making, seat 2's
      // shows seat 1's pointer outlined, once seat 1 moves.
      await one.page.mouse.move(50, 50);
      await two.until("the other seat's outlined arrow", (s) => s.net.otherPointerDrawn);
      assert.ok((await overlayDots(two.page)) > 0, "the outlined arrow is drawn over seat 2's picture");
      assert.equal((await one.state()).net.otherPointerDrawn, false);
      assert.equal(await overlayDots(one.page), 0, "seat 1's page draws no second arrow");
    }
    if (moves === 5) {
      // Someone else opens the link: both seats are taken, so the page watches, and says so.
      watcher = await player('watcher');
      await watcher.page.goto(link);
      const watching = await watcher.until('a watcher', (s) => s.net && s.net.seat === 0);
      assert.match(watching.net.words, /^Watching: both seats are taken\./);
    }
    moves += 1;
    assert.ok(moves <= 25, 'more moves than points');
  }
  assert.ok(moves >= 13, `a whole game: ${moves} moves`);
  await bothSettled(players, 'the result', () => true, 1500);
  shots.push(await bothSavePictures(players));

  await two.key('Escape');
  await bothSettled(players, 'the closing message', (s) => s.mode === 'text');
  shots.push(await bothSavePictures(players));
  await one.key('Enter');
  const endings = [];
  // The program ends on both; the server then says the game is over.
  for (const game of players) {
    endings.push(await game.until(`the end (${game.name})`, (s) => s.exitCode !== null && s.net.overAt !== null));
  }
  for (const ending of endings) assert.equal(ending.exitCode, 0, ending.report);
  assert.equal(endings[0].text, endings[1].text);
  // The watcher came late, caught up, and ends at the same screen.
  const watched = await watcher.until('the end (watcher)', (s) => s.exitCode !== null);
  assert.equal(watched.exitCode, 0, watched.report);
  assert.equal(watched.text, endings[0].text);
  assert.equal(watched.net.desyncAt, null, 'no desync at the watcher');
  assert.match(endings[0].text, /C:\\/);
  for (const ending of endings) {
    assert.equal(ending.net.desyncAt, null, 'no desync');
    assert.match(ending.net.words, /The game is over\./);
  }

  // Both machines took the same inputs at the same machine times.
  assert.deepEqual(inputsTaken(endings[1].recording), inputsTaken(endings[0].recording));

  // The first page's recording replays in zarn-sim to the pictures both pages saved; the game
  // the server saved is the same game: zarn-sim ends it at the same screen.
  await assertReplaysAgree(run, { recording: endings[0].recording, shots, room, text: endings[0].text, who: 'the pages' });
});
