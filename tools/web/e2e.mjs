// Plays the web build in headless chromium as a phone (PhoneBrowser.mjs) and checks it:
// level 3 at rest against the native headless screenshot, a pinch scaling the map and not
// the page, the audio held back until the first touch and running after it, touches the
// browser makes bad (three fingers, a cancel, a turn or a hidden tab mid-drag) leaving no
// copy nor press behind, level 0 won by real touches, a reload opening on the home screen
// with level 0 won; then measures the budgets of docs/QUALITY.md in the same run: what the
// page loads, the time to its first frame, frame times on level 10 being played (the play
// tool's script, taken now) and on the stress map.
//
//   node tools/web/e2e.mjs SITE_DIR NATIVE_BUILD OUT_DIR
//
// NATIVE_BUILD: a built native folder (its glyphmill, assets and tools/glyph_playscript).
// Serves SITE_DIR on 127.0.0.1 itself. Writes OUT_DIR/budgets.json and the pictures; ends
// with "N passed, N failed".
import {execFileSync, spawn} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';
import {gzipSync} from 'node:zlib';
import {join} from 'node:path';
import {PhoneBrowser, phone, sleep, wsVersion} from './PhoneBrowser.mjs';

const [site, nativeBuild, outDir] = process.argv.slice(2);
if (!site || !nativeBuild || !outDir) {
  console.error('usage: e2e.mjs SITE_DIR NATIVE_BUILD OUT_DIR');
  process.exit(2);
}
const nativeGame = join(nativeBuild, 'glyphmill');
// The share of level 3's pixels that may differ from the native picture by more than the
// fuzz. WebGL and SDL's software renderer place the thin grid lines and the pictures'
// edges on other sub-pixels: 0.5 to 0.7% of the pixels differ by more than 20% (1.8% by
// more than 6%). The result building alone, gone or elsewhere, is 1.9%: a bound of 1% sees it.
const kFuzz = '20%';
const kMaxDifferent = 0.01;

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? `: ${detail}` : ''}`);
  if (ok) ++passed;
  else ++failed;
}
const budgets = {ws: wsVersion};
const began = Date.now();

const here = new URL('.', import.meta.url).pathname;
const server = spawn('python3', [join(here, 'serve.py'), site], {stdio: ['ignore', 'pipe', 'inherit']});
const origin = await new Promise((resolve, reject) => {
  server.stdout.on('data', (d) => {
    const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
    if (m) resolve(m[0]);
  });
  server.on('exit', () => reject(new Error('the server did not start')));
});

const browser = await PhoneBrowser.open({log: () => {}});
// A browser that stops answering fails the run rather than holding ./test.sh.
setTimeout(() => {
  check('the run', false, 'no end after 15 minutes');
  console.log(`${passed} passed, ${failed} failed`);
  browser.process.kill();
  server.kill();
  process.exit(1);
}, 15 * 60 * 1000).unref();
const dump = () => browser.eval('glyphmill.dump()');
// The first dump for which ok(d) holds, polled for up to `seconds` (a busy machine draws
// slowly), else the last one.
async function waitFor(ok, seconds = 10) {
  let d = null;
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    d = await browser.eval('window.glyphmill ? glyphmill.dump() : null').catch(() => null);
    if (d && ok(d)) return d;
    await sleep(100);
  }
  return d;
}
async function started(minFrame = 60) {
  const d = await waitFor((x) => x.frame >= minFrame, 60);
  if (!d || d.frame < minFrame) throw new Error('the game did not start');
  return d;
}
const point = async (expr) => {
  const p = await browser.eval(expr);
  if (!p) throw new Error(`no point ${expr}`);
  return p;
};
const audioState = () => browser.eval('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
// The audio context's state once it has had a moment to start.
const audioSettled = () => browser.eval(`new Promise((resolve) => {
  let n = 0;
  const look = () => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx || ctx.state === 'running' || ++n > 20) resolve(ctx ? ctx.state : 'none');
    else setTimeout(look, 50);
  };
  look();
})`);
const pageMoved = async () => (await browser.eval('[scrollX, scrollY, visualViewport.scale]')).join();

// Depth first in draw order, so the last match is the topmost.
function findNodes(nodes, name, out = []) {
  for (const n of nodes || []) {
    if (n.name === name) out.push(n);
    findNodes(n.children, name, out);
  }
  return out;
}
// A point of the canvas (pixels, y up from its foot) in CSS pixels of the page.
async function canvasToCss([x, y]) {
  const [w, h, left, top, cw, ch] = await browser.eval(`(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return [c.width, c.height, r.left, r.top, r.width, r.height];
  })()`);
  return [left + (x * cw) / w, top + ch - (y * ch) / h];
}
// A headless script's point: tool:K, map:X,Y or name:NAME.
async function scriptPoint(p) {
  const [kind, arg] = [p.slice(0, p.indexOf(':')), p.slice(p.indexOf(':') + 1)];
  if (kind === 'tool') return point(`glyphmill.toolPoint(${Number(arg)})`);
  if (kind === 'map') return point(`glyphmill.mapPoint(${arg})`);
  if (kind === 'name') {
    const found = findNodes((await dump()).nodes, arg).filter((n) => n.rect);
    if (!found.length) throw new Error(`no active node named ${arg}`);
    const [x, y, w, h] = found[found.length - 1].rect;
    return canvasToCss([x + w / 2, y + h / 2]);
  }
  throw new Error(`unknown point ${p}`);
}
// The headless script's game keys as the browser's (key, code, key code).
const keys = {
  left: ['ArrowLeft', 'ArrowLeft', 37], right: ['ArrowRight', 'ArrowRight', 39],
  up: ['ArrowUp', 'ArrowUp', 38], down: ['ArrowDown', 'ArrowDown', 40],
  minus: ['-', 'Minus', 189], plus: ['+', 'NumpadAdd', 107], 0: ['0', 'Digit0', 48],
};
for (const c of 'wasd') keys[c] = [c, `Key${c.toUpperCase()}`, c.toUpperCase().charCodeAt(0)];
function sendKey(type, name) {
  const k = keys[name];
  if (!k) throw new Error(`unknown key ${name}`);
  return browser.send('Input.dispatchKeyEvent', {type, key: k[0], code: k[1], windowsVirtualKeyCode: k[2]});
}

// Plays a headless script with real touches and keys, each line at its time on the game's
// clock (so a slow machine's long frames do not hurry it), a drag's moves over its seconds.
const gameTime = () => browser.eval('Module._glyphmill_game_time()');
async function untilGameTime(t) {
  while ((await gameTime()) < t) await sleep(5);
}
// Until a frame has run after what was sent so far.
async function nextFrame() {
  const now = await gameTime();
  while ((await gameTime()) <= now) await sleep(5);
}
// A toolbar point once the toolbar stands still (a row shown a moment ago may still be
// sliding in where frames come slowly).
async function settledPoint(p) {
  let was = await scriptPoint(p);
  for (let i = 0; i < 30 && p.startsWith('tool:'); ++i) {
    await sleep(1000 / 30);
    const now = await scriptPoint(p);
    if (now[0] === was[0] && now[1] === was[1]) break;
    was = now;
  }
  return was;
}
// The script's keys at its start set up the view its points were searched in; `view` is
// the pose the headless run reached with them, which the map is put at once they are
// played (a key held across slow frames pans a frame more or less). Returns how far off
// the keys left it.
async function playScript(text, view) {
  const lines = text.split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
  const t0 = await gameTime();
  let setUp = true;
  let off = 0;
  for (const line of lines) {
    const [time, verb, ...args] = line.split(/\s+/);
    if (setUp && !verb.startsWith('key')) {
      setUp = false;
      const now = (await dump()).map.view;
      off = Math.hypot(now.position[0] - view.position[0], now.position[1] - view.position[1]);
      await browser.eval(`Module._glyphmill_set_map_view(${view.position[0]}, ${view.position[1]})`);
      await nextFrame();
    }
    // A control's point is read ahead (the dump takes a while on a slow machine), so the
    // tap lands at its time.
    const ahead = verb === 'tap' && args[0].startsWith('name:') ? await scriptPoint(args[0]) : null;
    await untilGameTime(t0 + Number(time));
    if (process.env.GLYPHMILL_E2E_VERBOSE) {
      const d = await dump();
      console.log(`  ${line}: ${d.map.buildings.length} buildings, view ${JSON.stringify(d.map.view)}`);
    }
    switch (verb) {
      case 'key': await sendKey('keyDown', args[0]); await sendKey('keyUp', args[0]); break;
      case 'keydown': await sendKey('keyDown', args[0]); break;
      case 'keyup': await sendKey('keyUp', args[0]); break;
      case 'tap': { const [x, y] = ahead || (await scriptPoint(args[0])); await browser.tap(x, y); break; }
      case 'drag': { // as the script's: down, a move each frame over its seconds, up after
        const [x0, y0] = await settledPoint(args[0]);
        const [x1, y1] = await scriptPoint(args[1]);
        await browser.touch('touchStart', [[x0, y0]]);
        await nextFrame();
        const start = await gameTime();
        const seconds = Number(args[2]);
        for (let t = 0; t < 1;) {
          await sleep(1000 / 60);
          t = Math.min(1, ((await gameTime()) - start) / seconds);
          await browser.touch('touchMove', [[x0 + (x1 - x0) * t, y0 + (y1 - y0) * t]]);
        }
        await untilGameTime((await gameTime()) + 1 / 60);
        await browser.touch('touchEnd', []);
        break;
      }
      // Each seen by a frame of its own, as in the script: a down and its move in one slow
      // frame would press where the move went.
      case 'down': { const p = await scriptPoint(args[0]); await browser.touch('touchStart', [p]); await nextFrame(); break; }
      case 'move': { const p = await scriptPoint(args[0]); await browser.touch('touchMove', [p]); await nextFrame(); break; }
      case 'up': await browser.touch('touchEnd', []); break;
      default: throw new Error(`the script has a verb this player does not know: ${line}`);
    }
  }
  return off;
}
// The view after a script's keys at its start, in the native headless run of it.
function setUpView(text, level, size) {
  const lines = text.split('\n').filter((l) => /^\s*[\d.]+\s+key/.test(l));
  const first = text.split('\n').find((l) => /^\s*[\d.]+\s+/.test(l) && !/^\s*[\d.]+\s+key/.test(l));
  const script = join(outDir, `level${level}-setup.txt`);
  const out = join(outDir, `level${level}-setup.json`);
  writeFileSync(script, `${lines.join('\n')}\n`);
  execFileSync(nativeGame, ['--headless', '--level', String(level), '--size', size, '--script', script,
    '--until', String(Number(first.trim().split(/\s+/)[0]) - 0.05), '--dump', out], {stdio: 'ignore'});
  return JSON.parse(readFileSync(out, 'utf8')).map.view;
}

// Frame times from the page's own loop: the game's step (the time inside each animation
// frame's call) and the time between two frames.
const startFrameTimes = () => browser.eval(`(() => {
  const t = window.glyphmillFrames = {start: [], work: []};
  let begin = 0;
  Module.preMainLoop = () => { begin = performance.now(); };
  Module.postMainLoop = () => { t.start.push(begin); t.work.push(performance.now() - begin); };
  return true;
})()`);
async function frameTimes() {
  const {start, work} = await browser.eval('window.glyphmillFrames');
  await browser.eval('Module.preMainLoop = Module.postMainLoop = undefined');
  const gaps = start.slice(1).map((s, i) => s - start[i]);
  const q = (a, f) => {
    const s = [...a].sort((x, y) => x - y);
    return s.length ? s[Math.min(s.length - 1, Math.floor(f * s.length))] : NaN;
  };
  const r = (v) => Math.round(v * 10) / 10;
  return {
    frames: work.length,
    work: {median: r(q(work, 0.5)), p95: r(q(work, 0.95)), max: r(Math.max(...work))},
    interval: {median: r(q(gaps, 0.5)), p95: r(q(gaps, 0.95)), over25ms: gaps.filter((g) => g > 25).length},
  };
}
const describeTimes = (t) => `${t.frames} frames, the game's step ${t.work.median} ms median, ` +
  `${t.work.p95} ms at the 95th percentile, ${t.work.max} ms at most; a frame every ` +
  `${t.interval.median} ms (95th percentile ${t.interval.p95} ms, ${t.interval.over25ms} gaps over 25 ms)`;

// Bad input. Each case starts a drag of a toolbar copy and reads what letting go would do
// then (map.drop); the browser then ends it its own way. After it no dragged copy is left
// (the map's drag layer, "tempHodler", is empty), no press goes on (map.drop is null), and
// the press ended as the plan said, as a lift there would (as the window does when it
// loses a press): a copy placed where the plan was a move, nothing placed otherwise.
const copiesOf = (d) => {
  const layer = findNodes(d.nodes, 'tempHodler')[0];
  return layer ? (layer.children || []).length : -1;
};
async function calm(name, buildingsBefore, plan) {
  await sleep(300);
  const d = await waitFor((x) => copiesOf(x) === 0 && x.map.drop === null, 3);
  const copies = copiesOf(d);
  const count = d.map.buildings.length;
  const placed = !!plan && plan.kind === 'move';
  check(`${name}: a drag was under way`, !!plan, JSON.stringify(plan));
  check(`${name}: no copy left, no press held`, copies === 0 && d.map.drop === null,
    `copies ${copies}, drop ${JSON.stringify(d.map.drop)}`);
  const at = placed && d.map.buildings.some((b) =>
    Math.abs(b.position[0] - plan.at[0]) < 0.5 && Math.abs(b.position[1] - plan.at[1]) < 0.5);
  check(`${name}: ${placed ? 'the copy is placed where the plan said' : 'nothing is placed'} ` +
    `(the plan was ${plan && plan.kind})`, count === buildingsBefore + (placed ? 1 : 0) && (!placed || at),
    `${buildingsBefore} -> ${count} buildings${placed ? `, one at ${plan.at}: ${at}` : ''}`);
  return count;
}
const plan = async () => (await dump()).map.drop;
async function badInput() {
  let n = (await dump()).map.buildings.length;
  const [tx, ty] = await point('glyphmill.toolPoint(0)');
  const [mx, my] = [phone.width / 2, phone.height * 0.45];
  // Toward a spot of its own for each case, so that one's building does not stand on the next's.
  const toward = (t, dx = 0, dy = 0) => [tx + (mx + dx - tx) * t, ty + (my + dy - ty) * t];

  // Three fingers: the drag's finger, then two more on the map, lifted in turn. A second
  // finger ends a drag as the window does.
  await browser.touch('touchStart', [[tx, ty]]);
  await browser.moveOver(0.4, (t) => [toward(t, -80, 0)]);
  await sleep(100);
  let p = await plan();
  const f0 = toward(1, -80, 0), f1 = [mx - 60, my + 80], f2 = [mx + 60, my + 80];
  await browser.touch('touchStart', [f0, f1]);
  await browser.touch('touchStart', [f0, f1, f2]);
  await browser.moveOver(0.3, (t) => [f0, [f1[0] - 40 * t, f1[1]], [f2[0] + 40 * t, f2[1]]]);
  await browser.touch('touchEnd', [f0, [f1[0] - 40, f1[1]]]);
  await browser.touch('touchEnd', [f0]);
  await browser.touch('touchEnd', []);
  n = await calm('three fingers', n, p);

  // The browser cancels the touches mid-drag (a system gesture takes them).
  await browser.touch('touchStart', [[tx, ty]]);
  await browser.moveOver(0.4, (t) => [toward(t, 80, 0)]);
  await sleep(100);
  p = await plan();
  await browser.send('Input.dispatchTouchEvent', {type: 'touchCancel', touchPoints: []});
  n = await calm('a cancelled touch', n, p);

  // The phone turns mid-drag (the canvas takes the new shape), the finger lifts after it.
  await browser.touch('touchStart', [[tx, ty]]);
  await browser.moveOver(0.4, (t) => [toward(t, 0, -120)]);
  const land = {...phone, width: phone.height, height: phone.width,
    screenOrientation: {type: 'landscapePrimary', angle: 90}};
  await browser.send('Emulation.setDeviceMetricsOverride', land);
  await sleep(400);
  const [lx, ly] = [land.width * 0.6, land.height / 2];
  await browser.moveOver(0.3, (t) => [[mx + (lx - mx) * t, my - 120 + (ly - my + 120) * t]]);
  await sleep(100);
  p = await plan();
  await browser.touch('touchEnd', []);
  n = await calm('a turn mid-drag', n, p);
  await browser.send('Emulation.setDeviceMetricsOverride', phone);
  await sleep(600);

  // The tab is hidden mid-drag and shown again before the finger lifts: the press ends
  // when it is hidden; the late lift does nothing.
  await browser.touch('touchStart', [[tx, ty]]);
  await browser.moveOver(0.4, (t) => [toward(t, 0, 120)]);
  await sleep(100);
  p = await plan();
  await browser.setHidden(true);
  await sleep(500);
  await browser.setHidden(false);
  await sleep(300);
  await browser.touch('touchMove', [[mx + 120, my + 120]]); // elsewhere: a lift here would drop here
  await browser.touch('touchEnd', []);
  n = await calm('a tab hidden mid-drag', n, p);
  const d = await dump();
  check('the game is not paused after the tab came back', d.paused === false, String(d.paused));

  // After all that, one finger still drags a copy onto the map: moved over the map until
  // its plan is a move (a free spot), then let go.
  await browser.touch('touchStart', [[tx, ty]]);
  await browser.moveOver(0.4, (t) => [toward(t)]);
  for (const [dx, dy] of [[0, 0], [-120, -200], [120, -200], [-120, 200], [120, 200], [0, 300], [0, -300]]) {
    await browser.touch('touchMove', [[mx + dx, my + dy]]);
    await sleep(150);
    p = await plan();
    if (p && p.kind === 'move') break;
  }
  await browser.touch('touchEnd', []);
  check('a drag after the bad input finds a free spot', p && p.kind === 'move', JSON.stringify(p));
  await calm('a drag after the bad input', n, p);
}

try {
  // Level 3 first, a new player's as the native run's: at rest it looks as the native game
  // does; a pinch scales the map.
  await browser.navigate(`${origin}?level=3`);
  let d = await started(240); // four seconds: every opening animation done
  check('the audio waits for a first touch (a phone\'s autoplay rule)', (await audioState()) === 'suspended',
    await audioState());
  const shot = join(outDir, 'web-level3.png');
  await browser.eval("document.getElementById('fullscreen').hidden = true");
  await browser.screenshot(shot);
  const size = await browser.eval("[document.getElementById('canvas').width, document.getElementById('canvas').height]");
  const scale0 = d.map.view.scale;
  await browser.pinch(206, 450, 60, 260, 0.8);
  check('the audio runs after that first touch', (await audioSettled()) === 'running', await audioState());
  await sleep(500);
  d = await dump();
  check('a pinch scales the map up', d.map.view.scale > scale0 * 1.2, `${scale0} -> ${d.map.view.scale}`);
  check('the pinch did not zoom the page', (await pageMoved()) === '0,0,1', await pageMoved());

  const native = join(outDir, 'native-level3.png');
  const script = join(outDir, 'level3.txt');
  writeFileSync(script, `4 screenshot ${native}\n`);
  execFileSync(nativeGame, ['--headless', '--level', '3', '--size', `${size[0]}x${size[1]}`,
    '--script', script, '--until', '4.5'], {stdio: 'ignore'});
  const cropped = join(outDir, 'web-level3-canvas.png');
  execFileSync('convert', [shot, '-crop', `${size[0]}x${size[1]}+0+0`, '+repage', cropped]);
  let different = 0;
  try {
    execFileSync('compare', ['-metric', 'AE', '-fuzz', kFuzz, cropped, native, join(outDir, 'level3-diff.png')],
      {stdio: ['ignore', 'ignore', 'pipe']});
  } catch (e) {
    different = Number(String(e.stderr).trim()); // compare exits 1 when the pictures differ
  }
  const share = different / (size[0] * size[1]);
  budgets.level3Difference = share;
  check(`level 3 at rest matches the native picture (${(share * 100).toFixed(3)}% of pixels differ ` +
    `by more than ${kFuzz})`, Number.isFinite(share) && share <= kMaxDifferent);

  // Level 0 by touch: the supply from the toolbar onto its guide, then its output onto
  // the result. A new page: the audio waits for its first touch again.
  await browser.navigate(origin);
  d = await started();
  check('a new page\'s audio waits for its first touch', (await audioState()) === 'suspended', await audioState());
  const guide = d.map.guides[0].position;
  const result = d.map.buildings.find((b) => b.kind === 'BuildingResult').position;
  const [tx, ty] = await point('glyphmill.toolPoint(0)');
  const [gx, gy] = await point(`glyphmill.mapPoint(${guide[0]}, ${guide[1]})`);
  await browser.drag(tx, ty, gx, gy, 0.8);
  check('its audio runs after the first touch', (await audioSettled()) === 'running', await audioState());
  d = await waitFor((x) => x.map.buildings.some((b) => b.kind === 'BuildingSupply'), 5);
  const supply = d.map.buildings.find((b) => b.kind === 'BuildingSupply');
  check('the dragged supply is on the map', !!supply);
  if (supply) {
    const [sx, sy] = await point(`glyphmill.mapPoint(${supply.position[0]}, ${supply.position[1]})`);
    const [rx, ry] = await point(`glyphmill.mapPoint(${result[0]}, ${result[1]})`);
    await browser.drag(sx, sy, rx, ry, 0.8);
  }
  d = await waitFor((x) => x.level.won, 10);
  check('level 0 is won', d.level.won === true, JSON.stringify(d.level));
  check('the page neither scrolled nor zoomed', (await pageMoved()) === '0,0,1', await pageMoved());
  await sleep(1500); // the page writes the store a moment after the save

  await browser.reload();
  d = await started();
  check('a reload opens on the home screen', d.ui.currentUI === 'HomeUI', String(d.ui.currentUI));
  check('with level 0 won', d.userData.levelCompleted[0] === 1);

  // Touches the browser makes bad, on level 3 as the player has it now.
  await browser.navigate(`${origin}?level=3`);
  await started(240);
  await badInput();

  // Budgets. Everything the page loaded, gzip -9 as a server would send it: at most 3 MB.
  const loaded = await browser.eval(`[location.pathname,
    ...performance.getEntriesByType('resource').map((r) => new URL(r.name).pathname)]`);
  const files = [...new Set(loaded.map((p) => (p.endsWith('/') ? `${p}index.html` : p)))];
  const bytes = files.reduce((sum, p) => sum + gzipSync(readFileSync(join(site, p)), {level: 9}).length, 0);
  budgets.transfer = {bytes, files: files.length};
  check(`the page loads ${(bytes / 1e6).toFixed(2)} MB compressed (${files.length} files)`, bytes <= 3e6);
  // From the navigation to the first frame drawn: at most twice a minimal SDL page's, each
  // the median of five loads taken in turn (on a busy machine one load of either can take
  // twice its usual time).
  const firstFrame = async (url) => {
    await browser.navigate(url);
    for (let i = 0; i < 300; ++i) {
      const t = await browser.eval('window.Module && Module.glyphmillFirstFrame').catch(() => null);
      if (t) return t;
      await sleep(50);
    }
    throw new Error(`no first frame at ${url}`);
  };
  const game = [], minimal = [];
  for (let i = 0; i < 5; ++i) {
    minimal.push(await firstFrame(`${origin}minimal/`));
    game.push(await firstFrame(origin));
  }
  const middle = (a) => a.sort((x, y) => x - y)[Math.floor(a.length / 2)];
  budgets.firstFrame = {game: middle(game), minimal: middle(minimal), loads: {game, minimal}};
  // The budget is twice the minimal page's. A run on a busy machine moves both pages by tens
  // of milliseconds, so a run between twice and two and a half times says it is over budget
  // without failing (budgets.json keeps it); beyond that the start has plainly regressed.
  const ratio = middle(game) / middle(minimal);
  budgets.firstFrame.ratio = ratio;
  budgets.firstFrame.overBudget = ratio > 2;
  if (ratio > 2 && ratio <= 2.5) {
    console.log(`OVER BUDGET the first frame is ${ratio.toFixed(2)} x the minimal page's (budget 2 x)`);
  }
  check(`the first frame comes after ${middle(game).toFixed(0)} ms, the minimal page's after ` +
    `${middle(minimal).toFixed(0)} ms (${ratio.toFixed(2)} x)`, ratio <= 2.5);

  // Frame times on level 10 being played, with the play tool's script of today's level 10
  // on the screen it was made for (at pixel ratio 2.5, as a phone).
  const levelScript = execFileSync(join(nativeBuild, 'tools', 'glyph_playscript'),
    [join(nativeBuild, 'assets'), '10'], {encoding: 'utf8'});
  const [, sw, sh] = /# screen (\d+)x(\d+)/.exec(levelScript) || [0, 1080, 1920];
  await browser.send('Emulation.setDeviceMetricsOverride',
    {...phone, width: Math.round(sw / 2.5), height: Math.round(sh / 2.5), deviceScaleFactor: 2.5});
  await browser.navigate(`${origin}?level=10`);
  await started(120);
  const view = setUpView(levelScript, 10, `${sw}x${sh}`);
  await startFrameTimes();
  const off = await playScript(levelScript, view);
  d = await waitFor((x) => x.level.won, 10); // the letters run to the results
  await sleep(1000); // and the win's first moments
  budgets.level10 = await frameTimes();
  check('level 10 is won by its script', d.level.won === true,
    `${JSON.stringify(d.level)}; its keys left the view ${off.toFixed(1)} units from the native run's`);
  check(`level 10 played: ${describeTimes(budgets.level10)}`, budgets.level10.frames > 0);

  // The stress map, whole on the screen, its links filled.
  await browser.navigate(`${origin}?level=10`);
  await started(120);
  const laid = await browser.eval('Module._glyphmill_stress_map ? Module._glyphmill_stress_map() : -1');
  check('the stress map is laid', laid > 0, `${laid} buildings`);
  await sleep(2000); // its pictures made
  await startFrameTimes();
  await sleep(5000);
  budgets.stress = await frameTimes();
  check(`the stress map: ${describeTimes(budgets.stress)}`, budgets.stress.frames > 0);
  await browser.send('Emulation.setDeviceMetricsOverride', phone);
} catch (e) {
  check('the run', false, e.message);
} finally {
  await browser.close();
  server.kill();
}
writeFileSync(join(outDir, 'budgets.json'), `${JSON.stringify(budgets, null, 2)}\n`);
console.log(`e2e.mjs: ${Math.round((Date.now() - began) / 1000)} s in the browser, budgets in ${join(outDir, 'budgets.json')}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
