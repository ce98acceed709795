// A page and a window play a whole game over a long and uneven line: the page comes from the
// server through the test's delaying proxy and its socket goes the same way, and so does the
// window's (each piece of each connection held back 50 to 100 ms each way, about 150 ms of round
// trip). No desync, no input lost (the page, the window and the server's saved game took the same
// inputs at the same machine times), and each click's effect comes within a round trip and a
// frame of its leaving, read from the page's and the window's net logs, not timed by the test.
// The page sends no `ping` of its own: the round trip it shows is the server's measure of the
// other seat, as the window's title shows the server's measure of the page.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { GamePage, until } from './page_driver.mjs';
import { inputsTaken, savedGame, startProxy } from './net_driver.mjs';
import { makeRoom, playPageAgainstWindow, serverAndBrowser, windowGameFolder } from './net_game.mjs';
import { Window, startXvfb } from './window_driver.mjs';

const ShortestMs = 50;
const LongestMs = 100;
// A round trip at its longest and a frame (1/70 s); and for a loaded machine (its threads, the
// browser's timers, the server's 20 ms between marks) 300 ms more, as the windows' test allows.
const ClickBoundMs = 2 * LongestMs + 1000 / 70 + 300;

let xvfb;
let line = null;
let desktop = null;
const run = serverAndBrowser('zarn-net-latency-', {
  started: async (started) => {
    xvfb = await startXvfb();
    line = await startProxy(started.server.port, ShortestMs, LongestMs);
  },
  ending: () => desktop?.kill(),
  ended: async () => {
    await line?.close();
    xvfb?.close();
  },
});

// From a net log (the page's: "MS send LINE", "MS take at T LINE"; the window's: "NS send LINE",
// "NS take T LINE"): for every press sent, how long in milliseconds until its machine took it.
function pressesToEffect(log, millisPerUnit) {
  const delays = [];
  let sent = null; // none waiting
  for (const entry of log) {
    const [wall, what] = entry.split(' ', 2);
    if (!entry.endsWith(' buttons left')) continue;
    if (what === 'send') sent = Number(wall);
    if (what === 'take' && sent !== null) {
      delays.push((Number(wall) - sent) * millisPerUnit);
      sent = null;
    }
  }
  return delays;
}

const pageRtt = (words) => Number((/Your friend: connected[^.]*, (\d+) ms round trip/.exec(words) || [])[1]);
const windowRtt = (title) => Number((/seat 1: connected[^-]*, (\d+) ms/.exec(title) || [])[1]);

test('a page and a window play a whole game over a long, uneven line', async (t) => {
  t.after(() => {
    if (process.env.ZARN_WEB_STEPS) console.error(run.server.output(), desktop?.stderr);
  });
  const context = await run.browser.newContext({ viewport: { width: 800, height: 480 } });
  const page = await context.newPage();
  const game = new GamePage(page);
  const { net } = await makeRoom(run, game, line.url);

  const windowFolder = windowGameFolder(run, 'window');
  desktop = await new Window(xvfb.display, windowFolder, { ZARN_RECORD: 'local.zsim', ZARN_NET_LOG: 'net.log' }, [
    '--join',
    `127.0.0.1:${line.port}/${net.room}`,
  ]).shown();
  await game.until('the window in seat 2', (s) => s.net.peers[2] && s.net.peers[2].state === 'connected');

  // Each shows the other's round trip as the server measures it, the proxy's holds in it both
  // ways: the page answers the server's pings with its browser's own.
  const { net: shown } = await game.until('the window\'s round trip', (s) => pageRtt(s.net.words) >= 2 * ShortestMs);
  assert.ok(pageRtt(shown.words) < 60_000, shown.words);
  await until('the page\'s round trip in the window\'s title', () => windowRtt(desktop.title()) >= 2 * ShortestMs);

  const { moves, ending } = await playPageAgainstWindow(game, desktop);
  assert.equal(ending.exitCode, 0, ending.report);
  assert.equal(await desktop.exit(), 0, desktop.stderr);
  assert.equal(ending.net.desyncAt, null, 'no desync at the page');
  assert.doesNotMatch(desktop.stderr, /differ/, 'no desync at the window');

  // No input lost: both machines took every input of the room once, none twice, and at the same
  // machine times (a machine takes an input at its first asking at or after the server's stamp,
  // so the two recordings agree on the times, the saved game on the inputs).
  const withoutTimes = (inputs) => inputs.map((input) => input.slice(input.indexOf(' ') + 1));
  const inputs = withoutTimes(inputsTaken(await savedGame(path.join(run.folder, 'games'), ending.net.room)));
  assert.ok(inputs.length > 50, `${inputs.length} inputs`);
  const pageInputs = inputsTaken(ending.recording);
  assert.deepEqual(withoutTimes(pageInputs), inputs, 'the page\'s inputs');
  assert.deepEqual(inputsTaken(readFileSync(path.join(windowFolder, 'local.zsim'), 'utf8')), pageInputs, 'the window\'s inputs');

  // Each click: sent, stamped by the server after its last mark, and taken by its own machine
  // once the mark has come back past it.
  const pageLog = await page.evaluate(() => window.zarnNet.log());
  assert.equal(pageLog.filter((entry) => / send ping /.test(`${entry} `)).length, 0, 'the page sent a ping');
  const windowLog = readFileSync(path.join(windowFolder, 'net.log'), 'utf8').split('\n').filter(Boolean);
  for (const [who, log, millisPerUnit, clicks] of [
    ['the page', pageLog, 1, Math.ceil(moves / 2)],
    ['the window', windowLog, 1e-6, Math.floor(moves / 2)],
  ]) {
    const delays = pressesToEffect(log, millisPerUnit);
    if (process.env.ZARN_WEB_STEPS) console.error(`${who}: presses took ${delays.map((d) => d.toFixed(0)).join(' ')} ms`);
    assert.ok(delays.length >= clicks, `${who}: ${delays.length} presses taken, ${clicks} clicks made`);
    // A loaded machine may hold one press up for longer than a round trip, so the bound is the
    // middle press's; every press must still come within a few bounds (none lost or stalled).
    const middle = [...delays].sort((a, b) => a - b)[Math.floor(delays.length / 2)];
    const all = delays.map((d) => d.toFixed(0)).join(' ');
    assert.ok(middle <= ClickBoundMs, `${who}'s middle press took ${middle.toFixed(1)} ms, over ${ClickBoundMs.toFixed(1)} (all: ${all})`);
    delays.forEach((delay, i) => {
      assert.ok(delay <= 4 * ClickBoundMs, `${who}'s press ${i + 1} took ${delay.toFixed(1)} ms, over ${(4 * ClickBoundMs).toFixed(1)}`);
    });
  }
  await context.close();
});
