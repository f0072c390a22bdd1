// Stages the assets the browser build packs: the assets folder without the sound recipes that only
// `keltrona gen-sounds` reads (the game plays their .wav files; a recipe marked "atLoad" is rendered
// by the game itself and ships instead of a WAV), with the whitespace between JSON's tokens
// left out (the browser parses the same values; a level file loses a third of its
// bytes, gzipped). Strings are copied byte for byte.
//   node app/web/stage_assets.mjs ASSETS_DIR OUT_DIR
import fs from 'node:fs';
import path from 'node:path';

function compactJson(text) {
  let out = '';
  let inString = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (inString) {
      out += c;
      if (c === '\\') out += text[++i];
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
      out += c;
    } else if (c !== ' ' && c !== '\n' && c !== '\r' && c !== '\t') {
      out += c;
    }
  }
  return out;
}

const [from, to] = process.argv.slice(2);
if (!from || !to) {
  console.error('usage: node app/web/stage_assets.mjs ASSETS_DIR OUT_DIR');
  process.exit(2);
}
fs.rmSync(to, { recursive: true, force: true });
for (const entry of fs.readdirSync(from, { recursive: true, withFileTypes: true })) {
  if (!entry.isFile()) continue;
  const source = path.join(entry.parentPath ?? entry.path, entry.name);
  if (entry.name.endsWith('.synth.json') && JSON.parse(fs.readFileSync(source, 'utf8')).atLoad !== true) continue;
  const target = path.join(to, path.relative(from, source));
  fs.mkdirSync(path.dirname(target), { recursive: true });
  if (source.endsWith('.json')) fs.writeFileSync(target, compactJson(fs.readFileSync(source, 'utf8')));
  else fs.copyFileSync(source, target);
}
