// The page around the game: it checks the browser can run it, loads glyphmill.js, and
// makes the page behave as a phone app's window (no scroll, zoom, selection or menus; the
// back gesture is the game's back key; sound under the browser's rules).
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const fullscreen = document.getElementById('fullscreen');

  function plainPage(text) {
    document.body.textContent = '';
    const p = document.createElement('p');
    p.className = 'plain';
    p.textContent = text;
    document.body.appendChild(p);
  }

  function hasWebGL() {
    try {
      const c = document.createElement('canvas');
      return !!(c.getContext('webgl') || c.getContext('experimental-webgl'));
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    plainPage('GlyphMill cannot run in this browser: it has no WebAssembly. ' +
      'A current Chrome, Firefox, Safari or Edge runs it.');
    return;
  }
  if (!hasWebGL()) {
    plainPage('GlyphMill cannot run in this browser: WebGL is missing or switched off. ' +
      'A current Chrome, Firefox, Safari or Edge with graphics acceleration runs it.');
    return;
  }

  // The game's code is compiled while it arrives, and while glyphmill.js arrives and runs:
  // its start takes the compiled module rather than fetching it again.
  // A host that sends it under another type than application/wasm: compiled whole.
  const compiled = WebAssembly.compileStreaming && window.fetch
    ? fetch('glyphmill.wasm', {credentials: 'same-origin'}).then((r) => {
      if (!r.ok) throw new Error(`glyphmill.wasm: ${r.status} ${r.statusText}`);
      return WebAssembly.compileStreaming(r.clone())
        .catch(() => r.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)));
    })
    : null;
  if (compiled) compiled.catch(() => {}); // said when the game starts

  // Nothing of the page moves under a finger: the game takes every touch.
  const stop = (e) => e.preventDefault();
  document.addEventListener('touchmove', stop, {passive: false});
  document.addEventListener('gesturestart', stop, {passive: false});
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
  document.addEventListener('dragstart', stop);
  // Ctrl + wheel (a trackpad's pinch) would zoom the page.
  document.addEventListener('wheel', (e) => { if (e.ctrlKey) e.preventDefault(); },
    {passive: false});

  // Audio: the browser starts the audio context only in a gesture's handler. Every gesture
  // tries until it runs; a hidden tab suspends it, a visible one resumes it.
  let unlocked = false;
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  function resumeAudio() {
    const ctx = audioContext();
    if (!ctx || document.hidden) return;
    if (ctx.state === 'suspended') ctx.resume().catch(() => {});
    if (ctx.state === 'running') unlocked = true;
  }
  function onGesture() {
    resumeAudio();
    guardBack(); // a history entry made in a gesture is one the back button stops at
  }
  for (const type of ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown', 'click']) {
    window.addEventListener(type, onGesture, {capture: true, passive: true});
  }
  document.addEventListener('visibilitychange', () => {
    const ctx = audioContext();
    if (!ctx) return;
    if (document.hidden) {
      ctx.suspend().catch(() => {});
    } else if (unlocked) {
      ctx.resume().catch(() => {});
    }
  });

  // The browser's back (Android's gesture, the back button, Alt+Left) is the game's back key:
  // a history entry of its own stands above the page's and is put back every time.
  let guarded = false;
  let quitting = false;
  function guardBack() {
    if (guarded || quitting) return;
    history.pushState({glyphmill: 'game'}, '');
    guarded = true;
  }
  window.addEventListener('popstate', () => {
    if (quitting) return;
    guarded = false;
    guardBack();
    if (Module._glyphmill_back) Module._glyphmill_back();
  });
  history.replaceState({glyphmill: 'page'}, '');
  guardBack();

  // Full screen: a control where the browser offers it and the app is not already so.
  function updateFullscreenControl() {
    const standalone = window.matchMedia('(display-mode: fullscreen)').matches ||
      window.matchMedia('(display-mode: standalone)').matches;
    fullscreen.hidden = !document.fullscreenEnabled || standalone || !!document.fullscreenElement;
  }
  fullscreen.addEventListener('click', (e) => {
    e.preventDefault();
    const done = document.documentElement.requestFullscreen({navigationUI: 'hide'});
    done.then(() => {
      if (screen.orientation && screen.orientation.lock) {
        screen.orientation.lock('portrait').catch(() => {});
      }
    }).catch(() => {});
  });
  // Its presses are the control's, not the game's.
  for (const type of ['pointerdown', 'touchstart', 'mousedown']) {
    fullscreen.addEventListener(type, (e) => e.stopPropagation(), {passive: true});
  }
  document.addEventListener('fullscreenchange', updateFullscreenControl);
  updateFullscreenControl();

  window.Module = {
    canvas: canvas,
    instantiateWasm: compiled ? (imports, ready) => {
      compiled.then((module) => WebAssembly.instantiate(module, imports)
        .then((instance) => ready(instance, module)))
        .catch((err) => {
          console.error(`[error] the game's code cannot start (${err}); reload the page`);
          Module.onAbort();
        });
      return {}; // its exports come by ready()
    } : undefined,
    // The game's log: one line each, its level in brackets.
    print: (text) => console.log(text),
    printErr: (text) => (/^\[error\]/.test(text) ? console.error
      : /^\[warning\]/.test(text) ? console.warn : console.log)(text),
    setStatus: (text) => {
      status.hidden = !text;
      if (text) status.textContent = text.replace(/\(\d+\/\d+\)/, '').trim() || 'Loading GlyphMill…';
    },
    onRuntimeInitialized: () => {
      status.hidden = true;
      canvas.focus();
    },
    onAbort: () => plainPage('GlyphMill stopped with an error. Reload the page to play again.'),
    // The game answered yes to its quit question: the page steps back past its own entry.
    onQuit: () => {
      quitting = true;
      plainPage('GlyphMill has closed. Reload the page to play again.');
      syncStore(); // the game's last save, before the page is left
      setTimeout(() => history.go(guarded ? -2 : -1), 300);
    },
  };

  // Offline after the first visit: the service worker keeps this version's files.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('service worker: ' + e));
  }

  // The data folder (the record, bests, reminders, analytics notes) is /data, kept in the
  // browser's IndexedDB: read whole before the game starts, written back after changes. A
  // write is one IndexedDB transaction, and the game's store changes only inside a frame,
  // so a tab closed mid-write keeps the folder as it was before or after a save.
  let syncing = false;
  let syncAgain = false;
  let storeFailed = false;
  function storeLine(what, err) {
    if (storeFailed) return;
    storeFailed = true;
    console.error(`[error] the browser's storage ${what} (${err && (err.message || err.name || err)}); ` +
      'the game goes on without saving');
  }
  function syncStore() {
    if (!Module.glyphmillDataDir || storeFailed) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) storeLine('cannot be written', err);
      if (syncAgain) {
        syncAgain = false;
        syncStore();
      }
    });
  }
  Module.preRun = [() => {
    const FS = Module.FS;
    try {
      FS.mkdir('/data');
      FS.mount(FS.filesystems.IDBFS, {}, '/data');
    } catch (err) {
      storeLine('cannot be opened', err);
      return;
    }
    Module.addRunDependency('glyphmill-data');
    FS.syncfs(true, (err) => {
      if (err) storeLine('cannot be read', err);
      else Module.glyphmillDataDir = '/data';
      Module.removeRunDependency('glyphmill-data');
    });
  }];
  // Written a moment after the game's own saves: a pause, a win, leaving the page.
  setInterval(syncStore, 1000);
  document.addEventListener('visibilitychange', () => setTimeout(syncStore, 100));
  window.addEventListener('pagehide', syncStore);

  // For tests and bug reports: the game's state as the headless runner's --dump has it.
  // toolPoint(K) and mapPoint(X, Y): the headless script's tool:K and map:X,Y, in CSS pixels
  // of the page (null where there is none), for touching the game where a script would.
  const text = (f, ...args) => (Module[f] ? JSON.parse(Module.UTF8ToString(Module[f](...args))) : null);
  // The game's screen has y up from the canvas's foot.
  const css = (p) => {
    const r = canvas.getBoundingClientRect();
    return p && [r.left + p[0] * r.width / canvas.width, r.bottom - p[1] * r.height / canvas.height];
  };
  window.glyphmill = {
    dump: () => text('_glyphmill_dump'),
    toolPoint: (k) => css(text('_glyphmill_tool_point', k)),
    mapPoint: (x, y) => css(text('_glyphmill_map_point', x, y)),
  };

  function load() {
    const script = document.createElement('script');
    script.src = 'glyphmill.js';
    script.async = true;
    script.onerror = () => plainPage('GlyphMill could not be loaded. Check the connection and reload.');
    document.body.appendChild(script);
  }
  // One tab at a time, as one copy of the game per data folder on the desktop: a second
  // would overwrite the first's progress with its own.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('glyphmill-data', {ifAvailable: true}, (lock) => {
      if (!lock) {
        plainPage('GlyphMill is already open in another tab or window of this browser. ' +
          'Play it there, or close it and reload this page.');
        return undefined;
      }
      load();
      return new Promise(() => {}); // held while the page lives
    });
  } else {
    load();
  }
})();
