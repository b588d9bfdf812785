// A small client of Chromium's DevTools protocol, for looking at the web build the way a
// phone shows it: Debian's headless chromium, a phone's viewport with touch, and the steps
// of a script. Node's own WebSocket (node --experimental-websocket on Node 20).
//
//   node --experimental-websocket tools/web/cdp.mjs URL OUT_DIR [STEP ...]
//
// Steps, run in order: wait:S (seconds), shot:NAME (OUT_DIR/NAME.png), tap:X,Y,
// drag:X0,Y0,X1,Y1,S (one finger, CSS pixels), pinch:X,Y,D0,D1,S (two fingers about X,Y
// from D0 to D1 apart), back (the browser's back), hide / show (the tab's visibility),
// key:NAME (a key press, e.g. Escape), eval:JS (prints the value), resize:W,H, reload,
// run:COMMAND (a shell command, e.g. stopping the server to play offline).
import {spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, writeFileSync, existsSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

const [url, outDir, ...steps] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: cdp.mjs URL OUT_DIR [STEP ...]');
  process.exit(2);
}
const viewport = {width: 412, height: 915, deviceScaleFactor: 2.625, mobile: true};

const profile = mkdtempSync(join(tmpdir(), 'glyphmill-chromium-'));
const browser = spawn('chromium', [
  '--headless=new', '--no-sandbox', '--no-first-run', '--no-default-browser-check',
  '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=user-gesture-required',
  `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank',
], {stdio: ['ignore', 'ignore', 'pipe']});
browser.stderr.on('data', () => {});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function devtoolsPort() {
  const file = join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 200; ++i) {
    if (existsSync(file)) {
      const [port] = readFileSync(file, 'utf8').split('\n');
      if (port) return port;
    }
    await sleep(50);
  }
  throw new Error('chromium did not start');
}

let socket;
let nextId = 1;
const pending = new Map();
const listeners = [];
function send(method, params = {}) {
  const id = nextId++;
  socket.send(JSON.stringify({id, method, params}));
  return new Promise((resolve, reject) => pending.set(id, {resolve, reject, method}));
}

async function main() {
  const port = await devtoolsPort();
  const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  const page = targets.find((t) => t.type === 'page');
  socket = new WebSocket(page.webSocketDebuggerUrl);
  await new Promise((r) => socket.addEventListener('open', r));
  socket.addEventListener('message', (m) => {
    const msg = JSON.parse(m.data);
    if (msg.id && pending.has(msg.id)) {
      const p = pending.get(msg.id);
      pending.delete(msg.id);
      if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message}`));
      else p.resolve(msg.result);
    } else if (msg.method) {
      for (const l of listeners) l(msg);
    }
  });
  listeners.push((msg) => {
    if (msg.method === 'Runtime.consoleAPICalled') {
      const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      console.log(`[page ${msg.params.type}] ${text}`);
    } else if (msg.method === 'Runtime.exceptionThrown') {
      console.log(`[page exception] ${msg.params.exceptionDetails.exception?.description ??
        msg.params.exceptionDetails.text}`);
    }
  });
  await send('Runtime.enable');
  await send('Page.enable');
  await send('Emulation.setDeviceMetricsOverride', viewport);
  await send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  await send('Page.navigate', {url});
  await sleep(500);

  const touch = (type, points) => send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], i) => ({x, y, id: i, radiusX: 4, radiusY: 4, force: 1})),
  });
  const frames = async (seconds, fn) => {
    const n = Math.max(2, Math.round(seconds * 30));
    for (let i = 1; i <= n; ++i) {
      await fn(i / n);
      await sleep(1000 / 30);
    }
  };
  for (const step of steps) {
    const colon = step.indexOf(':');
    const verb = colon < 0 ? step : step.slice(0, colon);
    const arg = colon < 0 ? '' : step.slice(colon + 1);
    const nums = arg.split(',').map(Number);
    switch (verb) {
      case 'wait':
        await sleep(nums[0] * 1000);
        break;
      case 'shot': {
        const {data} = await send('Page.captureScreenshot', {format: 'png'});
        writeFileSync(join(outDir, `${arg}.png`), Buffer.from(data, 'base64'));
        console.log(`shot ${join(outDir, arg)}.png`);
        break;
      }
      case 'tap':
        await touch('touchStart', [[nums[0], nums[1]]]);
        await sleep(80);
        await touch('touchEnd', []);
        break;
      case 'drag': {
        const [x0, y0, x1, y1, s] = nums;
        await touch('touchStart', [[x0, y0]]);
        await frames(s || 0.5, (t) => touch('touchMove', [[x0 + (x1 - x0) * t, y0 + (y1 - y0) * t]]));
        await sleep(80);
        await touch('touchEnd', []);
        break;
      }
      case 'pinch': {
        const [x, y, d0, d1, s] = nums;
        const at = (d) => [[x - d / 2, y], [x + d / 2, y]];
        await touch('touchStart', at(d0));
        await frames(s || 0.5, (t) => touch('touchMove', at(d0 + (d1 - d0) * t)));
        await touch('touchEnd', []);
        break;
      }
      case 'back':
        await send('Runtime.evaluate', {expression: 'history.back()'});
        break;
      case 'hide':
      case 'show': {
        // As a tab switched away from and back: the document's visibility and its event.
        const hidden = verb === 'hide';
        await send('Runtime.evaluate', {expression: `
          Object.defineProperty(document, 'hidden', {configurable: true, get: () => ${hidden}});
          Object.defineProperty(document, 'visibilityState', {configurable: true,
            get: () => '${hidden ? 'hidden' : 'visible'}'});
          document.dispatchEvent(new Event('visibilitychange'));`});
        break;
      }
      case 'key':
        for (const type of ['keyDown', 'keyUp']) {
          await send('Input.dispatchKeyEvent', {type, key: arg, code: arg,
            windowsVirtualKeyCode: arg === 'Escape' ? 27 : 0});
        }
        break;
      case 'eval': {
        const r = await send('Runtime.evaluate', {expression: arg, returnByValue: true, awaitPromise: true});
        console.log(`eval ${arg} = ${JSON.stringify(r.result.value)}`);
        break;
      }
      case 'reload':
        await send('Page.reload', {ignoreCache: false});
        await sleep(500);
        break;
      case 'run': {
        // A command of this machine, e.g. stopping the server to go offline.
        const {execSync} = await import('node:child_process');
        execSync(arg, {stdio: 'inherit'});
        break;
      }
      case 'resize':
        await send('Emulation.setDeviceMetricsOverride', {...viewport, width: nums[0], height: nums[1]});
        break;
      default:
        throw new Error(`unknown step ${step}`);
    }
  }
}

main().catch((e) => {
  console.error(`cdp.mjs: ${e.message}`);
  process.exitCode = 1;
}).finally(() => {
  browser.kill();
  setTimeout(() => rmSync(profile, {recursive: true, force: true}), 300);
  setTimeout(() => process.exit(), 600);
});
