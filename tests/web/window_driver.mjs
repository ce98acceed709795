// Drives the real zarn in a window on an X server of the test's own (Xvfb), with xdotool, for
// the tests that put the window beside the page: the program in a folder of the test's, its
// output there, a line for every frame drawn in frames.log, and waits for what the window
// shows, each with a generous deadline, never for a fixed time.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';

import { Deadline, root, until } from './page_driver.mjs';

export const zarnProgram = process.env.ZARN_PROGRAM || path.join(root, 'build/src/host/desktop/zarn');

// An X server on a display it picks itself (-displayfd, as the native tests start theirs: it
// passes over displays in use and clears what a killed server left behind); closed with close(),
// which lets it clear its own lock and socket. A server killed outright leaves them, and a fixed
// range of displays fills up with them over many runs.
export async function startXvfb() {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  let said = '';
  let ended = false;
  server.stdio[3].on('data', (chunk) => {
    said += chunk;
  });
  server.on('exit', () => {
    ended = true;
  });
  let number;
  try {
    number = await until('the X server to name its display', () => {
      if (ended) throw new Error('Xvfb ended before it named its display');
      const named = /^(\d+)\n/.exec(said);
      return named ? named[1] : null;
    }, 30_000);
  } catch (error) {
    server.kill('SIGKILL');
    throw error;
  }
  return {
    display: `:${number}`,
    close() {
      if (ended) return;
      server.kill('SIGTERM');
      const killer = setTimeout(() => server.kill('SIGKILL'), 10_000);
      server.on('exit', () => clearTimeout(killer));
    },
  };
}

// An X tool's answer, cut off when it takes longer than it may (ImageMagick's import waits for a
// click for ever when its window has gone).
function xTool(display, command, args) {
  const done = spawnSync('timeout', ['-k', '5', '30', command, ...args], {
    env: { ...process.env, DISPLAY: display },
    encoding: 'utf8',
  });
  return (done.stdout || '').trim();
}

// A PNG file that ends with its IEND chunk.
function wholePng(file) {
  const bytes = readFileSync(file);
  return bytes.subarray(bytes.length - 8, bytes.length - 4).toString('latin1') === 'IEND';
}

export class Window {
  // Starts zarn at 640 x 480 in folder on display; environment over the defaults; args on its
  // command line.
  constructor(display, folder, environment = {}, args = []) {
    this.display = display;
    this.folder = folder;
    this.exitCode = null;
    const env = {
      ...process.env,
      DISPLAY: display,
      SDL_VIDEODRIVER: 'x11',
      SDL_AUDIODRIVER: 'dummy',
      ZARN_SCALE: '2',
      ZARN_FRAME_LOG: 'frames.log',
      HOME: folder,
      ...environment,
    };
    for (const name of ['ZARN_INTEGER_SCALE', 'BLASTER', 'ZARN_DATA', 'XDG_CONFIG_HOME']) {
      if (!(name in environment)) delete env[name];
    }
    this.stderr = '';
    this.process = spawn(zarnProgram, args, { cwd: folder, env, stdio: ['ignore', 'ignore', 'pipe'] });
    this.process.stderr.on('data', (chunk) => {
      this.stderr += chunk;
    });
    this.ended = new Promise((resolve) => {
      this.process.on('exit', (code, signal) => {
        this.exitCode = code ?? 128;
        resolve(this.exitCode);
      });
    });
  }

  frames() {
    const log = path.join(this.folder, 'frames.log');
    return existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean).length : 0;
  }

  // The program's one visible window titled Zarn, once it has drawn a frame.
  async shown() {
    await until('a frame drawn', () => this.exitCode !== null || this.frames() > 0);
    if (this.exitCode !== null) throw new Error(`zarn ended with ${this.exitCode}: ${this.stderr}`);
    this.id = await until('the window', () => {
      const ids = xTool(this.display, 'xdotool', ['search', '--all', '--onlyvisible', '--pid', String(this.process.pid), '--name', '^Zarn']);
      return ids.split('\n').filter(Boolean).pop();
    });
    return this;
  }

  // The picture has stopped changing: no frame drawn for quietMs while the program runs.
  async settled(quietMs = 700) {
    let count = this.frames();
    let since = Date.now();
    await until('the window to settle', () => {
      const now = this.frames();
      if (now !== count) {
        count = now;
        since = Date.now();
      }
      return this.exitCode !== null || Date.now() - since >= quietMs;
    });
  }

  // Picture pixel (x, y) of 320 x 200 in the 640 x 480 window: two window pixels across, 2.4 down.
  click(x, y) {
    xTool(this.display, 'xdotool', ['mousemove', '--window', this.id, String(x * 2 + 1), String(Math.floor((y * 12) / 5) + 1), 'click', '--window', this.id, '1']);
  }

  // The window's title (a game over the net says the seats' state there).
  title() {
    return xTool(this.display, 'xdotool', ['getwindowname', this.id]);
  }

  key(name) {
    xTool(this.display, 'xdotool', ['key', '--window', this.id, name]);
  }

  // F12, and the name of the picture it saved once it is there.
  async screenshot(number) {
    const name = `zarn${String(number).padStart(4, '0')}`;
    this.key('F12');
    const file = path.join(this.folder, `${name}.png`);
    // Whole once its last chunk is there: the window may still be writing it.
    await until(`${name}.png`, () => existsSync(file) && statSync(file).size > 12 && wholePng(file));
    return name;
  }

  async exit(deadline = Deadline) {
    const timer = setTimeout(() => this.process.kill('SIGKILL'), deadline);
    const code = await this.ended;
    clearTimeout(timer);
    return code;
  }

  kill() {
    if (this.exitCode === null) this.process.kill('SIGKILL');
  }
}
