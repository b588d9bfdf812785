// Debian's headless chromium as a phone, driven over the DevTools protocol with Debian's
// WebSocket client (node-ws, tools/install-deps.sh --browser): a 412 × 915 viewport at
// pixel ratio 2.625 with touch and a phone's autoplay rule (audio only after a gesture),
// real touch events, screenshots, JavaScript values.
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {get} from 'node:http';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

// Debian keeps its node modules in /usr/share/nodejs, which Debian's node searches and
// other builds of node do not.
const require = createRequire(import.meta.url);
function resolveWs() {
  try {
    return require.resolve('ws');
  } catch (e) {
    return require.resolve('/usr/share/nodejs/ws');
  }
}
const wsPath = resolveWs();
const WebSocket = require(wsPath);
export const wsVersion = JSON.parse(readFileSync(join(wsPath, '..', 'package.json'), 'utf8')).version;
// The client the tests were written and checked against (Debian 12's node-ws); another one
// is refused in one line rather than trusted to speak the protocol the same way.
export const pinnedWsVersion = '8.11.0';
if (wsVersion !== pinnedWsVersion) {
  throw new Error(`the WebSocket client is ws ${wsVersion} at ${wsPath}; the browser tests are ` +
                  `pinned to ws ${pinnedWsVersion} (Debian 12's node-ws)`);
}

export const phone = {width: 412, height: 915, deviceScaleFactor: 2.625, mobile: true};
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function getJson(url) {
  return new Promise((resolve, reject) => {
    get(url, (res) => {
      let body = '';
      res.on('data', (d) => (body += d));
      res.on('end', () => {
        try {
          resolve(JSON.parse(body));
        } catch (e) {
          reject(e);
        }
      });
    }).on('error', reject);
  });
}

export class PhoneBrowser {
  static async open({log = (line) => console.log(line)} = {}) {
    const b = new PhoneBrowser();
    b.log = log;
    b.profile = mkdtempSync(join(tmpdir(), 'glyphmill-chromium-'));
    b.process = spawn('chromium', [
      '--headless=new', '--no-sandbox', '--no-first-run', '--no-default-browser-check',
      '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      // A desktop's headless chromium lets audio start unasked; a phone's waits for a touch.
      '--autoplay-policy=document-user-activation-required',
      `--user-data-dir=${b.profile}`, '--remote-debugging-port=0', 'about:blank',
    ], {stdio: ['ignore', 'ignore', 'pipe']});
    b.process.stderr.on('data', () => {});
    const file = join(b.profile, 'DevToolsActivePort');
    let port = '';
    for (let i = 0; i < 200 && !port; ++i) {
      if (existsSync(file)) port = readFileSync(file, 'utf8').split('\n')[0];
      if (!port) await sleep(50);
    }
    if (!port) throw new Error('chromium did not start');
    const targets = await getJson(`http://127.0.0.1:${port}/json/list`);
    b.socket = new WebSocket(targets.find((t) => t.type === 'page').webSocketDebuggerUrl,
      {perMessageDeflate: false, maxPayload: 512 * 1024 * 1024});
    await new Promise((resolve, reject) => {
      b.socket.once('open', resolve);
      b.socket.once('error', reject);
    });
    b.nextId = 1;
    b.pending = new Map();
    b.socket.on('message', (data) => b.received(JSON.parse(String(data))));
    b.socket.on('close', () => {
      for (const p of b.pending.values()) p.reject(new Error(`${p.method}: the browser went away`));
      b.pending.clear();
    });
    await b.send('Runtime.enable');
    await b.send('Page.enable');
    await b.send('Emulation.setDeviceMetricsOverride', phone);
    await b.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    return b;
  }

  received(msg) {
    if (msg.id && this.pending.has(msg.id)) {
      const p = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message}`));
      else p.resolve(msg.result);
    } else if (msg.method === 'Runtime.consoleAPICalled') {
      const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      this.log(`[page ${msg.params.type}] ${text}`);
    } else if (msg.method === 'Runtime.exceptionThrown') {
      const d = msg.params.exceptionDetails;
      this.log(`[page exception] ${d.exception?.description ?? d.text}`);
    }
  }

  send(method, params = {}) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({id, method, params}));
    return new Promise((resolve, reject) => this.pending.set(id, {resolve, reject, method}));
  }

  async navigate(url) {
    await this.send('Page.navigate', {url});
    await sleep(500);
  }

  async reload() {
    await this.send('Page.reload', {ignoreCache: false});
    await sleep(500);
  }

  // The value of a JavaScript expression in the page (promises awaited).
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }

  async screenshot(path) {
    const {data} = await this.send('Page.captureScreenshot', {format: 'png'});
    writeFileSync(path, Buffer.from(data, 'base64'));
  }

  // Touch points are [x, y] in CSS pixels, one per finger in order.
  touch(type, points) {
    return this.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([x, y], id) => ({x, y, id, radiusX: 4, radiusY: 4, force: 1})),
    });
  }

  // Moves the fingers along at(t), t from 0 to 1 over `seconds` of real time, about 30
  // moves a second, the last at t = 1.
  async moveOver(seconds, at) {
    const start = Date.now();
    for (let t = 0; t < 1;) {
      await sleep(1000 / 30);
      t = Math.min(1, (Date.now() - start) / (seconds * 1000));
      await this.touch('touchMove', at(t));
    }
  }

  async tap(x, y) {
    await this.touch('touchStart', [[x, y]]);
    await sleep(80);
    await this.touch('touchEnd', []);
  }

  async drag(x0, y0, x1, y1, seconds = 0.5) {
    await this.touch('touchStart', [[x0, y0]]);
    await this.moveOver(seconds, (t) => [[x0 + (x1 - x0) * t, y0 + (y1 - y0) * t]]);
    await sleep(80);
    await this.touch('touchEnd', []);
  }

  // Two fingers about (x, y), from d0 to d1 apart.
  async pinch(x, y, d0, d1, seconds = 0.5) {
    const at = (d) => [[x - d / 2, y], [x + d / 2, y]];
    await this.touch('touchStart', at(d0));
    await this.moveOver(seconds, (t) => at(d0 + (d1 - d0) * t));
    await this.touch('touchEnd', []);
  }

  async key(name, code = 0) {
    for (const type of ['keyDown', 'keyUp']) {
      await this.send('Input.dispatchKeyEvent', {type, key: name, code: name, windowsVirtualKeyCode: code});
    }
  }

  // As a tab switched away from and back: the document's visibility and its event.
  async setHidden(hidden) {
    await this.eval(`
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => ${hidden}});
      Object.defineProperty(document, 'visibilityState', {configurable: true,
        get: () => '${hidden ? 'hidden' : 'visible'}'});
      document.dispatchEvent(new Event('visibilitychange'));`);
  }

  async close() {
    try {
      this.socket.close();
    } catch (e) {
      // already gone
    }
    this.process.kill();
    await sleep(300);
    rmSync(this.profile, {recursive: true, force: true});
  }
}
