// A zarn-server of the test's own for the page's games over the net: on 127.0.0.1, any free
// port, serving the built site and saving its finished games in a folder of the test's. Waits
// for what the server says, never for a fixed time.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

import { root, site, until } from './page_driver.mjs';

export const serverProgram = process.env.ZARN_SERVER || path.join(root, 'build/src/host/server/zarn-server');

// Starts the server; close() ends it (and kills it if it does not end).
export async function startServer(games, extra = []) {
  if (!existsSync(serverProgram)) throw new Error(`no zarn-server at ${serverProgram}: build it first`);
  const server = spawn(serverProgram, ['--port', '0', '--site', site, '--games', games, ...extra], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  let exitCode = null;
  server.stdout.on('data', (chunk) => {
    output += chunk;
  });
  server.stderr.on('data', (chunk) => {
    output += chunk;
  });
  server.on('exit', (code, signal) => {
    exitCode = code ?? signal;
  });
  const close = async () => {
    if (exitCode !== null) return;
    server.kill('SIGTERM');
    const killer = setTimeout(() => server.kill('SIGKILL'), 10_000);
    await until('the server to end', () => exitCode !== null, 20_000).finally(() => clearTimeout(killer));
  };
  try {
    // The server names the port it got.
    const port = await until('the server to listen', () => {
      if (exitCode !== null) throw new Error(`zarn-server ended with ${exitCode}: ${output}`);
      const said = /(?:127\.0\.0\.1|localhost|0\.0\.0\.0|\]|port)[: ](\d{2,5})\b/.exec(output);
      return said ? Number(said[1]) : null;
    }, 30_000);
    return { url: `http://127.0.0.1:${port}/`, port, output: () => output, close };
  } catch (error) {
    server.kill('SIGKILL');
    throw error;
  }
}

// The recordings the server saved for room, once there is one.
export async function savedGame(games, room) {
  const name = await until(`the saved game of room ${room}`, () =>
    readdirSync(games).find((file) => file.startsWith(`${room}-`)),
  );
  return readFileSync(path.join(games, name), 'utf8');
}

// A recording's inputs as "TIME LINE", in order: two machines that took the same inputs at the
// same moments give the same list, whatever their comments and pictures.
export function inputsTaken(recording) {
  let time = '0';
  const inputs = [];
  for (const line of recording.split('\n')) {
    const words = line.trim().split(/\s+/);
    if (words[0] === 'at') time = words[1];
    else if (['move', 'buttons', 'key', 'keycode', 'press', 'release'].includes(words[0])) {
      inputs.push(`${time} ${words.join(' ')}`);
    }
  }
  return inputs;
}

export const proxyProgram = process.env.ZARN_PROXY || path.join(root, 'build/tests/zarn-delaying-proxy');

// A long and uneven line in front of the server's port (tests/support/delaying_proxy): every
// piece of every connection held back shortestMs to longestMs each way. Gives its port and
// close(); it also ends by itself once this process is gone (its standard input closes).
export async function startProxy(target, shortestMs, longestMs) {
  if (!existsSync(proxyProgram)) throw new Error(`no zarn-delaying-proxy at ${proxyProgram}: build it first`);
  const proxy = spawn(proxyProgram, [String(target), String(shortestMs), String(longestMs)], {
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  let output = '';
  let exitCode = null;
  proxy.stdout.on('data', (chunk) => {
    output += chunk;
  });
  proxy.stderr.on('data', (chunk) => {
    output += chunk;
  });
  proxy.on('exit', (code, signal) => {
    exitCode = code ?? signal;
  });
  const close = async () => {
    if (exitCode !== null) return;
    proxy.stdin.end();
    const killer = setTimeout(() => proxy.kill('SIGKILL'), 10_000);
    await until('the proxy to end', () => exitCode !== null, 20_000).finally(() => clearTimeout(killer));
  };
  const port = await until('the proxy to listen', () => {
    if (exitCode !== null) throw new Error(`zarn-delaying-proxy ended with ${exitCode}: ${output}`);
    const said = /listening on 127\.0\.0\.1:(\d+)/.exec(output);
    return said ? Number(said[1]) : null;
  }, 30_000).catch((error) => {
    proxy.kill('SIGKILL');
    throw error;
  });
  return { port, url: `http://127.0.0.1:${port}/`, close };
}
