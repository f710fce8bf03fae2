'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { setImmediate } = require('node:timers/promises');

const {
  batch, codes, convertImage, exportTo, gridObj, load, newFolder, ok, pair, refusal, table, tga, velmora, writeFile,
} = require('./support');

const busy = refusal('[API] The importer is busy');

test('while a request runs the session is refused to all, before their arguments are looked at', async () => {
  const loading = load(table);
  const refused = {
    The: ['LoadModel', 'SimplifyModel', 'ExportToSkp', 'BatchExport', 'LoadPreset', 'SavePreset', 'GetOptions',
      'GetModifiers', 'GetMaterials'],
    the: ['SetModifiers', 'SetMaterials', 'ResetMaterial', 'SetMaterialAutomations', 'ExcludeMaterialFromAutomations'],
  };
  for (const [article, names] of Object.entries(refused)) {
    for (const name of names) assert.deepEqual(velmora[name](), refusal(`[API] ${article} importer is busy`), name);
  }
  assert.deepEqual(velmora.CLIExport(...Array(8)), busy);
  assert.deepEqual(velmora.CLIExport(...Array(7)), refusal('[API] invalid arguments'));
  ok(await loading);
});

test('a callback can start the next request', async () => {
  ok(await new Promise((resolve) => velmora.LoadModel(...pair(table), () => resolve(load(table)))));
});

test('calls made without pause during requests neither disturb them nor trade errors with them', async () => {
  const folder = newFolder();
  writeFile(folder, 'm.mtl', 'newmtl m\nmap_Kd missing.png\n');
  const model = writeFile(folder, 'grid.obj', `mtllib m.mtl\nusemtl m\n${gridObj(40)}`);
  const image = writeFile(folder, 'image.tga', tga);
  const output = path.join(folder, 'out.skp');
  velmora.SetupAppData();
  await load(table);

  let running = true;
  const repeat = async (step) => {
    while (running) await step();
  };
  const requests = async () => {
    for (let round = 0; round < 10; round++) {
      assert.deepEqual(codes(await load(model)), [57]);
      await setImmediate();
      const exported = await exportTo(output);
      assert.deepEqual([exported.success, codes(exported)], [true, [57]]);
      assert.deepEqual((await batch([model, table], [output, `${output}.skp`])).errorCounts, [2, 0]);
    }
  };
  await Promise.all([
    requests().finally(() => { running = false; }),
    repeat(async () => ok(await convertImage(image))),
    repeat(async () => assert.deepEqual(codes(await convertImage(`${image}.missing`)), [1000])),
    repeat(() => {
      for (const result of [velmora.GetMaterials(), velmora.GetModifiers(), velmora.GetOptions(), velmora.SetOptions({})]) {
        if (result.success) ok(result);
        else assert.deepEqual(result, busy);
      }
      return setImmediate();
    }),
  ]);
  assert.ok(fs.existsSync(output));
});
