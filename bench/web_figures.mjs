// Figures of the page in headless chromium, served by python3 -m http.server from the built
// site folder as the README serves it:
//  (a) the bytes transferred for one load (HTML, CSS, page script, program, WebAssembly, data),
//      the browser's cache off;
//  (b) the time from navigation to the first picture of the diagram (?date=..&hour=..), over
//      five cold loads;
//  (c) simulated tenths per real second at speed 1 over a minute, from the simulated time
//      the page publishes with each picture and the moment it reached the canvas;
//  (d) the share of one core that chromium (all its processes, and its renderer alone) takes
//      meanwhile, from /proc, beside the same browser on an empty page, and at speed 9.
//
// Usage: node bench/web_figures.mjs   (after building build-web and `npm ci` in tests/web;
// MEASURE_S shortens the minute for a quick look)
import fs from 'node:fs';
import os from 'node:os';
import { launchBrowser, serveSite, waitForState } from '../tests/web/harness.mjs';

const measureS = Number(process.env.MEASURE_S || 60);
const ticksPerS = 100;  // USER_HZ on Linux

// The CPU seconds of a process and all its descendants, and those of its renderers alone.
function cpuSeconds(rootPid) {
  const stats = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = fs.readFileSync(`/proc/${name}/cmdline`, 'utf8');
      stats.set(Number(name), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]),
        renderer: cmdline.includes('--type=renderer') });
    } catch (e) { /* gone meanwhile */ }
  }
  let all = 0, renderer = 0;
  const inTree = (pid) => { for (let p = pid; p > 1; p = stats.get(p)?.ppid ?? 0) if (p === rootPid) return true; return false; };
  for (const [pid, s] of stats) {
    if (!inTree(pid)) continue;
    all += s.ticks;
    if (s.renderer) renderer += s.ticks;
  }
  return { all: all / ticksPerS, renderer: renderer / ticksPerS };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function coreShare(pid, seconds) {
  const a = cpuSeconds(pid), t0 = performance.now();
  await sleep(seconds * 1000);
  const b = cpuSeconds(pid), wall = (performance.now() - t0) / 1000;
  return { all: (b.all - a.all) / wall * 100, renderer: (b.renderer - a.renderer) / wall * 100 };
}

const server = await serveSite();
const browser = await launchBrowser();
const pid = browser.browser.process().pid;
const url = `${server.url}?date=10.06.2001&hour=5`;
const results = [];
try {
  // (a), (b): cold loads.
  const firstDiagram = [];
  let transferred = null;
  for (let i = 0; i < 5; ++i) {
    const page = await browser.browser.newPage();
    await page.setCacheEnabled(false);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    const files = new Map();
    cdp.on('Network.responseReceived', (e) => files.set(e.requestId, { url: e.response.url, bytes: 0 }));
    cdp.on('Network.loadingFinished', (e) => { if (files.has(e.requestId)) files.get(e.requestId).bytes = e.encodedDataLength; });
    await page.goto(url);
    await waitForState(page, 'main loop');
    firstDiagram.push(await page.evaluate(() => window.stavadloPage.firstDiagramMs));
    await sleep(500);
    if (i === 0) transferred = [...files.values()];
    await page.close();
  }
  const total = transferred.reduce((s, f) => s + f.bytes, 0);
  results.push(['files transferred', `${(total / 1e6).toFixed(2)} MB in ${transferred.length} files (${transferred
    .map((f) => `${new URL(f.url).pathname.slice(1) || 'index'} ${(f.bytes / 1e3).toFixed(0)} kB`).join(', ')})`]);
  firstDiagram.sort((a, b) => a - b);
  results.push(['first diagram after navigation', `median ${firstDiagram[2].toFixed(0)} ms, slowest ${firstDiagram[4].toFixed(0)} ms of 5 cold loads`]);

  // The browser alone, on an empty page.
  const blank = await browser.browser.newPage();
  await blank.goto('about:blank');
  await sleep(2000);
  const baseline = await coreShare(pid, Math.min(measureS, 20));
  await blank.close();

  // (c), (d) at speed 1.
  const page = await browser.browser.newPage();
  await page.goto(url);
  await waitForState(page, 'main loop');
  await sleep(2000);
  const mark = () => page.evaluate(() => ({ sim: window.stavadloPage.simTime, at: window.stavadloPage.presentedAt }));
  const m0 = await mark();
  const speed1 = await coreShare(pid, measureS);
  const m1 = await mark();
  const rate = (m1.sim - m0.sim) / ((m1.at - m0.at) / 100);
  results.push([`clock at speed 1 over ${measureS} s`, `${(m1.sim - m0.sim)} tenths in ${((m1.at - m0.at) / 1000).toFixed(2)} s: ${rate.toFixed(4)} of the asked rate`]);
  results.push(['chromium on an empty page', `${baseline.all.toFixed(1)} % of one core`]);
  results.push(['chromium, the page idle at speed 1', `${speed1.all.toFixed(1)} % of one core (renderer ${speed1.renderer.toFixed(1)} %)`]);

  for (let i = 0; i < 8; ++i) await page.keyboard.press('+');
  await sleep(1000);
  const speed9 = await coreShare(pid, Math.min(measureS, 30));
  results.push(['chromium, the page idle at speed 9', `${speed9.all.toFixed(1)} % of one core (renderer ${speed9.renderer.toFixed(1)} %)`]);
} finally {
  await browser.close();
  server.close();
}

console.log(`web figures (${os.cpus().length} cores, ${os.cpus()[0].model})`);
for (const [what, value] of results) console.log(`${what.padEnd(36)} ${value}`);
