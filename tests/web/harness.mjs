// What the browser test and the page's benchmark share: the built page served the way the
// README serves it, Debian's chromium started headless on a profile of its own, and the
// canvas read back as screen coordinates and colours.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const W = 640, H = 480;

// Where the build put things, unless the environment says otherwise.
export const sitePath = path.resolve(process.env.STAVADLO_WEB_SITE || path.join(repoRoot, 'build-web', 'site'));
export const nativeBuild = path.resolve(process.env.STAVADLO_NATIVE_BUILD || path.join(repoRoot, 'build'));

// The chromium on PATH; never one of puppeteer's own downloads.
export function findChromium() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) { /* next */ }
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

export async function launchBrowser() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'stavadlo-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--mute-audio', `--user-data-dir=${userDataDir}`];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// python3 -m http.server on the site folder, on a free port of the loopback address.
export async function serveSite(dir = sitePath) {
  if (!fs.existsSync(path.join(dir, 'index.html'))) throw new Error(`no page built in ${dir} (see the README's browser section)`);
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('http.server did not start: ' + seen)), 10000);
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /port (\d+)/.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    });
    server.on('exit', (code) => reject(new Error('http.server ended with ' + code + ': ' + seen)));
  });
  server.stderr.resume();
  return { url: `http://127.0.0.1:${port}/`, close: () => server.kill() };
}

// The page's published state (web/page.js).
export function pageState(page) {
  return page.evaluate(() => {
    const s = window.stavadloPage;
    return s ? { state: s.state, mainLoop: s.mainLoop, simTime: s.simTime, frames: s.frames,
      firstDiagramMs: s.firstDiagramMs, exitCode: s.exitCode, stores: s.stores, sleeps: s.sleeps, scale: s.scale } : null;
  });
}

export function waitForState(page, state, timeout = 15000) {
  return page.waitForFunction((s) => window.stavadloPage && window.stavadloPage.state === s, { timeout }, state);
}

// Where in the page a screen point lies: the middle of its pixel on the canvas.
export async function clientPoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return [r.left + (x + 0.5) * r.width / W, r.top + (y + 0.5) * r.height / H];
}

export async function click(page, x, y, button = 'left') {
  const [cx, cy] = await clientPoint(page, x, y);
  await page.mouse.click(cx, cy, { button });
}

export async function move(page, x, y) {
  const [cx, cy] = await clientPoint(page, x, y);
  await page.mouse.move(cx, cy);
}

// The canvas's pixels as it shows them and the simulated time of that picture, read in one
// go, so that the two belong together.
export async function readCanvas(page) {
  const { time, base64 } = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { time: window.stavadloPage.simTime, base64: btoa(s) };
  });
  return { simTime: time, rgba: Buffer.from(base64, 'base64') };
}

// Runs the native program headless on a copy of the built railway data and returns its
// working directory.
export function runNative(args, script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'stavadlo-native-'));
  const data = path.join(nativeBuild, 'share', 'stavadlo');
  for (const name of fs.readdirSync(data)) if (/^KVA\.(STU|TRU|NAV|DOK|ZTB|GVD)$/.test(name)) fs.copyFileSync(path.join(data, name), path.join(dir, name));
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  try {
    execFileSync(path.join(nativeBuild, 'stavadlo'), ['--headless', '-C', dir, '--script', path.join(dir, 'script.txt'), ...args], { stdio: 'pipe' });
  } catch (e) {
    // A KONIEC ends with 1; the snapshots were written before it.
    if (e.status !== 1) throw new Error('the native run failed: ' + e.stderr);
  }
  return dir;
}

// HH:MM:SS of a simulated time in tenths.
export function clockText(tenths) {
  const s = Math.floor(tenths / 10) % 86400;
  const two = (n) => String(n).padStart(2, '0');
  return `${two(Math.floor(s / 3600))}:${two(Math.floor(s / 60) % 60)}:${two(s % 60)}`;
}
