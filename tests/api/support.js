// Loads the module with a scratch folder for its data. Each test file runs in a process of its own.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '../..');
const table = path.join(root, 'examples/table/table.obj');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-api-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));
process.env.XDG_DATA_HOME = scratch;
const velmora = require(root);

const pair = (text) => [Buffer.from(text), Buffer.byteLength(text)];
const codes = (result) => result.errors.map((error) => error.code);
const refusal = (details) => ({ success: false, errors: [{ type: 'error', code: 1, details }] });
const unexpected = { success: false, errors: [{ type: 'error', code: 1 }] };
const floats = (buffer) => [...new Float32Array(buffer.buffer, buffer.byteOffset, buffer.length / 4)];

/** A new folder, with a name that is not ASCII. */
const newFolder = () => fs.mkdtempSync(path.join(scratch, 'Stühle 椅子 '));

function writeFile(folder, name, content) {
  fs.writeFileSync(path.join(folder, name), content);
  return path.join(folder, name);
}

function ok(result) {
  assert.deepEqual({ success: result.success, errors: result.errors }, { success: true, errors: [] });
  return result;
}

/** The final result of an asynchronous call, which must be accepted. */
const request = (name, ...args) => new Promise((resolve) => assert.ok(velmora[name](...args, resolve).success));
const load = (file) => request('LoadModel', ...pair(file));
const exportTo = (file) => request('ExportToSkp', ...pair(file), false, false);
const convertImage = (file, extension = '.png') => request('ConvertImage', ...pair(file), ...pair(extension));
const batch = (inputs, outputs, { preset, modifiers = {}, materials } = {}) =>
  request('BatchExport', inputs.map(pair), outputs.map(pair), preset && pair(preset), modifiers, materials, false, false);

/** A bumpy square of `size` by `size` cells, two triangles each. */
function gridObj(size) {
  const lines = [];
  for (let i = 0; i < (size + 1) ** 2; i++) {
    const [x, y] = [i % (size + 1), Math.floor(i / (size + 1))];
    lines.push(`v ${x} ${y} ${Math.sin(x / 5) + Math.cos(y / 7)}`);
    if (x > 0 && y > 0) lines.push(`f ${i - size - 1} ${i - size} ${i + 1}`, `f ${i - size - 1} ${i + 1} ${i}`);
  }
  return `${lines.join('\n')}\n`;
}

/** One red pixel as a TGA file. */
const tga = Buffer.from([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0, 0, 255, ...Array(26).fill(0)]);

/** The size of a model along each axis, as the module reads it. */
async function measure(file) {
  const { model } = ok(await load(file));
  const pointsOf = (node) => {
    const own = node.meshIndices.flatMap((index) => {
      const values = floats(model.meshes[index].vertices);
      return Array.from({ length: values.length / 3 }, (_, i) => values.slice(3 * i, 3 * i + 3));
    });
    const m = node.transform;
    return [...own, ...node.children.flatMap(pointsOf)]
      .map(([x, y, z]) => [0, 4, 8].map((row) => m[row] * x + m[row + 1] * y + m[row + 2] * z + m[row + 3]));
  };
  const points = pointsOf(model.root);
  return [0, 1, 2].map((axis) => {
    const values = points.map((point) => point[axis]);
    return Number((Math.max(...values) - Math.min(...values)).toPrecision(4));
  });
}

/** Passes when the independent .skp reader beside the samples of VELMORA_SAMPLES is not at hand or finds no fault. */
function expectNoSkpFaults(file) {
  const tool = process.env.VELMORA_SAMPLES && path.join(process.env.VELMORA_SAMPLES, '../tools/skpcheck');
  if (!tool || !fs.existsSync(tool)) return;
  const { status, stdout, stderr } = spawnSync(tool, [file], { encoding: 'utf8' });
  assert.equal(status, 0, stdout + stderr);
}

/** Runs `host(velmora, pair, ...args)` in a new process. It can use nothing else of its surroundings. */
function runHost(host, args, env = {}) {
  const script = `(${host})(require(${JSON.stringify(root)}), ${pair}, ...${JSON.stringify(args)})`;
  return spawnSync(process.execPath, ['-e', script], { env: { ...process.env, ...env }, encoding: 'utf8', timeout: 120_000 });
}

module.exports = {
  batch, codes, convertImage, expectNoSkpFaults, exportTo, floats, gridObj, load, measure, newFolder, ok, pair, refusal,
  request, root, runHost, table, tga, unexpected, velmora, writeFile,
};
