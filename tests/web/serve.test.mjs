// The site's server (tools/web/serve.mjs, what ./play --web runs): compressed answers with ETags
// that revalidate, and no request, however broken, that takes it down or out of its folder.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { serve } from '../../tools/web/serve.mjs';

let dir;
let server;
let port;
const script = 'const yard = "scrap";\n'.repeat(400);
before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'scrapyard-serve-'));
  mkdirSync(join(dir, 'site'));
  writeFileSync(join(dir, 'site', 'index.html'), '<!doctype html><title>yard</title>\n');
  writeFileSync(join(dir, 'site', 'game.js'), script);
  writeFileSync(join(dir, 'site', 'icon.png'), Buffer.alloc(300, 7));
  writeFileSync(join(dir, 'secret.txt'), 'outside the site\n');
  server = await serve({ root: join(dir, 'site'), port: 0 });
  port = server.address().port;
});
after(async () => {
  await new Promise((ok) => server?.close(ok));
  rmSync(dir, { recursive: true, force: true });
});

function get(path, headers = {}, method = 'GET') {
  return new Promise((ok, fail) => {
    const r = request({ host: '127.0.0.1', port, path, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => ok({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    r.on('error', fail);
    r.end();
  });
}

// A request line as it comes off the wire, whatever it holds; the answer's status line.
function raw(text) {
  return new Promise((ok, fail) => {
    const socket = connect(port, '127.0.0.1', () => socket.end(text));
    let answer = '';
    socket.on('data', (d) => (answer += d.toString('latin1')));
    socket.on('end', () => ok(answer.split('\r\n')[0]));
    socket.on('close', () => ok(answer.split('\r\n')[0]));
    socket.on('error', fail);
  });
}

test('answers compressed as the browser asks, with an ETag that answers 304 once it has the file', async () => {
  const cases = [
    { accept: 'gzip, deflate, br', encoding: 'br', decode: brotliDecompressSync },
    { accept: 'gzip', encoding: 'gzip', decode: gunzipSync },
    { accept: 'br;q=0, gzip;q=0.8', encoding: 'gzip', decode: gunzipSync },
    { accept: '', encoding: undefined, decode: (b) => b },
  ];
  const tags = new Set();
  for (const c of cases) {
    const first = await get('/game.js', { 'Accept-Encoding': c.accept });
    assert.equal(first.status, 200, c.accept);
    assert.equal(first.headers['content-encoding'], c.encoding, c.accept);
    assert.equal(first.headers['content-type'], 'text/javascript; charset=utf-8');
    assert.equal(c.decode(first.body).toString(), script, `the body decodes to the file (${c.accept})`);
    assert.ok(first.body.length < script.length || !c.encoding, 'compressed is smaller');
    assert.match(first.headers.etag, /^"[^"]+"$/);
    tags.add(first.headers.etag);
    const again = await get('/game.js', { 'Accept-Encoding': c.accept, 'If-None-Match': first.headers.etag });
    assert.equal(again.status, 304, c.accept);
    assert.equal(again.body.length, 0);
  }
  assert.equal(tags.size, 3, 'each encoding has a tag of its own');
  // A changed file is a new tag: the old one no longer matches.
  const before = await get('/game.js', { 'Accept-Encoding': 'br' });
  writeFileSync(join(dir, 'site', 'game.js'), script + '// more\n');
  const changed = await get('/game.js', { 'Accept-Encoding': 'br', 'If-None-Match': before.headers.etag });
  assert.equal(changed.status, 200);
  assert.equal(brotliDecompressSync(changed.body).toString(), script + '// more\n');
  writeFileSync(join(dir, 'site', 'game.js'), script);
  // Images go as they are.
  const png = await get('/icon.png', { 'Accept-Encoding': 'br, gzip' });
  assert.equal(png.headers['content-encoding'], undefined);
  assert.equal(png.body.length, 300);
});

test('no request takes the server down or out of its folder', async () => {
  const requests = [
    ['GET // HTTP/1.1', '200'],
    ['GET ///index.html HTTP/1.1', '200'],
    ['GET /%zz HTTP/1.1', '400'],
    ['GET /%E0%A4%A HTTP/1.1', '400'],
    ['GET /game.js%00.png HTTP/1.1', '400'],
    ['GET /../secret.txt HTTP/1.1', '400'],
    ['GET /%2e%2e/secret.txt HTTP/1.1', '400'],
    ['GET /..%2fsecret.txt HTTP/1.1', '400'],
    ['GET /nothing-here HTTP/1.1', '404'],
    ['GET http://elsewhere/ HTTP/1.1', '400'],
    ['GET * HTTP/1.1', '400'],
    ['POST / HTTP/1.1', '405'],
    ['BREW /pot HTTP/1.1', '400'],
    ['\x00\x01\x02 garbage', '400'],
    ['GET / HTTP/1.1\r\nX-Long: ' + 'a'.repeat(100000), '431'],
  ];
  for (const [line, status] of requests) {
    const answer = await raw(line + '\r\nHost: x\r\nConnection: close\r\n\r\n');
    assert.ok(answer.startsWith(`HTTP/1.1 ${status}`), `${JSON.stringify(line.slice(0, 40))}: ${answer}`);
    // Still there after each of them.
    assert.equal((await get('/')).status, 200, `the server still answers after ${JSON.stringify(line.slice(0, 40))}`);
  }
  const outside = await get('/%2e%2e/secret.txt');
  assert.ok(!outside.body.toString().includes('outside the site'));
  const head = await get('/game.js', {}, 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
});
