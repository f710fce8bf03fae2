'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { codes, convertImage, load, newFolder, ok, pair, root, table, tga, velmora, writeFile } = require('./support');

const inAppData = (name) => path.join(velmora.GetAppDataPath(), name);

test('the module exports what index.d.ts declares, and has the version of the package', () => {
  const declared = fs.readFileSync(path.join(root, 'index.d.ts'), 'utf8').match(/(?<=^export function )\w+/gm);
  assert.equal(declared.length, 22);
  assert.deepEqual(Object.keys(velmora), declared);
  assert.equal(velmora.GetVersionNumber(), require('../../package.json').version);
});

test("the host's lines reach the log as they are", () => {
  assert.equal(velmora.Log('größe {} %s\0cut'), undefined);
  const log = fs.readFileSync(inAppData('Velmora.log'), 'utf8');
  assert.match(log, /\|info\] \[UI\] größe \{\} %s\n/);
  assert.doesNotMatch(log, /\[API\] Log/);
});

test('options are replaced as a whole and outlive the session', async () => {
  const defaults = ok(velmora.GetOptions()).options;
  ok(velmora.SetOptions({ copyMaps: false }));
  ok(velmora.SetOptions({ maxMeshScaleCorrection: 12, prefixMaterials: 'unreadable' }));
  await load(table);
  assert.deepEqual(ok(velmora.GetOptions()).options, { ...defaults, maxMeshScaleCorrection: 12 });

  const result = velmora.SetOptions({ ply2vrmeshPath: '/no/tool' });
  assert.deepEqual(result, { success: true, errors: [{ type: 'error', code: 81, details: '/no/tool' }] });
});

test('a preset that cannot be read or written fails with its code, and the modifiers given to be saved stay', async () => {
  const folder = newFolder();
  await load(table);
  const answers = [
    velmora.LoadPreset(...pair(path.join(folder, 'missing.json'))),
    velmora.LoadPreset(...pair(folder)),
    velmora.SavePreset({ scale: 3 }, ...pair(folder)),
    velmora.SavePreset({ scale: 3 }, ...pair(path.join(folder, 'missing', 'preset.json'))),
  ];
  assert.deepEqual(answers, [
    { success: false, errors: [] },
    { success: false, errors: [{ type: 'error', code: 31, details: `${folder}: Is a directory` }] },
    { success: false, errors: [{ type: 'error', code: 41, details: `${folder}: Is a directory` }] },
    { success: true, errors: [] },
  ]);
  assert.equal(ok(velmora.GetModifiers()).modifiers.scale, 3);
});

test('each converted image is a new file in the cache, and a conversion without a file is a failure', async () => {
  const source = writeFile(newFolder(), 'a.b.tga', tga);
  velmora.SetupAppData();
  const results = await Promise.all([convertImage(source, '.png'), convertImage(source, 'png')]);
  assert.notEqual(results[0].path, results[1].path);
  for (const result of results) {
    assert.match(path.relative(inAppData('_converted_textures'), ok(result).path), /^a\.b_[-0-9a-f]{36}\.png$/);
    assert.equal(fs.readFileSync(result.path).toString('latin1', 1, 4), 'PNG');
  }

  velmora.ClearAppData();
  const failed = await convertImage(source);
  assert.deepEqual([failed.success, codes(failed), fs.existsSync(failed.path)], [false, [1000], false]);
  assert.deepEqual(fs.readdirSync(velmora.GetAppDataPath()).sort(), ['Velmora.log', 'options.json']);
});
