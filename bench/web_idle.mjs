// The page idle on its title against a blank tab, counted over all of the browser's processes
// (the browser, its GPU and network processes, the tab's renderer): the CPU time /proc gives
// for each, over the same wall time, in one headless chromium, the two taking turns.
//   node bench/web_idle.mjs [ROUNDS [SECONDS]]     (after scripts/web; bench/web_page.sh runs it)
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';

import { GamePage, openBrowser } from '../tests/web/page_driver.mjs';

const Rounds = Number(process.argv[2]) || 5;
const Seconds = Number(process.argv[3]) || 10;
// Let the tab's load and first drawing die down before the count starts.
const QuietSeconds = 2;
const TicksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString()) || 100;

// The CPU ticks (user and system) of every process under this one: the browser it started.
function browserTicks() {
  const parents = new Map();
  const ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue; // gone meanwhile
    }
    // The command's name may hold spaces and brackets: the fields start after its last ')'.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(name), Number(fields[1]));
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  const ours = (pid) => {
    for (let at = parents.get(pid); at !== undefined && at > 1; at = parents.get(at)) {
      if (at === process.pid) return true;
    }
    return false;
  };
  let total = 0;
  for (const [pid, count] of ticks) if (ours(pid)) total += count;
  return total;
}

const pause = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));

// The share of one core the browser used over Seconds, as a percentage.
async function measured() {
  await pause(QuietSeconds);
  const before = browserTicks();
  const started = performance.now();
  await pause(Seconds);
  const after = browserTicks();
  const wallSeconds = (performance.now() - started) / 1000;
  return (100 * (after - before)) / TicksPerSecond / wallSeconds;
}

const session = await openBrowser();
const blank = [];
const title = [];
try {
  for (let round = 0; round < Rounds; round += 1) {
    {
      const context = await session.browser.newContext({ viewport: { width: 960, height: 720 } });
      const page = await context.newPage();
      await page.goto('about:blank');
      blank.push(await measured());
      await context.close();
    }
    {
      // A returning player: the title waits for a key, with nothing on it changing.
      const context = await session.browser.newContext({ viewport: { width: 960, height: 720 } });
      await context.addInitScript(() => localStorage.setItem('zarn:zarn.inst', '2\r\n'));
      const page = await context.newPage();
      const game = new GamePage(page);
      await page.goto(session.url);
      await game.until('the title', (s) => s.mode === 'graphics' && GamePage.settled(s, 1000));
      title.push(await measured());
      await context.close();
    }
  }
} finally {
  await session.close();
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const shown = (list) => list.map((value) => value.toFixed(2)).join(' ');
console.log(
  `web idle: all of the browser's processes, medians of ${Rounds} x ${Seconds} s: a blank tab ` +
    `${median(blank).toFixed(2)}% of a core, the page's title ${median(title).toFixed(2)}%, ` +
    `${(median(title) - median(blank)).toFixed(2)} points more (aim: 0.10 at most)`,
);
console.log(`web idle: blank ${shown(blank)}; title ${shown(title)}`);
