// Drives the built page (build-web/site) in Debian's chromium, headless, with real mouse and key
// events: the site served on 127.0.0.1, a fresh browser profile, and waits for what the page
// shows (window.zarnPage), each with a generous deadline, never for a fixed time.
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

import { serveSite } from '../../scripts/lib/serve_site.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const site = process.env.ZARN_SITE || path.join(root, 'build-web/site');
// Debian's own browser; a test never downloads one.
export const browserPath = process.env.ZARN_CHROMIUM || '/usr/bin/chromium';

// A loaded 2-core machine may be slow; nothing here waits on a clock, only on the page.
export const Deadline = 120_000;

// Until check() gives something true, asked every 50 ms; what says what is awaited, for the
// message when it never comes.
export async function until(what, check, deadline = Deadline) {
  const started = Date.now();
  while (Date.now() - started < deadline) {
    const value = await check();
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`waited ${deadline / 1000} s for ${what}`);
}
export const PictureWidth = 320;
export const PictureHeight = 200;

// Where the setup screen's 220h row and its button, the board's computer button and its 25
// points are on the 320 x 200 picture.
export const Row220 = [150, 93];
export const SaveButton = [190, 130];
export const ComputerButton = [30, 190];
export const BoardPoints = [
  [147, 15], [88, 39], [147, 39], [206, 39], [103, 57], [191, 57], [122, 75], [172, 75],
  [62, 99], [88, 99], [146, 99], [206, 99], [231, 99], [122, 123], [172, 123], [103, 141],
  [191, 141], [88, 159], [147, 159], [206, 159], [147, 183], [145, 64], [112, 99], [181, 99],
  [147, 134],
];

export async function openBrowser() {
  if (!existsSync(path.join(site, 'index.html'))) {
    throw new Error(`no site at ${site}: run scripts/web first`);
  }
  const { server, url } = await serveSite(site);
  let browser;
  try {
    browser = await chromium.launch({
      executablePath: browserPath,
      args: ['--no-sandbox', '--mute-audio'],
    });
  } catch (error) {
    // A browser that cannot start leaves no server behind to hold the test's process open.
    server.close();
    throw error;
  }
  return {
    url,
    browser,
    // The server closes even when the browser's close fails.
    async close() {
      try {
        await browser.close();
      } finally {
        server.close();
      }
    },
  };
}

export class GamePage {
  constructor(page) {
    this.page = page;
    this.console = [];
    page.on('console', (message) => this.console.push(`${message.type()}: ${message.text()}`));
    page.on('pageerror', (error) => this.console.push(`pageerror: ${error.message}`));
  }

  async state() {
    return this.page.evaluate(() => {
      const s = window.zarnPage;
      return {
        ...s,
        audio: { ...s.audio },
        fingerprint: s.fingerprint(),
        text: s.screenText(),
        recording: s.recording(),
        machineMillis: s.machineMillis(),
        now: performance.now(),
      };
    });
  }

  // Until check(state) holds; what says what is awaited, for the message when it never comes.
  async until(what, check, deadline = Deadline) {
    const started = Date.now();
    if (process.env.ZARN_WEB_STEPS) console.error(`${(performance.now() / 1000).toFixed(1)} s: ${what}`);
    let last = null;
    while (Date.now() - started < deadline) {
      last = await this.state();
      if (check(last)) return last;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const { pictureAt, screenText, fingerprint, recording, text, snapshots, ...shown } =
      last || {};
    throw new Error(
      `waited ${deadline / 1000} s for ${what}; the page: ${JSON.stringify(shown)}\n` +
        this.console.slice(-20).join('\n'),
    );
  }

  // The picture has not changed for settleMs of machine time (the program waits for the
  // player). Machine time, not the page's clock: a page the browser starves of time has not
  // settled, its machine has only stopped.
  static settled(state, settleMs = 400) {
    return (
      state.lastChangeMachineMillis !== null &&
      state.machineMillis - state.lastChangeMachineMillis >= settleMs
    );
  }

  // The page point over the centre of picture pixel (x, y).
  async pagePoint(x, y) {
    const box = await this.page.locator('#screen').boundingBox();
    return {
      x: box.x + ((x + 0.5) * box.width) / PictureWidth,
      y: box.y + ((y + 0.5) * box.height) / PictureHeight,
    };
  }

  async click(x, y) {
    const point = await this.pagePoint(x, y);
    await this.page.mouse.move(point.x, point.y);
    await this.page.mouse.down();
    await this.page.mouse.up();
  }

  async key(name) {
    await this.page.keyboard.press(name);
  }

  // A game against the computer to its end: the player takes the first empty point each turn
  // until the board is full, pressing it as press does (a click, a tap). Gives the moves made.
  async playFirstEmptyPoints(emptyBoard, press) {
    let moves = 0;
    for (;;) {
      const state = await this.until('the player to move', (s) => s.pointerShown && GamePage.settled(s, 600));
      const colours = await this.colours(BoardPoints);
      const open = colours.findIndex((colour, i) => colour === emptyBoard[i]);
      if (open < 0) return moves;
      const changes = state.pictureChanges;
      await press(...BoardPoints[open]);
      await this.until('the stone drawn', (s) => s.pictureChanges > changes);
      moves += 1;
      if (moves > 25) throw new Error('more moves than points');
    }
  }

  // The colours of the card's picture at the given pixels.
  async colours(points) {
    return this.page.evaluate((list) => list.map(([x, y]) => window.zarnPage.pictureAt(x, y)), points);
  }

  // F12: the page saves the picture; gives the PNG's bytes.
  async savePicture(savePath) {
    const [download] = await Promise.all([this.page.waitForEvent('download'), this.key('F12')]);
    await download.saveAs(savePath);
    return download.suggestedFilename();
  }
}

// Width and height from a PNG's header.
export function pngSize(bytes) {
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  if (!signature.every((b, i) => bytes[i] === b)) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  return { width: view.getUint32(16), height: view.getUint32(20) };
}

// A PNG's pixels as 0xRRGGBB numbers, row by row: 8 bits a channel, RGB or RGBA, not
// interlaced (what a browser's canvas and libpng write).
export function pngPixels(bytes) {
  const size = pngSize(bytes);
  if (size === null) throw new Error('not a PNG file');
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const depth = bytes[24];
  const colour = bytes[25];
  if (depth !== 8 || (colour !== 2 && colour !== 6) || bytes[28] !== 0) {
    throw new Error(`a PNG of depth ${depth}, colour type ${colour}, interlace ${bytes[28]}`);
  }
  const channels = colour === 6 ? 4 : 3;
  const parts = [];
  for (let at = 8; at < bytes.length; ) {
    const length = view.getUint32(at);
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    if (type === 'IDAT') parts.push(bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(parts));
  const { width, height } = size;
  const stride = width * channels;
  const rows = new Uint8Array(stride * height);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x += 1) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? rows[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      rows[y * stride + x] = value & 0xff;
    }
  }
  const pixels = new Array(width * height);
  for (let i = 0; i < width * height; i += 1) {
    pixels[i] = (rows[i * channels] << 16) | (rows[i * channels + 1] << 8) | rows[i * channels + 2];
  }
  return { width, height, pixels };
}

// The picture a zarn-sim snapshot's NAME.vga holds (the 64,000 pixels' colour numbers, then the
// DAC's 256 colours of three 6-bit parts), without the pointer its PNG has drawn in, as the
// monitor shows the DAC's levels: 0 to 63 spread over 0 to 255.
export function vgaPixels(bytes) {
  const level = (six) => Math.floor(((six & 0x3f) * 255 + 31) / 63);
  const colours = [];
  for (let i = 0; i < 256; i += 1) {
    const at = 64000 + 3 * i;
    colours.push((level(bytes[at]) << 16) | (level(bytes[at + 1]) << 8) | level(bytes[at + 2]));
  }
  return { width: 320, height: 200, pixels: Array.from(bytes.subarray(0, 64000), (c) => colours[c]) };
}

export function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Infinity;
  return a.pixels.reduce((count, pixel, i) => count + (pixel === b.pixels[i] ? 0 : 1), 0);
}

// A phone's or a tablet's browser: a small screen, touch, no mouse.
export function touchDevice(width, height) {
  return { viewport: { width, height }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
}

// A tap on picture pixel (x, y), as a finger gives it.
GamePage.prototype.tap = async function tap(x, y) {
  const point = await this.pagePoint(x, y);
  await this.page.touchscreen.tap(point.x, point.y);
};

// A finger held on picture pixel (x, y) until the page has taken it as a long press.
GamePage.prototype.longPress = async function longPress(x, y) {
  const point = await this.pagePoint(x, y);
  const cdp = await this.page.context().newCDPSession(this.page);
  const before = (await this.state()).longPresses;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await this.until('the long press', (s) => s.longPresses > before);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
};

// Where each shown page control is, and the picture, in CSS pixels of the page.
GamePage.prototype.layout = async function layout() {
  return this.page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    const controls = [...document.querySelectorAll('#stage button, #stage input')]
      .filter((element) => element.offsetParent !== null)
      .map((element) => ({ id: element.id, ...box(element) }));
    return {
      width: window.innerWidth,
      height: window.innerHeight,
      picture: box(document.getElementById('screen')),
      controls,
    };
  });
};

// The shown controls that leave the screen or lie over the picture; empty when all is well.
export function misplacedControls(layout) {
  const { picture } = layout;
  return layout.controls.filter((c) => {
    const inside = c.left >= 0 && c.top >= 0 && c.right <= layout.width && c.bottom <= layout.height;
    const over =
      c.left < picture.right && c.right > picture.left && c.top < picture.bottom && c.bottom > picture.top;
    return !inside || over;
  });
}

// A page's recording replayed in zarn-sim into folder/replay, with the native build's data
// files; gives its report and the pictures named in kinds as pixels, to set beside the page's
// own: 'vga' for a snapshot of the 320 x 200 screen (NAME.vga, without the pointer its PNG has
// drawn in), 'png' on the text screen, where the pointer is hidden.
export function replayInZarnSim(recording, folder, kinds) {
  const zarnSim = process.env.ZARN_SIM || path.join(root, 'build/src/host/headless/zarn-sim');
  const dataFolder = process.env.ZARN_DATA || path.join(root, 'build/data');
  const script = path.join(folder, 'zarn-recording.zsim');
  writeFileSync(script, recording);
  const replay = path.join(folder, 'replay');
  const data = path.join(folder, 'replay-data');
  rmSync(replay, { recursive: true, force: true });
  rmSync(data, { recursive: true, force: true });
  mkdirSync(data);
  for (const name of readdirSync(dataFolder)) {
    if (/^zarn\.(pc|vo)\d$/.test(name)) cpSync(path.join(dataFolder, name), path.join(data, name));
  }
  execFileSync(zarnSim, ['--data', data, '--out', replay, script], { stdio: 'pipe' });
  const report = readFileSync(path.join(replay, 'report.txt'), 'utf8');
  const pictures = {};
  for (const [name, kind] of Object.entries(kinds)) {
    const bytes = readFileSync(path.join(replay, `${name}.${kind}`));
    pictures[name] = kind === 'vga' ? vgaPixels(bytes) : pngPixels(bytes);
  }
  return { report, pictures };
}
