// The page in a real browser (headless Chromium): it loads without console
// errors; a link that answers the menu plays the same display frames as a
// headless run, checked pixel for pixel in both views with the machine held
// at a frame, and only the menu's own answers pass from the URL; the screen
// fits at 4:3, also in full screen; the menu answered by key presses starts
// the show with sound that runs without an underrun for 20 s; a key ends the
// show with return code 0 on the page. Screenshots go to OUT-DIR.
//
//   node browser_test.mjs WEB-BUILD NATIVE-BUILD/host/trichrome OUT-DIR
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser } from './cdp.mjs';
import { readPng } from './png.mjs';

const [webBuild, nativeCli, outDir] = process.argv.slice(2);
if (!webBuild || !nativeCli || !outDir) {
  console.error('usage: node browser_test.mjs WEB-BUILD NATIVE-TRICHROME OUT-DIR');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const serveScript = join(here, '..', '..', '..', 'scripts', 'serve-web.py');
const soundSeconds = 20;

// Nothing may hang: the whole test has a deadline of its own.
setTimeout(() => {
  console.error('browser test: out of time');
  process.exit(1);
}, 240000).unref();

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let failures = 0;
function check(condition, what) {
  console.log(`${condition ? 'ok' : 'FAILED'}: ${what}`);
  if (!condition) ++failures;
}

function startServer() {
  const server = spawn('python3', [serveScript, '--port', '0', webBuild], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(data));
      if (found) resolve(found[0]);
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
    setTimeout(() => reject(new Error('the server did not start')), 10000);
  });
  return { server, address };
}

// The canvas as RGBA bytes, with its size.
async function canvasPixels(page) {
  const { width, height, data } = await page.evaluate(`(() => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 8192) text += String.fromCharCode(...pixels.subarray(i, i + 8192));
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  })()`);
  return { width, height, rgba: Buffer.from(data, 'base64') };
}

// The headless run's capture of display frame `frame` with the same answers.
function headlessCapture(frame) {
  const dir = mkdtempSync(join(tmpdir(), 'trichrome-capture-'));
  try {
    const result = spawnSync(nativeCli, ['--headless', '--device', 'sbpro', '--key-at', String(frame + 1),
                                         '--capture-frames', String(frame), '--capture-dir', dir],
                             { encoding: 'utf8', timeout: 60000 });
    if (result.status !== 0) throw new Error(`headless capture: status ${result.status} ${result.stderr}`);
    return readPng(join(dir, `frame-${String(frame).padStart(6, '0')}.png`));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// What the canvas must hold: the capture through its palette (scanlines), or
// each three scanlines' 6-bit DAC levels summed and saturated at 63 (mixed).
function expectedView(capture, view) {
  const to6 = new Map();
  for (let v = 0; v < 64; ++v) to6.set(Math.floor((v * 255 + 31) / 63), v);
  const level = (index, c) => to6.get(capture.palette[index * 3 + c]);
  const rows = view === 'mixed' ? Math.floor(capture.height / 3) : capture.height;
  const rgba = Buffer.alloc(capture.width * rows * 4);
  for (let y = 0; y < rows; ++y) {
    for (let x = 0; x < capture.width; ++x) {
      for (let c = 0; c < 3; ++c) {
        let value;
        if (view === 'mixed') {
          let sum = 0;
          for (let line = 3 * y; line < 3 * y + 3; ++line) sum += level(capture.pixels[line * capture.width + x], c);
          value = Math.floor((Math.min(sum, 63) * 255 + 31) / 63);
        } else {
          value = capture.palette[capture.pixels[y * capture.width + x] * 3 + c];
        }
        rgba[(y * capture.width + x) * 4 + c] = value;
      }
      rgba[(y * capture.width + x) * 4 + 3] = 255;
    }
  }
  return { width: capture.width, height: rows, rgba };
}

function samePicture(shown, expected) {
  if (shown.width !== expected.width || shown.height !== expected.height) return `size ${shown.width}x${shown.height}`;
  const differing = shown.rgba.reduce((n, byte, i) => n + (byte !== expected.rgba[i] ? 1 : 0), 0);
  return differing === 0 ? '' : `${differing} bytes differ`;
}

async function keyWithAlt(page, key, code, keyCode) {
  const alt = { key: 'Alt', code: 'AltLeft', windowsVirtualKeyCode: 18 };
  await page.send('Input.dispatchKeyEvent', { type: 'keyDown', modifiers: 1, ...alt });
  await page.send('Input.dispatchKeyEvent', { type: 'keyDown', modifiers: 1, key, code, windowsVirtualKeyCode: keyCode });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', modifiers: 1, key, code, windowsVirtualKeyCode: keyCode });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...alt });
}

function printMeasurement(label, m) {
  if (!m) return;
  console.log(`${label}: display ${m.displayFramesPerSecond.toFixed(1)} frames/s, show ${m.showFramesPerSecond.toFixed(1)}` +
              ` frames/s, machine ${(100 * m.meanShare).toFixed(1)}% of the time, busiest animation frame` +
              ` ${(100 * m.maxShare).toFixed(1)}%`);
}

// The canvas at 4:3, as large as its stage allows.
async function fitsAtFourByThree(page) {
  return page.evaluate(`(() => {
    const canvas = document.getElementById('screen').getBoundingClientRect();
    const stage = document.getElementById('stage').getBoundingClientRect();
    const fourByThree = Math.abs(canvas.width * 3 - canvas.height * 4) <= 4;
    const fills = Math.abs(canvas.width - stage.width) <= 1 || Math.abs(canvas.height - stage.height) <= 1;
    return fourByThree && fills && canvas.width <= stage.width + 1 && canvas.height <= stage.height + 1;
  })()`);
}

// A link that answers the menu plays what the headless run plays: held at a
// display frame a few seconds in, the canvas shows that frame's capture. A
// machine that fell behind the clock (a host busy elsewhere) has jumped
// ahead in time and cannot match; it gets a second try.
async function linkAnswersTheMenu(browser, url, attempt = 1) {
  const problems = [];
  const page = await browser.newPage(problems);
  await page.navigate(`${url}?device=sbpro`);
  await page.waitFor('trichrome.frame >= 280', 20000, 'four seconds of the show');
  const target = await page.evaluate('trichrome.frame + 20');
  await page.evaluate(`trichrome.pauseAt(${target})`);
  const held = await page.waitFor('trichrome.paused', 10000, 'the machine held');
  await page.waitFor(`trichrome.frame === ${held}`, 5000, 'the held frame drawn');
  const fellBehind = await page.evaluate('trichrome.fellBehind');
  if (fellBehind && attempt === 1) {
    console.log(`the machine fell behind the clock ${fellBehind} times before frame ${held}: once more`);
    await page.send('Page.close');
    return linkAnswersTheMenu(browser, url, 2);
  }
  const capture = headlessCapture(held);
  check(await page.evaluate('trichrome.view') === 'mixed', 'the page starts in the mixed view');
  const mixed = samePicture(await canvasPixels(page), expectedView(capture, 'mixed'));
  check(!mixed, `display frame ${held}, mixed view: the canvas holds the headless capture's picture ${mixed}`);
  check(await fitsAtFourByThree(page), 'the screen fills its stage at 4:3');
  writeFileSync(join(outDir, 'held-mixed.png'), await page.screenshot());
  await keyWithAlt(page, 'v', 'KeyV', 86);
  await page.waitFor("trichrome.view === 'scanlines' && document.getElementById('screen').height === 400", 5000,
                     'the scanline view');
  const scanlines = samePicture(await canvasPixels(page), expectedView(capture, 'scanlines'));
  check(!scanlines, `display frame ${held}, scanline view: the canvas holds the headless capture ${scanlines}`);
  writeFileSync(join(outDir, 'held-scanlines.png'), await page.screenshot());
  await page.evaluate('trichrome.resume()');
  await page.waitFor(`trichrome.frame > ${held}`, 5000, 'the show going on');
  await keyWithAlt(page, 'Enter', 'Enter', 13);
  await page.waitFor("document.fullscreenElement && document.fullscreenElement.id === 'stage'", 5000, 'full screen');
  await sleep(300);
  check(await fitsAtFourByThree(page), 'full screen: the screen at 4:3 within it');
  writeFileSync(join(outDir, 'full-screen.png'), await page.screenshot());
  await keyWithAlt(page, 'Enter', 'Enter', 13);
  await page.waitFor('!document.fullscreenElement', 5000, 'full screen left');
  check(await page.evaluate('!trichrome.ended'), 'the page keys do not reach the machine');
  check(problems.length === 0, `no console errors (${problems.join('; ')})`);
  await page.send('Page.close');
}

// Only the menu's own answers pass from the URL; anything else is named on
// the page and the menu asks (or the card's own setting is taken).
async function linkAnswersAreChecked(browser, url) {
  const cases = [
    { search: '?device=%3Cb%3Ebold%3C%2Fb%3E&port=220', notice: /device must be one of/, menu: true },
    { search: '?port=220', notice: /only after a device/, menu: true },
    { search: '?device=gus&port=2a0&irq=4', notice: /port must be one of.*irq must be one of/, menu: false },
  ];
  for (const c of cases) {
    const problems = [];
    const page = await browser.newPage(problems);
    await page.navigate(`${url}${c.search}`);
    const notice = await page.evaluate("document.getElementById('notice').textContent");
    check(c.notice.test(notice) && !/<b>/.test(await page.evaluate("document.getElementById('notice').innerHTML")),
          `${c.search}: "${notice}"`);
    if (c.menu) {
      await page.waitFor("document.getElementById('screen').width === 640 && trichrome.frame === 0", 10000, 'the menu');
      await sleep(1000);
      check(await page.evaluate("trichrome.frame === 0 && document.getElementById('screen').width === 640"),
            `${c.search}: the menu waits for its answers`);
    } else {
      await page.waitFor('trichrome.frame >= 70', 20000, 'the show started');
      check(true, `${c.search}: the show starts with the card's own settings`);
    }
    check(problems.length === 0, `no console errors (${problems.join('; ')})`);
    await page.send('Page.close');
  }
}

// The menu answered by keys; the sound for 20 s; a key ends the show.
async function menuByKeys(browser, url) {
  const problems = [];
  const page = await browser.newPage(problems);
  await page.navigate(url);
  await page.waitFor("document.getElementById('screen').width === 640 && trichrome.frame !== null", 20000,
                     'the menu on the screen');
  writeFileSync(join(outDir, 'menu.png'), await page.screenshot());
  for (const digit of ['2', '2', '4']) {
    await page.press(digit, `Digit${digit}`, digit.charCodeAt(0));
    await sleep(400);
  }
  await page.waitFor('trichrome.frame >= 70', 20000, 'the show started');
  const audio = await page.waitFor("trichrome.audio && trichrome.audio.state === 'running' && trichrome.audio", 10000,
                                   'Web Audio running');
  check(audio.state === 'running', `Web Audio runs at ${audio.sampleRate} Hz since the first key`);
  const start = await page.evaluate('({ audio: trichrome.audio, measured: trichrome.measurements.length })');
  let loudest = 0;
  let underruns = start.audio.underruns;
  for (let second = 1; second <= soundSeconds; ++second) {
    await sleep(1000);
    const now = await page.evaluate('({ audio: trichrome.audio, frame: trichrome.frame })');
    loudest = Math.max(loudest, now.audio.peak);
    if (now.audio.underruns !== underruns) console.log(`underrun in second ${second}, near frame ${now.frame}`);
    underruns = now.audio.underruns;
  }
  const end = await page.evaluate('trichrome.audio');
  const measurements = (await page.evaluate('trichrome.measurements')).slice(start.measured);
  const played = (end.framesPlayed - start.audio.framesPlayed) / end.sampleRate;
  check(played > soundSeconds * 0.9, `${played.toFixed(1)} s of sound delivered in ${soundSeconds} s`);
  check(loudest > 0.01, `the music is heard (peak ${loudest.toFixed(3)})`);
  check(end.underruns === 0, `no underrun in ${soundSeconds} s (${end.underruns})`);
  const last = measurements.at(-1);
  check(last && last.displayFramesPerSecond > 66, 'the full 70 display frames a second');
  for (const [i, m] of measurements.entries()) printMeasurement(`second ${i + 1}`, m);
  const mean = (key) => measurements.reduce((sum, m) => sum + m[key], 0) / measurements.length;
  console.log(`over ${measurements.length} s: display ${mean('displayFramesPerSecond').toFixed(2)} frames/s,` +
              ` machine ${(100 * mean('meanShare')).toFixed(1)}% of the time,` +
              ` busiest animation frame ${(100 * Math.max(...measurements.map((m) => m.maxShare))).toFixed(1)}%`);
  writeFileSync(join(outDir, 'show.png'), await page.screenshot());
  await page.press(' ', 'Space', 32);
  await page.waitFor('trichrome.ended', 10000, 'the show ended');
  check(await page.evaluate('trichrome.returnCode') === 0, 'return code 0');
  const status = await page.evaluate("document.getElementById('status').textContent");
  check(/return code 0/.test(status), `the page says so: "${status}"`);
  await page.waitFor("document.getElementById('screen').width === 640", 5000, 'the DOS text screen');
  writeFileSync(join(outDir, 'ended.png'), await page.screenshot());
  check(problems.length === 0, `no console errors (${problems.join('; ')})`);
}

mkdirSync(outDir, { recursive: true });
if (!existsSync(nativeCli)) {
  console.error(`no native build at ${nativeCli}: build it first (./test.sh does)`);
  process.exit(2);
}
// Each scenario in a browser of its own, so that none runs beside another's
// closing pages.
const { server, address } = startServer();
try {
  const url = await address;
  for (const scenario of [linkAnswersTheMenu, linkAnswersAreChecked, menuByKeys]) {
    const browser = Browser.launch();
    try {
      await scenario(browser, url);
    } catch (error) {
      console.log(`FAILED: ${scenario.name}: ${error.message}`);
      ++failures;
    } finally {
      await browser.close();
    }
  }
} catch (error) {
  console.log(`FAILED: ${error.message}`);
  ++failures;
} finally {
  server.kill();
}
console.log(failures ? `${failures} failed` : 'the page passed every check');
process.exit(failures ? 1 : 0);
