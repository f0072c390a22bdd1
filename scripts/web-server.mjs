// A small static file server for the web build, on 127.0.0.1 only. Compresses with gzip for browsers
// that ask (as a real host would), and has every load ask again (no-cache with an ETag: a file
// unchanged since is "not modified", bytes-free), so a rebuilt game is what the next load gets.
// It counts the bytes it sends (server.sent: in all and by file), for the browser test's budget; a
// request of the test's own (X-Keltrona-Test: its look at the manifest and icons) is not the page's
// download and is not counted.
//
//   node scripts/web-server.mjs DIR [PORT]     (PORT 0: any free port; the address is printed)
//
// The browser test imports serve() from here.
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
  '.ico': 'image/x-icon',
};

// A file's tag and gzipped bytes, kept while its size and time stay the same.
const packed = new Map();
function prepare(file, bytes, stat) {
  const key = `${file} ${stat.size} ${stat.mtimeMs}`;
  let entry = packed.get(key);
  if (!entry) {
    entry = { etag: '"' + crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 32) + '"', gzip: null };
    packed.set(key, entry);
  }
  return entry;
}

export function serve(root, port = 0) {
  const base = path.resolve(root);
  const sent = { total: 0, byFile: {} };
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith('/')) name += 'keltrona.html';
    const file = path.join(base, path.normalize(name));
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(403).end('outside the served folder\n');
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(error.code === 'ENOENT' ? 404 : 500, { 'Content-Type': 'text/plain' });
        response.end(`${name}: ${error.code}\n`);
        return;
      }
      const entry = prepare(file, bytes, fs.statSync(file));
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: entry.etag,
      };
      if (request.headers['if-none-match'] === entry.etag) {
        response.writeHead(304, headers).end();
        return;
      }
      if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        entry.gzip ??= zlib.gzipSync(bytes, { level: 9 });
        bytes = entry.gzip;
        headers['Content-Encoding'] = 'gzip';
        headers.Vary = 'Accept-Encoding';
      }
      headers['Content-Length'] = bytes.length;
      response.writeHead(200, headers);
      if (request.method !== 'HEAD' && !request.headers['x-keltrona-test']) {
        sent.total += bytes.length;
        sent.byFile[name] = (sent.byFile[name] || 0) + bytes.length;
      }
      response.end(request.method === 'HEAD' ? undefined : bytes);
    });
  });
  server.sent = sent;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port = '8080'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node scripts/web-server.mjs DIR [PORT]');
    process.exit(2);
  }
  if (!fs.existsSync(path.join(dir, 'keltrona.html'))) {
    console.error(`web-server: ${dir}/keltrona.html is not there; build it with scripts/build-web.sh`);
    process.exit(1);
  }
  const server = await serve(dir, Number(port)).catch((error) => {
    console.error(`web-server: cannot listen on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  });
  console.log(`web-server: the game is at http://127.0.0.1:${server.address().port}/keltrona.html (Ctrl-C stops)`);
}
