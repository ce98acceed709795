// The room's page between the server and its machine, with the socket's messages passed on by
// the test (playwright's WebSocket route), which may hold them back, add to them or cut the
// line: the machine never runs past the server's last mark and, far behind it, catches up; a
// desync and a dropped connection are said in words; a reload takes the seat back with the
// token the tab kept.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { makeRoom, serverAndBrowser } from './net_game.mjs';
import { Deadline, GamePage, until } from './page_driver.mjs';

const run = serverAndBrowser('zarn-net-page-');

const marksIn = (message) => [...String(message).matchAll(/^mark (\S+)$/gm)].map((m) => Number(m[1]));

// A page whose socket goes through the test: what the page sent (sent, a line each), what
// reached it (the last mark), and a hold that keeps the server's messages back until let go.
async function routedPage() {
  const context = await run.browser.newContext({ viewport: { width: 800, height: 480 } });
  const page = await context.newPage();
  const link = {
    sent: [],
    lastMark: -1,
    holding: false,
    held: [],
    heldMarks: 0,
    toPage: null, // the page's end of the socket
  };
  const forward = (message) => {
    for (const mark of marksIn(message)) link.lastMark = Math.max(link.lastMark, mark);
    link.toPage.send(message);
  };
  link.letGo = () => {
    link.holding = false;
    const held = link.held;
    link.held = [];
    link.heldMarks = 0;
    for (const message of held) forward(message);
  };
  await page.routeWebSocket(/\/room\//, (ws) => {
    link.toPage = ws;
    link.sent.push('(connected)');
    const toServer = ws.connectToServer();
    ws.onMessage((message) => {
      link.sent.push(...String(message).split('\n').filter(Boolean));
      toServer.send(message);
    });
    toServer.onMessage((message) => {
      if (!link.holding) {
        forward(message);
        return;
      }
      link.held.push(message);
      link.heldMarks += marksIn(message).length;
    });
  });
  const game = new GamePage(page);
  await makeRoom(run, game);
  return { context, page, game, link };
}

test('the machine never runs past the last mark, and catches up when far behind', async () => {
  const { context, game, link } = await routedPage();
  // The page made the room with its own PC's lines.
  assert.equal(link.sent[1], 'create');
  assert.match(link.sent[2], /^# zarn recording/);
  assert.ok(link.sent.some((line) => /^clock \d\d:\d\d:\d\d\.\d\d$/.test(line)), link.sent.join('\n'));
  await game.until('the machine running', (s) => s.machineMillis > 1000);

  // The server's messages held back: the machine stops at the last mark it got, however long
  // the server goes on.
  link.holding = true;
  const mark = link.lastMark;
  await game.until('the machine at the mark', (s) => s.machineMillis >= mark - 60);
  await until('a second of marks held back', () => link.heldMarks >= 50);
  let state = await game.state();
  assert.ok(state.machineMillis <= mark, `the machine at ${state.machineMillis} ms, past the mark at ${mark} ms`);
  await until('two seconds of marks held back', () => link.heldMarks >= 100);
  state = await game.state();
  assert.ok(state.machineMillis <= mark, `the machine at ${state.machineMillis} ms, past the mark at ${mark} ms`);

  // Let go, the machine is two seconds behind the mark: it catches up and is live again.
  link.letGo();
  await game.until('the machine live again', (s) => s.machineMillis >= link.lastMark - 300);
  assert.ok((await game.state()).machineMillis <= link.lastMark);
  await context.close();
});

test('a desync and a lost connection in words; a reload takes the seat back', async () => {
  const { context, page, game, link } = await routedPage();
  await game.until('the machine running', (s) => s.machineMillis > 500);
  const token = await page.evaluate((room) => sessionStorage.getItem(`zarn:seat:${room}`), (await game.state()).net.room);
  assert.match(token, /^[0-9a-f]{32}$/);

  link.toPage.send('desync 2000.000000\n');
  let state = await game.until('the desync said', (s) => s.net.desyncAt === 2000);
  assert.match(state.net.words, /went apart at 2\.0 s \(a desync\)/);
  assert.match(await page.locator('#room-state').textContent(), /a desync/);

  await link.toPage.close();
  state = await game.until('the lost connection said', (s) => s.net.lost !== null);
  assert.match(state.net.words, /The connection to the room was lost: reload the page to take your seat back\./);
  assert.match(await page.locator('#status').textContent(), /connection to the room was lost/);
  const before = state.machineMillis;

  // The reload asks for the seat with the tab's token, gets it, and the machine runs the room's
  // game from its start to where it was and on.
  link.sent = [];
  await page.reload();
  await page.waitForFunction(() => window.zarnPage && window.zarnPage.net, null, { timeout: Deadline });
  state = await game.until('seat 1 again', (s) => s.net.seat === 1 && s.machineMillis > before);
  assert.equal(link.sent[1], `join ${token}`);
  assert.equal(state.net.lost, null);
  await context.close();
});

test('the round trip shown is the one the server measured; the page sends no ping of its own', async () => {
  const { context, page, game, link } = await routedPage();
  // A few seconds of the server's own pings (WebSocket frames, answered by the browser).
  await game.until('the machine running', (s) => s.machineMillis > 3000);
  link.toPage.send('peer 2 connected holding=0 rtt=137\n');
  const state = await game.until('the friend\'s round trip said', (s) => /137 ms round trip/.test(s.net.words));
  assert.match(state.net.words, /Your friend: connected, 137 ms round trip\./);
  assert.match(await page.locator('#room-state').textContent(), /137 ms round trip/);
  assert.deepEqual(link.sent.filter((line) => line.startsWith('ping')), []);
  assert.deepEqual((await page.evaluate(() => window.zarnNet.log())).filter((entry) => / send ping/.test(entry)), []);
  await context.close();
});
