// Starts the game in the page: reads the options from the address, checks for WebGL 2, compiles
// the game while it downloads, holds the game while the page cannot show it (a hidden tab, a phone
// turned sideways, a lost screen), passes the screen's safe area in, unlocks sound on the first
// touch or key, and keeps the offline worker registered and says when a new version is ready.
(function () {
  'use strict';
  const cover = document.getElementById('cover');
  const fill = document.getElementById('fill');
  const message = document.getElementById('message');
  const canvas = document.getElementById('canvas');
  const query = new URLSearchParams(location.search);

  function show(text, isError) {
    message.textContent = text;
    message.className = isError ? 'error' : '';
    cover.classList.remove('gone');
  }

  // ?autoplay&seconds=30&seed=7&dev&fast: the command line's options, as an address query.
  function gameArguments() {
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

  // Pixels drawn per CSS pixel at most: a 3x phone drawn at 2x looks the same at a glance and
  // shades half the pixels. ?density=3 asks for more.
  function drawingDensity() {
    const asked = Number(query.get('density'));
    return asked > 0 ? Math.min(asked, 4) : 2;
  }

  // Reasons the game waits instead of running its frames: the frame loop asks held() after each
  // frame and, while held, waits for whenFree(). Time spent held is not played.
  function makeHolds() {
    const reasons = new Set();
    let waiters = [];
    const holds = {
      held: () => reasons.size > 0,
      whenFree: () => new Promise((resolve) => waiters.push(resolve)),
      set(reason, on) {
        if (on) reasons.add(reason);
        else reasons.delete(reason);
        if (reasons.size === 0) {
          const ready = waiters;
          waiters = [];
          for (const resolve of ready) resolve();
        }
      },
    };
    const hidden = () => holds.set('hidden', document.hidden);
    document.addEventListener('visibilitychange', hidden);
    hidden();
    return holds;
  }

  // A phone or tablet held sideways shows a hint and holds the game until it is upright again;
  // a desktop window of any shape keeps its portrait column.
  function watchOrientation(holds) {
    const turn = document.getElementById('turn');
    const touch = matchMedia('(pointer: coarse)');
    const check = () => {
      const sideways = touch.matches && innerWidth > innerHeight;
      turn.classList.toggle('gone', !sideways);
      holds.set('turned', sideways);
    };
    addEventListener('resize', check);
    touch.addEventListener('change', check);
    check();
  }

  // The screen's safe-area insets in CSS pixels, as the browser reports them to CSS.
  function safeAreaInsets() {
    const style = getComputedStyle(document.getElementById('insets'));
    const px = (side) => parseFloat(style.getPropertyValue('padding-' + side)) || 0;
    return { left: px('left'), top: px('top'), right: px('right'), bottom: px('bottom') };
  }

  // A phone under memory pressure takes the GPU away. The page keeps the loss from being final,
  // holds the game and asks for a tap; once the browser gives the context back the game makes
  // its GPU objects again and goes on where it was. A context that does not come back within a
  // few seconds of the tap is given up: the page reloads, and the saved progress with it.
  function watchContextLoss(module, holds) {
    const lost = document.getElementById('lost');
    const note = document.getElementById('lostNote');
    let restored = true;
    canvas.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();
      restored = false;
      holds.set('lost', true);
      note.textContent = 'The screen was taken away for a moment; the game waited.';
      lost.classList.remove('gone');
    });
    canvas.addEventListener('webglcontextrestored', () => {
      restored = true;
      module.scrapyardContextRestored = true;
    });
    let giveUp = 0;
    lost.addEventListener('pointerup', () => {
      if (restored) {
        clearTimeout(giveUp);
        lost.classList.add('gone');
        holds.set('lost', false);
        canvas.focus();
        return;
      }
      note.textContent = 'Waiting for the screen…';
      clearTimeout(giveUp);
      giveUp = setTimeout(() => {
        if (!restored) location.reload();
      }, 4000);
    });
  }

  // Starts the downloads the page's preload links began: the wasm compiled while it streams in,
  // the data read whole. The bar follows the bytes when the server says how many are coming.
  function download() {
    const progress = { loaded: 0, total: 0, known: true };
    const track = (response) => {
      const length = Number(response.headers.get('Content-Length'));
      if (response.headers.get('Content-Encoding') || !length) progress.known = false;
      progress.total += length || 0;
      return response;
    };
    const count = async (response) => {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) return;
        progress.loaded += value.length;
        if (progress.known && progress.total)
          fill.style.width = Math.min(100, (100 * progress.loaded) / progress.total).toFixed(1) + '%';
        else fill.className = 'unknown';
      }
    };
    const fetched = (name) => fetch(name, { credentials: 'same-origin' }).then((r) => {
      if (!r.ok) throw new Error(name + ': ' + r.status + ' ' + r.statusText);
      return track(r);
    });
    const wasm = fetched('scrapyard.wasm').then((r) => {
      // The copy only counts bytes for the bar; the compiler reads the original as it arrives.
      // A host that sends the wasm under another type gets it compiled from a buffer.
      count(r.clone()).catch(() => {});
      const spare = r.clone();
      const fromBuffer = () => spare.arrayBuffer().then((b) => WebAssembly.compile(b));
      return (WebAssembly.compileStreaming ? WebAssembly.compileStreaming(r).catch(fromBuffer) : fromBuffer())
        .then((compiled) => {
          performance.mark('scrapyard-compiled');
          return compiled;
        });
    });
    const data = fetched('scrapyard.data').then(async (r) => {
      const copy = r.clone();
      count(r).catch(() => {});
      return copy.arrayBuffer();
    });
    return { wasm, data };
  }

  // Browsers keep a page silent until the player touches it or presses a key. The game's sound
  // plays through an AudioWorklet where the page may have one (module.scrapyardAudio, made by
  // the game), else through SDL's own audio context; whichever it is starts here.
  function unlockSoundOnFirstInput(module, holds) {
    let unlocked = false;
    const contexts = () => [module.SDL2 && module.SDL2.audioContext, module.scrapyardAudio && module.scrapyardAudio.context]
      .filter(Boolean);
    const unlock = () => {
      unlocked = true;
      if (module.scrapyardAudio) module.scrapyardAudio.start();
      for (const c of contexts()) if (c.state !== 'running' && !holds.held()) c.resume();
    };
    for (const type of ['pointerdown', 'touchend', 'keydown'])
      addEventListener(type, unlock, { capture: true, passive: true });
    // A held game is silent too.
    const follow = () => {
      for (const c of contexts()) {
        if (holds.held()) c.suspend();
        else if (unlocked) c.resume();
      }
    };
    document.addEventListener('visibilitychange', follow);
    addEventListener('resize', follow);
    canvas.addEventListener('webglcontextlost', follow);
    document.getElementById('lost').addEventListener('pointerup', () => setTimeout(follow));
  }

  // The offline worker, registered once the game runs so that its copy of the site comes from
  // what the page has just downloaded. A new version found in the background is said, not forced:
  // it takes over when the player reloads.
  function registerOfflineWorker() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    const banner = document.getElementById('update');
    const ready = (worker) => {
      banner.classList.remove('gone');
      let asked = false;
      document.getElementById('reload').onclick = () => {
        if (asked) return;
        asked = true;
        navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
        worker.postMessage('take over');
        // The browser stops the old worker before the new one takes over. A request that reaches the
        // old one in that moment (the tab's icon, asked for after the page's first tap) starts it
        // again, and the new one is then left waiting until the old one has been idle for half a
        // minute. A page loading in the worker's scope makes the browser stop the old one again: a
        // hidden frame loads the icon, kept by both versions, each second until the new one has
        // taken over.
        const frame = document.createElement('iframe');
        frame.hidden = true;
        setInterval(() => {
          frame.src = 'icon.svg';
          if (!frame.isConnected) document.body.appendChild(frame);
        }, 1000);
      };
    };
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then((registration) => {
      if (!registration) return; // a browser told to keep no workers
      if (registration.waiting && navigator.serviceWorker.controller) ready(registration.waiting);
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker.addEventListener('statechange', () => {
          if (worker.state === 'installed' && navigator.serviceWorker.controller) ready(worker);
        });
      });
    }).catch((e) => console.warn('offline play unavailable:', e.message));
  }

  // One tab per progress: every tab of this address shares one storage, and two games writing it
  // would each keep only their own progress. The first tab holds a Web Lock for as long as it is
  // open; a later one gets "elsewhere", and its game plays without saving and says so. Where the
  // browser has no Web Locks (a page served over plain http to another machine), a heartbeat item
  // in localStorage stands in for the lock.
  // A page that was just closed or reloaded lets go of its lock a moment after the new one asks
  // (the old page's teardown runs on its own), so a busy lock is waited for briefly before the
  // game believes another tab has it.
  async function storeLock() {
    if (navigator.locks) {
      const patience = new AbortController();
      const timer = setTimeout(() => patience.abort(), 2000);
      try {
        return await new Promise((resolve, reject) => {
          navigator.locks
            .request('scrapyard-store', { signal: patience.signal }, () => {
              resolve('held');
              return new Promise(() => {});
            })
            .catch((e) => (e && e.name === 'AbortError' ? resolve('elsewhere') : reject(e)));
        });
      } catch (e) {
        return 'unknown';
      } finally {
        clearTimeout(timer);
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
    // The files are asked for before the WebGL probe, whose throwaway context takes a while to make:
    // they arrive and compile meanwhile.
    const files = download();
    if (!hasWebGl2()) {
      show('This browser cannot show the game: it needs WebGL 2, which is missing or switched off. ' +
           'Try a current Chrome, Firefox or Safari, or switch on hardware acceleration.', true);
      return;
    }
    let complaint = ''; // what the game said when it refused to start, "scrapyard: ..."
    const stopped = (code) => show('The game stopped: ' + (complaint || 'exit code ' + code), true);
    const holds = makeHolds();
    const module = {
      canvas,
      scrapyardStoreLock: await storeLock(),
      arguments: gameArguments(),
      scrapyardFast: query.has('fast'),
      scrapyardMaxDensity: drawingDensity(),
      scrapyardHeld: holds.held,
      scrapyardWhenFree: holds.whenFree,
      scrapyardSafeInsets: safeAreaInsets,
      instantiateWasm(imports, done) {
        files.wasm.then((compiled) => WebAssembly.instantiate(compiled, imports))
          .then((instance) => {
            performance.mark('scrapyard-instantiated');
            done(instance);
          })
          .catch((e) => show('The game could not be loaded: ' + e.message, true));
        return {};
      },
      print: (text) => console.log(text),
      printErr: (text) => {
        if (!complaint && text.startsWith('scrapyard: ')) complaint = text.slice('scrapyard: '.length);
        console.error(text);
      },
      setStatus: () => {},
      preRun: [() => performance.mark('scrapyard-started')],
      // Runs once the game has drawn its first frame and handed the page back.
      // (or once it gave up before its first frame, which it then says).
      postRun: [() => {
        if (complaint) return stopped(2);
        window.scrapyardFirstFrame = performance.now();
        performance.mark('scrapyard-first-frame');
        cover.classList.add('gone');
        canvas.focus();
        registerOfflineWorker();
      }],
      onRecord: offerRecord,
      onRunEnded: (code) => {
        if (code !== 0) stopped(code);
      },
      onAbort: (what) => show('The game stopped with an error: ' + what, true),
    };
    window.Module = module;
    watchOrientation(holds);
    watchContextLoss(module, holds);
    unlockSoundOnFirstInput(module, holds);
    // The game's script runs once its data is here (the data is read in as the script starts);
    // it was fetched alongside, so it runs from memory.
    const data = await files.data;
    module.getPreloadedPackage = () => data;
    message.textContent = 'Starting…';
    const script = document.createElement('script');
    script.src = 'scrapyard.js';
    script.onerror = () => show('scrapyard.js could not be loaded.', true);
    document.body.appendChild(script);
  }

  start().catch((e) => show('The game could not be loaded: ' + e.message, true));
})();
