// SPDX-License-Identifier: GPL-2.0-or-later
// The browser build in headless Chromium: a session played with keys through the
// page, its recording replayed by the native headless program to the same trace,
// the page's picture against the headless one, and a dropped recording replayed
// in the page to the same trace again.
//
//   node web_test.mjs --tumblex build-web-native/tumblex --site build-web/site [--out DIR]
//
// --chromium names the browser (default: Debian's /usr/lib/chromium/chromium);
// --out keeps the pictures (page-start.png: the page as it opens; page-play.png:
// during play), the traces and the session's recording.

import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {parseArgs} from 'node:util';
import {chromium} from 'playwright-core';

const {values: options} = parseArgs({
  options: {
    tumblex: {type: 'string'},
    site: {type: 'string'},
    chromium: {type: 'string'},
    out: {type: 'string'},
  },
});
assert.ok(options.tumblex && options.site, 'usage: web_test.mjs --tumblex PATH --site DIR [--out DIR]');
const tumblex = path.resolve(options.tumblex);
const golden = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', 'golden');
const site = path.resolve(options.site);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tumblex-web-'));
const out = options.out ? path.resolve(options.out) : work;
fs.mkdirSync(out, {recursive: true});

function findChromium() {
  if (options.chromium) return options.chromium;
  const candidates = ['/usr/lib/chromium/chromium', '/usr/bin/chromium', '/usr/bin/chromium-browser'];
  const found = candidates.find((c) => fs.existsSync(c));
  assert.ok(found, 'no chromium found: apt-get install chromium, or pass --chromium');
  return found;
}

// A static server for the built page on the loopback address.
const kTypes = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.png': 'image/png'};
function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {'content-type': kTypes[path.extname(file)] || 'application/octet-stream'});
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server;
let context;
let page;
const problems = []; // console errors and uncaught exceptions of the page

before(async () => {
  server = await serve(site);
  const args = [
    '--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--no-first-run', '--autoplay-policy=no-user-gesture-required',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // A fresh profile: launchPersistentContext passes it as --user-data-dir.
  context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: findChromium(),
    headless: true,
    args,
    viewport: {width: 1280, height: 800},
  });
  page = context.pages()[0] || (await context.newPage());
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push('console: ' + message.text());
  });
  page.on('pageerror', (error) => problems.push('page: ' + error.message));
});

after(async () => {
  await context?.close();
  server?.close();
  fs.rmSync(path.join(work, 'profile'), {recursive: true, force: true});
  if (out !== work) fs.rmSync(work, {recursive: true, force: true});
});

const state = (name) => page.evaluate((n) => tumblexPage[n], name);
const untilWait = (what) =>
  page.waitForFunction((w) => tumblexPage.wait === w, what, {timeout: 15000});
const pause = (ms) => page.waitForTimeout(ms);

function headless(keysFile, traceFile, shotsDir) {
  fs.mkdirSync(shotsDir, {recursive: true});
  execFileSync(tumblex, ['--headless', '--keys', keysFile, '--trace', traceFile, '--shots', shotsDir],
               {stdio: ['ignore', 'inherit', 'inherit']});
  return fs.readFileSync(traceFile, 'utf8');
}

// Each screen pixel of the headless picture against the middle of where the page
// shows it, both decoded by the browser.
async function comparePictures(screenshotPng, headlessPng) {
  const viewer = await context.newPage();
  try {
    return await viewer.evaluate(async ({shown, expected}) => {
      const pixels = async (base64) => {
        const image = new Image();
        image.src = 'data:image/png;base64,' + base64;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return {width: image.width, height: image.height,
                data: context.getImageData(0, 0, image.width, image.height).data};
      };
      const a = await pixels(shown);
      const b = await pixels(expected);
      let differing = 0;
      let worst = 0;
      for (let y = 0; y < b.height; ++y) {
        for (let x = 0; x < b.width; ++x) {
          const sx = Math.floor(((x + 0.5) * a.width) / b.width);
          const sy = Math.floor(((y + 0.5) * a.height) / b.height);
          const i = (sy * a.width + sx) * 4;
          const j = (y * b.width + x) * 4;
          const d = Math.max(Math.abs(a.data[i] - b.data[j]), Math.abs(a.data[i + 1] - b.data[j + 1]),
                             Math.abs(a.data[i + 2] - b.data[j + 2]));
          worst = Math.max(worst, d);
          if (d > 8) differing += 1;
        }
      }
      return {shown: [a.width, a.height], expected: [b.width, b.height], differing, worst};
    }, {shown: screenshotPng.toString('base64'), expected: fs.readFileSync(headlessPng).toString('base64')});
  } finally {
    await viewer.close();
  }
}

const session = {}; // what the played session left for the later checks

test('the page loads to the title screen behind the start overlay', async () => {
  const started = Date.now();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html?trace`);
  await untilWait('title');
  session.loadMs = await state('titleAt');
  assert.equal(await page.isVisible('#gate'), true);
  await page.screenshot({path: path.join(out, 'page-start.png')});
  const wasm = fs.statSync(path.join(site, 'tumblex.wasm')).size;
  const js = fs.statSync(path.join(site, 'tumblex.js')).size;
  console.log(`# module: tumblex.wasm ${wasm} bytes, tumblex.js ${js} bytes; title screen ` +
              `${session.loadMs.toFixed(0)} ms after navigation (${Date.now() - started} ms here)`);
});

test('a session played through the page replays headless to the same trace', async () => {
  // The first press only lifts the overlay and lets the page play sound.
  await page.keyboard.press('Space');
  await page.waitForSelector('#gate', {state: 'hidden'});
  assert.equal(await state('wait'), 'title');
  assert.equal(await state('waits'), 1);
  session.titleShot = await page.locator('#screen').screenshot();
  assert.equal(await page.evaluate(() => tumblexPage.audio.ctx.state), 'running');
  await page.waitForFunction(() => tumblexPage.audio.feeds > 0); // an AudioWorklet's

  await page.keyboard.press('Space');
  await untilWait('instructions');
  await page.keyboard.press('Space');
  await pause(600);
  for (let i = 0; i < 3; ++i) {
    await page.keyboard.press('Space');
    await pause(250);
  }
  // A held key repeats as on a PC: after half a second, ten times a second.
  await page.keyboard.down('Space');
  await pause(800);
  await page.keyboard.up('Space');
  await pause(200);
  await page.screenshot({path: path.join(out, 'page-play.png')});
  // A page held up (a hidden tab, a busy machine) does not catch up in a burst.
  const frames = () => page.evaluate(() => tumblexPage.trace().split('"ev":"frame"').length - 1);
  await page.evaluate(() => {
    const start = performance.now();
    while (performance.now() - start < 1500) {}
  });
  const afterStall = await frames();
  await pause(550);
  const inHalfSecond = (await frames()) - afterStall;
  assert.ok(inHalfSecond > 0 && inHalfSecond < 20, `${inHalfSecond} frames in half a second after a stall`);
  await page.keyboard.press('Escape');
  await untilWait('credits');
  // A modifier alone ends a wait.
  await page.keyboard.press('Shift');
  await page.waitForFunction(() => tumblexPage.state === 'ended', null, {timeout: 15000});
  assert.ok((await state('audioPulls')) > 0, 'the audio node pulled no sound');

  // The recording as the player gets it: the Save recording button's download.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  assert.match(download.suggestedFilename(), /^tumblex-\d{8}-\d{6}\.keys$/);
  const keysFile = path.join(out, 'session.keys');
  await download.saveAs(keysFile);
  session.recording = fs.readFileSync(keysFile, 'utf8');
  session.trace = await page.evaluate(() => tumblexPage.trace());
  fs.writeFileSync(path.join(out, 'page-trace.jsonl'), session.trace);

  const events = session.recording.split('\n').filter((l) => /^\d+ /.test(l)).map((l) => l.split(' ')[1]);
  const spaces = events.filter((k) => k === 'space').length;
  // title, instructions, three taps, and the held key's press with its repeats
  assert.ok(spaces >= 7, `expected the held Space to repeat: ${events.join(' ')}`);
  assert.deepEqual(events.slice(-2), ['esc', 'shift']);

  session.shots = path.join(out, 'headless-shots');
  const replayed = headless(keysFile, path.join(out, 'headless-trace.jsonl'), session.shots);
  assert.ok(session.trace.includes('"ev":"exit"'), 'the page trace has no exit record');
  assert.equal(session.trace, replayed);
  // The recording ends with its claims, and they hold.
  assert.match(session.recording, /^# claim end quit$/m);
  // It says where the session ended, as a stopped one does.
  assert.match(session.recording, /^end \d+\n# claim version/m);
  assert.equal(execFileSync(tumblex, ['verify', keysFile], {encoding: 'utf8'}), keysFile + ': ok\n');
});

test("the page's picture is the headless program's, scaled to the 4:3 monitor", async () => {
  assert.ok(session.titleShot, 'needs the played session');
  fs.writeFileSync(path.join(out, 'page-title.png'), session.titleShot);
  const title = fs.readdirSync(session.shots).find((f) => f.endsWith('-title.png'));
  assert.ok(title, 'the headless run pictured no title screen');
  const result = await comparePictures(session.titleShot, path.join(session.shots, title));
  const [w, h] = result.shown;
  assert.ok(Math.abs(w / h - 4 / 3) < 0.01, `the monitor is ${w} x ${h}, not 4:3`);
  assert.equal(result.differing, 0, JSON.stringify(result));
});

test('a recording dropped on the page during play replays there to the same trace', async () => {
  assert.ok(session.recording, 'needs the played session');
  // A press on the overlay starts a new session; the drop leaves it during play.
  let sessions = await state('sessions');
  await page.keyboard.press('Space');
  await page.waitForFunction((n) => tumblexPage.sessions > n && tumblexPage.wait === 'title', sessions);
  // Until the new game has a press, Save and Share offer the last one.
  assert.equal(await page.evaluate(() => tumblexPage.recording()), session.recording);
  await page.keyboard.press('Space');
  await untilWait('instructions');
  assert.match(await page.evaluate(() => tumblexPage.recording()), /^# tumblex key recording\nstart \d+\n\d+ space\n$/);
  await page.keyboard.press('Space');
  await pause(300);
  sessions = await state('sessions');
  await page.evaluate((text) => {
    const files = new DataTransfer();
    files.items.add(new File([text], 'session.keys', {type: 'text/plain'}));
    window.dispatchEvent(new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));
  }, session.recording);
  await page.waitForFunction((n) => tumblexPage.sessions > n && tumblexPage.state === 'replay-ended',
                             sessions, {timeout: 60000});
  const trace = await page.evaluate(() => tumblexPage.trace());
  assert.equal(trace, session.trace);
});

test("the Share button's link holds the session's recording, as the native program reads it", async () => {
  await page.click('#share');
  await page.waitForFunction(() => location.hash.startsWith('#k='));
  const link = await page.evaluate(() => location.href);
  const recording = await page.evaluate(() => tumblexPage.recording());
  assert.match(recording, /^# claim sha256 [0-9a-f]{64}$/m);
  assert.equal(execFileSync(tumblex, ['link', '--read', link], {encoding: 'utf8'}), recording);
  // The game the drop left ends where it was left, and its claims hold.
  assert.match(recording, /^end \d+\n# claim version/m);
  const keysFile = path.join(out, 'left.keys');
  fs.writeFileSync(keysFile, recording);
  assert.equal(execFileSync(tumblex, ['verify', keysFile], {encoding: 'utf8'}), keysFile + ': ok\n');
  assert.match(await page.textContent('#status'), /^The address replays this session \(\d+ characters\)/);

  // During a game, the game so far.
  const sessions = await state('sessions');
  await page.keyboard.press('Space');
  await page.waitForFunction((n) => tumblexPage.sessions > n && tumblexPage.wait === 'title', sessions);
  await page.keyboard.press('Space');
  await untilWait('instructions');
  await page.click('#share');
  await page.waitForFunction((old) => location.href !== old, link);
  const current = await page.evaluate(() => tumblexPage.recording());
  assert.match(current, /^# tumblex key recording\nstart \d+\n\d+ space\n$/);
  assert.equal(execFileSync(tumblex, ['link', '--read', await page.evaluate(() => location.href)],
                            {encoding: 'utf8'}), current);
});

test('opening a link replays its session in real time, to the headless trace, and shows its claims', async () => {
  // The golden quit: some seven seconds of play.
  const keysFile = path.join(out, 'link.keys');
  execFileSync(tumblex, ['--headless', '--keys', path.join(golden, 'quit.keys'), '--stamp', keysFile]);
  const expected = headless(keysFile, path.join(out, 'link-headless-trace.jsonl'), path.join(out, 'link-shots'));
  const page = `http://127.0.0.1:${server.address().port}/index.html?trace`;
  const link = execFileSync(tumblex, ['link', '--page', page, keysFile], {encoding: 'utf8'}).trim();
  const viewer = await context.newPage();
  viewer.on('pageerror', (error) => problems.push('link page: ' + error.message));
  try {
    await viewer.goto(link);
    await viewer.waitForFunction(() => tumblexPage.wait === 'title');
    assert.equal(await viewer.textContent('#gate-text'), 'Click or press a key to watch the shared game');
    // The press that lets the page play sound starts the replay.
    const opened = Date.now();
    await viewer.keyboard.press('Space');
    await viewer.waitForFunction(() => tumblexPage.state === 'replay-ended', null, {timeout: 60000});
    const seconds = (Date.now() - opened) / 1000;
    const ticks = Number(/"ev":"exit","status":0,"tick":(\d+)/.exec(expected)[1]);
    assert.ok(seconds > ticks / 18.2 - 0.5, `replayed in ${seconds} s, faster than real time`);
    assert.equal(await viewer.evaluate(() => tumblexPage.trace()), expected);
    const claims = await viewer.evaluate(() => tumblexPage.claims);
    assert.equal(claims.holds, true, claims.text);
    // The page tells the claims the native program stamped.
    const stamped = fs.readFileSync(keysFile, 'utf8');
    const claim = (name) => new RegExp(`^# claim ${name} (.*)$`, 'm').exec(stamped)[1];
    assert.ok(claims.text.includes(`${claim('end')}, ${claim('score')} points, ${claim('frames')} frames`),
              claims.text);
    assert.match(await viewer.textContent('#status'), /the claims hold/);
  } finally {
    await viewer.close();
  }
});

// The monitor canvas's own pixels (whole steps of the screen's), without the
// browser's smoothing down to the shown size.
async function canvasPicture() {
  const url = await page.evaluate(() => tumblexPage.pictureUrl());
  return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
}

test('seeking in a watched replay lands on the picture the headless run shows at that frame', async () => {
  const text = fs.readFileSync(path.join(golden, 'win.keys'), 'utf8');
  const sessions = await state('sessions');
  await page.evaluate((t) => {
    const files = new DataTransfer();
    files.items.add(new File([t], 'win.keys', {type: 'text/plain'}));
    window.dispatchEvent(new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));
  }, text);
  const watched = (ok, arg) => page.waitForFunction(ok, arg, {timeout: 30000}).catch(async (error) => {
    const now = await page.evaluate(() => JSON.stringify([tumblexPage.state, tumblexPage.watch,
                                                          performance.now()]));
    throw new Error(`${error.message}; the page: ${now}`);
  });
  await watched((n) => tumblexPage.sessions > n && tumblexPage.watch && tumblexPage.watch.frame >= 100,
                sessions);
  assert.equal(await page.isVisible('#watch'), true);
  // The page's pause holds a replay too, on its own clock.
  await page.keyboard.press('Pause');
  await watched(() => tumblexPage.paused && tumblexPage.watch.paused);
  const heldAt = (await state('watch')).frame;
  await pause(600);
  assert.equal((await state('watch')).frame, heldAt);
  await page.keyboard.press('Pause');
  await watched((f) => !tumblexPage.paused && !tumblexPage.watch.paused && tumblexPage.watch.frame > f, heldAt);
  await page.click('#watch-faster');
  await page.click('#watch-faster');
  await watched(() => tumblexPage.watch.text.includes('4x') && tumblexPage.watch.frame >= 400);
  await page.keyboard.press('Space');  // the keyboard's pause
  await watched(() => tumblexPage.watch.paused);
  const pausedAt = (await state('watch')).frame;
  await page.click('#watch-back');
  await watched((f) => tumblexPage.watch.paused && !tumblexPage.watch.seeking &&
                       tumblexPage.watch.frame < f - 50, pausedAt);
  const frame = (await state('watch')).frame;
  await pause(200);
  const landed = await canvasPicture();
  await page.click('#watch-step');
  await watched((f) => tumblexPage.watch.frame === f + 1, frame);
  await pause(200);
  const stepped = await canvasPicture();

  assert.equal((await state('watch')).frame, frame + 1, 'a step ran on');
  assert.match((await state('watch')).text, /^\d:\d\d\.\d \/ \d:\d\d\.\d {2}4x {2}paused {2}frame \d+$/);

  const shots = path.join(out, 'watch-shots');
  fs.rmSync(shots, {recursive: true, force: true});
  fs.mkdirSync(shots, {recursive: true});
  execFileSync(tumblex, ['--headless', '--keys', path.join(golden, 'win.keys'), '--shots', shots,
                         '--shot-frames', `${frame},${frame + 1}`,
                         '--trace', path.join(out, 'watch-headless-trace.jsonl')]);
  for (const [shot, n] of [[landed, frame], [stepped, frame + 1]]) {
    const headlessShot = fs.readdirSync(shots).find((f) => f.endsWith(`-frame-${n}.png`));
    assert.ok(headlessShot, `no headless picture of frame ${n}`);
    const result = await comparePictures(shot, path.join(shots, headlessShot));
    assert.equal(result.differing, 0, `frame ${n}: ${JSON.stringify(result)}`);
  }
  // The page's trace is the headless one, as far as the replay has gone.
  const trace = await page.evaluate(() => tumblexPage.trace());
  const expected = fs.readFileSync(path.join(out, 'watch-headless-trace.jsonl'), 'utf8');
  assert.ok(trace.length > 10000 && expected.startsWith(trace), 'the watched trace is not the headless one');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => tumblexPage.watch === null && tumblexPage.state !== 'replay');
  assert.equal(await page.isVisible('#watch'), false);
});

test("a replay's sound is heard, and its feed rests in silence", async () => {
  const sessions = await state('sessions');
  await page.evaluate((t) => tumblexPage.replay(t, 'lose.keys'), fs.readFileSync(path.join(golden, 'lose.keys'), 'utf8'));
  await page.waitForFunction((n) => tumblexPage.sessions > n && tumblexPage.watch, sessions);
  // The first tone is some 21 s in: a seek to 20 s, then on at 1x.
  for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowRight');
  const heard = await state('audioHeard');
  await page.waitForFunction((n) => tumblexPage.audioHeard > n, heard, {timeout: 15000});
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => tumblexPage.watch === null && tumblexPage.wait === 'title');
  // At the title nothing sounds: the feed stops asking, and the sound rests
  // while the game waits; it runs again with play.
  await pause(500);
  const pulls = await state('audioPulls');
  await pause(1000);
  assert.ok((await state('audioPulls')) - pulls <= 1, 'the sound was pulled in silence');
  await page.waitForFunction(() => tumblexPage.audio.ctx.state === 'suspended');
  await page.keyboard.press('Space');
  await untilWait('instructions');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => tumblexPage.wait === '' && tumblexPage.audio.ctx.state === 'running');
});

test('keys the game does not take are left to the browser', async () => {
  const prevented = await page.evaluate(() => {
    const result = {};
    for (const [code, ctrlKey] of [['F12', false], ['KeyR', true], ['KeyL', true], ['ArrowDown', false]]) {
      const event = new KeyboardEvent('keydown', {code, key: code, ctrlKey, cancelable: true, bubbles: true});
      window.dispatchEvent(event);
      result[(ctrlKey ? 'Ctrl+' : '') + code] = event.defaultPrevented;
      // Let go, or the game's keyboard repeats it into the next test.
      window.dispatchEvent(new KeyboardEvent('keyup', {code, key: code, ctrlKey, bubbles: true}));
    }
    return result;
  });
  assert.deepEqual(prevented, {'F12': false, 'Ctrl+KeyR': false, 'Ctrl+KeyL': false, 'ArrowDown': true});
  // The game has taken the Down it kept.
  await page.waitForFunction(() => /^\d+ down$/m.test(tumblexPage.recording()));
});

test("the page's controls from the keyboard: Alt+M to them, Esc back, and no key of it reaches the game", async () => {
  const presses = async () => (await page.evaluate(() => tumblexPage.recording())).split('\n')
    .filter((l) => /^\d+ /.test(l)).length;
  const before = await presses();
  const muted = await state('muted');
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyM');
  await pause(700); // the Alt held on past the repeat delay stays the page's
  await page.keyboard.up('Alt');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'fullscreen');
  await page.keyboard.press('Tab'); // from one control to the next
  assert.equal(await page.evaluate(() => document.activeElement.id), 'sound');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('Enter'); // uses it, and gives the keyboard back to the game
  assert.equal(await state('muted'), !muted);
  assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyM');
  await page.keyboard.up('Alt');
  await page.keyboard.press('End');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'help-button');
  await page.keyboard.press('Tab'); // round, never off the controls
  assert.equal(await page.evaluate(() => document.activeElement.id), 'fullscreen');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'help-button');
  assert.equal(await page.isVisible('#keys-hint'), true);
  assert.match(await page.textContent('#keys-hint'), /Alt\+M/);
  await page.keyboard.press('Escape'); // back to the game, using nothing
  assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
  await pause(300);
  assert.equal(await presses(), before, 'a key meant for the controls reached the game');
  // Back with the game, keys are the game's again: an Alt alone is a press when let go.
  await page.keyboard.press('Alt');
  await pause(300);
  assert.equal(await presses(), before + 1);
});

test('a phone plays it: taps on the picture and the pad, the Esc button, a gamepad, a replay in fullscreen; the session replays headless', async () => {
  const browser = await chromium.launch({
    executablePath: findChromium(), headless: true,
    args: ['--autoplay-policy=no-user-gesture-required', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
  });
  try {
    const phone = await browser.newContext({viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true,
                                            deviceScaleFactor: 3});
    const p = await phone.newPage();
    p.on('pageerror', (error) => problems.push('phone: ' + error.message));
    await p.goto(`http://127.0.0.1:${server.address().port}/index.html?trace`);
    const wait = (w) => p.waitForFunction((x) => tumblexPage.wait === x, w, {timeout: 15000});
    await wait('title');
    const box = (selector) => p.locator(selector).boundingBox();
    // Portrait: the picture the full width at 4:3, the controls below, the
    // overlay's words below the title's.
    const monitor = await box('#monitor');
    assert.ok(Math.abs(monitor.width - 390) <= 1 && Math.abs(monitor.height - 292.5) <= 1, JSON.stringify(monitor));
    const bar = await box('#bar');
    assert.ok(bar.y >= monitor.y + monitor.height - 1, `the controls at ${bar.y}, over the picture`);
    const words = await box('#gate-text');
    assert.ok(words.y > monitor.y + monitor.height * 0.55, `the overlay's words at ${words.y} cover the title`);
    const esc = await box('#esc-key');
    assert.ok(esc.width >= 96 && esc.height >= 56, `the Esc button is ${esc.width} x ${esc.height}`);
    // Below the picture, a pad that is Space; the Esc button well away from both.
    const pad = await box('#pad');
    assert.ok(pad.y >= monitor.y + monitor.height && pad.height > 200 && pad.width > 300, JSON.stringify(pad));
    assert.ok(esc.y - (pad.y + pad.height) >= 48, `the Esc button ${esc.y - pad.y - pad.height} px from the pad`);
    assert.equal(await p.textContent('#gate-text'), 'Tap to start');
    assert.equal(await p.textContent('#status'), '', 'the status says something under the overlay');
    const styles = await p.evaluate(() => {
      const m = getComputedStyle(document.getElementById('monitor'));
      const b = getComputedStyle(document.body);
      return {touch: m.touchAction, select: b.userSelect || b.webkitUserSelect,
              zoom: document.querySelector('meta[name=viewport]').content,
              scrolls: document.documentElement.scrollHeight > innerHeight};
    });
    // Pinching zooms; a tap needs no wait for a second one.
    assert.deepEqual(styles, {touch: 'pinch-zoom', select: 'none', zoom: 'width=device-width, initial-scale=1',
                              scrolls: false});
    await p.screenshot({path: path.join(out, 'phone-portrait.png')});

    await p.tap('#gate'); // lets the page play sound
    await p.waitForSelector('#gate', {state: 'hidden'});
    assert.match(await p.textContent('#status'), /^The title screen/);
    await p.tap('#pad');
    await wait('instructions');
    assert.match(await p.textContent('#status'), /^The instructions/);
    // Pads are looked for at a wait, not in play or a pause with none connected.
    assert.equal(await p.evaluate(() => tumblexPage.padsListened()), true);
    await p.tap('#screen');
    await p.waitForFunction(() => tumblexPage.trace().includes('"ev":"frame"'));
    await p.waitForFunction(() => /^Playing/.test(document.getElementById('status').textContent));
    assert.equal(await p.evaluate(() => tumblexPage.padsListened()), false);
    await p.evaluate(() => tumblexPage.setPaused(true));
    assert.equal(await p.evaluate(() => tumblexPage.padsListened()), false);
    await p.evaluate(() => tumblexPage.setPaused(false));
    for (let i = 0; i < 3; ++i) {
      await p.tap(i === 1 ? '#pad' : '#screen');
      await p.waitForTimeout(250);
    }
    // A gamepad that showed at a wait is polled in play too: Guide pauses and
    // goes on, A is Space. (The wait that looks for it is stood for by the
    // page's own switch, as every wait of the game flips it.)
    await p.evaluate(() => {
      const pad = {index: 0, connected: true, mapping: 'standard',
                   buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
      window.fakePad = pad;
      navigator.getGamepads = () => [pad];
      tumblexPage.padsInPlay(false);
      window.dispatchEvent(new Event('gamepadconnected'));
      tumblexPage.padsInPlay(true);
    });
    assert.equal(await p.evaluate(() => tumblexPage.padsListened()), true, 'a connected pad is listened to');
    const guide = async (down) => p.evaluate((d) => { window.fakePad.buttons[16].pressed = d; }, down);
    await guide(true);
    await p.waitForFunction(() => tumblexPage.paused);
    await guide(false);
    await pause(100);
    await guide(true);
    await p.waitForFunction(() => !tumblexPage.paused);
    await guide(false);
    await p.evaluate(() => { window.fakePad.buttons[0].pressed = true; });
    await p.waitForTimeout(120);
    await p.evaluate(() => { window.fakePad.buttons[0].pressed = false; });
    await p.waitForTimeout(200);
    // Landscape: the picture fills the height.
    await p.setViewportSize({width: 844, height: 390});
    await p.waitForTimeout(300);
    const wide = await box('#monitor');
    assert.ok(Math.abs(wide.height - 390) <= 1 && Math.abs(wide.width - 520) <= 1, JSON.stringify(wide));
    await p.screenshot({path: path.join(out, 'phone-landscape.png')});
    await p.tap('#esc-key');
    await wait('credits');
    assert.equal(await p.textContent('#status'), 'The credits; a key ends the game');
    await p.tap('#screen');
    await p.waitForFunction(() => tumblexPage.state === 'ended', null, {timeout: 15000});

    const recording = await p.evaluate(() => tumblexPage.recording());
    const keysFile = path.join(out, 'phone.keys');
    fs.writeFileSync(keysFile, recording);
    const events = recording.split('\n').filter((l) => /^\d+ /.test(l)).map((l) => l.split(' ')[1]);
    // title, instructions, three taps, the pad's A; the Esc button; a tap at the credits
    assert.deepEqual(events, ['space', 'space', 'space', 'space', 'space', 'space', 'esc', 'space']);
    const trace = await p.evaluate(() => tumblexPage.trace());
    assert.equal(trace, headless(keysFile, path.join(out, 'phone-headless.jsonl'), path.join(out, 'phone-shots')));

    // A replay's controls fit fingers, draw their symbols themselves, and stay
    // in fullscreen with the Esc button.
    await p.evaluate((text) => tumblexPage.replay(text, 'win.keys'),
                     fs.readFileSync(path.join(golden, 'win.keys'), 'utf8'));
    await p.waitForFunction(() => tumblexPage.watch && tumblexPage.watch.frame > 10, null, {timeout: 15000});
    for (const name of ['start', 'back', 'pause', 'step', 'forward', 'end', 'slower', 'faster']) {
      const b = await box('#watch-' + name);
      assert.ok(b.width >= 44 && b.height >= 44, `the ${name} control is ${b.width} x ${b.height}`);
    }
    assert.equal(await p.locator('#watch-start svg').count(), 1);
    await p.tap('#fullscreen');
    await p.waitForFunction(() => document.fullscreenElement === document.documentElement);
    await p.waitForTimeout(300);
    for (const selector of ['#esc-key', '#watch-pause', '#watch-end']) {
      assert.equal(await p.isVisible(selector), true, `${selector} is not shown in fullscreen`);
    }
    await p.screenshot({path: path.join(out, 'phone-fullscreen.png')});
    await p.tap('#esc-key'); // stops the replay
    await p.waitForFunction(() => tumblexPage.watch === null);
  } finally {
    await browser.close();
  }
});

test('a pause by key, by blur, by the page hidden and under the help holds the game; its recording replays to its trace', async () => {
  const p = await context.newPage();
  p.on('pageerror', (error) => problems.push('pause page: ' + error.message));
  try {
    await p.goto(`http://127.0.0.1:${server.address().port}/index.html?trace`);
    const wait = (w) => p.waitForFunction((x) => tumblexPage.wait === x, w, {timeout: 15000});
    const trace = () => p.evaluate(() => tumblexPage.trace());
    const frameTicks = (text) => [...text.matchAll(/"ev":"frame","n":\d+,"tick":(\d+)/g)].map((m) => Number(m[1]));
    await wait('title');
    await p.keyboard.press('F9'); // on the start overlay a key like any other: it lifts it
    await p.waitForSelector('#gate', {state: 'hidden'});
    await p.keyboard.press('Space');
    await wait('instructions');
    await p.keyboard.press('Space');
    await p.waitForFunction(() => tumblexPage.trace().split('"ev":"frame"').length > 10);

    // Held for over a second: no frame, no tick, no press of the keys meanwhile.
    const paused = async (how, resume) => {
      const pauses = await p.evaluate(() => tumblexPage.pauses);
      await how();
      await p.waitForFunction((n) => tumblexPage.paused && tumblexPage.pauses > n, pauses);
      assert.equal(await p.isVisible('#paused'), true);
      assert.equal(await p.textContent('#paused-text'), 'Paused — press Pause to go on');
      const held = await trace();
      const recording = await p.evaluate(() => tumblexPage.recording());
      const pulls = await p.evaluate(() => tumblexPage.audioPulls);
      await p.keyboard.press('Space');
      await p.keyboard.press('ArrowLeft');
      await pause(1200);
      assert.equal(await trace(), held, 'the game ran while paused');
      // The sound is silent, and its feed stops asking for more.
      assert.ok((await p.evaluate(() => tumblexPage.audioPulls)) - pulls <= 1, 'the sound was pulled while paused');
      assert.equal(await p.evaluate(() => tumblexPage.recording()), recording, 'a press reached the recording');
      const before = frameTicks(held).at(-1);
      await resume();
      await p.waitForFunction(() => !tumblexPage.paused);
      assert.equal(await p.isVisible('#paused'), false);
      await p.waitForFunction((n) => tumblexPage.trace().split('"ev":"frame"').length > n + 3,
                              frameTicks(held).length);
      const next = frameTicks(await trace()).find((t) => t > before);
      assert.ok(next - before <= 2, `time went on by ${next - before} ticks over the pause`);
    };
    await paused(() => p.keyboard.press('Pause'), () => p.keyboard.press('Pause'));
    await paused(() => p.evaluate(() => window.dispatchEvent(new Event('blur'))), () => p.click('#paused'));
    await paused(async () => {
      await p.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await p.evaluate(() => {
        delete document.visibilityState;
        document.dispatchEvent(new Event('visibilitychange'));
      });
    }, () => p.keyboard.press('F9'));
    // The help pauses while it shows, keeps every key, and has the setting.
    const picture = () => p.evaluate(() => tumblexPage.pictureUrl());
    const shown = await picture();
    const held = await trace();
    await p.keyboard.press('Shift+Slash'); // ?
    await p.waitForFunction(() => tumblexPage.helpShown() && tumblexPage.paused);
    assert.match(await p.textContent('#help'), /Pause or F9.*F11.*Alt\+M.*Watching a replay/s);
    assert.equal(await p.evaluate(() => document.activeElement.id), 'help-close');
    await p.keyboard.press('KeyA');
    await p.keyboard.press('ArrowLeft');
    await p.keyboard.press('Pause'); // the help's: the pause stays
    for (let i = 0; i < 6; ++i) {
      await p.keyboard.press('Tab');
      assert.equal(await p.evaluate(() => document.getElementById('help').contains(document.activeElement)), true,
                   'Tab left the help');
    }
    await p.click('#pause-away'); // off: leaving the page no longer pauses it
    assert.equal(await p.evaluate(() => localStorage.getItem('tumblex.pauseWhenAway')), '0');
    await pause(600);
    assert.equal(await trace(), held, 'the game ran under the help');
    assert.equal(await picture(), shown, 'the help touched the picture');
    await p.keyboard.press('Escape');
    await p.waitForFunction(() => !tumblexPage.helpShown() && !tumblexPage.paused);
    await p.evaluate(() => window.dispatchEvent(new Event('blur')));
    await pause(200);
    assert.equal(await p.evaluate(() => tumblexPage.paused), false);
    await p.evaluate(() => tumblexPage.setPauseWhenAway(true));
    // Paused before, the game stays paused when the help closes.
    await p.keyboard.press('Pause');
    await p.keyboard.press('F1');
    await p.waitForFunction(() => tumblexPage.helpShown());
    await p.keyboard.press('F1');
    await p.waitForFunction(() => !tumblexPage.helpShown());
    assert.equal(await p.evaluate(() => tumblexPage.paused), true);
    await p.keyboard.press('Pause');

    await p.keyboard.press('Escape');
    await wait('credits');
    await p.keyboard.press('Pause'); // paused at the credits too, and resumed
    await p.waitForFunction(() => tumblexPage.paused);
    await p.keyboard.press('Pause');
    await p.waitForFunction(() => !tumblexPage.paused);
    await p.keyboard.press('Shift');
    await p.waitForFunction(() => tumblexPage.state === 'ended', null, {timeout: 15000});
    const recording = await p.evaluate(() => tumblexPage.recording());
    const keysFile = path.join(out, 'paused.keys');
    fs.writeFileSync(keysFile, recording);
    const events = recording.split('\n').filter((l) => /^\d+ /.test(l)).map((l) => l.split(' ')[1]);
    assert.deepEqual(events, ['space', 'space', 'esc', 'shift']);
    const live = await trace();
    fs.writeFileSync(path.join(out, 'paused-trace.jsonl'), live);
    assert.equal(live, headless(keysFile, path.join(out, 'paused-headless.jsonl'), path.join(out, 'paused-shots')));
  } finally {
    await p.close();
  }
});

test('a damaged or huge link, or a huge recording, is refused in one line and the page plays on', async () => {
  const native = (link) => {
    try {
      execFileSync(tumblex, ['link', '--read', link], {stdio: ['ignore', 'pipe', 'pipe']});
      return '';
    } catch (error) {
      return /: ([^:]*)\n$/.exec(error.stderr.toString())[1];
    }
  };
  const good = execFileSync(tumblex, ['link', path.join(golden, 'quit.keys')], {encoding: 'utf8'}).trim();
  // 65 MiB of zeros: over the largest recording a link may hold.
  const huge = '#k=' + zlib.deflateRawSync(Buffer.alloc(65 << 20), {level: 9}).toString('base64url');
  const cases = [
    ['#k=AAAA!!', "the link's data is not base64url"],
    [good.slice(0, Math.floor(good.length / 2)), "the link's data is cut short or damaged"],
    [huge, "the link's recording is too large"],
  ];
  const p = await context.newPage();
  p.on('pageerror', (error) => problems.push('refusing page: ' + error.message));
  try {
    for (const [link, problem] of cases) {
      assert.equal(native('http://host/' + link), problem, 'the native reader says otherwise');
      await p.goto(`http://127.0.0.1:${server.address().port}/index.html?trace${link}`);
      // Said before the press is asked for, and the overlay offers a game instead.
      await p.waitForFunction(() => tumblexPage.wait === 'title', null, {timeout: 15000});
      await p.waitForFunction(() => document.getElementById('status').textContent !== '');
      assert.equal(await p.textContent('#status'), problem[0].toUpperCase() + problem.slice(1));
      assert.equal(await p.textContent('#gate-text'), 'Click or press a key to start');
    }
    // The page plays on.
    await p.keyboard.press('Space');
    await p.waitForSelector('#gate', {state: 'hidden'});
    // A recording far larger than the module's first memory replays.
    const sessions = await p.evaluate(() => tumblexPage.sessions);
    await p.evaluate(() => tumblexPage.replay('start 300000\n' + '100000 a\n'.repeat(2500000), 'large.keys'));
    await p.waitForFunction((n) => tumblexPage.sessions > n && tumblexPage.state === 'replay', sessions,
                            {timeout: 30000});
    await p.keyboard.press('Escape');
    await p.waitForFunction((n) => tumblexPage.sessions > n + 1 && tumblexPage.state === 'play' &&
                            tumblexPage.wait === 'title', sessions, {timeout: 15000});
    // One over the largest is refused before it is read, and play goes on.
    await p.evaluate(() => {
      const files = new DataTransfer();
      files.items.add(new File([new Uint8Array((64 << 20) + 1)], 'huge.keys', {type: 'text/plain'}));
      window.dispatchEvent(new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));
    });
    assert.equal(await p.textContent('#status'), 'huge.keys is too large to replay (over 64 MiB)');
    await p.keyboard.press('Space');
    await p.waitForFunction(() => tumblexPage.wait === 'instructions');
  } finally {
    await p.close();
  }
});

test('the page is installable, and once loaded it opens and plays with no network', async () => {
  // A server of its own, to be shut down.
  const own = await serve(site);
  const origin = `http://127.0.0.1:${own.address().port}`;
  const p = await context.newPage();
  p.on('pageerror', (error) => problems.push('offline page: ' + error.message));
  try {
    await p.goto(origin + '/index.html');
    await p.waitForFunction(() => tumblexPage.wait === 'title', null, {timeout: 15000});
    await p.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(p);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const parsed = JSON.parse(manifest.data);
    assert.deepEqual(parsed.icons.map((i) => i.sizes), ['192x192', '512x512']);
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const cached = await p.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith('tumblex-')));
      return (await cache.keys()).map((r) => new URL(r.url).pathname).sort();
    });
    for (const file of ['/', '/index.html', '/tumblex.wasm', '/tumblex.js', '/icon-192.png']) {
      assert.ok(cached.includes(file), `${file} is not kept: ${cached}`);
    }

    own.closeAllConnections();
    await new Promise((resolve) => own.close(resolve));
    await context.setOffline(true);
    await p.goto(origin + '/index.html?trace');
    await p.waitForFunction(() => tumblexPage.wait === 'title', null, {timeout: 15000});
    assert.equal(await p.evaluate(() => navigator.serviceWorker.controller !== null), true);
    const picture = () => p.evaluate(() => tumblexPage.pictureUrl());
    const title = await picture();
    await p.keyboard.press('Space');
    await p.waitForSelector('#gate', {state: 'hidden'});
    await p.keyboard.press('Space');
    await p.waitForFunction(() => tumblexPage.wait === 'instructions');
    await pause(200);
    assert.notEqual(await picture(), title, 'a press changed nothing');
  } finally {
    await context.setOffline(false);
    await p.close();
    own.close();
  }
});

test('the page reported no console errors', () => {
  assert.deepEqual(problems, []);
});
