// Serves the browser site: node tools/web/serve.mjs [--root DIR] [--host ADDR] [--port N].
// Files only, from one folder; the game needs no server of its own. Every answer carries an ETag
// (a repeat visit revalidates in a few hundred bytes) and goes out brotli- or gzip-compressed when
// the browser takes it: from the .br/.gz copies the build leaves beside each file, or compressed
// here once and kept. A request it cannot make sense of gets a 4xx, never the server's end.
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { readFileSync, realpathSync, statSync } from 'node:fs';
import { extname, join, resolve, sep } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

export const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon',
};
// Already compressed, or too small to gain.
const STORED = new Set(['.png', '.ico']);

// The encodings the request accepts, best first, from its Accept-Encoding (q=0 refuses one).
export function acceptedEncodings(header = '') {
  const accepted = new Map();
  for (const part of String(header).split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => /^\s*q=([\d.]+)\s*$/.exec(p)).find(Boolean);
    accepted.set(name, q ? Number(q[1]) : 1);
  }
  const ok = (name) => (accepted.has(name) ? accepted.get(name) > 0 : (accepted.get('*') ?? 0) > 0);
  return ['br', 'gzip'].filter(ok);
}

// The path a request names inside the site, or null when it names nothing there: a malformed
// address, a broken percent escape, a NUL, or a way out of the folder.
export function sitePath(base, url) {
  if (typeof url !== 'string' || !url.startsWith('/')) return null;
  let path = url.split('?')[0].split('#')[0];
  try {
    path = decodeURIComponent(path);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  const file = resolve(base, '.' + sep + path.split('/').filter((p) => p && p !== '.').join(sep));
  return file === base || file.startsWith(base + sep) ? file : null;
}

// What one file is sent as, kept while the file's size and time stay the same.
function bodies(cache, file, stat) {
  const stamp = `${stat.size}:${stat.mtimeMs}`;
  const kept = cache.get(file);
  if (kept && kept.stamp === stamp) return kept;
  const raw = readFileSync(file);
  const hash = createHash('sha256').update(raw).digest('base64url').slice(0, 22);
  const entry = { stamp, hash, raw, encoded: new Map() };
  cache.set(file, entry);
  return entry;
}

function encoded(entry, file, encoding) {
  if (entry.encoded.has(encoding)) return entry.encoded.get(encoding);
  let bytes = null;
  // The build's own copy, when it is as new as the file.
  const copy = `${file}.${encoding === 'br' ? 'br' : 'gz'}`;
  try {
    if (statSync(copy).mtimeMs >= statSync(file).mtimeMs) bytes = readFileSync(copy);
  } catch {}
  if (!bytes)
    bytes = encoding === 'br'
      ? brotliCompressSync(entry.raw, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } })
      : gzipSync(entry.raw, { level: 9 });
  // Compressing must pay.
  if (bytes.length >= entry.raw.length) bytes = null;
  entry.encoded.set(encoding, bytes);
  return bytes;
}

function matches(ifNoneMatch, etag) {
  if (!ifNoneMatch) return false;
  return ifNoneMatch.split(',').some((t) => {
    const tag = t.trim().replace(/^W\//, '');
    return tag === '*' || tag === etag;
  });
}

function answer(response, status, text) {
  if (response.headersSent) return response.destroy();
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text) });
  response.end(text);
}

// The request handler for the site in `root`, for a server of the caller's own.
export function siteHandler({ root, log = () => {} }) {
  const base = realpathSync(resolve(root));
  const cache = new Map();
  const handle = (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.setHeader('Allow', 'GET, HEAD');
      return answer(response, 405, 'only GET and HEAD\n');
    }
    let file = sitePath(base, request.url);
    if (!file) return answer(response, 400, 'bad request\n');
    let stat;
    try {
      stat = statSync(file);
      if (stat.isDirectory()) stat = statSync((file = join(file, 'index.html')));
      // A link inside the folder must not lead out of it.
      const real = realpathSync(file);
      if (real !== base && !real.startsWith(base + sep)) throw new Error('outside');
      if (!stat.isFile()) throw new Error('not a file');
    } catch {
      log(`${request.method} ${request.url} 404`);
      return answer(response, 404, 'not found\n');
    }
    const type = extname(file);
    const entry = bodies(cache, file, stat);
    const encoding = STORED.has(type) ? undefined
      : acceptedEncodings(request.headers['accept-encoding']).find((e) => encoded(entry, file, e));
    const body = encoding ? encoded(entry, file, encoding) : entry.raw;
    const etag = `"${entry.hash}${encoding ? '-' + encoding : ''}"`;
    const headers = {
      'Content-Type': TYPES[type] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: etag,
      Vary: 'Accept-Encoding',
    };
    if (matches(request.headers['if-none-match'], etag)) {
      response.writeHead(304, headers).end();
      log(`${request.method} ${request.url} 304`);
      return;
    }
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
    log(`${request.method} ${request.url} 200${encoding ? ' ' + encoding : ''}`);
  };
  return (request, response) => {
    try {
      handle(request, response);
    } catch (e) {
      log(`${request.method} ${request.url} 500 ${e.message}`);
      answer(response, 500, 'server error\n');
    }
  };
}

// Serves `root`, or whatever `handler` answers.
export function serve({ root, host = '127.0.0.1', port = 8080, log = () => {}, handler = siteHandler({ root, log }) }) {
  const server = createServer(handler);
  // What node's parser itself refuses (a malformed request line, huge headers) gets a 400 too.
  server.on('clientError', (e, socket) => {
    const status = e.code === 'HPE_HEADER_OVERFLOW' ? '431 Request Header Fields Too Large' : '400 Bad Request';
    if (socket.writable && !socket.destroyed) socket.end(`HTTP/1.1 ${status}\r\nConnection: close\r\n\r\n`);
    else socket.destroy();
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) {
    if (!['--root', '--host', '--port'].includes(args[i]) || i + 1 >= args.length) {
      console.error(`serve: unknown option or missing value: "${args[i]}" (use --host ADDR, --port N)`);
      process.exit(2);
    }
  }
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const root = option('--root', 'build-web/site');
  const host = option('--host', '127.0.0.1');
  const port = Number(option('--port', '8080'));
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve: --port needs a whole number 0..65535, got "${option('--port')}"`);
    process.exit(2);
  }
  serve({ root, host, port }).then((server) => {
    const shown = host === '0.0.0.0' || host === '::' ? 'this machine\'s address' : host;
    console.log(`Scrapyard is served on http://${host.includes(':') ? `[${host}]` : host}:${server.address().port}/` +
                (shown !== host ? ` (open http://<${shown}>:${server.address().port}/ on a phone on the same network)` : ''));
    console.log('Press Ctrl+C to stop.');
  }, (e) => {
    console.error(`serve: cannot listen on ${host}:${port}: ${e.message}`);
    process.exit(1);
  });
}
