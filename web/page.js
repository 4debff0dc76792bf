// The page around the simulator: the canvas that shows its picture, the queue of keyboard and
// mouse events it reads, the tones, the storage that keeps its output files across reloads,
// and the buttons that download them. The program (stavadlo.js, stavadlo.wasm) talks to the
// object `stavadloPage` only; tests and benchmarks read its published state.
'use strict';
(function () {
  const W = 640, H = 480;
  const storageDir = '/stavadlo';
  const outputs = ['PROTOKOL.DAT', 'DENIK.TXT', 'KVA.SUP'];
  // The event kinds the program's backend knows (src/platform/backend/web_platform.cpp).
  const KeyDown = 1, MouseMove = 2, ButtonDown = 3, ButtonUp = 4, FocusLost = 5;

  const canvas = document.getElementById('screen');
  const ctx = canvas.getContext('2d', { alpha: false });
  const log = document.getElementById('log');
  const status = document.getElementById('status');
  const bar = document.getElementById('bar');
  const files = document.getElementById('files');

  const queue = [];
  // The program's wait for input (waitForInput): it ends early with the next event queued.
  let wakeWaiter = null;
  function queued(e) {
    queue.push(e);
    if (wakeWaiter) wakeWaiter();
  }
  let held = 0;  // mouse buttons down, as the program's bits: 1 left, 2 right
  let image = null, imageBuffer = null, imagePtr = 0;
  let scale = 0;  // 0: the largest whole factor that fits
  let audio = null;
  let storing = false, storeAgain = false, storedStamp = '';
  // How often the output files are looked at, and stored when they changed.
  const storeEveryMs = 1000;
  let lastStoreCheck = 0;

  function fs() { return window.Module.FS; }

  function say(text) { status.textContent = text; }

  function logLine(line) {
    log.hidden = false;
    log.textContent += line + '\n';
  }

  // The picture at a whole factor of device pixels: the largest that fits unless the address
  // asked for one.
  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const availW = document.documentElement.clientWidth;
    const availH = window.innerHeight - bar.offsetHeight - (log.hidden ? 0 : log.offsetHeight);
    const k = scale || Math.max(1, Math.floor(Math.min(availW * dpr / W, availH * dpr / H)));
    canvas.style.width = (W * k / dpr) + 'px';
    canvas.style.height = (H * k / dpr) + 'px';
    page.scale = k;
  }

  // A fingerprint of the output files, to tell whether they changed since they were stored.
  function stamp() {
    return outputs.map((name) => {
      try {
        const s = fs().stat(storageDir + '/' + name);
        return name + ':' + s.size + ':' + s.mtime.getTime();
      } catch (e) {
        return name + ':-';
      }
    }).join(' ');
  }

  const buttons = {};
  for (const name of outputs) {
    const b = document.createElement('button');
    b.textContent = name;
    b.tabIndex = -1;
    b.disabled = true;
    b.addEventListener('click', () => { download(name); b.blur(); });
    buttons[name] = b;
    files.appendChild(b);
  }

  function updateButtons() {
    for (const name of outputs) buttons[name].disabled = !fs().analyzePath(storageDir + '/' + name).exists;
  }

  function download(name) {
    const data = page.readFile(name);
    if (data === null) return;
    const url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // Browsers let a page make sound only after a person's click or key.
  function wakeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!audio && Context) audio = new Context();
    if (audio && audio.state === 'suspended') audio.resume();
  }

  const page = {
    state: 'loading',  // then 'running', 'main loop' once the diagram is shown, 'ended'
    mainLoop: false,
    simTime: -1,       // tenths of simulated time the last picture shows
    frames: 0,
    presentedAt: null, // performance.now() of the last picture
    tones: [],         // the last tones played, as [hz, ms]
    firstDiagramMs: null,  // performance.now() when the diagram first reached the canvas
    exitCode: null,
    stores: 0,         // completed stores of the files
    sleeps: 0,         // times the program handed the browser its event loop
    storageKept: true, // false when the browser gives the page no lasting storage
    scale: 1,

    nextEvent() { return queue.shift(); },

    // Resolves after `ms`, or at once when an event is queued meanwhile or is waiting already.
    waitForInput(ms) {
      return new Promise((resolve) => {
        if (queue.length > 0) { resolve(); return; }
        const timer = setTimeout(() => { wakeWaiter = null; resolve(); }, ms);
        wakeWaiter = () => { wakeWaiter = null; clearTimeout(timer); resolve(); };
      });
    },

    slept() {
      page.sleeps++;
      const now = performance.now();
      if (now - lastStoreCheck >= storeEveryMs) {
        lastStoreCheck = now;
        page.storeFiles(false);
      }
    },

    present(heap, ptr, y0, y1, simTime, mainLoop) {
      // The picture is read straight from the program's memory, which moves when it grows.
      if (image === null || imageBuffer !== heap.buffer || imagePtr !== ptr) {
        image = new ImageData(new Uint8ClampedArray(heap.buffer, ptr, W * H * 4), W, H);
        imageBuffer = heap.buffer;
        imagePtr = ptr;
      }
      if (y1 > y0) ctx.putImageData(image, 0, 0, 0, y0, W, y1 - y0);
      page.simTime = simTime;
      page.presentedAt = performance.now();
      page.frames++;
      if (mainLoop && page.firstDiagramMs === null) page.firstDiagramMs = performance.now();
      page.mainLoop = !!mainLoop;
      if (page.state !== 'ended') page.state = mainLoop ? 'main loop' : 'running';
    },

    openGraphics() {
      canvas.hidden = false;
      layout();
    },

    textClear() { log.textContent = ''; },
    textLine(line) { logLine(line); },

    tone(hz, ms) {
      if (!audio || audio.state !== 'running') return;
      const osc = audio.createOscillator();
      osc.type = 'square';
      osc.frequency.value = hz;
      const gain = audio.createGain();
      gain.gain.value = 0.05;
      osc.connect(gain).connect(audio.destination);
      const t = audio.currentTime;
      osc.start(t);
      osc.stop(t + ms / 1000);
      page.tones.push([hz, ms]);
      if (page.tones.length > 20) page.tones.shift();
    },

    // Copies the files into the browser's storage when they changed since the last copy
    // (or always, with `force`); one copy at a time, a change meanwhile makes another.
    storeFiles(force) {
      if (!page.storageKept) return;
      const now = stamp();
      updateButtons();
      if (!force && now === storedStamp) return;
      if (storing) {
        storeAgain = true;
        return;
      }
      storing = true;
      fs().syncfs(false, (err) => {
        storing = false;
        if (err) {
          logLine('The files could not be stored in the browser: ' + err);
        } else {
          storedStamp = now;
          page.stores++;
        }
        if (storeAgain) {
          storeAgain = false;
          page.storeFiles(false);
        }
      });
    },

    ended(code) {
      page.state = 'ended';
      page.exitCode = code;
      updateButtons();
      say('The program has ended (exit code ' + code + '). Reload the page to start it again.');
    },

    setScale(n) {
      scale = n;
      layout();
    },

    // A stored file's bytes, or null when there is none.
    readFile(name) {
      try {
        return fs().readFile(storageDir + '/' + name);
      } catch (e) {
        return null;
      }
    },
  };
  window.stavadloPage = page;

  // --- input ---
  function screenPoint(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * W / r.width), Math.floor((e.clientY - r.top) * H / r.height)];
  }

  function buttonBit(e) { return e.button === 0 ? 1 : e.button === 2 ? 2 : 0; }

  canvas.addEventListener('mousedown', (e) => {
    wakeAudio();
    const bit = buttonBit(e);
    if (!bit) return;
    e.preventDefault();
    held |= bit;
    const [x, y] = screenPoint(e);
    queued({ kind: ButtonDown, a: x, b: y, c: bit });
  });
  window.addEventListener('mouseup', (e) => {
    const bit = buttonBit(e);
    if (!(held & bit)) return;
    held &= ~bit;
    const [x, y] = screenPoint(e);
    queued({ kind: ButtonUp, a: x, b: y, c: bit });
  });
  // Moves over the canvas, and anywhere while a button is held on it; a run of moves the
  // program has not read yet is one move.
  window.addEventListener('mousemove', (e) => {
    if (e.target !== canvas && !held) return;
    const [x, y] = screenPoint(e);
    const last = queue[queue.length - 1];
    if (last && last.kind === MouseMove) queue.pop();
    queued({ kind: MouseMove, a: x, b: y });
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('blur', () => {
    held = 0;
    queued({ kind: FocusLost });
  });

  window.addEventListener('keydown', (e) => {
    if (e.metaKey) return;
    wakeAudio();
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (altGraph ? 8 : 0);
    queued({ kind: KeyDown, a: mods, key: e.key, code: e.code });
    // The program's keys (F1 and F5 among them) are not the browser's; the browser keeps its
    // Ctrl shortcuts, F11 and F12.
    const browserKey = (e.ctrlKey && !altGraph && !/^F([1-9]|10)$/.test(e.key)) || e.key === 'F11' || e.key === 'F12';
    if (!browserKey) e.preventDefault();
  });

  window.addEventListener('resize', layout);
  // A page that is closed or hidden may not come back: its files are stored at once.
  window.addEventListener('pagehide', () => page.storeFiles(true));
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') page.storeFiles(true);
  });

  // --- the program's module ---
  function mountStorage() {
    const FS = fs();
    FS.mkdir(storageDir);
    try {
      FS.mount(FS.filesystems.IDBFS, {}, storageDir);
    } catch (e) {
      page.storageKept = false;
    }
    if (!page.storageKept) return;
    window.Module.addRunDependency('storage');
    FS.syncfs(true, (err) => {
      if (err) {
        page.storageKept = false;
        logLine('The browser keeps no files for this page; the files of this run are lost with it.');
      }
      storedStamp = stamp();
      updateButtons();
      window.Module.removeRunDependency('storage');
    });
  }

  window.Module = {
    preRun: [mountStorage],
    onRuntimeInitialized() {
      page.state = 'running';
      say('');
    },
    print: (line) => console.log(line),
    printErr: (line) => {
      console.warn(line);
      logLine(line);
    },
    onAbort: (what) => {
      page.state = 'ended';
      say('The program has stopped: ' + what);
    },
  };
})();
