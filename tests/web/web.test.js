// The browser build in headless Chromium: the page loads the WebAssembly
// handset from a localhost server, shows the main menu, takes keys from the
// keyboard and the on-page keypad, and renders a topic's scene frame after
// frame. QUANDRIX_WEB_DIR names the built site (default: build-web/site).
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const siteDir = path.resolve(process.env.QUANDRIX_WEB_DIR ||
                             path.join(__dirname, '..', '..', 'build-web', 'site'));
const chromiumPath = process.env.QUANDRIX_CHROMIUM || '/usr/bin/chromium';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
};

// Serves siteDir only; anything outside it is not found.
function serve(dir) {
  const server = http.createServer((req, res) => {
    const urlPath = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = path.join(dir, urlPath === '/' ? 'index.html' : urlPath);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server, context, page, profileDir;
const pageErrors = [];
const consoleLines = [];  // the applet's debug log among them, for failure messages

before(async () => {
  assert.ok(fs.existsSync(path.join(siteDir, 'quandrix.wasm')), `no web build in ${siteDir}`);
  server = await serve(siteDir);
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
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
});

after(async () => {
  if (context) await context.close();
  if (server) server.close();
  if (profileDir) fs.rmSync(profileDir, { recursive: true, force: true });
});

// The canvas as RGB bytes, with its size.
async function canvasPixels() {
  // Two animation frames: the page has blitted what the last key did.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = [];
    for (let i = 0; i < d.length; i += 4) rgb.push(d[i], d[i + 1], d[i + 2]);
    return { width: c.width, height: c.height, rgb };
  });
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
