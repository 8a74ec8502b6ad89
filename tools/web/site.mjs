// Finishes the assembled site after each browser build: node tools/web/site.mjs SITE SW_TEMPLATE
//   - writes the offline worker (SITE/sw.js) from its template with this build's version: every
//     file's SHA-256 digest and a version named after them all, so any change makes a new one;
//   - leaves a brotli (.br) and a gzip (.gz) copy beside each file that compresses, for servers
//     that send them as they are (tools/web/serve.mjs does). Only stale copies are made again.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [site, template] = process.argv.slice(2);
if (!site || !template) {
  console.error('usage: node tools/web/site.mjs SITE_DIR SW_TEMPLATE');
  process.exit(2);
}
const WORKER = 'sw.js';
const copies = (name) => name.endsWith('.br') || name.endsWith('.gz');
const names = readdirSync(site).filter((n) => !n.startsWith('.') && !copies(n) && n !== WORKER &&
                                               statSync(join(site, n)).isFile()).sort();
const files = {};
for (const name of names) files[name] = createHash('sha256').update(readFileSync(join(site, name))).digest('base64');
const version = createHash('sha256').update(names.map((n) => `${n} ${files[n]}\n`).join('')).digest('hex').slice(0, 16);

const marker = /\/\* site \*\/.*\/\* site \*\//;
const source = readFileSync(template, 'utf8');
if (!marker.test(source)) {
  console.error(`site: ${template} has no /* site */ ... /* site */ marker to fill in`);
  process.exit(1);
}
const worker = source.replace(marker, () => JSON.stringify({ version, files }));
let old = '';
try {
  old = readFileSync(join(site, WORKER), 'utf8');
} catch {}
if (old !== worker) writeFileSync(join(site, WORKER), worker);

const STORED = new Set(['.png', '.ico', '.br', '.gz']);
for (const name of [...names, WORKER]) {
  if (STORED.has(extname(name))) continue;
  const path = join(site, name);
  const changed = statSync(path).mtimeMs;
  const stale = (copy) => {
    try {
      return statSync(copy).mtimeMs < changed;
    } catch {
      return true;
    }
  };
  let raw = null;
  if (stale(path + '.br')) {
    raw = readFileSync(path);
    writeFileSync(path + '.br', brotliCompressSync(raw, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: raw.length },
    }));
  }
  if (stale(path + '.gz')) writeFileSync(path + '.gz', gzipSync(raw || readFileSync(path), { level: 9 }));
}
console.log(`site: version ${version}, ${names.length} files`);
