// One game, three hosts: a short evening (the setup screen and the 220h row where no setting is
// kept, the title, the board against the computer, Esc, the closing message) recorded in the window (ZARN_RECORD, played
// with xdotool), in the page (played with playwright) and written as a zarn-sim script; each of
// the three replayed in zarn-sim, in the window (ZARN_REPLAY) and in a fresh page (?replay=),
// where every screenshot line gives the same picture, pixel for pixel, and the program leaves
// the same text screen. The window's recording, made with a setting kept, replays in a browser
// that has none stored.
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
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
  replayInZarnSim,
  root,
} from './page_driver.mjs';
import { Window, startXvfb } from './window_driver.mjs';

const out = path.join(process.env.ZARN_WEB_OUT || path.join(root, 'build-web/test-out'), 'matrix');
const dataFolder = process.env.ZARN_DATA || path.join(root, 'build/data');

const TopPoint = [147, 15];
const Shots = ['zarn0001', 'zarn0002', 'zarn0003'];

let session;
let xvfb;
before(async () => {
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  session = await openBrowser();
  xvfb = await startXvfb();
});
after(async () => {
  await session?.close();
  xvfb?.close();
});

// A folder holding a copy of the game as a player unpacks it: the pictures and sounds, no setting.
function gameFolder(name) {
  const folder = path.join(out, name);
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  for (const file of readdirSync(dataFolder)) {
    if (/^zarn\.(pc|vo)\d$/.test(file)) cpSync(path.join(dataFolder, file), path.join(folder, file));
  }
  return folder;
}

// The text screen as a person copies it: blanks at the line ends and blank lines at the end left out.
function screenText(text) {
  return text
    .split('\n')
    .map((line) => line.replace(/\s+$/, ''))
    .join('\n')
    .replace(/\n+$/, '');
}

// --- the three recordings ------------------------------------------------------------------

// The window's game starts with a setting kept (the card at 220h), so the title comes first: its
// recording names the setting, which a replay must use whatever the replaying host keeps.
async function recordInTheWindow() {
  const folder = gameFolder('window-recording');
  writeFileSync(path.join(folder, 'zarn.inst'), '2\r\n');
  const file = path.join(folder, 'game.zsim');
  const window = await new Window(xvfb.display, folder, { ZARN_RECORD: file }).shown();
  try {
    await window.settled();
    await window.screenshot(1);
    window.key('space');
    await window.settled(1000);
    window.click(...ComputerButton);
    await window.settled();
    window.click(...TopPoint);
    await window.settled(1500);
    await window.screenshot(2);
    window.key('Escape');
    await window.settled(1000);
    await window.screenshot(3);
    window.key('Return');
    assert.equal(await window.exit(), 0, window.stderr);
  } finally {
    window.kill();
  }
  const recording = readFileSync(file, 'utf8');
  assert.ok(recording.includes('\nsettings-file 2\\x0D\\x0A\n'), recording.slice(0, 600));
  return recording;
}

async function recordInThePage() {
  const context = await session.browser.newContext({ viewport: { width: 640, height: 480 } });
  const page = await context.newPage();
  const game = new GamePage(page);
  const settled = GamePage.settled;
  const folder = path.join(out, 'page-recording');
  mkdirSync(folder, { recursive: true });
  await page.goto(session.url);
  let state = await game.until('the setup screen', (s) => s.mode === 'graphics' && s.pointerShown && settled(s));
  const setup = state.fingerprint;
  await game.click(...Row220);
  await game.until('the 220h row chosen', (s) => s.fingerprint !== setup && settled(s));
  await game.savePicture(path.join(folder, 'zarn0001.png'));
  await game.click(...SaveButton);
  await game.until('the confirmation', (s) => !s.pointerShown && settled(s));
  await game.key('Space');
  await game.until('the title', (s) => s.audio.blocks >= 1 && !s.pointerShown && settled(s));
  await game.key('Space');
  await game.until('the board', (s) => s.pointerShown && settled(s, 600));
  const emptyBoard = await game.colours(BoardPoints);
  await game.click(...ComputerButton);
  state = await game.until('the computer as the opponent', (s) => s.pointerShown && settled(s, 1500));
  // The clock seeds the game: the computer may have had the first move. The player takes the
  // first point still empty.
  const colours = await game.colours(BoardPoints);
  const open = colours.findIndex((colour, i) => colour === emptyBoard[i]);
  assert.ok(open >= 0, 'an empty point');
  await game.click(...BoardPoints[open]);
  // The player's stone, the sound's end and the computer's stone: the picture changed and then
  // rests with the pointer back. Any such moment will do for the screenshot: every replay makes
  // the same one.
  await game.until("the computer's answer", (s) => s.pictureChanges > state.pictureChanges && s.pointerShown && settled(s, 1500));
  await game.savePicture(path.join(folder, 'zarn0002.png'));
  await game.key('Escape');
  await game.until('the closing message', (s) => s.mode === 'text' && settled(s, 600));
  await game.savePicture(path.join(folder, 'zarn0003.png'));
  await game.key('Enter');
  state = await game.until('the end of the program', (s) => s.exitCode !== null);
  assert.equal(state.exitCode, 0);
  await context.close();
  return state.recording;
}

function writtenScript() {
  return [
    'no-settings-file', 'clock 21:30:00.00', 'sound-port 220', 'free-memory 573440',
    'wait 2s', 'click 150 93', 'wait 500', 'screenshot zarn0001', 'click 190 130', 'wait 2s',
    'key space', 'wait 3s', 'key space', 'wait 6s', 'click 30 190', 'wait 1s', 'click 147 15',
    'wait 4s', 'screenshot zarn0002', 'key esc', 'wait 6s', 'screenshot zarn0003', 'key enter',
    'wait 3s', '',
  ].join('\n');
}

// --- the three replays: each gives the pictures by name and the last text screen -------------

// The driver's zarn-sim replay, with the text screen the run left.
function replayedInZarnSim(name, recording) {
  const folder = path.join(out, `${name}-in-sim`);
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const { pictures } = replayInZarnSim(recording, folder, Object.fromEntries(Shots.map((shot) => [shot, 'png'])));
  return { pictures, text: screenText(readFileSync(path.join(folder, 'replay', 'final.txt'), 'utf8')) };
}

async function replayInTheWindow(name, recording) {
  const folder = gameFolder(`${name}-in-window`);
  const script = path.join(folder, 'game.zsim');
  writeFileSync(script, recording);
  const window = new Window(xvfb.display, folder, {
    ZARN_REPLAY: script,
    ZARN_FINAL_SCREEN: path.join(folder, 'final.txt'),
  });
  try {
    assert.equal(await window.exit(), 0, window.stderr);
  } finally {
    window.kill();
  }
  const pictures = {};
  for (const shot of Shots) pictures[shot] = pngPixels(readFileSync(path.join(folder, `${shot}.png`)));
  return { pictures, text: screenText(readFileSync(path.join(folder, 'final.txt'), 'utf8')) };
}

async function replayInThePage(name, recording) {
  // A browser that has never seen the game: no setting stored.
  const context = await session.browser.newContext({ viewport: { width: 640, height: 480 } });
  const page = await context.newPage();
  await page.route(`**/${name}.zsim`, (route) => route.fulfill({ status: 200, contentType: 'text/plain', body: recording }));
  const game = new GamePage(page);
  await page.goto(`${session.url}?replay=${name}.zsim`);
  const ending = await game.until('the replay to the end of the program', (s) => s.exitCode !== null);
  assert.equal(ending.exitCode, 0, ending.report);
  const snapshots = await page.evaluate(() => window.zarnPage.snapshots);
  const pictures = {};
  for (const shot of Shots) {
    assert.ok(snapshots[shot], `the page took ${shot}`);
    pictures[shot] = pngPixels(Buffer.from(snapshots[shot].split(',')[1], 'base64'));
  }
  await context.close();
  return { pictures, text: screenText(ending.text) };
}

test('a recording made in any host replays in every host to the same pictures and text', async () => {
  const recordings = {
    window: await recordInTheWindow(),
    page: await recordInThePage(),
    script: writtenScript(),
  };
  for (const [name, recording] of Object.entries(recordings)) {
    writeFileSync(path.join(out, `${name}.zsim`), recording);
    for (const shot of Shots) assert.ok(recording.includes(`\nscreenshot ${shot}\n`), `${name} has ${shot}`);
  }
  for (const [name, recording] of Object.entries(recordings)) {
    const replays = {
      'zarn-sim': replayedInZarnSim(name, recording),
      window: await replayInTheWindow(name, recording),
      page: await replayInThePage(name, recording),
    };
    const reference = replays['zarn-sim'];
    assert.match(reference.text, /C:\\/, `${name}: the run ends at a DOS prompt`);
    for (const [host, replay] of Object.entries(replays)) {
      for (const shot of Shots) {
        const differing = differingPixels(reference.pictures[shot], replay.pictures[shot]);
        assert.equal(differing, 0, `${name} recording, ${shot}: ${differing} pixels differ between zarn-sim and the ${host}`);
      }
      assert.equal(replay.text, reference.text, `${name} recording: the ${host}'s last text screen`);
    }
  }
});
