// Makes the web app's icons (app/web/icons) from the game's own rendering: the web build's menu in
// headless Chromium at three times a phone's pixel ratio, cropped to the diver on the pier and scaled
// to the sizes phones ask for. Run it when the diver's look changes, and commit the pictures.
//
//   node scripts/make-web-icons.mjs      (after scripts/build-web.sh and scripts/test-web.sh's npm ci)
//
// The PNG is brought down to a palette of 128 colours (pngquant, installed when missing): a quarter
// of the bytes of the browser's full-colour PNG and no difference to see at its size.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './web-server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');
const out = path.join(root, 'app/web/icons');
// Squares of the 540 x 960 menu, in CSS pixels: the diver for a plain icon, and more around it for a
// maskable one, whose outer fifth a phone may cut off.
const icons = [
  // The home-screen icon of phones that take only PNG.
  { name: 'icon-180.png', size: 180, crop: { x: 150, y: 390, width: 240, height: 240 } },
  // The manifest's as WebP: a third of the PNG's bytes, and every first visit downloads them.
  { name: 'icon-192.webp', size: 192, crop: { x: 150, y: 390, width: 240, height: 240 } },
  { name: 'icon-512.webp', size: 512, crop: { x: 150, y: 390, width: 240, height: 240 } },
  { name: 'icon-maskable-512.webp', size: 512, crop: { x: 120, y: 330, width: 300, height: 300 } },
];

execFileSync('bash', ['-c', '. scripts/packages.sh && ensure_packages make-web-icons pngquant'], { cwd: root, stdio: 'inherit' });

const server = await serve(path.join(root, 'build/web/app'), 0);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                                        args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
try {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 3, serviceWorkers: 'block' });
  const page = await context.newPage();
  let first = false;
  page.on('console', (m) => { if (/^keltrona: first frame/.test(m.text())) first = true; });
  await page.goto(`http://127.0.0.1:${server.address().port}/keltrona.html`);
  for (let i = 0; !first; ++i) {
    if (i > 600) throw new Error('the game showed no frame within a minute');
    await page.waitForTimeout(100);
  }
  await page.waitForTimeout(1500);
  fs.mkdirSync(out, { recursive: true });
  for (const icon of icons) {
    const shot = await page.screenshot({ clip: icon.crop });
    // Scaled down in a canvas, with the browser's smoothing.
    const scaler = await context.newPage();
    const type = icon.name.endsWith('.webp') ? 'image/webp' : 'image/png';
    const png = await scaler.evaluate(async ({ data, size, type }) => {
      const image = new Image();
      image.src = data;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = canvas.height = size;
      const g = canvas.getContext('2d');
      g.imageSmoothingQuality = 'high';
      g.drawImage(image, 0, 0, size, size);
      return canvas.toDataURL(type, 0.85);
    }, { data: 'data:image/png;base64,' + shot.toString('base64'), size: icon.size, type });
    await scaler.close();
    const file = path.join(out, icon.name);
    fs.writeFileSync(file, Buffer.from(png.split(',')[1], 'base64'));
    if (type === 'image/png') execFileSync('pngquant', ['--force', '--speed', '1', '--strip', '--output', file, '128', '--', file]);
    console.log(`make-web-icons: ${path.relative(root, path.join(out, icon.name))} (${icon.size} x ${icon.size})`);
  }
} finally {
  await browser.close();
  server.close();
}
