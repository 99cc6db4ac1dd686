// The wasm build, headless in node, against the native build over the first
// 700 display frames with the Sound Blaster Pro: the trace, the sound, the
// console, every port access and every display frame's capture must be the
// same. Text files and the WAV compare byte for byte; captures by what they
// hold, since the web build stores its PNG data uncompressed.
//
//   node node_digests.mjs WEB-BUILD/trichrome-node.js NATIVE-BUILD/host/trichrome
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pictureDigest } from './png.mjs';

const [wasmCli, nativeCli] = process.argv.slice(2);
if (!wasmCli || !nativeCli) {
  console.error('usage: node node_digests.mjs trichrome-node.js native-trichrome');
  process.exit(2);
}
if (!existsSync(nativeCli)) {
  console.error(`no native build at ${nativeCli}: build it first (./test.sh does)`);
  process.exit(2);
}

const frames = 700;
const options = ['--headless', '--device', 'sbpro', '--key-at', String(frames), '--capture-frames',
                 `0-${frames - 1}`, '--capture-dir', 'cap', '--wav', 'out.wav', '--trace', 'trace.jsonl',
                 '--console', 'console.txt', '--io-trace', 'io.txt'];
const textFiles = ['trace.jsonl', 'out.wav', 'console.txt', 'io.txt'];

function fileDigest(path) {
  return createHash('sha256').update(readFileSync(path)).digest('hex');
}

// Runs one build in a folder of its own; its digests by file name.
function run(label, command, args) {
  const dir = mkdtempSync(join(tmpdir(), `trichrome-${label}-`));
  try {
    const started = Date.now();
    const result = spawnSync(command, [...args, ...options], { cwd: dir, encoding: 'utf8', timeout: 180000 });
    if (result.error) throw new Error(`${label}: ${result.error.message}`);
    const seconds = (Date.now() - started) / 1000;
    const digests = new Map([['status', String(result.status)]]);
    for (const name of textFiles) digests.set(name, existsSync(join(dir, name)) ? fileDigest(join(dir, name)) : 'missing');
    const captures = existsSync(join(dir, 'cap')) ? readdirSync(join(dir, 'cap')).sort() : [];
    for (const name of captures) digests.set(`cap/${name}`, pictureDigest(join(dir, 'cap', name)));
    console.log(`${label}: status ${result.status}, ${captures.length} captures, ${seconds.toFixed(2)} s`);
    if (result.stderr) console.log(`${label} stderr: ${result.stderr.trim()}`);
    return digests;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const wasm = run('wasm', process.execPath, [wasmCli]);
const native = run('native', nativeCli, []);

let differences = 0;
for (const name of new Set([...native.keys(), ...wasm.keys()])) {
  if (native.get(name) !== wasm.get(name)) {
    ++differences;
    console.log(`differs: ${name}: native ${native.get(name)}, wasm ${wasm.get(name)}`);
  }
}
for (const name of ['status', ...textFiles]) console.log(`${wasm.get(name)}  ${name}`);
const captureCount = [...native.keys()].filter((name) => name.startsWith('cap/')).length;
if (native.get('status') !== '0') ++differences;
if (captureCount !== frames) {
  console.log(`expected ${frames} captures, the native run wrote ${captureCount}`);
  ++differences;
}
console.log(differences ? `${differences} differences` : `wasm and native agree on all ${native.size} outputs`);
process.exit(differences ? 1 : 0);
