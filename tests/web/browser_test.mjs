// The web build in headless Chromium: the page is served from 127.0.0.1, the bot plays one level
// (--autoplay through the page's address), the trace arrives on the console with the level's start
// and end, the picture is not blank, and after a reload the progress read back is what was saved.
// Then the menu is shown, and the figures of the run are written down.
//
//   node tests/web/browser_test.mjs [--build DIR] [--out DIR] [--chromium PATH] [--native PATH]
//
// It also plays two levels headless in the page and in the native build (--native, by default
// build/release/app/keltrona) and compares their traces: the same events at the same frames, with
// the same values up to float rounding.
// The app: the manifest and icons an install needs (and Chromium's own install check), the service
// worker controlling the page, a level played with the server stopped and the save kept, a changed
// build under the same address taken at the next start with the save still there, the start and
// shoot buttons inside a notched phone's safe area, and the first visit's download within its budget.
// Fails (exit 1) on any miss, Chromium not starting included. Screenshots and report.json go to
// --out (build/web-test by default).
import { execFileSync } from 'node:child_process';
import zlib from 'node:zlib';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../../scripts/web-server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const options = { build: path.join(root, 'build/web/app'), out: path.join(root, 'build/web-test'),
                  chromium: process.env.CHROMIUM || '/usr/bin/chromium', native: path.join(root, 'build/release/app/keltrona'),
                  timeout: 300 };
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  if (!(key in options) || i + 1 >= process.argv.length) {
    console.error('usage: node tests/web/browser_test.mjs [--build DIR] [--out DIR] [--chromium PATH] [--native PATH] [--timeout SECONDS]');
    process.exit(2);
  }
  options[key] = key === 'timeout' ? Number(process.argv[i + 1]) : path.resolve(process.argv[i + 1]);
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}
function fatal(what) {
  console.error(`browser test: ${what}`);
  process.exit(1);
}

// One page of the game with the console kept: every line, with the time it came.
async function openGame(context, base, query) {
  const page = await context.newPage();
  const lines = [];
  const started = Date.now();
  page.on('console', (message) => {
    lines.push({ at: Date.now() - started, type: message.type(), text: message.text() });
  });
  page.on('pageerror', (error) => lines.push({ at: Date.now() - started, type: 'pageerror', text: String(error) }));
  await page.goto(`${base}/keltrona.html${query}`);
  return { page, lines };
}

async function waitFor(game, what, test, seconds = options.timeout) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const found = await test();
    if (found) return found;
    const broken = game.lines.find((l) => l.type === 'pageerror' || /^(Aborted|exception thrown|Uncaught)/.test(l.text));
    if (broken) fatal(`${what}: the page failed: ${broken.text}`);
    if (Date.now() > end) {
      fatal(`${what}: not within ${seconds} s; the console said:\n` + game.lines.slice(-30).map((l) => '  ' + l.text).join('\n'));
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

function traceEvents(lines) {
  const events = [];
  for (const line of lines) {
    if (!line.text.startsWith('{')) continue;
    try {
      const event = JSON.parse(line.text);
      if (event && typeof event.event === 'string') events.push(event);
    } catch {
      // Not a trace line.
    }
  }
  return events;
}

// What a screenshot shows, read back in a page: its distinct colours and the spread of brightness,
// and where the start button is (the big orange one in the lower half: the middle of its orange
// pixels; null when there is none).
async function readPicture(context, png) {
  const page = await context.newPage();
  await page.setContent('<canvas id="c"></canvas>');
  const facts = await page.evaluate(async (dataUrl) => {
    const image = new Image();
    image.src = dataUrl;
    await image.decode();
    const canvas = document.getElementById('c');
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const { data } = g.getImageData(0, 0, image.width, image.height);
    const colours = new Set();
    let sum = 0, sum2 = 0;
    let n = 0, sx = 0, sy = 0;
    let rn = 0, rx = 0, ry = 0;
    const pixels = data.length / 4;
    for (let i = 0; i < data.length; i += 4) {
      colours.add((data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | (data[i + 2] >> 3));
      const y = 0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2];
      sum += y;
      sum2 += y * y;
      const row = Math.floor(i / 4 / image.width);
      if (row >= Math.floor(image.height / 2) && data[i] > 220 && data[i + 1] > 90 && data[i + 1] < 170 && data[i + 2] < 90) {
        n++;
        sx += (i / 4) % image.width;
        sy += row;
      }
      // The shoot button's red, bright while a shot is possible and faded to a pink while not: red
      // well above green and blue, which stay together (the orange of a fish has green far above blue).
      if (row >= Math.floor(image.height / 2) && data[i] > 180 && data[i] - data[i + 1] > 35 && Math.abs(data[i + 1] - data[i + 2]) < 25) {
        rn++;
        rx += (i / 4) % image.width;
        ry += row;
      }
    }
    const mean = sum / pixels;
    return {
      stats: { width: image.width, height: image.height, colours: colours.size, deviation: Math.sqrt(Math.max(0, sum2 / pixels - mean * mean)) },
      start: n > 500 ? { x: sx / n, y: sy / n, pixels: n } : null,
      shoot: rn > 500 ? { x: rx / rn, y: ry / rn, pixels: rn } : null,
    };
  }, 'data:image/png;base64,' + png.toString('base64'));
  await page.close();
  return facts;
}
// The colours of a screenshot at some of its pixels, as [r, g, b].
async function coloursAt(context, png, points) {
  const page = await context.newPage();
  const colours = await page.evaluate(async ({ dataUrl, points }) => {
    const image = new Image();
    image.src = dataUrl;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    return points.map(([x, y]) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, { dataUrl: 'data:image/png;base64,' + png.toString('base64'), points });
  await page.close();
  return colours;
}
const hex = (rgb) => '#' + rgb.map((v) => v.toString(16).padStart(2, '0')).join('');
const nearColour = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 8);
const rgbOf = (hexColour) => [1, 3, 5].map((i) => parseInt(hexColour.slice(i, i + 2), 16));

const pictureStats = async (context, png) => (await readPicture(context, png)).stats;
const findStartButton = async (context, png) => (await readPicture(context, png)).start;
const findShootButton = async (context, png) => (await readPicture(context, png)).shoot;

function notBlank(stats) {
  return stats.colours >= 64 && stats.deviation >= 8;
}

const readSave = (page) => page.evaluate(() => {
  const path = Module.keltronaStorage.dataDir + '/Keltrona.save';
  try { return Array.from(Module.FS.readFile(path)); } catch { return null; }
});

// The first visit downloads at most this much (gzipped): what the page and Chromium fetched, and
// every file the offline copy keeps, are each checked against it, file by file in the message.
const budget = 1024 * 1024;
const withinBudget = (bytes, what) => check(bytes <= budget, what);

// The files the service worker keeps, as the stamped worker lists them.
function keptFiles(dir = options.build) {
  const worker = fs.readFileSync(path.join(dir, 'keltrona-sw.js'), 'utf8');
  return [...worker.matchAll(/"url": "([^"]+)"/g)].map((m) => m[1]);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const firstFrame = (game) => game.lines.find((l) => /^keltrona: first frame after/.test(l.text));
const frameMs = (line) => Number(line.text.match(/first frame after (\d+) ms/)[1]);
const controlled = (page) => page.evaluate(() => Boolean(navigator.serviceWorker.controller));

// The installable app and its offline copy, on a server of its own (one origin, one worker).
async function installedApp(browser, report) {
  let server = await serve(options.build, 0);
  const port = server.address().port;
  const base = `http://127.0.0.1:${port}`;
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });

  // ---- the manifest, its icons, and Chromium's own install check
  const first = await openGame(context, base, '');
  await waitFor(first, 'the first frame of the first visit', () => firstFrame(first), 120);
  report.firstFrameFirstVisitMs = frameMs(firstFrame(first));
  const manifestUrl = await first.page.evaluate(() => document.querySelector('link[rel=manifest]').href);
  // The test's own look at the manifest and icons is marked, so that the server counts only what the
  // page and Chromium downloaded.
  const ownLook = { headers: { 'X-Keltrona-Test': '1' } };
  const manifest = await (await fetch(manifestUrl, ownLook)).json();
  check(manifest.name === 'Keltrona' && manifest.short_name && manifest.display === 'standalone' && manifest.orientation === 'portrait' &&
        /^#[0-9a-f]{6}$/i.test(manifest.theme_color) && /^#[0-9a-f]{6}$/i.test(manifest.background_color) && manifest.start_url,
        `the manifest has a name, short name, start address, standalone display, portrait and colours (${manifest.display}, ${manifest.orientation})`);
  const sizes = [];
  for (const icon of manifest.icons) {
    const response = await fetch(new URL(icon.src, manifestUrl), ownLook);
    const bytes = Buffer.from(await response.arrayBuffer());
    const decoded = response.ok ? await first.page.evaluate(async ({ data }) => {
      const image = new Image();
      image.src = data;
      try { await image.decode(); return `${image.width}x${image.height}`; } catch { return 'undecodable'; }
    }, { data: `data:${icon.type};base64,` + bytes.toString('base64') }) : `${response.status}`;
    check(decoded === icon.sizes, `the icon ${icon.src} (${icon.purpose}) is a picture of ${icon.sizes} (${decoded})`);
    sizes.push(`${icon.sizes} ${icon.purpose}`);
  }
  check(sizes.includes('192x192 any') && sizes.includes('512x512 any') && sizes.includes('512x512 maskable'),
        `the icons are the sizes phones ask for (${sizes.join(', ')})`);
  await waitFor(first, 'the service worker controlling the first visit', () => controlled(first.page), 60);
  check(true, 'the service worker is registered and controls the page');
  const cdp = await context.newCDPSession(first.page);
  // A test profile is a private one, where Chromium installs nothing ("in-incognito"); anything else
  // it names is the page's fault.
  const installabilityErrors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
  check(installabilityErrors.length === 0, `Chromium's install check finds nothing missing (${installabilityErrors.map((e) => e.errorId).join(', ') || 'none'})`);
  const kept = await waitFor(first, 'the files kept', () => first.page.evaluate(async () => {
    const names = await caches.keys();
    const cache = names.length === 1 ? await caches.open(names[0]) : null;
    return cache && (await cache.keys()).length > 0 ? { names, files: (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)) } : null;
  }), 30);
  check(JSON.stringify(kept.files.sort()) === JSON.stringify(keptFiles().sort()), `the offline copy keeps every file of the build (${kept.files.length} in ${kept.names[0]})`);
  // Everything the first visit took from the server, by file, gzipped as it came.
  report.firstVisitBytesByFile = { ...server.sent.byFile };
  report.firstVisitBytes = server.sent.total;
  withinBudget(server.sent.total, `the first visit downloaded ${(server.sent.total / 1024).toFixed(0)} KiB, within ${budget / 1024} KiB ` +
        `(${Object.entries(server.sent.byFile).map(([f, b]) => `${f} ${(b / 1024).toFixed(0)}`).join(', ')})`);
  await first.page.close();

  // ---- from the offline copy: the first frame, then a level with the server stopped
  // Three starts, the figure their median: one start is one draw of the machine's timing. The last
  // prints its stages (the game's --timings), so the report says where the time goes.
  report.firstFrameCachedRunsMs = [];
  for (let run = 0; run < 3; run++) {
    const cached = await openGame(context, base, run === 2 ? '?--timings' : '');
    await waitFor(cached, 'the first frame from the offline copy', () => firstFrame(cached), 120);
    report.firstFrameCachedRunsMs.push(frameMs(firstFrame(cached)));
    if (run === 2) {
      report.firstFrameCachedStages = cached.lines.filter((l) => /^startup: /.test(l.text)).map((l) => l.text.replace(/^startup: /, '').replace(/\s+/g, ' '));
      const page = await cached.page.evaluate(() => [Math.round(Module.keltronaCodeReadyMs || 0), Math.round(Module.keltronaMainStartedMs || 0)]);
      report.firstFrameCachedStages.unshift(`the page's start to the code compiled: ${page[0]} ms`, `to main() (the data package in, the runtime up): ${page[1] - page[0]} ms`);
    }
    await cached.page.close();
  }
  report.firstFrameCachedMs = median(report.firstFrameCachedRunsMs);
  const online = await openGame(context, base, '?--autoplay&--levels=1&--trace=/dev/stdout');
  await waitFor(online, 'a level online', () => traceEvents(online.lines).find((e) => e.event === 'save'));
  await waitFor(online, 'the save reaching IndexedDB (online)', () => online.page.evaluate(() => {
    const s = Module.keltronaStorage;
    return s.copies > 0 && !s.busy && !s.again;
  }), 30);
  const savedOnline = await readSave(online.page);
  await online.page.close();
  await new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
  const offline = await openGame(context, base, '?--autoplay&--levels=1&--trace=/dev/stdout');
  const offStart = await waitFor(offline, 'the level start with the server stopped', () => traceEvents(offline.lines).find((e) => e.event === 'level_start'));
  const offEnd = await waitFor(offline, 'the level end with the server stopped', () => traceEvents(offline.lines).find((e) => e.event === 'level_complete' || e.event === 'level_fail'));
  check(true, `with the server stopped the page loads and the bot plays level ${offStart.level} to its end (${offEnd.event}), the trace on the console`);
  const spawned = traceEvents(offline.lines).find((e) => e.event === 'level_spawned');
  check(Array.isArray(savedOnline) && savedOnline.length > 0 && spawned && spawned.level === offStart.level,
        `the offline game went on from the save (level ${offStart.level})`);
  await waitFor(offline, 'the offline save reaching IndexedDB', () => offline.page.evaluate(() => {
    const s = Module.keltronaStorage;
    return s.copies > 0 && !s.busy && !s.again;
  }), 30);
  const savedOffline = await readSave(offline.page);
  await offline.page.close();

  // ---- a changed build under the same address: noticed at one start, taken at the next
  const changed = fs.mkdtempSync(path.join(os.tmpdir(), 'keltrona-build-'));
  fs.cpSync(options.build, changed, { recursive: true, filter: (f) => !f.includes('CMakeFiles') });
  const html = path.join(changed, 'keltrona.html');
  fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<title>', '<meta name="keltrona-test-build" content="changed">\n<title>'));
  execFileSync('cmake', [`-DDIR=${changed}`, `-DSRC=${path.join(root, 'app/web')}`, '-P', path.join(root, 'app/web/stamp_build.cmake')]);
  const oldBuild = fs.readFileSync(path.join(options.build, 'keltrona-build.txt'), 'utf8').trim();
  const newBuild = fs.readFileSync(path.join(changed, 'keltrona-build.txt'), 'utf8').trim();
  server = await serve(changed, port);
  const isChanged = (page) => page.evaluate(() => Boolean(document.querySelector('meta[name=keltrona-test-build]')));
  const noticing = await openGame(context, base, '?progress');
  await waitFor(noticing, 'the page saying an update is ready', () => noticing.page.evaluate(() => Module.keltronaUpdate === 'waiting'), 60);
  const noteText = await noticing.page.evaluate(() => document.getElementById('note').textContent);
  check(!(await isChanged(noticing.page)) && /applies the next time the game starts/.test(noteText),
        `a new build is fetched in the background and the page says so, still running the old one ("${noteText}")`);
  await noticing.page.close();
  const updated = await openGame(context, base, '?progress');
  await waitFor(updated, 'the new build at the next start', async () => (await isChanged(updated.page)) &&
                updated.lines.find((l) => l.text.startsWith('{"money"')), 60);
  const caches = await updated.page.evaluate(async () => caches.keys());
  check(caches.length === 1 && caches[0] === `keltrona-${newBuild}` && oldBuild !== newBuild,
        `the next start runs the new build, its files alone kept (${caches.join(', ')}; was keltrona-${oldBuild})`);
  const savedAfterUpdate = await readSave(updated.page);
  check(JSON.stringify(savedAfterUpdate) === JSON.stringify(savedOffline) && savedOffline && savedOffline.length > 0,
        `the save is the same across the update (${savedOffline ? savedOffline.length : 0} bytes)`);
  await updated.page.close();
  await context.close();
  await new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
  fs.rmSync(changed, { recursive: true, force: true });

  // ---- a notched phone: the game, and its start and shoot buttons, inside the safe area
  server = await serve(options.build, 0);
  const notch = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const insets = { top: 47, bottom: 34, left: 0, right: 0 };
  const shots = [];
  for (const [query, what, find] of [['', 'start', findStartButton], ['?--autoplay&--levels=1', 'shoot', findShootButton]]) {
    const page = await notch.newPage();
    const session = await notch.newCDPSession(page);
    await session.send('Emulation.setSafeAreaInsetsOverride', { insets });
    const game = { page, lines: [] };
    page.on('console', (m) => game.lines.push({ type: m.type(), text: m.text() }));
    if (what === 'start') {
      // The loading screen, held there while it is looked at: the code's download waits for it.
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      await page.route('**/keltrona.wasm', async (route) => { await held; await route.continue(); });
      await page.goto(`http://127.0.0.1:${server.address().port}/keltrona.html${query}`, { waitUntil: 'domcontentloaded' });
      const loadingShot = await page.screenshot({ path: path.join(options.out, 'phone-loading.png') });
      shots.push(loadingShot);
      // The strip above the safe area, beside the notch, is the loading screen's colour (at its top),
      // and so is the phone's status bar (the theme colour); in device pixels, twice the page's.
      const theme = await page.evaluate(() => document.querySelector('meta[name=theme-color]').content);
      const stillLoading = await page.evaluate(() => !document.getElementById('loading').classList.contains('done'));
      release();
      const [strip, screenTop] = await coloursAt(notch, loadingShot, [[2 * 40, 2 * (insets.top / 2)], [2 * 40, 2 * (insets.top + 2)]]);
      check(stillLoading && nearColour(strip, screenTop) && nearColour(rgbOf(theme), screenTop),
            `while a notched phone loads, the strip above the safe area and the theme colour are the loading screen's ` +
            `(strip ${hex(strip)}, theme ${theme}, loading screen ${hex(screenTop)})`);
    } else {
      await page.goto(`http://127.0.0.1:${server.address().port}/keltrona.html${query}`);
    }
    await waitFor(game, `the first frame on a notched phone (${what})`, () => firstFrame(game), 120);
    await page.waitForTimeout(what === 'start' ? 1500 : 3000);
    // The shoot button is dimmed while nothing catchable is in line (ShootButtonLook): it is looked
    // for again, half a second apart, until it shows in its colour.
    let shot, button;
    for (let tries = what === 'start' ? 1 : 16; tries > 0 && !button; --tries) {
      if (shot) await page.waitForTimeout(500);
      shot = await page.screenshot({ path: path.join(options.out, what === 'start' ? 'phone-menu.png' : 'phone-level.png') });
      button = await find(notch, shot);
    }
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, height: innerHeight, width: innerWidth,
               scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth };
    });
    // The screenshot is in device pixels.
    const at = button && { x: button.x / 2, y: button.y / 2 };
    const inside = at && at.y > insets.top && at.y < box.height - insets.bottom && box.top >= insets.top - 0.5 &&
                   box.bottom <= box.height - insets.bottom + 0.5 && !box.scrolls;
    check(Boolean(inside), `on a notched phone the ${what} button lies inside the safe area (at ${at ? `${at.x.toFixed(0)}, ${at.y.toFixed(0)}` : 'nowhere'}; ` +
          `the game from ${box.top} to ${box.bottom} of ${box.height}, the safe area ${insets.top} to ${box.height - insets.bottom})`);
    await page.close();
  }
  const touchAction = await (async () => {
    const page = await notch.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/keltrona.html?progress`);
    const v = await page.evaluate(() => ({ touch: getComputedStyle(document.body).touchAction,
                                          viewport: document.querySelector('meta[name=viewport]').content }));
    await page.close();
    return v;
  })();
  check(touchAction.touch === 'none' && /viewport-fit=cover/.test(touchAction.viewport) && /user-scalable=no/.test(touchAction.viewport),
        `the page neither scrolls nor zooms on a double tap (touch-action ${touchAction.touch}; ${touchAction.viewport})`);
  await notch.close();
  server.close();
  server.closeAllConnections();
}

async function main() {
  for (const f of ['keltrona.html', 'keltrona.js', 'keltrona.wasm', 'keltrona.data']) {
    if (!fs.existsSync(path.join(options.build, f))) fatal(`${options.build}/${f} is missing; build it with scripts/build-web.sh`);
  }
  fs.mkdirSync(options.out, { recursive: true });
  const server = await serve(options.build, 0);
  const base = `http://127.0.0.1:${server.address().port}`;

  let browser;
  try {
    browser = await chromium.launch({
      executablePath: options.chromium,
      headless: true,
      // WebGL 2 on the CPU: no GPU is needed.
      args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    });
  } catch (error) {
    fatal(`Chromium cannot start (${options.chromium}): ${error.message.split('\n')[0]}`);
  }
  console.log(`browser test: ${browser.version()} on ${base}`);
  // A phone held upright, at the native build's window size (so frame costs compare); one context is
  // one browser profile, so its IndexedDB lasts across pages.
  const phone = { viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 };
  const context = await browser.newContext(phone);
  const report = { chromium: browser.version() };

  // ---- one level by the bot
  const run = await openGame(context, base, '?--autoplay&--levels=1&--trace=/dev/stdout');
  const started = await waitFor(run, 'the level start on the console', () => traceEvents(run.lines).find((e) => e.event === 'level_start'));
  check(true, `the level started (trace: level ${started.level}, template ${started.template})`);
  // Into the level a little, where the diver runs.
  await run.page.waitForTimeout(2500);
  const levelShot = await run.page.screenshot({ path: path.join(options.out, 'level.png') });
  const levelStats = await pictureStats(context, levelShot);
  check(notBlank(levelStats), `the level's screenshot is not blank (${levelStats.colours} colours, brightness spread ${levelStats.deviation.toFixed(1)})`);

  const ended = await waitFor(run, 'the end of the run', () => run.lines.find((l) => /^keltrona: \d+ level ends? in \d+ frames in a window/.test(l.text)));
  const events = traceEvents(run.lines);
  const end = events.find((e) => e.event === 'level_complete' || e.event === 'level_fail');
  check(Boolean(end), `the trace shows the level's end (${end ? end.event : 'none'})`);
  const save = events.find((e) => e.event === 'save');
  check(save && save.ok === true, 'the trace shows the progress saved');
  report.levelRun = ended.text;
  const m = ended.text.match(/([\d.]+) ms of work a frame/);
  if (m) report.webWindowMsPerFrame = Number(m[1]);

  // The save is copied to IndexedDB in the background; the page says when.
  await waitFor(run, 'the save reaching IndexedDB', () => run.page.evaluate(() => {
    const s = Module.keltronaStorage;
    return s.copies > 0 && !s.busy && !s.again;
  }), 30);
  const failed = await run.page.evaluate(() => Module.keltronaStorage.failures);
  check(failed === 0, 'every copy to IndexedDB succeeded');
  const saved = await readSave(run.page);
  check(Array.isArray(saved) && saved.length > 0, `the save file was written (${saved ? saved.length : 0} bytes)`);
  const spawnedAfter = events.filter((e) => e.event === 'level_spawned').pop();
  await run.page.close();

  // ---- after a reload: the stored progress, as the game's own command reads it
  const reload = await openGame(context, base, '?progress');
  const printed = await waitFor(reload, 'the progress after the reload', () => {
    const line = reload.lines.find((l) => l.text.startsWith('{"money"'));
    if (line) return line;
    const none = reload.lines.find((l) => /keltrona progress: /.test(l.text));
    if (none) fatal(`after the reload: ${none.text}`);
    return null;
  }, 60);
  const readBack = await readSave(reload.page);
  check(JSON.stringify(readBack) === JSON.stringify(saved), 'after the reload the save file holds the same bytes as were saved');
  const progress = JSON.parse(printed.text);
  report.progress = progress;
  const expectedCount = end && end.event === 'level_complete' ? started.level + 1 : started.level;
  check(progress.levelCount === expectedCount, `the progress read back has the level counter saved (${progress.levelCount}, expected ${expectedCount})`);
  check(progress.lastLevelIndex === started.template, `the progress read back has the level played (${progress.lastLevelIndex}, expected ${started.template})`);
  if (spawnedAfter) check(spawnedAfter.level === progress.levelCount, 'the counter read back is that of the level the game went on to');
  await reload.page.close();

  // ---- the game itself after the reload: the menu, and the next level it lays out
  const menu = await openGame(context, base, '?--trace=/dev/stdout');
  const first = await waitFor(menu, 'the first frame of the game scene', () => menu.lines.find((l) => /^keltrona: first frame after/.test(l.text)), 120);
  report.firstFrame = first.text;
  const fm = first.text.match(/first frame after (\d+) ms/);
  if (fm) report.firstFrameMs = Number(fm[1]);
  await menu.page.waitForTimeout(1500);
  const menuShot = await menu.page.screenshot({ path: path.join(options.out, 'menu.png') });
  const menuStats = await pictureStats(context, menuShot);
  check(notBlank(menuStats), `the menu's screenshot is not blank (${menuStats.colours} colours, brightness spread ${menuStats.deviation.toFixed(1)})`);
  const spawned = traceEvents(menu.lines).find((e) => e.event === 'level_spawned');
  check(spawned && spawned.level === progress.levelCount, `the game started from the saved progress (level ${spawned ? spawned.level : 'none'})`);
  await menu.page.close();

  // ---- the page: no scroll bars; the canvas fills a phone's page (at its pixel ratio) and keeps the
  // game's 9:16 on a wide one, centred
  const pages = [
    { name: 'a phone', viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, css: [0, 0, 360, 740], pixels: [720, 1480] },
    { name: 'a wide window', viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, css: [437.5, 0, 405, 720], pixels: [405, 720] },
  ];
  for (const shape of pages) {
    const view = await browser.newContext({ viewport: shape.viewport, deviceScaleFactor: shape.deviceScaleFactor });
    const game = await openGame(view, base, '');
    await waitFor(game, `the first frame on ${shape.name}`, () => game.lines.find((l) => /^keltrona: first frame after/.test(l.text)), 120);
    await game.page.waitForTimeout(500);
    const seen = await game.page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const r = canvas.getBoundingClientRect();
      const page = document.documentElement;
      return { css: [r.x, r.y, r.width, r.height], pixels: [canvas.width, canvas.height],
               scrolls: page.scrollWidth > innerWidth || page.scrollHeight > innerHeight };
    });
    const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 1);
    check(near(seen.css, shape.css) && near(seen.pixels, shape.pixels) && !seen.scrolls,
          `on ${shape.name} the canvas takes ${seen.css.map((v) => Math.round(v)).join(' ')} of the page in ${seen.pixels.join(' x ')} pixels` +
          `${seen.scrolls ? ', with scroll bars' : ''} (wanted ${shape.css.join(' ')} in ${shape.pixels.join(' x ')})`);
    await view.close();
  }

  // ---- a player's finger and a mouse: each presses start through SDL's events, and the first
  // touch starts the sound
  for (const how of ['touch', 'mouse']) {
    const hand = await browser.newContext({ ...phone, hasTouch: how === 'touch' });
    const game = await openGame(hand, base, '?--trace=/dev/stdout');
    await waitFor(game, `the first frame (${how})`, () => game.lines.find((l) => /^keltrona: first frame after/.test(l.text)), 120);
    await game.page.waitForTimeout(1000);
    const start = await findStartButton(hand, await game.page.screenshot());
    if (!check(Boolean(start), `the start button is on the menu (${how})`)) {
      await hand.close();
      continue;
    }
    // Headless Chromium lets sound start without a gesture; a phone's browser does not, so the
    // sound is held here as a phone would hold it.
    const soundBefore = how !== 'touch' ? '' : await game.page.evaluate(async () => {
      const context = Module.SDL2 && Module.SDL2.audioContext;
      if (!context) return 'none';
      await context.suspend();
      return context.state;
    });
    if (how === 'touch') await game.page.touchscreen.tap(start.x, start.y);
    else await game.page.mouse.click(start.x, start.y);
    const pressed = await waitFor(game, `the start button pressed by ${how}`, () => traceEvents(game.lines).find((e) => e.event === 'level_start'), 30);
    const button = traceEvents(game.lines).find((e) => e.event === 'button');
    check(pressed && button && button.name === 'StartButton', `a ${how} on the start button starts the level (${button ? button.name : 'no button'})`);
    if (how === 'touch') {
      await game.page.waitForTimeout(300);
      const soundAfter = await game.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none');
      check(soundBefore === 'suspended' && soundAfter === 'running', `the sound starts on the first touch (${soundBefore}, then ${soundAfter})`);
    }
    await hand.close();
  }

  // ---- Escape in the menu quits, as natively; the page then offers to start again
  {
    const view = await browser.newContext(phone);
    const game = await openGame(view, base, '');
    await waitFor(game, 'the first frame before Escape', () => game.lines.find((l) => /^keltrona: first frame after/.test(l.text)), 120);
    await game.page.keyboard.press('Escape');
    await waitFor(game, 'the end after Escape', () => game.lines.find((l) => /^keltrona: the run ended/.test(l.text)), 30);
    await game.page.waitForSelector('#loading:not(.done)', { timeout: 5000 }).catch(() => null);
    const offer = await game.page.evaluate(() => document.getElementById('status').textContent);
    check(offer === 'Tap to play again', `after Escape the page offers to play again ("${offer}")`);
    const firsts = () => game.lines.filter((l) => /^keltrona: first frame after/.test(l.text)).length;
    await game.page.click('#loading');
    await waitFor(game, 'the game again after the tap', () => firsts() >= 2, 120);
    check(true, 'a tap starts the game again');
    await view.close();
  }

  // ---- haptics: after the player's first touch, each of the game's pulses vibrates the phone
  const buzz = await browser.newContext({ ...phone, hasTouch: true });
  await buzz.addInitScript(() => {
    window.keltronaVibrations = [];
    navigator.vibrate = (pattern) => { window.keltronaVibrations.push(pattern); return true; };
  });
  const shaken = await openGame(buzz, base, '?--autoplay&--levels=1&--trace=/dev/stdout');
  await waitFor(shaken, 'the first frame (haptics)', () => shaken.lines.find((l) => /^keltrona: first frame after/.test(l.text)), 120);
  // A touch on the open sky above the menu's buttons: it presses nothing, but it is the page's first gesture.
  await shaken.page.touchscreen.tap(20, 220);
  await waitFor(shaken, 'the end of the level (haptics)', () => traceEvents(shaken.lines).find((e) => e.event === 'level_complete' || e.event === 'level_fail'));
  const pulses = traceEvents(shaken.lines).filter((e) => e.event === 'haptic').length;
  const vibrations = await shaken.page.evaluate(() => window.keltronaVibrations.length);
  check(pulses > 0 && vibrations === pulses, `each haptic pulse of the level vibrated the phone (${pulses} pulses, ${vibrations} vibrations)`);
  await buzz.close();

  // ---- storage that refuses to write: the failure is logged, the progress stays in memory, and the
  // next copy carries it
  const broken = await browser.newContext(phone);
  await broken.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    window.keltronaTestStorageFull = true;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.keltronaTestStorageFull) throw new DOMException('the disk is full (test)', 'QuotaExceededError');
      return put.apply(this, args);
    };
  });
  const full = await openGame(broken, base, '?--autoplay&--levels=1&--trace=/dev/stdout');
  await waitFor(full, 'the end of the run with full storage', () => full.lines.find((l) => /level ends? in \d+ frames in a window/.test(l.text)));
  await waitFor(full, 'the failed copy', () => full.page.evaluate(() => !Module.keltronaStorage.busy && Module.keltronaStorage.failures > 0), 30);
  const logged = full.lines.find((l) => /could not keep the data directory in the browser's storage/.test(l.text));
  check(Boolean(logged), `a save that cannot be kept in the browser is logged (${logged ? logged.text : 'nothing logged'})`);
  const fullSave = traceEvents(full.lines).find((e) => e.event === 'save');
  check(fullSave && fullSave.ok === true, 'the game saved as usual meanwhile');
  const inMemory = await readSave(full.page);
  check(Array.isArray(inMemory) && inMemory.length > 0, 'the progress stayed in memory');
  await full.page.evaluate(() => {
    window.keltronaTestStorageFull = false;
    Module.keltronaPersistDataDir();  // what the next save does
  });
  await waitFor(full, 'the next copy', () => full.page.evaluate(() => !Module.keltronaStorage.busy && Module.keltronaStorage.copies > 0), 30);
  await full.page.close();
  const after = await openGame(broken, base, '?progress');
  const afterLine = await waitFor(after, 'the progress after the storage came back', () => after.lines.find((l) => l.text.startsWith('{"money"') || /keltrona progress: /.test(l.text)), 60);
  const afterBytes = await readSave(after.page);
  check(JSON.stringify(afterBytes) === JSON.stringify(inMemory), `the next copy kept what was saved while the storage was full (${afterLine.text})`);
  await after.page.close();
  await broken.close();

  // ---- the same game: two levels by the bot, headless, in the page and natively, trace for trace
  if (!fs.existsSync(options.native)) fatal(`${options.native} is missing; build it with scripts/setup.sh release`);
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'keltrona-web-'));
  execFileSync(options.native, ['--headless', '--autoplay', '--levels', '2', '--data-dir', scratch, '--trace', path.join(scratch, 'trace.jsonl')],
               { stdio: ['ignore', 'ignore', 'inherit'] });
  const nativeTrace = fs.readFileSync(path.join(scratch, 'trace.jsonl'), 'utf8').split('\n').filter(Boolean);
  fs.rmSync(scratch, { recursive: true, force: true });
  const twin = await openGame(context, base, '?--headless&--autoplay&--levels=2&--data-dir=/tmp/twin&--trace=/dev/stdout');
  await waitFor(twin, 'two headless levels in the page', () => twin.lines.find((l) => /frames headless/.test(l.text)), 120);
  const webTrace = twin.lines.filter((l) => l.text.startsWith('{')).map((l) => l.text);
  // The same events at the same frames with the same values; positions may differ in their last
  // bits, as the browser's maths library rounds sines and roots a little differently.
  const same = (a, b) => {
    if (typeof a === 'number' && typeof b === 'number') return Math.abs(a - b) <= 1e-4 * Math.max(1, Math.abs(a), Math.abs(b));
    if (Array.isArray(a) && Array.isArray(b)) return a.length === b.length && a.every((v, i) => same(v, b[i]));
    if (a && b && typeof a === 'object' && typeof b === 'object') {
      const keys = Object.keys(a);
      return keys.length === Object.keys(b).length && keys.every((k) => k in b && same(a[k], b[k]));
    }
    return a === b;
  };
  const differs = webTrace.findIndex((line, i) => i >= nativeTrace.length || !same(JSON.parse(line), JSON.parse(nativeTrace[i])));
  const exact = webTrace.filter((line, i) => line === nativeTrace[i]).length;
  check(webTrace.length === nativeTrace.length && differs < 0,
        `the page plays the native build's game: ${webTrace.length} trace lines, ${nativeTrace.length} natively` +
        (differs >= 0 ? `; line ${differs + 1} differs:\n    web:    ${webTrace[differs]}\n    native: ${nativeTrace[differs]}`
                      : `, the same events and values (${exact} lines byte for byte)`));
  await twin.page.close();

  // ---- a browser without WebGL 2: the page says so and loads no code
  const noGl = await browser.newContext(phone);
  await noGl.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
    };
  });
  const plain = await openGame(noGl, base, '');
  await plain.page.waitForTimeout(1500);
  const noGlText = await plain.page.evaluate(() => document.getElementById('status').textContent);
  const noGlShown = await plain.page.evaluate(() => !document.getElementById('loading').classList.contains('done'));
  check(/needs a browser that can draw with WebGL 2/.test(noGlText) && noGlShown,
        `without WebGL 2 the page says what is missing ("${noGlText}")`);
  await noGl.close();

  // ---- the figures: headless levels in the page and natively (simulation only), for the frame cost.
  // Forty levels, about a second and a half of work in the page: a short run is much of it the time
  // before the browser's optimising compiler has replaced its first quick translation of the wasm,
  // which a player's session of minutes never notices. As the game's frames got cheaper, twenty levels
  // became that short (1.52 x native over twenty, 1.42 x over forty, 1.39 x over eighty).
  const measured = 40;
  // Three runs a side, in turn, and the medians compared: a single run of each moves by a tenth
  // with whatever else the machine is doing.
  const perFrame = (text) => Number((text.match(/([\d.]+) ms of work a frame/) || [])[1]);
  report.webHeadlessRunsMs = [];
  report.nativeHeadlessRunsMs = [];
  for (let run = 0; run < 3; run++) {
    const headless = await openGame(context, base, `?--headless&--autoplay&--levels=${measured}&--data-dir=/tmp/measure${run}`);
    const line = await waitFor(headless, 'the headless levels', () => headless.lines.find((l) => /frames headless/.test(l.text)), 300);
    report.headlessRun = line.text;
    report.webHeadlessRunsMs.push(perFrame(line.text));
    await headless.page.close();
    const nativeScratch = fs.mkdtempSync(path.join(os.tmpdir(), 'keltrona-web-'));
    const nativeRun = execFileSync(options.native, ['--headless', '--autoplay', '--levels', String(measured), '--data-dir', nativeScratch],
                                   { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
    fs.rmSync(nativeScratch, { recursive: true, force: true });
    report.nativeHeadlessRunsMs.push(perFrame(nativeRun));
  }
  report.webHeadlessMsPerFrame = median(report.webHeadlessRunsMs);
  report.nativeHeadlessMsPerFrame = median(report.nativeHeadlessRunsMs);
  if (report.webHeadlessMsPerFrame > 0 && report.nativeHeadlessMsPerFrame > 0) {
    report.webToNativeFrameCost = Number((report.webHeadlessMsPerFrame / report.nativeHeadlessMsPerFrame).toFixed(2));
  }

  await installedApp(browser, report);
  let download = 0;
  report.downloadGzipBytesByFile = {};
  for (const f of keptFiles()) {
    const bytes = zlib.gzipSync(fs.readFileSync(path.join(options.build, f)), { level: 9 }).length;
    report.downloadGzipBytesByFile[f] = bytes;
    download += bytes;
  }
  report.downloadGzipBytes = download;
  withinBudget(download, `every file of the build, gzipped, is within the first visit's budget (${(download / 1024).toFixed(0)} KiB of ${budget / 1024}: ` +
       `${Object.entries(report.downloadGzipBytesByFile).map(([f, b]) => `${f} ${(b / 1024).toFixed(0)}`).join(', ')})`);
  fs.writeFileSync(path.join(options.out, 'report.json'), JSON.stringify(report, null, 2) + '\n');
  console.log(`browser test: first frame ${report.firstFrameCachedMs} ms from the offline copy (median of ${report.firstFrameCachedRunsMs.join(', ')}), ${report.firstFrameFirstVisitMs} ms on a first visit; ${report.webWindowMsPerFrame} ms of work a frame in a window, ` +
              `${report.webHeadlessMsPerFrame} ms headless over ${measured} levels (median of ${report.webHeadlessRunsMs.join(', ')}; natively ${report.nativeHeadlessMsPerFrame} ms, ` +
              `${report.webToNativeFrameCost} x); download ${(download / 1024).toFixed(0)} KiB gzipped; ` +
              `screenshots in ${options.out}`);

  await browser.close();
  server.close();
  if (failures.length) fatal(`${failures.length} check(s) failed:\n  ${failures.join('\n  ')}`);
  console.log('browser test: passed');
}

main().catch((error) => fatal(error.stack || String(error)));
