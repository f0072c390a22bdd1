// Stages the assets the browser build packs: what the game loads, with the whitespace between JSON's
// tokens left out (the browser parses the same values; a level file loses a third of its bytes,
// gzipped). Strings are copied byte for byte.
// Sounds are loaded by the name an asset gives them ("sounds/harpoon_shot.wav", or a recipe
// "sounds/music_menu.synth.json" that is synthesised at load), so a sound file is packed when some
// JSON asset names it, whatever its ending, and left out when none does (a recipe whose WAV is what
// the game plays, a WAV whose recipe replaced it). A named sound that is missing fails the staging.
// Everything else is packed as it is.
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
// The endings of sound assets (engine/audio/audio_assets.cpp registers their loaders).
const soundEndings = ['.wav', '.synth.json'];
const isSound = (name) => soundEndings.some((e) => name.endsWith(e));

const files = fs.readdirSync(from, { recursive: true, withFileTypes: true })
  .filter((entry) => entry.isFile())
  .map((entry) => path.relative(from, path.join(entry.parentPath ?? entry.path, entry.name)).split(path.sep).join('/'));
// Every string of every JSON asset that names a sound.
const named = new Set();
for (const file of files) {
  if (!file.endsWith('.json')) continue;
  for (const m of fs.readFileSync(path.join(from, file), 'utf8').matchAll(/"((?:[^"\\]|\\.)*)"/g)) {
    if (isSound(m[1])) named.add(m[1]);
  }
}
const missing = [...named].filter((name) => !files.includes(name));
if (missing.length) {
  console.error(`stage_assets: the assets name sounds that are not there: ${missing.join(', ')}`);
  process.exit(1);
}

fs.rmSync(to, { recursive: true, force: true });
for (const file of files) {
  if (isSound(file) && !named.has(file)) continue;
  const source = path.join(from, file);
  const target = path.join(to, file);
  fs.mkdirSync(path.dirname(target), { recursive: true });
  if (file.endsWith('.json')) fs.writeFileSync(target, compactJson(fs.readFileSync(source, 'utf8')));
  else fs.copyFileSync(source, target);
}
