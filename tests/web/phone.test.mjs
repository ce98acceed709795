// The page on a phone, upright and on its side, with touch only: a whole evening by taps and the
// page's own buttons, from the setup screen to the DOS prompt; every control on the screen and
// off the picture; a long press as the right button (a new game); the driver's pointer never
// drawn under the finger; and the session's recording replayed in zarn-sim to the pictures the
// page saved.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  BoardPoints,
  ComputerButton,
  GamePage,
  Row220,
  SaveButton,
  differingPixels,
  misplacedControls,
  openBrowser,
  pngPixels,
  replayInZarnSim,
  root,
  touchDevice,
} from './page_driver.mjs';

// Away from every point and button of the board, for a tap that only goes on.
const Elsewhere = [300, 20];

const out = process.env.ZARN_WEB_OUT || path.join(root, 'build-web/test-out');
// The pictures the page saves: the setup screen and the result panel, then the closing message.
const SavedKinds = { zarn0001: 'vga', zarn0002: 'vga', zarn0003: 'png' };
const settled = GamePage.settled;

let session;
before(async () => {
  mkdirSync(out, { recursive: true });
  session = await openBrowser();
});
after(async () => {
  await session?.close();
});

function assertPlaced(layout, where) {
  const wrong = misplacedControls(layout);
  assert.deepEqual(wrong, [], `${where}: controls off the screen or over the picture`);
  const { picture } = layout;
  const width = picture.right - picture.left;
  const height = picture.bottom - picture.top;
  assert.ok(Math.abs(width * 3 - height * 4) <= 8, `${where}: the picture is ${width} x ${height}`);
  // As large as the screen allows beside the buttons: the full width upright, the full height
  // on its side.
  if (layout.height > layout.width) assert.ok(width >= layout.width - 1, `${where}: ${width} wide`);
  else assert.ok(height >= layout.height - 1, `${where}: ${height} high`);
}

// A tap on a page button saves the picture; gives its name.
async function savePictureByTap(game, folder) {
  const [download] = await Promise.all([game.page.waitForEvent('download'), game.page.tap('#shot')]);
  const name = download.suggestedFilename();
  await download.saveAs(path.join(folder, name));
  return name;
}

const devices = [
  { name: 'upright', width: 390, height: 844 },
  { name: 'on its side', width: 844, height: 390 },
];

for (const device of devices) {
  test(`a phone ${device.name} (${device.width} x ${device.height}): an evening by taps`, async () => {
    const folder = path.join(out, `phone-${device.width}x${device.height}`);
    rmSync(folder, { recursive: true, force: true });
    mkdirSync(folder, { recursive: true });
    const context = await session.browser.newContext(touchDevice(device.width, device.height));
    const page = await context.newPage();
    const game = new GamePage(page);
    await page.goto(session.url);

    let state = await game.until('the setup screen', (s) => s.mode === 'graphics' && s.pointerShown && settled(s));
    assertPlaced(await game.layout(), 'the setup screen');
    const setupScreen = state.fingerprint;
    await game.tap(...Row220);
    state = await game.until('the 220h row chosen', (s) => s.fingerprint !== setupScreen && settled(s));
    assert.ok(state.pointerShown && !state.pointerDrawn, 'the pointer is not drawn after a tap');
    const pictures = [await savePictureByTap(game, folder)];

    await game.tap(...SaveButton);
    await game.until('the confirmation', (s) => !s.pointerShown && settled(s));
    await game.tap(...Elsewhere);
    await game.until('the title', (s) => s.audio.blocks >= 1 && !s.pointerShown && settled(s));
    await game.tap(...Elsewhere);
    state = await game.until('the first board', (s) => s.pointerShown && settled(s, 600));
    const emptyBoard = await game.colours(BoardPoints);

    // A move, then a long press: a new game, the board empty again.
    await game.tap(...BoardPoints[0]);
    await game.until('the first stone', (s) => settled(s) && s.pictureChanges > state.pictureChanges);
    assert.notDeepEqual(await game.colours(BoardPoints), emptyBoard);
    state = await game.state();
    await game.longPress(...Elsewhere);
    state = await game.until('a new game', (s) => s.pictureChanges > state.pictureChanges && settled(s, 600));
    assert.deepEqual(await game.colours(BoardPoints), emptyBoard, 'the long press started a new game');

    // And the page's New game button, after a move, does the same.
    await game.tap(...BoardPoints[1]);
    await game.until('a stone', (s) => settled(s) && s.pictureChanges > state.pictureChanges);
    state = await game.state();
    await page.tap('#new-game');
    await game.until('a new game from the button', (s) => s.pictureChanges > state.pictureChanges && settled(s, 600));
    assert.deepEqual(await game.colours(BoardPoints), emptyBoard, 'New game started a new game');

    await game.tap(...ComputerButton);
    await game.until('the computer as the opponent', (s) => s.pointerShown && settled(s));
    const moves = await game.playFirstEmptyPoints(emptyBoard, (x, y) => game.tap(x, y));
    assert.ok(moves >= 12, `the player made ${moves} moves`);
    state = await game.until('the result panel', (s) => s.pointerShown && settled(s, 1000));
    assert.equal(state.pointerDrawn, false, 'the pointer is not drawn under the finger');
    pictures.push(await savePictureByTap(game, folder));

    await page.tap('#escape');
    state = await game.until('the closing message', (s) => s.mode === 'text' && settled(s, 600));
    assertPlaced(await game.layout(), 'the closing message');
    pictures.push(await savePictureByTap(game, folder));
    await page.tap('#dutch');
    await game.until('the message in Dutch', (s) => s.text.includes('Hallo allemaal') && settled(s));
    await page.tap('#english');
    state = await game.until('the message in English', (s) => s.text.includes('Hello everybody') && settled(s));
    await game.until('the message read out', (s) => s.spokenText.includes('Hello everybody'));
    assert.match(await page.locator('#spoken').textContent(), /Hello everybody/);
    await page.tap('#escape');
    state = await game.until('the end of the program', (s) => s.exitCode !== null);
    assert.equal(state.exitCode, 0);
    assert.match(state.report, /C:\\GAMES\\ZARN>/);
    assert.deepEqual(pictures, ['zarn0001.png', 'zarn0002.png', 'zarn0003.png']);
    assert.ok(await page.locator('#again').isVisible(), 'Play again is offered');
    assertPlaced(await game.layout(), 'the end');
    assert.ok((await page.evaluate(() => localStorage.getItem('zarn:picture-number'))) === '3');

    // The page's recording replays in zarn-sim to the page's pictures.
    const { report, pictures: replayed } = replayInZarnSim(state.recording, folder, SavedKinds);
    assert.match(report, /^exit=0$/m);
    for (const [name, picture] of Object.entries(replayed)) {
      const saved = pngPixels(readFileSync(path.join(folder, `${name}.png`)));
      const differing = differingPixels(saved, picture);
      assert.equal(differing, 0, `${name}: ${differing} pixels differ between the page and zarn-sim`);
    }
    await context.close();
  });
}
