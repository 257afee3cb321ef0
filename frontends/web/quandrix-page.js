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

  const params = new URLSearchParams(location.search);
  const scale = Math.min(8, Math.max(1, parseInt(params.get('scale') || '3', 10) || 3));
  const screenMatch = /^(\d+)x(\d+)$/.exec(params.get('screen') || '176x208');
  const screenW = screenMatch ? +screenMatch[1] : 176;
  const screenH = screenMatch ? +screenMatch[2] : 208;

  const canvas = document.getElementById('screen');
  const status = document.getElementById('status');
  const ctx = canvas.getContext('2d');
  const state = { status: 'loading', error: null, frames: () => 0, held: null };
  window.quandrix = state;

  function fail(message) {
    state.status = 'failed';
    state.error = message;
    status.textContent = message;
  }

  createQuandrix({
    print: (text) => console.log(text),
    printErr: (text) => console.debug(text),  // the applet's debug log
  }).then((M) => {
    const result = M._qx_start(screenW, screenH);
    if (result !== 0) {
      fail('The applet did not start (status ' + result + ').');
      return;
    }
    const w = M._qx_screen_width();
    const h = M._qx_screen_height();
    canvas.width = w;
    canvas.height = h;
    canvas.style.width = (w * scale) + 'px';
    canvas.style.height = (h * scale) + 'px';
    const image = ctx.createImageData(w, h);
    const rgba = image.data;
    let pixels = null;

    function blit() {
      const ptr = M._qx_screen();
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
      blit();
      requestAnimationFrame(tick);
    }

    blit();
    status.textContent = '';
    state.frames = () => M._qx_frames();
    state.status = 'running';
    requestAnimationFrame(tick);
  }, (err) => fail('The handset could not be loaded: ' + err));
})();
