'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { exportTo, load, newFolder, ok, pair, refusal, table, velmora, writeFile } = require('./support');

const always = (...actions) => ({ conditions: [[]], actions });

/** The texts of a .skp file, which holds them as UTF-16, read from either alignment. */
const textsOf = (file) => {
  const bytes = fs.readFileSync(file);
  return bytes.toString('utf16le') + bytes.subarray(1).toString('utf16le');
};

test('a value that its field cannot hold is refused, by SetMaterials and by rules, and reaches no file', async () => {
  const { model } = ok(await load(table));
  const [first, second] = model.materials;
  const cases = [
    ['opacity', [-0.5, 1.5, NaN, 'glassy']],
    ['reflection', [Infinity, -1]],
    ['refraction', [2]],
    ['translucency', [-0.1]],
    ['emissiveIntensity', [-1, 1e31]],
    ['diffuseColor', [[2, -1, NaN], [1, 0], 5, [0.5, 0.5, -0.5]]],
    ['emissiveColor', [[1, 1, 1.5]]],
  ];
  for (const [key, values] of cases) {
    for (const value of values) {
      const { success, errors: [error, ...more] } = velmora.SetMaterials([first, { ...second, [key]: value }]);
      assert.deepEqual([success, error.code, more], [false, 1, []], `${key} ${value}`);
      assert.ok(error.details.startsWith(`[API] invalid material 1: ${key} must be `), error.details);

      // JSON carries no NaN and no infinity: the reader then finds no number at all.
      const { errors: [ruleError] } = velmora.SetMaterialAutomations([always({ attribute: key, value })]);
      const colour = key.endsWith('Color');
      const readable = colour ? value.length === 3 && value.every(Number.isFinite) : Number.isFinite(value);
      const reason = readable ? `${key} must be ` : '';
      assert.ok(ruleError.details.startsWith(`[API] invalid automations: rule 0: action 0: ${reason}`), ruleError.details);
    }
  }
  assert.deepEqual(ok(velmora.GetMaterials()).materials, model.materials);
  assert.deepEqual(ok(velmora.GetModifiers()).modifiers.automations, []);

  const output = path.join(newFolder(), 'table.skp');
  ok(await exportTo(output));
  const texts = textsOf(output);
  for (const data of ['VRayPlugins', 'TH4SU_Settings', 'Enscape.Material']) assert.ok(texts.includes(data), data);
  assert.doesNotMatch(texts, /\b(nan|-?inf|null)\b/i);
});

test('a GUID that does not parse or repeats another is refused', async () => {
  const [first, second] = ok(await load(table)).model.materials;
  const cases = [
    ['not-a-guid', 'guid must be a GUID'],
    [5, 'guid must be a GUID'],
    ['00000000-0000-0000-0000-000000000000', 'guid must be a GUID'],
    [first.guid.toUpperCase(), 'guid must differ from that of material 0'],
  ];
  for (const [guid, reason] of cases) {
    assert.deepEqual(velmora.SetMaterials([first, { ...second, guid }]), refusal(`[API] invalid material 1: ${reason}`));
  }
  ok(velmora.SetMaterials([first, { ...second, guid: second.guid.replaceAll('-', '').toUpperCase() }]));
  assert.deepEqual(ok(velmora.GetMaterials()).materials, [first, second]);
});

test('an empty map path is no map, whether SetMaterials or a rule gives it', async () => {
  const { model, modifiers } = ok(await load(table));
  const oak = model.materials.findIndex((material) => material.diffuseMapPath);
  const emptied = model.materials.map((material) => ({ ...material, opacityMapPath: '', bumpMapPath: '' }));
  ok(velmora.SetMaterials(emptied));
  assert.deepEqual(ok(velmora.GetMaterials()).materials, model.materials);

  ok(velmora.SetModifiers({ ...modifiers, automationsEnabled: true }));
  ok(velmora.SetMaterialAutomations([always(
    { attribute: 'diffuseMapPath', value: '' }, { attribute: 'emissiveColorMapPath', value: '' },
  )]));
  const { diffuseMapPath, ...withoutMap } = model.materials[oak];
  assert.ok(diffuseMapPath);
  assert.deepEqual(ok(velmora.GetMaterials()).materials[oak], withoutMap);

  const output = path.join(newFolder(), 'table.skp');
  ok(await exportTo(output));
  assert.doesNotMatch(textsOf(output), /dummy\.png|oak\.png/);
});

test('a preset, rule set or settings that cannot be read whole change nothing and say why', async () => {
  const { modifiers } = ok(await load(table));
  const options = ok(velmora.GetOptions()).options;
  const glassy = always({ attribute: 'opacity', value: 0.1 }, { attribute: 'type', value: 'glassy' });
  const presets = [
    [{ scale: 2, automationsEnabled: true, automations: [glassy] }, 30,
      'automations: rule 0: action 1: Cannot convert "glassy" to enum'],
    [{ scale: 2, automationsEnabled: true, automations: { a: 1 } }, 30, 'automations: automations must be an array'],
    [{ scale: 0, up: 'x' }, 30, 'scale must be a number above 0'],
    [[{ scale: 2 }], 32, 'the file holds no JSON object'],
    [42, 32, 'the file holds no JSON object'],
    [null, 32, 'the file holds no JSON object'],
  ];
  const folder = newFolder();
  for (const [preset, code, details] of presets) {
    const file = writeFile(folder, 'preset.json', JSON.stringify(preset));
    assert.deepEqual(velmora.LoadPreset(...pair(file)), { success: false, errors: [{ type: 'error', code, details }] });
  }

  const calls = [
    [['SetMaterialAutomations', [always(), glassy]], 'automations: rule 1: action 1: Cannot convert "glassy" to enum'],
    [['SetModifiers', { automations: [glassy] }], 'modifiers: automations: rule 0: action 1: Cannot convert "glassy" to enum'],
    [['SetModifiers', { scale: -1 }], 'modifiers: scale must be a number above 0'],
    [['SetModifiers', { simplificationLevel: 2 }], 'modifiers: simplificationLevel must be a number from 0 to 1'],
    [['SetModifiers', { proxyPlaceholderFaceSkippingCount: -5 }],
      'modifiers: proxyPlaceholderFaceSkippingCount must be a whole number from 1 to 4294967295'],
    [['SavePreset', { proxyPlaceholderFaceSkippingCount: 1.5 }, ...pair(path.join(folder, 'saved.json'))],
      'modifiers: proxyPlaceholderFaceSkippingCount must be a whole number from 1 to 4294967295'],
    [['SetOptions', { megascansSocketPort: 70000 }], 'options: megascansSocketPort must be a whole number from 1 to 65535'],
  ];
  for (const [[name, ...args], reason] of calls) {
    assert.deepEqual(velmora[name](...args), refusal(`[API] invalid ${reason}`), name);
  }
  assert.deepEqual(ok(velmora.GetModifiers()).modifiers, modifiers);
  assert.deepEqual(ok(velmora.GetOptions()).options, options);
  assert.ok(!fs.existsSync(path.join(folder, 'saved.json')));
});
