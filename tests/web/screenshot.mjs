// The README's picture of the page (docs/web-page.png): the diagram on a canvas at scale 1, the
// departure board, the exit route from LH's track 1 and the entry route into NJ set by clicks,
// and the download buttons below. Usage: node tests/web/screenshot.mjs [OUT.png]
import path from 'node:path';
import { repoRoot, launchBrowser, serveSite, waitForState, click, move } from './harness.mjs';

const out = path.resolve(process.argv[2] || path.join(repoRoot, 'docs', 'web-page.png'));
const server = await serveSite();
const browser = await launchBrowser();
try {
  const page = await browser.browser.newPage();
  await page.setViewport({ width: 660, height: 520 });
  await page.goto(`${server.url}?date=10.06.2001&hour=5&scale=1`);
  await waitForState(page, 'main loop');
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  for (const [x, y] of [[561, 262], [506, 262], [561, 346], [498, 334]]) {
    await click(page, x, y);
    await pause(300);
  }
  await move(page, 420, 330);
  await pause(1500);
  await page.screenshot({ path: out });
  console.log('wrote', out);
} finally {
  await browser.close();
  server.close();
}
