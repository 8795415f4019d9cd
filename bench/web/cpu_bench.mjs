// SPDX-License-Identifier: GPL-2.0-or-later
// The page's processor time across all of headless Chromium's processes, by
// process, during real-time play: the start press, the title and the
// instructions, then Space every 0.45 s (shots, turns, wall pauses ended) for
// the measured span, and on through any game's end into the next one.
//
//   node bench/web/cpu_bench.mjs --site build-web/site [--site OLD/site ...]
//        [--seconds 30] [--rounds 3] [--cpus 4-7] [--chromium PATH] [--paused]
//
// --paused measures the same game paused (the Pause key, as play began) with no
// presses instead: what a page left paused costs (a page without a pause plays on).
//
// Each round measures every site once, in the order given, each in a browser of
// its own (fresh profile, no GPU, sound allowed), so that several sites are
// measured side by side with their rounds interleaved. The time of a process is
// the kernel's (utime + stime of /proc/PID/stat) over the measured span, as a
// share of one core; processes are named by their --type (and utility
// processes by their service). --cpus pins the browser to those cores (taskset).
// Needs playwright-core in tests/web/node_modules (cd tests/web && npm ci).

import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {parseArgs} from 'node:util';

const here = path.dirname(new URL(import.meta.url).pathname);
const {chromium} = await import(path.join(here, '..', '..', 'tests', 'web', 'node_modules', 'playwright-core',
                                          'index.mjs'));

const {values: options} = parseArgs({
  options: {
    site: {type: 'string', multiple: true},
    seconds: {type: 'string', default: '30'},
    rounds: {type: 'string', default: '3'},
    cpus: {type: 'string'},
    chromium: {type: 'string'},
    paused: {type: 'boolean', default: false},
  },
});
assert.ok(options.site && options.site.length > 0, 'usage: cpu_bench.mjs --site DIR [--site DIR ...]');
const seconds = Number(options.seconds);
const rounds = Number(options.rounds);
const clockTicks = 100; // USER_HZ, as Linux reports times in /proc
const executable = options.chromium ||
  ['/usr/lib/chromium/chromium', '/usr/bin/chromium'].find((c) => fs.existsSync(c));

const kTypes = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png'};
function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    fs.readFile(file, (error, data) => {
      if (error) return response.writeHead(404).end();
      response.writeHead(200, {'content-type': kTypes[path.extname(file)] || 'application/octet-stream'});
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Every process below `root`, with its kind and its processor time so far (ticks).
function processes(root) {
  const parent = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(name), {ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12])});
    } catch {
      // gone meanwhile
    }
  }
  const below = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p)?.ppid ?? 0) if (p === root) return true;
    return false;
  };
  const found = new Map();
  for (const [pid, {ticks}] of parent) {
    if (!below(pid)) continue;
    let kind = 'browser';
    try {
      const args = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/); // Chromium rewrites its own
      const type = args.find((a) => a.startsWith('--type='))?.slice(7);
      const service = args.find((a) => a.startsWith('--utility-sub-type='))?.slice(19);
      if (type) kind = service ? service.replace(/\.mojom\..*/, '') : type;
    } catch {
      continue;
    }
    found.set(pid, {kind, ticks});
  }
  return found;
}

async function measure(site) {
  const server = await serve(path.resolve(site));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tumblex-cpu-'));
  const launch = options.cpus ? {executablePath: '/usr/bin/taskset', args: ['-c', options.cpus, executable, ...args]}
    : {executablePath: executable, args};
  // taskset execs the browser: the process is the browser's own.
  const context = await chromium.launchPersistentContext(profile, {
    ...launch, headless: true, viewport: {width: 1280, height: 800},
  });
  try {
    const page = context.pages()[0] || (await context.newPage());
    const root = findBrowser(profile);
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.waitForFunction(() => tumblexPage.wait === 'title', null, {timeout: 30000});
    await page.keyboard.press('Space'); // the start press
    await page.keyboard.press('Space');
    await page.waitForFunction(() => tumblexPage.wait === 'instructions');
    await page.keyboard.press('Space');
    await page.waitForTimeout(1000);
    if (options.paused) {
      await page.keyboard.press('Pause');
      await page.waitForTimeout(1000);
    }
    const before = processes(root);
    const started = performance.now();
    while (performance.now() - started < seconds * 1000) {
      if (!options.paused) await page.keyboard.press('Space');
      await page.waitForTimeout(450);
    }
    const wall = (performance.now() - started) / 1000;
    const after = processes(root);
    const byKind = new Map();
    for (const [pid, {kind, ticks}] of after) {
      const spent = (ticks - (before.get(pid)?.ticks ?? 0)) / clockTicks;
      byKind.set(kind, (byKind.get(kind) ?? 0) + spent);
    }
    const share = new Map([...byKind].map(([k, s]) => [k, (100 * s) / wall]));
    return share;
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// The browser process of a profile, when Playwright does not say.
function findBrowser(profile) {
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const args = fs.readFileSync(`/proc/${name}/cmdline`, 'utf8').split(/[\0 ]/);
      if (args.includes(`--user-data-dir=${profile}`) && !args.some((a) => a.startsWith('--type='))) return Number(name);
    } catch {
      // gone meanwhile
    }
  }
  throw new Error('no browser process found');
}

const results = options.site.map(() => []);
for (let round = 0; round < rounds; ++round) {
  for (const [i, site] of options.site.entries()) {
    const share = await measure(site);
    results[i].push(share);
    const total = [...share.values()].reduce((a, b) => a + b, 0);
    console.log(`round ${round + 1}, ${site}: ${total.toFixed(1)} % of a core (` +
                [...share].filter(([, s]) => s >= 0.05).sort((a, b) => b[1] - a[1])
                  .map(([k, s]) => `${k} ${s.toFixed(1)}`).join(', ') + ')');
  }
}

// Medians by process kind, and the total, for each site.
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const kinds = [...new Set(results.flatMap((r) => r.flatMap((m) => [...m.keys()])))];
const rows = kinds.map((kind) => [kind, results.map((r) => median(r.map((m) => m.get(kind) ?? 0)))])
  .filter(([, values]) => values.some((v) => v >= 0.05))
  .sort((a, b) => b[1][0] - a[1][0]);
const totals = results.map((r) => r.map((m) => [...m.values()].reduce((a, b) => a + b, 0)));
console.log(`\n% of one core over ${seconds} s of ${options.paused ? 'a paused game' : 'play'}, median of ${rounds} rounds`);
console.log(['process', ...options.site].join(' | '));
for (const [kind, values] of rows) console.log([kind, ...values.map((v) => v.toFixed(1))].join(' | '));
console.log(['all (each round)', ...totals.map((t) => `${median(t).toFixed(1)} (${t.map((v) => v.toFixed(1)).join(', ')})`)]
  .join(' | '));
