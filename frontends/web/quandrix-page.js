// The page around the WebAssembly handset: the screen on a canvas, the
// keypad and the keyboard as handset keys, the clock driven by animation
// frames, the model viewer for a file of the user's, the call inspector.
// window.quandrix tells tests (and the curious) how it is doing.
'use strict';

(function () {
  const KEYS = {
    '0': 0xE021, '1': 0xE022, '2': 0xE023, '3': 0xE024, '4': 0xE025,
    '5': 0xE026, '6': 0xE027, '7': 0xE028, '8': 0xE029, '9': 0xE02A,
    STAR: 0xE02B, POUND: 0xE02C, CLR: 0xE030, UP: 0xE031, DOWN: 0xE032,
    LEFT: 0xE033, RIGHT: 0xE034, SELECT: 0xE035,
  };
  const KEYBOARD = {
    ArrowUp: 'UP', ArrowDown: 'DOWN', ArrowLeft: 'LEFT', ArrowRight: 'RIGHT',
    Enter: 'SELECT', Backspace: 'CLR', Escape: 'CLR', '*': 'STAR', '#': 'POUND',
    '0': '0', '1': '1', '2': '2', '3': '3', '4': '4', '5': '5', '6': '6', '7': '7', '8': '8', '9': '9',
  };
  // As in the window: a held arrow repeats after a pause; other keys never do.
  const FIRST_REPEAT_MS = 400;
  const REPEAT_MS = 100;
  const REPEATING = new Set(['UP', 'DOWN', 'LEFT', 'RIGHT']);
  // A hidden tab gets no animation frames; don't replay the gap at once.
  const MAX_STEP_MS = 100;
  const MAX_SCREEN_TEXT = 64;
  // The importer reads an OBJ of at most 64 MiB (a .vxm: 16); a larger file
  // is refused here before it is read into the page's memory.
  const MAX_MODEL_BYTES = 64 << 20;
  // The inspector is redrawn at most this often while it is open.
  const INSPECT_MS = 200;

  const params = new URLSearchParams(location.search);
  // The most the screen is scaled up; a narrower window gets less.
  const maxScale = Math.min(8, Math.max(1, parseInt(params.get('scale') || '3', 10) || 3));

  const canvas = document.getElementById('screen');
  const status = document.getElementById('status');
  const message = document.getElementById('message');
  const shotButton = document.getElementById('shot');
  const handsetBox = document.querySelector('.handset');
  const ctx = canvas.getContext('2d');
  const viewButton = document.getElementById('view');
  const backButton = document.getElementById('back');
  const fileInput = document.getElementById('model-file');
  const viewError = document.getElementById('view-error');
  const inspector = document.getElementById('inspector');
  const stateList = document.getElementById('state');
  const callRows = document.querySelector('#calls tbody');
  const callCount = document.getElementById('call-count');
  // applet: "demo", "viewer", or "starting" while the demo's start holds it.
  const state = { status: 'loading', error: null, message: '', frames: () => 0, held: null,
                  applet: 'starting', viewError: '' };
  window.quandrix = state;

  function showMessage(text) {
    state.message = text;
    message.textContent = text;
    message.hidden = false;
  }

  function fail(text) {
    state.status = 'failed';
    state.error = text;
    status.textContent = text;
  }

  // The largest whole scale (up to maxScale) at which the screen fits the
  // window's width and height; below 1:1 the canvas is shrunk to fit.
  function fitCanvas() {
    const w = canvas.width, h = canvas.height;
    const pad = parseFloat(getComputedStyle(handsetBox).paddingLeft) || 0;
    const roomW = document.documentElement.clientWidth - 2 * pad;
    const roomH = window.innerHeight - 2 * pad;
    const fit = Math.min(roomW / w, roomH / h);
    const scale = fit >= 1 ? Math.min(maxScale, Math.floor(fit)) : Math.max(fit, 0.01);
    canvas.style.width = Math.floor(w * scale) + 'px';
    canvas.style.height = Math.floor(h * scale) + 'px';
  }

  fitCanvas();

  // The browser cannot fetch the handset's files from a file:// page.
  if (location.protocol === 'file:') {
    const text = 'This page cannot run from a file. Serve this folder over HTTP, for example ' +
                 'with python3 -m http.server, then open the address it prints.';
    showMessage(text);
    fail('Not served over HTTP.');
    return;
  }

  createQuandrix({
    print: (text) => console.log(text),
    printErr: (text) => console.debug(text),  // the applet's debug log
  }).then(async (M) => {
    // The address's screen size, checked by the module with the native
    // front ends' own parser; a bad one is reported and the default used.
    const unpack = (packed) => [packed >>> 16, packed & 0xFFFF];
    let [w, h] = unpack(M._qx_default_screen());
    const asked = params.get('screen');
    if (asked !== null) {
      // Far longer than any size: refused before it is copied to the module's stack.
      const packed = asked.length <= MAX_SCREEN_TEXT
        ? M.ccall('qx_parse_screen', 'number', ['string'], [asked]) : 0;
      if (packed) {
        [w, h] = unpack(packed);
      } else {
        const shown = asked.length <= MAX_SCREEN_TEXT ? asked : asked.slice(0, MAX_SCREEN_TEXT) + '...';
        showMessage(`screen=${shown} is not a screen size: expected WxH, each side from ` +
                    `${M._qx_screen_side_limit(0)} to ${M._qx_screen_side_limit(1)}. ` +
                    `Showing the default ${w}x${h}.`);
      }
    }

    canvas.width = w;
    canvas.height = h;
    fitCanvas();
    window.addEventListener('resize', fitCanvas);
    const image = ctx.createImageData(w, h);
    const rgba = image.data;
    let pixels = null;

    function blit(ptr) {
      // The view must follow the heap when memory grows.
      if (!pixels || pixels.buffer !== M.HEAPU16.buffer || pixels.byteOffset !== ptr) {
        pixels = new Uint16Array(M.HEAPU16.buffer, ptr, w * h);
      }
      for (let i = 0, j = 0; i < pixels.length; i++, j += 4) {
        const c = pixels[i];
        const r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
        rgba[j] = (r << 3) | (r >> 2);
        rgba[j + 1] = (g << 2) | (g >> 4);
        rgba[j + 2] = (b << 3) | (b >> 2);
        rgba[j + 3] = 255;
      }
      ctx.putImageData(image, 0, 0);
    }

    // The start holds the thread through the intro, giving it back now and
    // then: the module hands over the screen to show before each yield.
    M.showHeldScreen = (ptr) => {
      status.textContent = '';
      blit(ptr);
    };
    // While the demo's start holds the module (it sleeps through the
    // intro) nothing else may enter it.
    let busy = false;
    async function startDemo() {
      busy = true;
      state.applet = 'starting';
      const result = await M.ccall('qx_start', 'number', ['number', 'number'], [w, h],
                                   { async: true });
      busy = false;
      if (result !== 0) {
        fail('The applet did not start (status ' + result + ').');
        return false;
      }
      state.applet = 'demo';
      return true;
    }
    if (!await startDemo()) return;
    // One handset key held at a time, as on the handset.
    let held = null;
    let nextRepeat = 0;
    const buttons = new Map();
    document.querySelectorAll('#keypad button').forEach((b) => buttons.set(b.dataset.key, b));

    function keyDown(name) {
      if (busy) return;
      if (held) keyUp();
      held = name;
      state.held = name;
      nextRepeat = performance.now() + FIRST_REPEAT_MS;
      buttons.get(name)?.classList.add('held');
      M._qx_key_down(KEYS[name]);
    }
    function keyUp() {
      if (!held) return;
      buttons.get(held)?.classList.remove('held');
      M._qx_key_up(KEYS[held]);
      held = null;
      state.held = null;
    }

    document.addEventListener('keydown', (e) => {
      const name = KEYBOARD[e.key];
      if (!name) return;
      e.preventDefault();
      if (!e.repeat) keyDown(name);
    });
    document.addEventListener('keyup', (e) => {
      if (held && KEYBOARD[e.key] === held) keyUp();
    });
    buttons.forEach((button, name) => {
      button.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        button.setPointerCapture(e.pointerId);
        keyDown(name);
      });
      const up = () => { if (held === name) keyUp(); };
      button.addEventListener('pointerup', up);
      button.addEventListener('pointercancel', up);
    });

    // The screen as the handset has it, one PNG pixel per handset pixel.
    shotButton.addEventListener('click', () => {
      blit(M._qx_screen());
      canvas.toBlob((png) => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(png);
        link.download = `quandrix-${w}x${h}-${new Date().toISOString().replace(/[:.]/g, '-')}.png`;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      }, 'image/png');
    });
    shotButton.disabled = false;

    function showViewError(text) {
      state.viewError = text;
      viewError.textContent = text;
      viewError.hidden = text === '';
    }
    // A name of plain characters for the in-memory file system, keeping
    // the extension the reader goes by.
    function safeName(name) {
      const clean = name.replace(/[^A-Za-z0-9._-]/g, '_').slice(-80);
      return /^\.*$/.test(clean) ? 'model' : clean;
    }
    // The file's bytes go into the module's in-memory file system only; the
    // module imports them and restarts the handset with the viewer.
    async function viewFile(file) {
      if (busy || !file) return;
      if (file.size > MAX_MODEL_BYTES) {
        showViewError(`${file.name}: the file is larger than ${MAX_MODEL_BYTES >> 20} MiB`);
        return;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (busy) return;
      keyUp();
      const path = '/upload/' + safeName(file.name);
      if (!M.FS.analyzePath('/upload').exists) M.FS.mkdir('/upload');
      M.FS.writeFile(path, bytes);
      const result = M.ccall('qx_view', 'number', ['string', 'number', 'number'], [path, w, h]);
      M.FS.unlink(path);
      const why = M.UTF8ToString(M._qx_view_error());
      if (result !== 0 && why !== '') {
        // Refused by the reader or the importer: what ran goes on.
        showViewError(why.split(path).join(file.name));
        return;
      }
      showViewError('');
      if (result !== 0) {
        fail('The viewer did not start (status ' + result + ').');
        return;
      }
      state.applet = 'viewer';
      backButton.hidden = false;
    }
    viewButton.addEventListener('click', () => fileInput.click());
    fileInput.addEventListener('change', () => {
      const file = fileInput.files[0];
      fileInput.value = '';
      viewFile(file);
    });
    // A file dropped anywhere on the page is viewed.
    document.addEventListener('dragover', (e) => {
      if (!e.dataTransfer || !Array.from(e.dataTransfer.types).includes('Files')) return;
      e.preventDefault();
      document.body.classList.add('dropping');
    });
    document.addEventListener('dragleave', (e) => {
      if (e.relatedTarget === null) document.body.classList.remove('dropping');
    });
    document.addEventListener('drop', (e) => {
      document.body.classList.remove('dropping');
      if (!e.dataTransfer || e.dataTransfer.files.length === 0) return;
      e.preventDefault();
      viewFile(e.dataTransfer.files[0]);
    });
    backButton.addEventListener('click', async () => {
      if (busy) return;
      keyUp();
      M._qx_stop();
      backButton.hidden = true;
      showViewError('');
      await startDemo();
    });
    viewButton.disabled = false;

    // The inspector: read from the module only while it is open.
    let lastCalls = null;
    let lastState = null;
    let lastInspect = -Infinity;
    function cell(row, text, cls) {
      const td = document.createElement('td');
      td.textContent = text;
      if (cls) td.className = cls;
      row.appendChild(td);
    }
    function showCalls(text) {
      const rows = [];
      for (const line of text.split('\n')) {
        if (line === '') continue;
        const call = JSON.parse(line);
        const tr = document.createElement('tr');
        if (call.op === 'I3D_StartFrame') tr.className = 'start-frame';
        cell(tr, String(call.frame));
        cell(tr, call.interface);
        cell(tr, call.op);
        cell(tr, JSON.stringify(call.args) + (call.out ? ' \u2192 ' + JSON.stringify(call.out) : ''));
        if ('status' in call) cell(tr, 'status ' + call.status, call.status !== 0 ? 'failed' : '');
        else if ('returned' in call) cell(tr, JSON.stringify(call.returned));
        else cell(tr, '');
        rows.push(tr);
      }
      callRows.replaceChildren(...rows);
      callCount.textContent = String(rows.length);
    }
    function showState(text) {
      const items = [];
      for (const [key, value] of Object.entries(JSON.parse(text))) {
        const dt = document.createElement('dt');
        dt.textContent = key;
        const dd = document.createElement('dd');
        dd.textContent = typeof value === 'object' ? JSON.stringify(value) : String(value);
        items.push(dt, dd);
      }
      stateList.replaceChildren(...items);
    }
    function inspect(now) {
      lastInspect = now;
      const calls = M.UTF8ToString(M._qx_calls());
      if (calls !== lastCalls) showCalls(calls);
      lastCalls = calls;
      const engine = M.UTF8ToString(M._qx_state());
      if (engine !== lastState) showState(engine);
      lastState = engine;
    }
    // Calls are recorded only while it is open (docs/web.md: the cost).
    inspector.addEventListener('toggle', () => {
      M._qx_record_calls(inspector.open ? 1 : 0);
      if (inspector.open && !busy) inspect(performance.now());
    });
    M._qx_record_calls(inspector.open ? 1 : 0);  // opened while the module loaded

    // Leaving the page suspends the applet; coming back resumes it.
    let suspended = false;
    function suspend() {
      if (suspended || busy) return;
      keyUp();
      suspended = true;
      M._qx_suspend();
    }
    function resume() {
      if (!suspended || busy) return;
      suspended = false;
      M._qx_resume();
    }
    document.addEventListener('visibilitychange', () => (document.hidden ? suspend() : resume()));
    window.addEventListener('pagehide', () => { if (!busy) M._qx_stop(); });
    // Back from the browser's page cache the applet is gone: start afresh.
    window.addEventListener('pageshow', (e) => { if (e.persisted) location.reload(); });

    let last = performance.now();
    function tick(now) {
      const step = Math.min(MAX_STEP_MS, Math.max(0, Math.round(now - last)));
      last = now;
      requestAnimationFrame(tick);
      // The demo's start shows its own screens meanwhile.
      if (busy) return;
      if (held && REPEATING.has(held)) {
        while (now >= nextRepeat) {
          M._qx_key_down(KEYS[held]);
          nextRepeat += REPEAT_MS;
        }
      }
      if (step > 0) M._qx_advance(step);
      blit(M._qx_screen());
      if (inspector.open && now - lastInspect >= INSPECT_MS) inspect(now);
    }

    blit(M._qx_screen());
    status.textContent = '';
    state.frames = () => M._qx_frames();
    state.status = 'running';
    requestAnimationFrame(tick);
  }).catch((err) => fail('The handset could not be loaded: ' + err));
})();
