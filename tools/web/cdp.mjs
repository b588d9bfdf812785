// Looks at the web build the way a phone shows it (PhoneBrowser.mjs), step by step.
//
//   node tools/web/cdp.mjs URL OUT_DIR [STEP ...]
//
// Steps, run in order: wait:S (seconds), shot:NAME (OUT_DIR/NAME.png), tap:X,Y,
// drag:X0,Y0,X1,Y1,S (one finger, CSS pixels), pinch:X,Y,D0,D1,S (two fingers about X,Y
// from D0 to D1 apart), back (the browser's back), hide / show (the tab's visibility),
// key:NAME (a key press, e.g. Escape), eval:JS (prints the value), resize:W,H, reload,
// run:COMMAND (a shell command, e.g. stopping the server to play offline).
import {execSync} from 'node:child_process';
import {join} from 'node:path';
import {PhoneBrowser, phone, sleep} from './PhoneBrowser.mjs';

const [url, outDir, ...steps] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: cdp.mjs URL OUT_DIR [STEP ...]');
  process.exit(2);
}

const browser = await PhoneBrowser.open();
try {
  await browser.navigate(url);
  for (const step of steps) {
    const colon = step.indexOf(':');
    const verb = colon < 0 ? step : step.slice(0, colon);
    const arg = colon < 0 ? '' : step.slice(colon + 1);
    const n = arg.split(',').map(Number);
    switch (verb) {
      case 'wait': await sleep(n[0] * 1000); break;
      case 'shot':
        await browser.screenshot(join(outDir, `${arg}.png`));
        console.log(`shot ${join(outDir, arg)}.png`);
        break;
      case 'tap': await browser.tap(n[0], n[1]); break;
      case 'drag': await browser.drag(n[0], n[1], n[2], n[3], n[4] || 0.5); break;
      case 'pinch': await browser.pinch(n[0], n[1], n[2], n[3], n[4] || 0.5); break;
      case 'back': await browser.eval('history.back()'); break;
      case 'hide': await browser.setHidden(true); break;
      case 'show': await browser.setHidden(false); break;
      case 'key': await browser.key(arg, arg === 'Escape' ? 27 : 0); break;
      case 'eval': console.log(`eval ${arg} = ${JSON.stringify(await browser.eval(arg))}`); break;
      case 'reload': await browser.reload(); break;
      case 'run': execSync(arg, {stdio: 'inherit'}); break;
      case 'resize':
        await browser.send('Emulation.setDeviceMetricsOverride', {...phone, width: n[0], height: n[1]});
        break;
      default: throw new Error(`unknown step ${step}`);
    }
  }
} catch (e) {
  console.error(`cdp.mjs: ${e.message}`);
  process.exitCode = 1;
} finally {
  await browser.close();
  process.exit();
}
