import { chromium } from 'playwright-core';
import { serve } from '../../scripts/web-server.mjs';
const [dir, query, times = '3'] = process.argv.slice(2);
const server = await serve(dir, 0);
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
for (let i = 0; i < Number(times); i++) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  const done = new Promise((resolve) => page.on('console', (m) => { const t = m.text(); if (/ms of work a frame\)/.test(t) && /level end/.test(t)) resolve(t); if (/first frame/.test(t) || process.env.ALL) console.log(t); }));
  await page.goto(`${base}/keltrona.html${query}`);
  console.log(await done);
  await context.close();
}
await browser.close(); server.close();
