// Starts the game in the page: reads the options from the address, checks for WebGL 2, fetches
// the game's files with a loading bar, unlocks sound on the first touch or key, and keeps the
// offline worker registered.
(function () {
  'use strict';
  const cover = document.getElementById('cover');
  const fill = document.getElementById('fill');
  const message = document.getElementById('message');
  const canvas = document.getElementById('canvas');

  function show(text, isError) {
    message.textContent = text;
    message.className = isError ? 'error' : '';
    cover.className = '';
  }

  // ?autoplay&seconds=30&seed=7&dev&fast: the command line's options, as an address query.
  function gameArguments(query) {
    const args = [];
    if (query.has('autoplay')) args.push('--autoplay');
    if (query.has('dev')) args.push('--dev');
    if (query.get('seed')) args.push('--seed', query.get('seed'));
    if (query.get('seconds')) args.push('--seconds', query.get('seconds'), '--report', '/tmp/report.json');
    if (query.has('record')) args.push('--record', '/tmp/session.txt');
    return args;
  }

  // ?record: the session's record is a file in the page's memory; the settings fold-out's REC
  // switch downloads it as it stands, and at the end of a run a link offers it. The desktop game
  // plays it again with --input.
  function offerRecord(blob, atEnd) {
    let link = document.getElementById('record');
    if (!link) {
      link = document.createElement('a');
      link.id = 'record';
      link.download = 'scrapyard-session.txt';
      link.textContent = 'Download the session record';
      document.body.appendChild(link);
    }
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(blob);
    link.className = 'shown';
    if (!atEnd) link.click();
  }

  function hasWebGl2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  // Fetches the files one after the other into memory, moving the bar by bytes when the server
  // says how many are coming.
  async function fetchAll(names) {
    const responses = await Promise.all(names.map((name) => fetch(name)));
    for (const [i, r] of responses.entries())
      if (!r.ok) throw new Error(names[i] + ': ' + r.status + ' ' + r.statusText);
    const sizes = responses.map((r) => Number(r.headers.get('Content-Length')) || 0);
    const total = sizes.every((s) => s > 0) ? sizes.reduce((a, b) => a + b, 0) : 0;
    if (!total) fill.className = 'unknown';
    let loaded = 0;
    const buffers = [];
    for (const r of responses) {
      const reader = r.body.getReader();
      const chunks = [];
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        loaded += value.length;
        if (total) fill.style.width = Math.min(100, (100 * loaded) / total).toFixed(1) + '%';
      }
      const bytes = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
      let at = 0;
      for (const c of chunks) {
        bytes.set(c, at);
        at += c.length;
      }
      buffers.push(bytes.buffer);
    }
    return buffers;
  }

  // Browsers keep a page silent until the player touches it or presses a key.
  function unlockSoundOnFirstInput(module) {
    let unlocked = false;
    const context = () => module.SDL2 && module.SDL2.audioContext;
    const unlock = () => {
      unlocked = true;
      if (context() && context().state !== 'running') context().resume();
    };
    for (const type of ['pointerdown', 'touchend', 'keydown'])
      window.addEventListener(type, unlock, { capture: true, passive: true });
    // A hidden tab is paused, so is its sound.
    document.addEventListener('visibilitychange', () => {
      if (!context()) return;
      if (document.hidden) context().suspend();
      else if (unlocked) context().resume();
    });
  }

  // One tab per progress: every tab of this address shares one storage, and two games writing it
  // would each keep only their own progress. The first tab holds a Web Lock for as long as it is
  // open; a later one gets "elsewhere", and its game plays without saving and says so. Where the
  // browser has no Web Locks (a page served over plain http to another machine), a heartbeat item
  // in localStorage stands in for the lock.
  async function storeLock() {
    if (navigator.locks) {
      try {
        return await new Promise((resolve, reject) => {
          navigator.locks
            .request('scrapyard-store', { ifAvailable: true }, (lock) => {
              resolve(lock ? 'held' : 'elsewhere');
              return lock ? new Promise(() => {}) : undefined;
            })
            .catch(reject);
        });
      } catch (e) {
        return 'unknown';
      }
    }
    try {
      const name = 'scrapyard-store-lock';
      const me = Math.random().toString(36).slice(2);
      const other = JSON.parse(localStorage.getItem(name) || 'null');
      if (other && other.id !== me && Date.now() - other.at < 3000) return 'elsewhere';
      const beat = () => localStorage.setItem(name, JSON.stringify({ id: me, at: Date.now() }));
      beat();
      setInterval(beat, 1000);
      window.addEventListener('pagehide', () => localStorage.removeItem(name));
      return 'held';
    } catch (e) {
      return 'unknown';
    }
  }

  async function start() {
    if (!hasWebGl2()) {
      show('This browser cannot show the game: it needs WebGL 2, which is missing or switched off. ' +
           'Try a current Chrome, Firefox or Safari, or switch on hardware acceleration.', true);
      return;
    }
    if ('serviceWorker' in navigator && location.protocol !== 'file:')
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('offline play unavailable:', e));

    const query = new URLSearchParams(location.search);
    let complaint = ''; // what the game said when it refused to start, "scrapyard: ..."
    const stopped = (code) => show('The game stopped: ' + (complaint || 'exit code ' + code), true);
    const [wasm, data] = await fetchAll(['scrapyard.wasm', 'scrapyard.data']);
    const module = {
      canvas,
      scrapyardStoreLock: await storeLock(),
      arguments: gameArguments(query),
      scrapyardFast: query.has('fast'),
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      print: (text) => console.log(text),
      printErr: (text) => {
        if (!complaint && text.startsWith('scrapyard: ')) complaint = text.slice('scrapyard: '.length);
        console.error(text);
      },
      setStatus: () => {},
      // Runs once the game has drawn its first frame and handed the page back.
      // (or once it gave up before its first frame, which it then says).
      postRun: [() => {
        if (complaint) return stopped(2);
        window.scrapyardFirstFrame = performance.now();
        cover.className = 'gone';
        canvas.focus();
      }],
      onRecord: offerRecord,
      onRunEnded: (code) => {
        if (code !== 0) stopped(code);
      },
      onAbort: (what) => show('The game stopped with an error: ' + what, true),
    };
    window.Module = module;
    unlockSoundOnFirstInput(module);
    message.textContent = 'Starting…';
    const script = document.createElement('script');
    script.src = 'scrapyard.js';
    script.onerror = () => show('scrapyard.js could not be loaded.', true);
    document.body.appendChild(script);
  }

  start().catch((e) => show('The game could not be loaded: ' + e.message, true));
})();
