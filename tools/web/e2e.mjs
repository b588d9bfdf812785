// Plays the web build in headless chromium as a phone (PhoneBrowser.mjs) and checks it:
// level 0 won by real touches, a reload opening on the home screen with level 0 won, a
// pinch scaling the map, a page that neither scrolls nor zooms, the audio running after
// the first touch, and level 3 at rest against the native headless screenshot.
//
//   node --experimental-websocket tools/web/e2e.mjs SITE_DIR NATIVE_GLYPHMILL OUT_DIR
//
// Serves SITE_DIR on 127.0.0.1 itself. Ends with "N passed, N failed".
import {execFileSync, spawn} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';
import {gzipSync} from 'node:zlib';
import {join} from 'node:path';
import {PhoneBrowser, sleep} from './PhoneBrowser.mjs';

const [site, nativeGame, outDir] = process.argv.slice(2);
if (!site || !nativeGame || !outDir) {
  console.error('usage: e2e.mjs SITE_DIR NATIVE_GLYPHMILL OUT_DIR');
  process.exit(2);
}
// The share of level 3's pixels that may differ from the native picture by more than the
// fuzz. WebGL and SDL's software renderer place the thin grid lines and the pictures'
// edges on other sub-pixels: 0.5% of the pixels differ by more than 20% (1.8% by more than
// 6%). The result building alone, gone or elsewhere, is 1.9%: a bound of 1% sees it.
const kFuzz = '20%';
const kMaxDifferent = 0.01;

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? `: ${detail}` : ''}`);
  if (ok) ++passed;
  else ++failed;
}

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
const dump = () => browser.eval('glyphmill.dump()');
async function started(minFrame = 60) {
  for (let i = 0; i < 200; ++i) {
    const d = await browser.eval('window.glyphmill && glyphmill.dump()').catch(() => null);
    if (d && d.frame >= minFrame) return d;
    await sleep(100);
  }
  throw new Error('the game did not start');
}
const point = async (expr) => {
  const p = await browser.eval(expr);
  if (!p) throw new Error(`no point ${expr}`);
  return p;
};

try {
  // Level 3 first, a new player's as the native run's: at rest it looks as the native game
  // does; a pinch scales the map.
  await browser.navigate(`${origin}?level=3`);
  let d = await started(240); // four seconds: every opening animation done
  const shot = join(outDir, 'web-level3.png');
  await browser.eval("document.getElementById('fullscreen').hidden = true");
  await browser.screenshot(shot);
  const size = await browser.eval("[document.getElementById('canvas').width, document.getElementById('canvas').height]");
  const scale0 = d.map.view.scale;
  await browser.pinch(206, 450, 60, 260, 0.8);
  await sleep(500);
  d = await dump();
  check('a pinch scales the map up', d.map.view.scale > scale0 * 1.2, `${scale0} -> ${d.map.view.scale}`);
  const after = await browser.eval('[scrollX, scrollY, visualViewport.scale]');
  check('the pinch did not zoom the page', after.join() === '0,0,1', after.join());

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
  check(`level 3 at rest matches the native picture (${(share * 100).toFixed(3)}% of pixels differ ` +
    `by more than ${kFuzz})`, Number.isFinite(share) && share <= kMaxDifferent);

  // Level 0 by touch: the supply from the toolbar onto its guide, then its output onto
  // the result.
  await browser.navigate(origin);
  d = await started();
  const guide = d.map.guides[0].position;
  const result = d.map.buildings.find((b) => b.kind === 'BuildingResult').position;
  const [tx, ty] = await point('glyphmill.toolPoint(0)');
  const [gx, gy] = await point(`glyphmill.mapPoint(${guide[0]}, ${guide[1]})`);
  await browser.drag(tx, ty, gx, gy, 0.8);
  const audio = await browser.eval(`new Promise((resolve) => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    let n = 0;
    const look = () => (!ctx || ctx.state === 'running' || ++n > 20 ? resolve(ctx && ctx.state)
      : setTimeout(look, 50));
    look();
  })`);
  check('audio runs after the first touch', audio === 'running', String(audio));
  await sleep(1500);
  d = await dump();
  const supply = d.map.buildings.find((b) => b.kind === 'BuildingSupply');
  check('the dragged supply is on the map', !!supply);
  if (supply) {
    const [sx, sy] = await point(`glyphmill.mapPoint(${supply.position[0]}, ${supply.position[1]})`);
    const [rx, ry] = await point(`glyphmill.mapPoint(${result[0]}, ${result[1]})`);
    await browser.drag(sx, sy, rx, ry, 0.8);
  }
  await sleep(3000);
  d = await dump();
  check('level 0 is won', d.level.won === true, JSON.stringify(d.level));
  const page = await browser.eval('[scrollX, scrollY, visualViewport.scale]');
  check('the page neither scrolled nor zoomed', page.join() === '0,0,1', page.join());
  await sleep(1500); // the page writes the store a moment after the save

  await browser.reload();
  d = await started();
  check('a reload opens on the home screen', d.ui.currentUI === 'HomeUI', String(d.ui.currentUI));
  check('with level 0 won', d.userData.levelCompleted[0] === 1);
  // Budgets. Everything the page loaded, gzip -9 as a server would send it: at most 3 MB.
  const loaded = await browser.eval(`[location.pathname,
    ...performance.getEntriesByType('resource').map((r) => new URL(r.name).pathname)]`);
  const files = [...new Set(loaded.map((p) => (p.endsWith('/') ? `${p}index.html` : p)))];
  const bytes = files.reduce((sum, p) => sum + gzipSync(readFileSync(join(site, p)), {level: 9}).length, 0);
  check(`the page loads ${(bytes / 1e6).toFixed(2)} MB compressed (${files.length} files)`, bytes <= 3e6);
  // From the navigation to the first frame drawn: at most twice a minimal SDL page's, each
  // the middle of three loads taken in turn.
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
  for (let i = 0; i < 3; ++i) {
    minimal.push(await firstFrame(`${origin}minimal/`));
    game.push(await firstFrame(origin));
  }
  const middle = (a) => a.sort((x, y) => x - y)[1];
  check(`the first frame comes after ${middle(game).toFixed(0)} ms, the minimal page's after ` +
    `${middle(minimal).toFixed(0)} ms`, middle(game) <= 2 * middle(minimal));
} catch (e) {
  check('the run', false, e.message);
} finally {
  await browser.close();
  server.kill();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
