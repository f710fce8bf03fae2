'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { before, test } = require('node:test');

const { batch, load, newFolder, ok, pair, refusal, table, unexpected, velmora } = require('./support');

const invalid = refusal('[API] invalid arguments');
const file = pair(path.join(newFolder(), 'file'));
const never = () => assert.fail('a refused request called back');
const fail = () => { throw new Error('hostile'); };
const withGetter = (object, key, get) => Object.defineProperty(object, key, { get, enumerable: true });

before(() => load(table));

test('a missing argument or one of the wrong type is refused', () => {
  const guid = '1'.repeat(32);
  const calls = {
    Log: ['text'],
    SetOptions: [{}],
    LoadPreset: file,
    SavePreset: [{}, ...file],
    SetModifiers: [{}],
    SetMaterials: [[]],
    ResetMaterial: [guid],
    SetMaterialAutomations: [[]],
    ExcludeMaterialFromAutomations: [guid, true],
    LoadModel: [...file, never],
    SimplifyModel: [0.5, true, true, never],
    ExportToSkp: [...file, true, true, never],
    BatchExport: [[file], [file], file, {}, [], true, true, never],
    CLIExport: [[file], [file], file, [], {}, true, true, never],
    ConvertImage: [...file, ...pair('png'), never],
  };
  for (const [name, good] of Object.entries(calls)) {
    const wrongCalls = good.flatMap((argument, index) => [
      good.slice(0, index),
      ...[Symbol('s'), 1n, 'text', 0, true, ...(Buffer.isBuffer(argument) ? [{}, new ArrayBuffer(999)] : [])]
        .filter((wrong) => typeof wrong === 'object' || typeof wrong !== typeof argument)
        .map((wrong) => good.with(index, wrong)),
    ]);
    for (const args of wrongCalls) {
      if (name === 'ExportToSkp') assert.throws(() => velmora[name](...args), new Error('invalid arguments'));
      else assert.deepEqual(velmora[name](...args), invalid, name);
    }
  }
  ok(velmora.GetMaterials());
});

test('a path pair must lie within its buffer, and an extension within the cache', () => {
  const detached = new Uint8Array(8);
  structuredClone(detached, { transfer: [detached.buffer] });
  const badPairs = [9, -1, 1.5, NaN, Infinity, 2 ** 32 + 1].map((length) => [Buffer.alloc(8), length]);
  for (const bad of [...badPairs, [detached, 8]]) assert.deepEqual(velmora.LoadModel(...bad, never), invalid);

  const badLists = [[badPairs[0]], [null], [[]], ['text'], [withGetter([], 0, fail)], Array(2 ** 32 - 1)];
  for (const list of badLists) assert.deepEqual(velmora.BatchExport(list, [], null, {}, null, true, true, never), invalid);

  for (const extension of ['/../../x.png', '\\x.png']) {
    assert.deepEqual(velmora.ConvertImage(...file, ...pair(extension), never), invalid);
  }
});

test('a path ends at its length or its first NUL, and bad UTF-8 is replaced', async () => {
  ok(await load(`${table}\0.txt`));
  const bytes = Buffer.from('a.\xffbc', 'latin1');
  const { errors } = await new Promise((resolve) => velmora.LoadModel(bytes, 4, resolve));
  assert.equal(errors[0].details, '.\ufffdb');
  await load(table);
});

test('an object that cannot be converted fails its call and changes nothing', () => {
  const state = () => [velmora.GetOptions(), velmora.GetModifiers(), velmora.GetMaterials()].map(ok);
  const stateBefore = state();

  const cycle = {};
  cycle.self = cycle;
  let deep = [];
  for (let i = 0; i < 200_000; i++) deep = [deep];
  const revoked = Proxy.revocable({}, {});
  revoked.revoke();
  for (const hostile of [cycle, deep, { scale: 1n }, withGetter({}, 'scale', fail), revoked.proxy, { toJSON() {} }]) {
    for (const name of ['SetOptions', 'SetModifiers', 'SetMaterialAutomations', 'SavePreset']) {
      assert.deepEqual(velmora[name](hostile, ...file), unexpected, name);
    }
    assert.deepEqual(velmora.BatchExport([], [], null, hostile, null, true, true, never), unexpected);
  }

  const materials = [
    null, revoked.proxy, withGetter({}, 'name', fail), { name: Symbol('s') }, { name: { toString: fail } },
    { opacity: 1n }, { diffuseColor: [0, Symbol('s'), 0] },
  ];
  for (const material of materials) {
    assert.deepEqual(velmora.SetMaterials([{}, material]), unexpected);
    assert.deepEqual(velmora.BatchExport([], [], null, {}, [material], true, true, never), unexpected);
  }
  assert.deepEqual(state(), stateBefore);
});

test('a getter that starts a request keeps the call that read it off the session', async () => {
  const calls = [
    (object) => velmora.SetOptions(object),
    (object) => velmora.SetModifiers(object),
    (object) => velmora.SetMaterials([object]),
    (object) => velmora.SetMaterialAutomations([object]),
    (object) => velmora.SavePreset(object, ...file),
    (object) => velmora.BatchExport([], [], null, object, null, true, true, never),
  ];
  for (const call of calls) {
    let loading;
    const result = call(withGetter({}, 'name', () => { loading = load(table); }));
    assert.deepEqual(result, refusal('[API] The importer is busy'));
    ok(await loading);
  }
});

test('setters on prototypes do not see results being built', async () => {
  const keys = ['success', 'errorCounts'];
  for (const key of keys) Object.defineProperty(Object.prototype, key, { set: fail, configurable: true });
  const result = await batch([], []).finally(() => keys.forEach((key) => delete Object.prototype[key]));
  assert.deepEqual(ok(result).errorCounts, []);
});
