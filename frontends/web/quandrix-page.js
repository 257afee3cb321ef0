// The page around the WebAssembly handset: the screen on a canvas, the
// keypad and the keyboard as handset keys, the clock driven by animation
// frames. window.quandrix tells tests (and the curious) how it is doing.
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

  const params = new URLSearchParams(location.search);
  // The most the screen is scaled up; a narrower window gets less.
  const maxScale = Math.min(8, Math.max(1, parseInt(params.get('scale') || '3', 10) || 3));

  const canvas = document.getElementById('screen');
  const status = document.getElementById('status');
  const message = document.getElementById('message');
  const shotButton = document.getElementById('shot');
  const handsetBox = document.querySelector('.handset');
  const ctx = canvas.getContext('2d');
  const state = { status: 'loading', error: null, message: '', frames: () => 0, held: null };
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
    const result = await M.ccall('qx_start', 'number', ['number', 'number'], [w, h],
                                 { async: true });
    M.showHeldScreen = null;
    if (result !== 0) {
      fail('The applet did not start (status ' + result + ').');
      return;
    }
    const screenPtr = M._qx_screen();

    // One handset key held at a time, as on the handset.
    let held = null;
    let nextRepeat = 0;
    const buttons = new Map();
    document.querySelectorAll('#keypad button').forEach((b) => buttons.set(b.dataset.key, b));

    function keyDown(name) {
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
      blit(screenPtr);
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

    // Leaving the page suspends the applet; coming back resumes it.
    let suspended = false;
    function suspend() {
      if (suspended) return;
      keyUp();
      suspended = true;
      M._qx_suspend();
    }
    function resume() {
      if (!suspended) return;
      suspended = false;
      M._qx_resume();
    }
    document.addEventListener('visibilitychange', () => (document.hidden ? suspend() : resume()));
    window.addEventListener('pagehide', () => M._qx_stop());
    // Back from the browser's page cache the applet is gone: start afresh.
    window.addEventListener('pageshow', (e) => { if (e.persisted) location.reload(); });

    let last = performance.now();
    function tick(now) {
      const step = Math.min(MAX_STEP_MS, Math.max(0, Math.round(now - last)));
      last = now;
      if (held && REPEATING.has(held)) {
        while (now >= nextRepeat) {
          M._qx_key_down(KEYS[held]);
          nextRepeat += REPEAT_MS;
        }
      }
      if (step > 0) M._qx_advance(step);
      blit(screenPtr);
      requestAnimationFrame(tick);
    }

    blit(screenPtr);
    status.textContent = '';
    state.frames = () => M._qx_frames();
    state.status = 'running';
    requestAnimationFrame(tick);
  }).catch((err) => fail('The handset could not be loaded: ' + err));
})();
