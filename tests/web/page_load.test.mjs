// A first visit to the page, in headless chromium: the program's code, the data files and their
// list are fetched by the page's own lines (its preload links, beside the scripts), each once,
// so that the page's scripts find them there rather than asking for them one after another.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { GamePage, openBrowser, site } from './page_driver.mjs';

test("a first visit fetches the code and each data file once, from the page's first lines", async () => {
  const session = await openBrowser();
  try {
    const context = await session.browser.newContext({ viewport: { width: 960, height: 720 } });
    const page = await context.newPage();
    const asked = new Map();
    page.on('request', (request) => {
      const name = new URL(request.url()).pathname.slice(1);
      asked.set(name, (asked.get(name) ?? 0) + 1);
    });
    const game = new GamePage(page);
    await page.goto(session.url);
    await game.until('the first picture', (s) => s.firstPictureAt !== null);
    const names = readFileSync(path.join(site, 'data/files.txt'), 'utf8').split(/\s+/).filter(Boolean);
    assert.ok(names.length > 0, 'the site has data files');
    const early = ['zarn.wasm', 'data/files.txt', ...names.map((name) => `data/${name}`)];
    const initiators = await page.evaluate(() =>
      Object.fromEntries(
        performance
          .getEntriesByType('resource')
          .map((entry) => [new URL(entry.name).pathname.slice(1), entry.initiatorType]),
      ),
    );
    for (const name of early) {
      assert.equal(asked.get(name), 1, `${name} asked for once: ${JSON.stringify([...asked])}`);
      assert.equal(initiators[name], 'link', `${name} fetched by the page's preload link`);
    }
    for (const name of ['zarn.js', 'page.js', 'net.js', 'focus.js', 'page.css'])
      assert.equal(asked.get(name), 1, `${name} asked for once`);
    await context.close();
  } finally {
    await session.close();
  }
});
