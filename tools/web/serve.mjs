// Serves the browser site: node tools/web/serve.mjs [--root DIR] [--host ADDR] [--port N].
// Files only, from one folder; the game needs no server of its own.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon',
};

export function serve({ root, host = '127.0.0.1', port = 8080, log = () => {} }) {
  const base = resolve(root);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    let file = normalize(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (statSync(file).isDirectory()) file = join(file, 'index.html');
      const size = statSync(file).size;
      response.writeHead(200, {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Content-Length': size,
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') response.end();
      else createReadStream(file).pipe(response);
      log(`${request.method} ${path} 200`);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      log(`${request.method} ${path} 404`);
    }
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
