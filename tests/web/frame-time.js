// Measures what a rendered frame of the texture page costs in the browser:
// node frame-time.js SITE_DIR [SITE_DIR...]. Not a test (no pass or fail):
// it prints the wasm size and the median milliseconds per frame, so that two
// builds (e.g. with and without Asyncify, see docs/web.md) can be compared,
// each with the call inspector's in-memory trace off, on but not recording
// (the page with its inspector closed) and recording (open).
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { chromium } = require('playwright-core');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
// The module on a page of its own, driven straight through its C functions.
const HARNESS = `<!doctype html><meta charset="utf-8"><script src="quandrix.js"></script>
<script>
window.measure = async (rounds, advances, trace, record) => {
  const M = await createQuandrix({ print: () => {}, printErr: () => {} });
  if (M._qx_trace_calls) M._qx_trace_calls(trace);
  if (M._qx_record_calls) M._qx_record_calls(record);
  await M.ccall('qx_start', 'number', ['number', 'number'], [176, 208], { async: true });
  const key = (k) => { M._qx_key_down(k); M._qx_key_up(k); M._qx_advance(200); };
  [0xE032, 0xE032, 0xE032, 0xE035, 0xE035].forEach(key);  // Textures & Blending, texture page
  const perFrame = [];
  for (let r = 0; r < rounds; r++) {
    const f0 = M._qx_frames(), t0 = performance.now();
    for (let i = 0; i < advances; i++) M._qx_advance(50);
    perFrame.push((performance.now() - t0) / (M._qx_frames() - f0));
  }
  perFrame.sort((a, b) => a - b);
  return perFrame[Math.floor(rounds / 2)];
};
</script>`;

async function measure(browser, dir, trace, record) {
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://localhost').pathname.slice(1);
    if (name === '') return res.writeHead(200, { 'Content-Type': 'text/html' }).end(HARNESS);
    const file = path.join(dir, path.basename(name));
    if (!fs.existsSync(file)) return res.writeHead(404).end();
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  const ms = await page.evaluate(([t, r]) => window.measure(9, 400, t, r), [trace, record]);
  await page.close();
  server.close();
  return ms;
}

(async () => {
  const browser = await chromium.launch({ executablePath: process.env.QUANDRIX_CHROMIUM || '/usr/bin/chromium',
                                          args: ['--disable-gpu'] });
  for (const dir of process.argv.slice(2)) {
    const wasm = fs.statSync(path.join(dir, 'quandrix.wasm')).size;
    const js = fs.statSync(path.join(dir, 'quandrix.js')).size;
    const off = await measure(browser, dir, 0, 0);
    const idle = await measure(browser, dir, 1, 0);
    const on = await measure(browser, dir, 1, 1);
    console.log(`${dir}: quandrix.wasm ${wasm} bytes, quandrix.js ${js} bytes, ` +
                `${off.toFixed(3)} ms a frame, ${idle.toFixed(3)} ms traced but not recording, ` +
                `${on.toFixed(3)} ms with the calls recorded`);
  }
  await browser.close();
})();
