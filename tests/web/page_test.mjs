// The browser build end to end: builds the web preset, serves it on 127.0.0.1, plays a scripted
// duel through the page in headless Chromium (SwiftShader WebGL2), and checks the page's log
// against the same script played headless by the desktop build, a screenshot of the fighters
// and the HUD, and that a reload of the page finds the saved Level and Coin in IndexedDB.
//
//   node --experimental-websocket tests/web/page_test.mjs SOURCE_DIR DESKTOP_BINARY OUT_DIR
//
// Exits 77 (skipped, with the reason) only when Emscripten or Chromium is not installed.
import { spawn, spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname } from 'node:path';
import { inflateSync } from 'node:zlib';

const [sourceDir, desktopBinary, outDir] = process.argv.slice(2);
const kSkip = 77;
const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}
function onPath(name) {
  return spawnSync('sh', ['-c', `command -v ${name}`]).status === 0;
}

// A winning duel: accept the consent screen, start, three slaps with the meter near its middle,
// then bank the reward (the next match loads behind an interstitial advert) and stop once the
// advert is over. Times are in game seconds; the page runs
// with a fixed step of 1/60 s, like the headless run, so both play exactly the same frames.
const kScript = [
  '0.5 click BtnAccept',
  '5.0 click BtnTabToPlay',
  '6.5 down 540 1200',
  '8.5 up 540 1200',
  '16 down 540 1200',
  '16.9 up 540 1200',
  '24 down 540 1200',
  '24.5 up 540 1200',
  '30 click BtnWinNoThanks',
  '37 quit',
];
const kStep = String(1 / 60);
// The lines of the duel itself: the same in every build.
const kDuelLine = /^(Power Bar |Enemy power |PlayerWin$|EnemyWin|SLAP$)/;

for (const [tool, pkg] of [['em++', 'emscripten'], ['chromium', 'chromium']]) {
  if (!onPath(tool)) {
    console.log(`SKIPPED: ${tool} is not installed (Debian package ${pkg}; scripts/deps.sh installs it)`);
    process.exit(kSkip);
  }
}
mkdirSync(outDir, { recursive: true });

// --- build ---------------------------------------------------------------------------------
const env = { ...process.env, CMAKE_BUILD_PARALLEL_LEVEL: process.env.CMAKE_BUILD_PARALLEL_LEVEL || '4' };
for (const args of [['--preset', 'web'], ['--build', '--preset', 'web']]) {
  const r = spawnSync('cmake', args, { cwd: sourceDir, env, stdio: 'inherit' });
  if (r.status !== 0) {
    console.log(`FAIL cmake ${args.join(' ')}`);
    process.exit(1);
  }
}
const site = join(sourceDir, 'build', 'web', 'src', 'app');

// --- the same script headless, on the desktop build --------------------------------------------
const scratch = mkdtempSync(join(tmpdir(), 'slapduel-web-'));
writeFileSync(join(scratch, 'duel.script'), kScript.join('\n') + '\n');
const headless = spawnSync(desktopBinary, ['--headless', '--seed', '1', '--save-dir',
  join(scratch, 'save'), '--script', join(scratch, 'duel.script')], { encoding: 'utf8' });
const desktopDuel = headless.stdout.split('\n').filter((l) => kDuelLine.test(l));

// --- serve the page ----------------------------------------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream' };
const server = createServer((req, res) => {
  const name = new URL(req.url, 'http://x').pathname.replace(/^\/+/, '');
  const file = join(site, name);
  if (name.includes('..') || !existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
  res.end(readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/slapduel.html`;

// --- Chromium and its DevTools protocol -----------------------------------------------------
const profile = join(scratch, 'profile');
const chromeArgs = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--remote-debugging-port=0', `--user-data-dir=${profile}`, '--window-size=540,960',
  '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-quic', '--mute-audio', 'about:blank'];
// Chromium refuses to start as root with its sandbox on.
if (process.getuid?.() === 0) chromeArgs.unshift('--no-sandbox');
const chrome = spawn('chromium', chromeArgs, { stdio: ['ignore', 'ignore', 'pipe'] });
const wsUrl = await new Promise((resolve, reject) => {
  let text = '';
  const timer = setTimeout(() => reject(new Error('Chromium did not start')), 60000);
  chrome.stderr.on('data', (chunk) => {
    text += chunk;
    const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
    if (m) {
      clearTimeout(timer);
      resolve(m[1]);
    }
  });
});
const socket = new WebSocket(wsUrl);
await new Promise((resolve) => socket.addEventListener('open', resolve));
let nextId = 1;
const waiting = new Map();
socket.addEventListener('message', (event) => {
  const msg = JSON.parse(event.data);
  if (msg.id && waiting.has(msg.id)) {
    const { resolve, reject } = waiting.get(msg.id);
    waiting.delete(msg.id);
    if (msg.error) reject(new Error(JSON.stringify(msg.error)));
    else resolve(msg.result);
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  socket.send(JSON.stringify({ id, method, params, sessionId }));
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
}
const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
const page = (method, params) => send(method, params, sessionId);
await page('Page.enable');
await page('Emulation.setDeviceMetricsOverride', { width: 540, height: 960, deviceScaleFactor: 1,
  mobile: false });
async function evaluate(expression) {
  const r = await page('Runtime.evaluate', { expression, returnByValue: true });
  return r.result.value;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function until(expression, seconds, what) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    if (await evaluate(expression)) return true;
    await sleep(250);
  }
  check(false, `${what} within ${seconds} s`);
  return false;
}
// The run is over and its last save is in IndexedDB.
const kSettled = 'window.slapduel && slapduel.slapduelExitCode !== undefined && ' +
  'slapduel.slapduelSavedGeneration >= slapduel.slapduelWantedGeneration';

// A minimal PNG reader (8-bit RGB or RGBA, not interlaced): what Chromium's screenshots are.
function readPng(buffer) {
  const width = buffer.readUInt32BE(16), height = buffer.readUInt32BE(20);
  const channels = buffer[25] === 6 ? 4 : 3;
  const chunks = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    if (buffer.toString('ascii', at + 4, at + 8) === 'IDAT') chunks.push(buffer.subarray(at + 8, at + 8 + length));
    at += length + 12;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      const add = [0, a, b, (a + b) >> 1, paeth][filter];
      pixels[y * stride + x] = (v + add) & 0xff;
    }
  }
  return { width, height, at: (x, y) => [0, 1, 2].map((k) => pixels[y * stride + x * channels + k]) };
}
// How many distinct colours (to 4 bits a channel) a region of the screenshot shows.
function colours(png, x0, y0, x1, y1) {
  const seen = new Set();
  for (let y = y0; y < y1; y += 2) {
    for (let x = x0; x < x1; x += 2) seen.add(png.at(x, y).map((v) => v >> 4).join(','));
  }
  return seen.size;
}

let exitCode = 1;
try {
  // --- the duel through the page --------------------------------------------------------------
  const query = new URLSearchParams({ seed: '1', 'fixed-step': kStep, script: kScript.join(';') });
  await page('Page.navigate', { url: `${base}?${query}&stats` });
  await until(kSettled, 600, 'the scripted duel ends in the page');
  const log = (await evaluate('slapduel.slapduelLog.join("\\n")')) || '';
  writeFileSync(join(outDir, 'page-test.log'), log);
  const pageDuel = log.split('\n').filter((l) => kDuelLine.test(l));
  check(await evaluate('slapduel.slapduelExitCode === 0'), 'the run ended with exit code 0');
  check(/^Page: OpenGL ES 3\.0 \(WebGL 2\.0/m.test(log), 'the page draws with WebGL2');
  check(pageDuel.includes('PlayerWin'), 'the page logged the result line "PlayerWin"');
  check(desktopDuel.length > 3 && JSON.stringify(pageDuel) === JSON.stringify(desktopDuel),
    `the duel in the page is the headless desktop duel line for line (${pageDuel.length} lines)`);
  for (const line of log.split('\n').filter((l) => l.startsWith('Page: ') && l.includes('frames per second'))) {
    console.log(`     ${line}`);
  }

  const shot = await page('Page.captureScreenshot', { format: 'png' });
  const png = Buffer.from(shot.data, 'base64');
  writeFileSync(join(outDir, 'page-test.png'), png);
  const image = readPng(png);
  check(image.width === 540 && image.height === 960, `a 540x960 screenshot (${image.width}x${image.height})`);
  // The next match waits for TAP TO SLAP: both fighters in the middle of the picture, the HUD
  // (health bars and coins) along the top and the booster panel below them.
  const fighters = colours(image, 60, 300, 480, 700);
  const hud = colours(image, 0, 0, 540, 140);
  check(fighters >= 40, `the fighters show in the middle (${fighters} colours)`);
  check(hud >= 8, `the HUD shows along the top (${hud} colours)`);

  const saved = await evaluate('slapduel.prefs()');
  const value = (text, key) => (text.match(new RegExp(`^${key} (-?\\d+)$`, 'm')) || [])[1];
  check(value(saved, 'Level') === '2' && value(saved, 'Coin') === '99',
    `the duel saved Level 2 and Coin 99 (Level ${value(saved, 'Level')}, Coin ${value(saved, 'Coin')})`);

  // --- a reload finds the save in IndexedDB ---------------------------------------------------
  await page('Page.navigate', { url: `${base}?frames=30` });
  await until(kSettled, 120, 'the reloaded page runs 30 frames');
  const reloaded = await evaluate('slapduel.prefs()');
  const reloadLog = (await evaluate('slapduel.slapduelLog.join("\\n")')) || '';
  check(/Loaded progress \(generation \d+\) from prefs-[ab]\.txt in \/save\./.test(reloadLog),
    'the reloaded page loaded the save from the browser');
  check(value(reloaded, 'Level') === value(saved, 'Level') && value(reloaded, 'Coin') === value(saved, 'Coin') &&
    value(reloaded, 'acc') === '1', 'after the reload Level, Coin and consent are as saved');
  exitCode = failures.length === 0 ? 0 : 1;
} catch (error) {
  console.log(`FAIL ${error.stack || error}`);
} finally {
  socket.close();
  server.close();
  // Chromium writes to its profile until it is gone.
  const gone = new Promise((resolve) => chrome.once('exit', resolve));
  chrome.kill();
  await Promise.race([gone, sleep(10000)]);
  try {
    rmSync(scratch, { recursive: true, force: true });
  } catch (error) {
    console.log(`     (could not remove ${scratch}: ${error.code})`);
  }
}
console.log(failures.length === 0 && exitCode === 0 ? 'The page passed.' : `${failures.length} check(s) failed.`);
process.exit(exitCode);
