'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { beforeEach, test } = require('node:test');

const {
  batch, codes, expectNoSkpFaults, gridObj, load, measure, newFolder, ok, pair, refusal, request, root, table,
  velmora, writeFile,
} = require('./support');

let folder;
const inFolder = (...names) => names.map((name) => path.join(folder, name));
const materialNames = async (file) => ok(await load(file)).model.materials.map(({ name }) => name);
const renameAll = (value) => [{ conditions: [[]], actions: [{ attribute: 'name', value }] }];

beforeEach(async () => {
  folder = newFolder();
  await load(table);
});

test('a bad file in the middle stops no other, and each has its own count', async () => {
  writeFile(folder, 'm.mtl', 'newmtl m\nmap_Kd missing.png\n');
  const warns = writeFile(folder, 'warns.obj', `mtllib m.mtl\nusemtl m\n${gridObj(1)}`);
  const outputs = inFolder('1.skp', '2.skp', '3.skp');

  // The missing texture is a warning of the load and one of the export.
  const result = await batch([warns, path.join(folder, 'missing.obj'), table], outputs);
  assert.deepEqual({ ...result, errors: codes(result) }, {
    success: false, errors: [52, 57, 57], erroredOnInit: false, errorCounts: [2, 1, 0],
    individualSuccesses: [true, false, true],
  });
  assert.deepEqual(outputs.map(fs.existsSync), [true, false, true]);
});

test('a texture that is there but cannot be read is a warning that names it, as a missing one is', async () => {
  fs.mkdirSync(path.join(folder, 'folder.png'));
  const textures = [writeFile(folder, 'empty.png', ''), writeFile(folder, 'garbage.png', 'no image'),
    path.join(folder, 'folder.png')];
  const inputs = textures.map((texture, i) => {
    writeFile(folder, `${i}.mtl`, `newmtl m\nmap_Kd ${path.basename(texture)}\n`);
    return writeFile(folder, `${i}.obj`, `mtllib ${i}.mtl\nusemtl m\n${gridObj(1)}`);
  });
  const result = await batch(inputs, inFolder('0.skp', '1.skp', '2.skp'));
  assert.deepEqual(result.errors, textures.map((details) => ({ type: 'warning', code: 57, details })));
  assert.deepEqual([result.success, result.errorCounts], [true, [1, 1, 1]]);
});

test("the batch's modifiers lie over the preset, and only its automations count", async () => {
  const preset = writeFile(folder, 'preset.json',
    JSON.stringify({ scale: 3, up: 'y', automationsEnabled: true, automations: renameAll('preset') }));
  const outputs = inFolder('out.skp');
  ok(await batch([table], outputs, { preset, modifiers: { scale: 2, automations: renameAll('own {material name}') } }));
  assert.deepEqual(await measure(outputs[0]), [48, 40, 48]);
  assert.ok((await materialNames(outputs[0])).includes('out_own Oak'));
});

test('an unreadable preset or a missing output fails the batch, and the next request works', async () => {
  const result = await batch([table], inFolder('out.skp'), { preset: writeFile(folder, 'preset.json', '{') });
  assert.deepEqual({ ...result, errors: codes(result) },
    { success: false, errors: [32], erroredOnInit: true, errorCounts: [], individualSuccesses: [] });
  const noOutput = velmora.BatchExport([pair(table)], [], null, {}, null, false, false, () => assert.fail());
  assert.deepEqual(noOutput, refusal('[API] each input needs an output of its own'));
  ok(await batch([], []));
});

test("one file's scale and up axis reach no file after it", async () => {
  const fbx = '/usr/share/assimp/models/FBX/box.fbx';
  const outputs = inFolder('box.skp', 'same batch.skp', 'next batch.skp', 'box again.skp');
  ok(velmora.SetModifiers({}));
  ok(await batch([fbx, table, fbx], [outputs[0], outputs[1], outputs[3]]));
  assert.equal(velmora.GetModifiers().modifiers.up, 'y');
  ok(await batch([table], [outputs[2]]));
  assert.deepEqual([await measure(outputs[1]), await measure(outputs[2])], [[24, 24, 20], [24, 24, 20]]);
});

test('CLIExport takes the same arguments in its own order', async () => {
  const [output] = inFolder('out.skp');
  const materials = velmora.GetMaterials().materials.map(({ name }) => ({ name: `given ${name}` }));
  ok(await request('CLIExport', [pair(output)], [pair(table)], null, materials, { scale: 2 }, false, false));
  assert.deepEqual(await measure(output), [48, 48, 40]);
  assert.ok((await materialNames(output)).includes('out_given Oak'));
});

test('the example converts from any folder and says in words what failed', async () => {
  const convert = (...args) =>
    spawnSync(process.execPath, [path.join(root, 'examples/convert.js'), ...args], { cwd: folder, encoding: 'utf8' });
  writeFile(folder, 'preset.json', JSON.stringify({ automationsEnabled: true, automations: renameAll('{material name}!') }));

  const done = convert(path.relative(folder, table), 'out.skp', 'preset.json');
  assert.deepEqual([done.status, done.stderr], [0, '']);
  expectNoSkpFaults(path.join(folder, 'out.skp'));
  // A template that is not found costs only its renderer's data, and says so only in the log.
  const log = fs.readFileSync(path.join(velmora.GetAppDataPath(), 'Velmora.log'), 'utf8');
  assert.doesNotMatch(log, /\|error\] Failed to/);
  assert.ok((await materialNames(path.join(folder, 'out.skp'))).includes('out_Oak!'));

  const failed = convert('missing.obj', 'other.skp');
  assert.equal(failed.status, 1);
  assert.match(failed.stderr, /^error: no such file: \/.*\/missing\.obj: No such file or directory\n/);
});

test('the example takes paths with "." and ".." as their plain forms, from a temporary folder', async () => {
  const work = path.join(folder, 'work');
  fs.mkdirSync(path.join(work, 'model'), { recursive: true });
  for (const name of ['table.obj', 'table.mtl', 'oak.png']) {
    fs.copyFileSync(path.join(path.dirname(table), name), path.join(work, 'model', name));
  }
  const convert = (input, output) =>
    spawnSync(process.execPath, [path.join(root, 'examples/convert.js'), input, output], { cwd: work, encoding: 'utf8' });

  const cases = [
    ['./model/table.obj', './here.skp', path.join(work, 'here.skp')],
    ['model/table.obj', '../up.skp', path.join(folder, 'up.skp')],
    ['model/./../model/table.obj', 'out/./x.skp', path.join(work, 'out/x.skp')],
    ['../work/model/table.obj', 'gone/../plain.skp', path.join(work, 'plain.skp')],
  ];
  for (const [input, output, written] of cases) {
    const done = convert(input, output);
    assert.deepEqual([done.status, done.stderr], [0, ''], output);
    assert.deepEqual(await measure(written), [24, 24, 20], output);
    const stem = path.basename(written, '.skp');
    assert.ok((await materialNames(written)).includes(`${stem}_Oak`), output);
    const map = path.join(path.dirname(written), 'oak.png');
    assert.ok(fs.existsSync(map), output);
    // The renderers' data names the copy by its whole path, which the host's working folder does not change.
    const text = fs.readFileSync(written).toString('utf16le');
    assert.ok(text.includes(map) && !text.includes(`.${path.sep}oak.png`), output);
  }
  assert.ok(!fs.existsSync(path.join(work, 'gone')));
});

test('inputs and outputs that do not pair up one to one are refused, and a missing preset is named', async () => {
  const [first, second] = inFolder('first.skp', 'second.skp');
  const lists = [[[table, table], [first]], [[table], [first, second]], [[table, table], [first, first]]];
  // The same output, spelled twice.
  lists.push([[table, table], [first, path.join(folder, '.', 'first.skp')]]);
  for (const [inputs, outputs] of lists) {
    const callback = () => assert.fail('refused calls do not call back');
    const answer = velmora.BatchExport(inputs.map(pair), outputs.map(pair), null, {}, null, false, false, callback);
    assert.deepEqual(answer, refusal('[API] each input needs an output of its own'));
  }
  assert.deepEqual(fs.readdirSync(folder), []);

  const preset = path.join(folder, 'missing.json');
  const result = await batch([table], [first], { preset });
  assert.deepEqual(result, {
    success: false, errors: [{ type: 'error', code: 31, details: `${preset}: No such file or directory` }],
    erroredOnInit: true, errorCounts: [], individualSuccesses: [],
  });
});
