// The browser build in headless Chromium: the page loads the WebAssembly
// handset from a localhost server, shows the intro while the start holds it,
// then the main menu, takes keys from the keyboard and the on-page keypad, and
// renders a topic's scene frame after frame; its layout fits a phone and a
// desktop; it saves screenshots, has a favicon, explains itself when opened
// from a file and checks ?screen=. QUANDRIX_WEB_DIR names the built site
// (default: build-web/site), QUANDRIX_NATIVE_BUILD the native build whose
// tour draws the intro to compare with (default: build).
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const repoRoot = path.join(__dirname, '..', '..');
const siteDir = path.resolve(process.env.QUANDRIX_WEB_DIR || path.join(repoRoot, 'build-web', 'site'));
const nativeDir = path.resolve(process.env.QUANDRIX_NATIVE_BUILD || path.join(repoRoot, 'build'));
const chromiumPath = process.env.QUANDRIX_CHROMIUM || '/usr/bin/chromium';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.svg': 'image/svg+xml',
};

// Every request the server answered, also those the browser makes on its
// own (a favicon), which the page's events do not show.
const served = [];

// Serves siteDir only; anything outside it is not found.
function serve(dir) {
  const server = http.createServer((req, res) => {
    const urlPath = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = path.join(dir, urlPath === '/' ? 'index.html' : urlPath);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      served.push({ path: urlPath, status: 404 });
      res.writeHead(404).end();
      return;
    }
    served.push({ path: urlPath, status: 200 });
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server, context, page, profileDir, baseUrl;
const pageErrors = [];
const consoleLines = [];  // the applet's debug log among them, for failure messages

before(async () => {
  assert.ok(fs.existsSync(path.join(siteDir, 'quandrix.wasm')), `no web build in ${siteDir}`);
  server = await serve(siteDir);
  baseUrl = `http://127.0.0.1:${server.address().port}/`;
  profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'quandrix-chromium-'));
  // Playwright adds --headless, and --no-sandbox itself when run as root.
  context = await chromium.launchPersistentContext(profileDir, {
    executablePath: chromiumPath,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (err) => pageErrors.push(String(err)));
  page.on('console', (msg) => consoleLines.push(msg.text()));
  await page.goto(baseUrl);
});

after(async () => {
  if (context) await context.close();
  if (server) server.close();
  if (profileDir) fs.rmSync(profileDir, { recursive: true, force: true });
});

// The canvas as RGB bytes, with its size.
async function canvasPixels(on = page) {
  // Two animation frames: the page has blitted what the last key did.
  await on.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return on.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = [];
    for (let i = 0; i < d.length; i += 4) rgb.push(d[i], d[i + 1], d[i + 2]);
    return { width: c.width, height: c.height, rgb };
  });
}

// A PNG file's pixels as RGB bytes, decoded by the browser.
async function pngPixels(on, file) {
  const url = 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
  return on.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const rgb = [];
    for (let i = 0; i < d.length; i += 4) rgb.push(d[i], d[i + 1], d[i + 2]);
    return { width: c.width, height: c.height, rgb };
  }, url);
}

// A new tab on the page (address after the site's root), with its errors,
// its console and every response it got.
async function openPage(query = '', viewport = { width: 1280, height: 800 }, initScript = null) {
  const tab = await context.newPage();
  if (initScript) await tab.addInitScript(initScript);
  tab.errors = [];
  tab.lines = [];
  tab.responses = [];
  tab.on('pageerror', (err) => tab.errors.push(String(err)));
  tab.on('console', (msg) => tab.lines.push(msg.text()));
  tab.on('response', (r) => tab.responses.push({ url: r.url(), status: r.status() }));
  await tab.setViewportSize(viewport);
  await tab.goto(baseUrl + query);
  return tab;
}

async function waitRunning(tab) {
  await tab.waitForFunction(() => window.quandrix && window.quandrix.status !== 'loading',
                            null, { timeout: 60000 });
  assert.equal(await tab.evaluate(() => window.quandrix.status), 'running',
               (await tab.evaluate(() => window.quandrix.error)) + '\n' + tab.lines.slice(-20).join('\n'));
}

// Rows y0 to y1 of a capture, as one string for comparing.
function rows(shot, y0, y1) {
  return shot.rgb.slice(y0 * shot.width * 3, y1 * shot.width * 3).join(',');
}

function colourCount(shot, y0, y1) {
  const seen = new Set();
  for (let i = y0 * shot.width * 3; i < y1 * shot.width * 3; i += 3) {
    seen.add((shot.rgb[i] << 16) | (shot.rgb[i + 1] << 8) | shot.rgb[i + 2]);
  }
  return seen.size;
}

const frames = () => page.evaluate(() => window.quandrix.frames());
const waitFrames = (n) => page.waitForFunction((target) => window.quandrix.frames() >= target, n,
                                               { timeout: 30000 });

test('the page shows the main menu, enters a topic and renders its scene', async () => {
  await page.waitForFunction(() => window.quandrix && window.quandrix.status !== 'loading',
                             null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => window.quandrix.status), 'running',
               (await page.evaluate(() => window.quandrix.error)) + '\n' +
               consoleLines.slice(-20).join('\n'));

  const menu = await canvasPixels();
  assert.deepEqual([menu.width, menu.height], [176, 208]);
  assert.ok(colourCount(menu, 0, menu.height) >= 8, 'the main menu is not on the canvas');
  assert.equal(await frames(), 0, 'the main menu renders no 3-D frames');

  // Down to the fourth topic: once from the keypad, twice from the keyboard.
  await page.click('#keypad button[data-key="DOWN"]');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  const moved = await canvasPixels();
  assert.notEqual(rows(moved, 0, moved.height), rows(menu, 0, menu.height),
                  'Down did not move the menu selection');
  await page.keyboard.press('Enter');
  await waitFrames(5);

  const topic = await canvasPixels();
  const sceneEnd = Math.floor(topic.height * 7 / 10) - 5;
  assert.notEqual(rows(topic, 0, sceneEnd), rows(menu, 0, sceneEnd), 'no scene after Enter');
  assert.ok(colourCount(topic, 0, sceneEnd) >= 8, 'the scene area is plain');

  // The texture page turns its cube: successive frames differ.
  await page.click('#keypad button[data-key="SELECT"]');
  const start = await frames();
  await waitFrames(start + 10);
  const first = await canvasPixels();
  await waitFrames(start + 30);
  const later = await canvasPixels();
  assert.notEqual(rows(later, 0, sceneEnd), rows(first, 0, sceneEnd), 'the cube did not turn');

  // '#' shows the page's help over the scene.
  await page.keyboard.press('#');
  await waitFrames(start + 40);
  const help = await canvasPixels();
  assert.notEqual(rows(help, 0, help.height), rows(later, 0, later.height));

  assert.deepEqual(pageErrors, []);
});

// Runs in the page before its own scripts: at every animation frame from the
// start it reads the canvas, and keeps the first picture that is not blank
// with what the page was doing then.
function watchFirstPicture() {
  window.firstPicture = null;
  const look = () => {
    const c = document.getElementById('screen');
    if (c) {
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const rgb = [];
      let lit = false;
      for (let i = 0; i < d.length; i += 4) {
        rgb.push(d[i], d[i + 1], d[i + 2]);
        lit = lit || d[i] !== 0 || d[i + 1] !== 0 || d[i + 2] !== 0;
      }
      if (lit) {
        window.firstPicture = { width: c.width, height: c.height, rgb, status: window.quandrix.status };
        return;
      }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

test('the first picture after load is the intro, shown while the start still holds it', async () => {
  const tourDir = fs.mkdtempSync(path.join(os.tmpdir(), 'quandrix-tour-'));
  let tab = null;
  try {
    execFileSync(path.join(nativeDir, 'frontends', 'quandrix'), ['tour', '--out', tourDir]);
    tab = await openPage('', undefined, watchFirstPicture);
    const first = await tab.waitForFunction(() => window.firstPicture, null, { timeout: 60000 })
      .then((h) => h.jsonValue());
    const intro = await pngPixels(tab, path.join(tourDir, '01-intro.png'));
    assert.equal(first.status, 'loading', 'the first picture came after the start had finished');
    assert.deepEqual([first.width, first.height], [intro.width, intro.height]);
    assert.ok(first.rgb.join(',') === intro.rgb.join(','),
              'the first picture on the canvas is not the tour\'s intro');

    // Then the start ends and the main menu replaces it.
    await waitRunning(tab);
    const menu = await pngPixels(tab, path.join(tourDir, '02-main-menu.png'));
    assert.ok((await canvasPixels(tab)).rgb.join(',') === menu.rgb.join(','),
              'the main menu did not follow the intro');
    assert.deepEqual(tab.errors, []);
  } finally {
    if (tab) await tab.close();
    fs.rmSync(tourDir, { recursive: true, force: true });
  }
});

// Boxes in CSS pixels of the viewport.
const layoutOf = (tab) => tab.evaluate(() => {
  const box = (el) => { const r = el.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; };
  return {
    scrollWidth: document.documentElement.scrollWidth,
    innerWidth: window.innerWidth,
    innerHeight: window.innerHeight,
    canvas: box(document.getElementById('screen')),
    keypad: box(document.getElementById('keypad')),
    keys: [...document.querySelectorAll('#keypad button'), document.getElementById('shot')]
      .map((b) => ({ name: b.dataset.key || b.id, ...box(b) })),
  };
});

for (const { name, viewport, keypadBelow } of [
  { name: 'a phone, 390 x 844: the screen above the keypad', viewport: { width: 390, height: 844 }, keypadBelow: true },
  { name: 'a small phone, 320 x 568', viewport: { width: 320, height: 568 }, keypadBelow: true },
  { name: 'a desktop, 1280 x 800: the keypad beside the screen', viewport: { width: 1280, height: 800 }, keypadBelow: false },
]) {
  test(`the layout fits ${name}`, async () => {
    const tab = await openPage('', viewport);
    try {
      await waitRunning(tab);
      const l = await layoutOf(tab);
      assert.ok(l.scrollWidth <= l.innerWidth, `scrolls sideways: ${l.scrollWidth} > ${l.innerWidth}`);
      const c = l.canvas;
      assert.ok(c.x >= 0 && c.y >= 0 && c.x + c.w <= l.innerWidth && c.y + c.h <= l.innerHeight,
                `the screen is not inside the viewport: ${JSON.stringify(c)}`);
      assert.ok(c.w >= 176 && Math.abs(c.w / c.h - 176 / 208) < 0.01, `the screen is ${c.w} x ${c.h}`);
      assert.equal(l.keys.length, 19);
      for (const k of l.keys) {
        assert.ok(k.w >= 44 && k.h >= 44, `key ${k.name} is ${k.w} x ${k.h}`);
        assert.ok(k.x >= 0 && k.x + k.w <= l.innerWidth, `key ${k.name} is off the side`);
      }
      if (keypadBelow) {
        assert.ok(l.keypad.y >= c.y + c.h, 'the keypad is not below the screen');
      } else {
        assert.ok(l.keypad.x >= c.x + c.w && l.keypad.y < c.y + c.h, 'the keypad is not beside the screen');
      }
      // The keys work in this layout: Down moves the menu's selection.
      const before = await canvasPixels(tab);
      await tab.click('#keypad button[data-key="DOWN"]');
      assert.notEqual(rows(await canvasPixels(tab), 0, before.height), rows(before, 0, before.height));
      assert.deepEqual(tab.errors, []);
    } finally {
      await tab.close();
    }
  });
}

test('the screenshot button saves the screen as a PNG of the screen\'s size', async () => {
  const tab = await openPage();
  try {
    await waitRunning(tab);
    const shown = await canvasPixels(tab);  // the main menu: it does not move
    const [download] = await Promise.all([tab.waitForEvent('download'), tab.click('#shot')]);
    assert.match(download.suggestedFilename(), /^quandrix-176x208-.*\.png$/);
    const file = await download.path();
    const bytes = fs.readFileSync(file);
    assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
    assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], [176, 208]);
    const saved = await pngPixels(tab, file);
    assert.ok(saved.rgb.join(',') === shown.rgb.join(','), 'the PNG is not the screen');
    assert.deepEqual(tab.errors, []);
  } finally {
    await tab.close();
  }
});

// Waits (up to a minute) for a condition on the test's own side.
async function until(condition, what) {
  for (let i = 0; i < 600 && !condition(); i++) await new Promise((r) => setTimeout(r, 100));
  assert.ok(condition(), what);
}

// The profile is fresh, so the first page load (in before()) asked for the
// favicon; later tabs may take it from the browser's cache.
test('the browser gets the favicon and nothing the page asks for is missing', async () => {
  const tab = await openPage();
  try {
    await waitRunning(tab);
    const favicon = (r) => /favicon/.test(r.path);
    await until(() => served.some(favicon), 'the browser never asked for a favicon');
    const asked = served.slice();
    assert.deepEqual(asked.filter(favicon).map((r) => r.status), asked.filter(favicon).map(() => 200));
    assert.deepEqual(asked.filter((r) => r.status !== 200), []);
    const href = await tab.evaluate(() => document.querySelector('link[rel="icon"]').href);
    const text = await tab.evaluate(async (u) => (await fetch(u)).text(), href);
    assert.match(text, /^<svg /);
  } finally {
    await tab.close();
  }
});

test('opened from a file, the page says to serve the folder over HTTP', async () => {
  const tab = await context.newPage();
  const errors = [];
  tab.on('pageerror', (err) => errors.push(String(err)));
  try {
    await tab.goto('file://' + path.join(siteDir, 'index.html'));
    await tab.waitForFunction(() => window.quandrix && window.quandrix.status === 'failed');
    const text = await tab.locator('#message').innerText();
    assert.ok(await tab.locator('#message').isVisible());
    assert.match(text, /[Ss]erve this folder over HTTP, for example with python3 -m http\.server/);
    assert.deepEqual(errors, []);
  } finally {
    await tab.close();
  }
});

for (const bad of ['15x208', '176x4097', '0x0', '176', 'x208', '176x208x1', '-176x208', '176x+208',
                   '176 x 208', 'abc', '', '1'.repeat(200) + 'x208']) {
  test(`?screen=${bad.length > 20 ? bad.slice(0, 20) + '...' : bad} is refused with a message and the default screen`, async () => {
    const tab = await openPage('?screen=' + encodeURIComponent(bad));
    try {
      await waitRunning(tab);
      const text = await tab.locator('#message').innerText();
      assert.ok(await tab.locator('#message').isVisible());
      assert.match(text, /is not a screen size: expected WxH, each side from 16 to 4096\. Showing the default 176x208\./);
      const shot = await canvasPixels(tab);
      assert.deepEqual([shot.width, shot.height], [176, 208]);
      assert.ok(colourCount(shot, 0, shot.height) >= 8, 'no main menu');
      assert.deepEqual(tab.errors, []);
    } finally {
      await tab.close();
    }
  });
}

for (const [good, width, height] of [['240x320', 240, 320], ['16x16', 16, 16], ['4096x64', 4096, 64]]) {
  test(`?screen=${good} gives a ${width} x ${height} screen and no message`, async () => {
    const tab = await openPage('?screen=' + good);
    try {
      await waitRunning(tab);
      assert.ok(!(await tab.locator('#message').isVisible()));
      const shot = await canvasPixels(tab);
      assert.deepEqual([shot.width, shot.height], [width, height]);
      assert.ok(colourCount(shot, 0, shot.height) >= 2, 'nothing drawn');
      const l = await layoutOf(tab);
      assert.ok(l.scrollWidth <= l.innerWidth && l.canvas.x + l.canvas.w <= l.innerWidth);
      assert.deepEqual(tab.errors, []);
    } finally {
      await tab.close();
    }
  });
}

// A cube of six quads, as a user's OBJ file would have it.
const CUBE_OBJ = `v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1
f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n`;
// Files the importer refuses, each with the native viewer's message.
const BAD_OBJS = [
  { name: 'missing-vertex.obj', text: 'v 0 0 0\nv 1 0 0\nf 1 2 7\n' },
  { name: 'no-faces.obj', text: 'v 1 0 0\nv 0 1 0\n' },
  { name: 'not-a-model.txt', text: 'f 1 2 3\n' },
];

// What `quandrix view FILE` (the native viewer) says of a file it refuses,
// with the file's name in place of its path, as the page names it.
function nativeViewError(file) {
  const script = path.join(path.dirname(file), 'state.txt');
  fs.writeFileSync(script, 'state\n');
  try {
    execFileSync(path.join(nativeDir, 'frontends', 'quandrix'),
                 ['view', file, '--headless', '--script', script], { stdio: 'pipe' });
  } catch (err) {
    const line = String(err.stderr).trim().split('\n').pop();
    return line.replace(/^quandrix: /, '').split(file).join(path.basename(file));
  }
  assert.fail(`the native viewer took ${file}`);
}

// The centre of a capture (a quarter of each side), as one string.
function centre(shot) {
  const out = [];
  for (let y = Math.floor(shot.height * 3 / 8); y < Math.floor(shot.height * 5 / 8); y++) {
    const row = (y * shot.width + Math.floor(shot.width * 3 / 8)) * 3;
    out.push(shot.rgb.slice(row, row + Math.floor(shot.width / 4) * 3).join(','));
  }
  return out.join(';');
}

async function noSidewaysScroll(tab, what) {
  const [scroll, inner] = await tab.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
  assert.ok(scroll <= inner, `${what}: the page scrolls sideways (${scroll} > ${inner})`);
}

test('the viewer shows a chosen OBJ, turns and zooms it, reports bad files and goes back', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quandrix-web-obj-'));
  const tab = await openPage('', { width: 390, height: 844 });
  try {
    await waitRunning(tab);
    const menu = await canvasPixels(tab);

    const cube = path.join(dir, 'cube.obj');
    fs.writeFileSync(cube, CUBE_OBJ);
    await tab.setInputFiles('#model-file', cube);
    await tab.waitForFunction(() => window.quandrix.applet === 'viewer', null, { timeout: 30000 });
    assert.equal(await tab.isVisible('#back'), true, 'no way back to the demo');
    const model = await canvasPixels(tab);
    assert.notEqual(centre(model), centre(menu), 'the centre still shows the main menu');
    assert.ok(colourCount(model, Math.floor(model.height * 3 / 8), Math.floor(model.height * 5 / 8)) >= 3,
              'no shaded model at the centre');
    await noSidewaysScroll(tab, 'the viewer at 390 x 844');
    await tab.screenshot({ path: path.join(os.tmpdir(), 'quandrix-web-viewer-390.png'), fullPage: true });

    // The native viewer's keys: arrows orbit, 2 and 8 zoom, 1 steps the render mode.
    let before = model;
    for (const key of ['ArrowLeft', 'ArrowUp', '2', '8', '1']) {
      await tab.keyboard.press(key);
      const after = await canvasPixels(tab);
      assert.notEqual(centre(after), centre(before), `${key} did not change the picture`);
      before = after;
    }

    // A refused file: the importer's words on the page, the model stays.
    for (const bad of BAD_OBJS) {
      const file = path.join(dir, bad.name);
      fs.writeFileSync(file, bad.text);
      await tab.setInputFiles('#model-file', file);
      await tab.waitForFunction((name) => window.quandrix.viewError.includes(name), bad.name,
                                { timeout: 30000 });
      assert.equal(await tab.textContent('#view-error'), nativeViewError(file), bad.name);
      assert.equal(await tab.isVisible('#view-error'), true, bad.name);
      assert.equal(await tab.evaluate(() => window.quandrix.applet), 'viewer', bad.name);
      assert.equal(centre(await canvasPixels(tab)), centre(before), `${bad.name} changed the picture`);
    }

    await tab.click('#back');
    await tab.waitForFunction(() => window.quandrix.applet === 'demo', null, { timeout: 60000 });
    assert.equal(await tab.isVisible('#back'), false);
    assert.equal(await tab.isVisible('#view-error'), false, 'the message outlived the viewer');
    const back = await canvasPixels(tab);
    assert.equal(rows(back, 0, back.height), rows(menu, 0, menu.height), 'not the main menu again');
    assert.deepEqual(tab.errors, []);
  } finally {
    await tab.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// The inspector's table: one row of cells' texts a call.
const callTable = (tab) => tab.$$eval('#calls tbody tr',
                                      (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
const stateTable = (tab) => tab.$$eval('#state dt', (dts) =>
  Object.fromEntries(dts.map((dt) => [dt.textContent, dt.nextElementSibling.textContent])));

test('the call inspector lists the current frame\'s calls and the engine state, live while open', async () => {
  const tab = await openPage();
  try {
    await waitRunning(tab);
    // The Transform topic, then its first page: rotation.
    await tab.keyboard.press('Enter');
    await tab.keyboard.press('Enter');
    await tab.waitForFunction(() => window.quandrix.frames() >= 1, null, { timeout: 30000 });
    assert.deepEqual(await callTable(tab), [], 'the closed panel was filled');

    await tab.click('#inspector summary');
    await tab.waitForFunction(() => document.querySelectorAll('#calls tbody tr').length > 0, null,
                              { timeout: 30000 });
    const calls = await callTable(tab);
    const started = calls.filter((c) => c[2] === 'I3D_StartFrame');
    assert.equal(started.length, 1, 'not one I3D_StartFrame:\n' + calls.map((c) => c.join(' ')).join('\n'));
    assert.deepEqual(started[0].slice(1), ['I3D', 'I3D_StartFrame', '{}', 'status 0']);
    assert.equal(await tab.textContent('#call-count'), String(calls.length));
    const state = await stateTable(tab);
    assert.equal(state.renderMode, '3', JSON.stringify(state));
    assert.equal(state.frames, String(Number(started[0][0])), 'the state\'s frames are not the frame shown');
    await noSidewaysScroll(tab, 'the inspector at 1280 x 800');
    await tab.screenshot({ path: path.join(os.tmpdir(), 'quandrix-web-inspector-1280.png'), fullPage: true });

    // A key of the page: its next frame's calls show the new angle.
    const angleShown = (step) => tab.waitForFunction((text) =>
      [...document.querySelectorAll('#calls tbody td')].some((td) => td.textContent.includes(text)),
    `"text":"x angle:  ${32 * step} = `, { timeout: 30000 });
    await tab.keyboard.press('ArrowUp');
    await angleShown(1);
    await tab.keyboard.press('ArrowUp');
    await angleShown(2);
    const opened = await stateTable(tab);
    assert.ok(Number(opened.frames) > Number(state.frames), 'the state did not follow the frames');

    // Closed, it is no longer read: a key leaves it as it was.
    await tab.click('#inspector summary');
    const closed = await callTable(tab);
    await tab.keyboard.press('ArrowUp');
    await tab.waitForFunction((n) => window.quandrix.frames() > n, Number(opened.frames), { timeout: 30000 });
    await canvasPixels(tab);
    assert.deepEqual(await callTable(tab), closed);
    assert.deepEqual(tab.errors, []);
  } finally {
    await tab.close();
  }
});

test('an OBJ dropped on the page is shown in the viewer', async () => {
  const tab = await openPage();
  try {
    await waitRunning(tab);
    const menu = await canvasPixels(tab);
    // What the browser hands the page for a file dragged from the desktop.
    await tab.evaluate((text) => {
      const files = new DataTransfer();
      files.items.add(new File([text], 'dropped.obj'));
      for (const type of ['dragover', 'drop']) {
        document.body.dispatchEvent(new DragEvent(type, { dataTransfer: files, bubbles: true, cancelable: true }));
      }
    }, CUBE_OBJ);
    await tab.waitForFunction(() => window.quandrix.applet === 'viewer', null, { timeout: 30000 });
    const model = await canvasPixels(tab);
    assert.notEqual(centre(model), centre(menu), 'the centre still shows the main menu');
    assert.equal(await tab.evaluate(() => document.body.classList.contains('dropping')), false);
    await tab.screenshot({ path: path.join(os.tmpdir(), 'quandrix-web-viewer-1280.png') });
    assert.deepEqual(tab.errors, []);
  } finally {
    await tab.close();
  }
});
