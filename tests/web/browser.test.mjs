// The page in a real browser: the same clicks give the same picture as the native headless
// runner, the function keys and the parameters screen's key work, and the output files
// outlive a reload.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { readPalettePng } from './png.mjs';
import {
  W, H, launchBrowser, serveSite, waitForState, pageState, click, move, readCanvas, runNative, clockText,
} from './harness.mjs';

// The mouse pointer as the driver draws it ('X' black, '.' white), hot spot at the tip.
const arrow = [
  'X          ', 'XX         ', 'X.X        ', 'X..X       ', 'X...X      ', 'X....X     ',
  'X.....X    ', 'X......X   ', 'X.......X  ', 'X........X ', 'X.....XXXXX', 'X..X..X    ',
  'X.X X..X   ', 'XX  X..X   ', 'X    X..X  ', '     X..X  ', '      XX   ',
];
const Black = 0, White = 15;

// The clicks: exit signal 1 at LH, then the line section 104 towards NJ; F1 over LH's name.
const signal1 = [561, 262], track104 = [506, 262], lhName = [549, 219];
// Where the pointer rests while the picture is compared: nothing there changes.
const restingPlace = [300, 440];
const start = { date: '10.06.2001', hour: 5 };
const nativeStart = ['--date', start.date, '--hour', String(start.hour), '--now', '2001-06-10T08:00:00'];

let browser, server, page;
const work = fs.mkdtempSync(path.join(fs.realpathSync(process.env.TMPDIR || '/tmp'), 'stavadlo-web-test-'));

before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  page = await browser.browser.newPage();
  await page.setViewport({ width: 1300, height: 1040 });
  page.on('pageerror', (e) => console.log('page error:', e.message));
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// The canvas's colours as screen colour numbers; a colour outside the palette is an error.
function toIndices(rgba, palette) {
  const byColour = new Map(palette.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
  const out = new Uint8Array(W * H);
  for (let i = 0; i < W * H; ++i) {
    const c = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
    const index = byColour.get(c);
    if (index === undefined) throw new Error(`pixel ${i % W}, ${Math.floor(i / W)} has colour #${c.toString(16)} outside the palette`);
    out[i] = index;
  }
  return out;
}

function withPointer(indices, [px, py]) {
  const out = Uint8Array.from(indices);
  arrow.forEach((row, dy) => [...row].forEach((s, dx) => {
    const x = px + dx, y = py + dy;
    if (s !== ' ' && x < W && y < H) out[y * W + x] = s === 'X' ? Black : White;
  }));
  return out;
}

// The pixels that differ, outside the rectangles to skip, summed up for a failure message.
function differences(actual, expected, skip = []) {
  const found = [];
  for (let y = 0; y < H; ++y) {
    for (let x = 0; x < W; ++x) {
      if (skip.some(([x0, y0, x1, y1]) => x0 <= x && x < x1 && y0 <= y && y < y1)) continue;
      const i = y * W + x;
      if (actual[i] !== expected[i]) found.push(`${x},${y}: ${actual[i]} not ${expected[i]}`);
    }
  }
  return found.length === 0 ? '' : `${found.length} pixels differ, first ${found.slice(0, 8).join('; ')}`;
}

// The picture once the program has taken everything sent so far and shown what it drew: a
// few rounds of its loop later, past the pause between two presents.
async function settledCanvas() {
  const before = (await pageState(page)).sleeps;
  await new Promise((r) => setTimeout(r, 50));
  await page.waitForFunction((n) => window.stavadloPage.sleeps >= n + 5, { timeout: 5000 }, before);
  return readCanvas(page);
}

let snapshots;  // what the native run shows, taken once the browser's moments are known

test('the diagram, a set route and F1 look as the native run shows them', async () => {
  await page.goto(`${server.url}?date=${start.date}&hour=${start.hour}`);
  await waitForState(page, 'main loop');
  const state = await pageState(page);
  assert.ok(state.simTime >= start.hour * 36000 && state.simTime < start.hour * 36000 + 600, `starts at ${start.hour}:00`);
  const css = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return [parseFloat(c.style.width), parseFloat(c.style.height), window.devicePixelRatio];
  });
  assert.equal((css[0] * css[2]) % W, 0, 'whole factors only');
  assert.equal(css[0] / W, css[1] / H);

  const unset = await settledCanvas();
  await click(page, ...signal1);
  await settledCanvas();
  await click(page, ...track104);
  await move(page, ...restingPlace);
  // The route's sections and signal change colour as it is set; two seconds see it settled.
  await new Promise((r) => setTimeout(r, 2000));
  const route = await settledCanvas();

  await move(page, ...lhName);
  await page.keyboard.press('F1');
  await new Promise((r) => setTimeout(r, 500));
  const f1 = await settledCanvas();
  assert.ok(f1.simTime > route.simTime);
  // The place window's click of the speaker, through Web Audio, which the first click started.
  assert.deepEqual(await page.evaluate(() => window.stavadloPage.tones), [[50, 10]]);

  const dir = runNative(nativeStart, [
    `click ${signal1.join(' ')}`, `click ${track104.join(' ')}`, `move ${restingPlace.join(' ')}`,
    `until ${clockText(route.simTime)}`, 'snapshot route.png',
    `move ${lhName.join(' ')}`, 'key F1', `until ${clockText(f1.simTime)}`, 'snapshot f1.png', 'key alt+x', ''].join('\n'));
  snapshots = {
    route: readPalettePng(fs.readFileSync(path.join(dir, 'route.png'))),
    f1: readPalettePng(fs.readFileSync(path.join(dir, 'f1.png'))),
  };
  fs.rmSync(dir, { recursive: true, force: true });

  const palette = snapshots.route.palette;
  const routeIndices = toIndices(route.rgba, palette);
  assert.equal(differences(routeIndices, withPointer(snapshots.route.indices, restingPlace)), '');
  assert.equal(differences(toIndices(f1.rgba, palette), withPointer(snapshots.f1.indices, lhName)), '');
  // Both pictures show what the input did: the route between the two clicks, F1's window.
  const between = [[Math.min(track104[0], signal1[0]) - 20, 250, Math.max(track104[0], signal1[0]) + 20, 275]];
  const outside = (rects) => (i) => !rects.some(([x0, y0, x1, y1]) => x0 <= i % W && i % W < x1 && y0 <= i / W && i / W < y1);
  const unsetIndices = toIndices(unset.rgba, palette);
  assert.ok(routeIndices.some((c, i) => !outside(between)(i) && c !== unsetIndices[i]), 'the route changed the diagram');
  const messageBar = [[240, 76, 640, 102]];
  const f1Indices = toIndices(f1.rgba, palette);
  assert.ok(f1Indices.some((c, i) => !outside(messageBar)(i) && c !== routeIndices[i]), 'F1 wrote into the message bar');
});

test('the output files outlive a reload, and the title and parameters screens take their keys', async () => {
  await page.waitForFunction(() => window.stavadloPage.stores > 0 && window.stavadloPage.readFile('PROTOKOL.DAT') !== null);
  const protocol = await page.evaluate(() => Array.from(window.stavadloPage.readFile('PROTOKOL.DAT')));
  assert.ok(protocol.length > 0, 'the protocol has its heading');
  // The store after the last change has finished: nothing is pending when the page goes.
  await page.evaluate(() => new Promise((resolve) => {
    const n = window.stavadloPage.stores;
    window.stavadloPage.storeFiles(true);
    const wait = () => (window.stavadloPage.stores > n ? resolve() : setTimeout(wait, 20));
    wait();
  }));

  // Without options: the title screen, which leaves the files alone.
  await page.goto(server.url);
  await page.waitForFunction(() => window.stavadloPage.state === 'running' && window.stavadloPage.frames > 0);
  const title = await settledCanvas();
  const after = await page.evaluate(() => Array.from(window.stavadloPage.readFile('PROTOKOL.DAT') || []));
  assert.deepEqual(after, protocol, 'PROTOKOL.DAT as the last run left it');
  assert.equal(await page.evaluate(() => document.querySelector('#files button').disabled), false, 'offered for download');

  // Any key ends the title; on the parameters screen "-" is KONIEC.
  await page.keyboard.press('Enter');
  const parameters = await settledCanvas();
  await page.keyboard.press('-');
  await waitForState(page, 'ended');
  assert.equal((await pageState(page)).exitCode, 1, 'KONIEC ends with exit code 1');

  const dir = runNative([], ['snapshot title.png', 'key enter', 'snapshot parameters.png', 'key -', ''].join('\n'));
  const nativeTitle = readPalettePng(fs.readFileSync(path.join(dir, 'title.png')));
  const nativeParameters = readPalettePng(fs.readFileSync(path.join(dir, 'parameters.png')));
  fs.rmSync(dir, { recursive: true, force: true });
  assert.equal(differences(toIndices(title.rgba, nativeTitle.palette), nativeTitle.indices), '');
  // The date and hour start at random, and the pointer waits in the middle.
  const randomFields = [[370, 160, 591, 181], [430, 230, 501, 251], [320, 240, 331, 257]];
  assert.equal(differences(toIndices(parameters.rgba, nativeParameters.palette), nativeParameters.indices, randomFields), '');
});
