// The page as an app: in a browser profile of its own (an incognito one never installs), the
// browser finds the manifest valid and nothing that keeps the page from installing, and after
// a reload the page's service worker answers for it. The install prompt itself needs a person
// at a window: what is shown here is what the browser checks before it offers one.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { chromium } from 'playwright-core';

import { serveSite } from '../../scripts/lib/serve_site.mjs';
import { Deadline, browserPath, site } from './page_driver.mjs';

test('the browser finds the page installable, and its service worker controls it after a reload', async () => {
  const { server, url } = await serveSite(site);
  const profile = mkdtempSync(path.join(os.tmpdir(), 'zarn-profile-'));
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: browserPath,
      args: ['--no-sandbox', '--mute-audio'],
      viewport: { width: 960, height: 720 },
    });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.zarnPage?.offlineReady === true, null, { timeout: Deadline });
    const cdp = await context.newCDPSession(page);

    const manifest = await cdp.send('Page.getAppManifest');
    assert.match(manifest.url, /zarn\.webmanifest$/);
    assert.deepEqual(manifest.errors, [], 'the manifest as the browser parsed it');
    assert.equal(manifest.manifest?.name, 'Zarn');
    assert.equal(manifest.manifest?.display, 'kStandalone');
    // The browser fetches the icons and the service worker itself before it answers.
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'what keeps the page from installing');

    await page.reload();
    await page.waitForFunction(() => window.zarnPage?.offlineReady === true, null, { timeout: Deadline });
    const controller = await page.evaluate(() => navigator.serviceWorker.controller?.scriptURL ?? null);
    assert.equal(controller, new URL('sw.js', url).href, 'the page answered by its own service worker');
  } finally {
    await context?.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
});
