'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { createHash } = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const {
  batch, codes, exportTo, gridObj, load, newFolder, ok, runHost, table, tga, velmora, writeFile,
} = require('./support');

const hash = (bytes, outputLength = 8) => createHash('shake256', { outputLength }).update(bytes).digest();

/** The name and a digest of all that lies in or below a folder. */
const snapshot = (folder) => fs.readdirSync(folder, { recursive: true }).sort().map((name) => {
  const entry = path.join(folder, name);
  return fs.statSync(entry).isFile() ? `${name} ${hash(fs.readFileSync(entry)).toString('hex')}` : name;
});

test('a damaged file of any format gives a code, harms no output and stops no later file', async () => {
  const [inputs, outputs] = [newFolder(), newFolder()];
  const output = path.join(outputs, 'out.skp');
  ok(await load(table));
  ok(await exportTo(output));
  const before = snapshot(outputs);

  const models = ['3DS/test1.3ds', 'Collada/duck.dae', 'FBX/box.fbx', 'OBJ/box.obj', 'STL/Spider_binary.stl'];
  for (const model of [...models.map((name) => `/usr/share/assimp/models/${name}`), output]) {
    const whole = fs.readFileSync(model);
    const damaged = { empty: '', truncated: whole.subarray(0, whole.length / 3), random: hash(whole, 5000) };
    for (const [kind, bytes] of Object.entries(damaged)) {
      const file = writeFile(inputs, kind + path.extname(model), bytes);
      for (const result of [await load(file), await batch([file], [output])]) {
        assert.deepEqual([result.success, codes(result)[0]], [false, model === output ? 50 : 53], file);
      }
      ok(await load(table));
    }
  }
  assert.deepEqual(snapshot(outputs), before);
});

test('a folder that cannot be written fails the export, which works once it can', async () => {
  const folder = newFolder();
  const output = writeFile(folder, 'out.skp', 'old');
  const before = snapshot(folder);
  ok(await load(writeFile(newFolder(), 'grid.obj', gridObj(2))));

  fs.chmodSync(path.dirname(folder), 0o755);
  fs.chmodSync(folder, 0o555);
  // Root may write anywhere.
  const user = process.geteuid();
  if (user === 0) process.seteuid('nobody');
  const result = await exportTo(output);
  process.seteuid(user);
  fs.chmodSync(folder, 0o755);

  assert.deepEqual([result.success, codes(result), snapshot(folder)], [false, [70], before]);
  ok(await exportTo(output));
});

test('a map that cannot be read is a warning that names it, and the export goes on', async () => {
  const [models, outputs, elsewhere] = [newFolder(), newFolder(), newFolder()];
  const image = fs.readFileSync(path.join(path.dirname(table), 'oak.png'));
  const [readable, locked] = ['oak.png', 'locked.png'].map((name) => writeFile(models, name, image));
  writeFile(models, 'm.mtl', 'newmtl oak\nmap_Kd oak.png\nnewmtl locked\nmap_Kd locked.png\n');
  const input = writeFile(models, 'm.obj', `mtllib m.mtl\nusemtl oak\n${gridObj(1)}usemtl locked\n${gridObj(1)}`);
  ok(await load(input));

  // Namesakes in the working folder, which nothing may take.
  for (const name of ['oak.png', 'locked.png']) writeFile(elsewhere, name, 'elsewhere');
  fs.chmodSync(path.dirname(outputs), 0o755);
  fs.chmodSync(models, 0o755);
  fs.chmodSync(outputs, 0o777);
  fs.chmodSync(locked, 0o000);
  const working = process.cwd();
  process.chdir(elsewhere);
  // Root may read anything.
  const user = process.geteuid();
  if (user === 0) process.seteuid('nobody');
  const result = await exportTo(path.join(outputs, 'out.skp'));
  process.seteuid(user);
  process.chdir(working);

  assert.deepEqual(result.errors, [{ type: 'warning', code: 57, details: locked }]);
  assert.ok(result.success);
  assert.deepEqual(fs.readdirSync(outputs).sort(), ['oak.png', 'out.skp']);
  assert.deepEqual(fs.readFileSync(path.join(outputs, 'oak.png')), fs.readFileSync(readable));
});

test('a full disk leaves an earlier export and its proxies as they were', async () => {
  const [inputs, outputs] = [newFolder(), newFolder()];
  const output = path.join(outputs, 'out.skp');
  const modifiers = { proxyEnscape: true, proxyThea: true, proxyVray: true, proxyPlaceholder: 'fullgeometry' };
  ok(velmora.SetOptions({ ply2vrmeshPath: writeFile(inputs, 'ply2vrmesh', '#!/bin/sh\ncp "$1" "$2"\n') }));
  ok(await batch([table], [output], { modifiers }));
  const before = snapshot(outputs);

  // The first of its meshes still fits, and so does the log.
  ok(await load(writeFile(inputs, 'large.obj', `o small\n${gridObj(1)}o large\n${gridObj(200)}`)));
  ok(velmora.SetModifiers(modifiers));
  const limitFiles = (bytes) => execFileSync('prlimit', ['--pid', `${process.pid}`, `--fsize=${bytes}:`]);
  process.on('SIGXFSZ', () => {});
  limitFiles(500_000);
  const results = [await exportTo(output), await exportTo(path.join(outputs, 'new.skp'))];
  limitFiles('unlimited');

  for (const result of results) assert.deepEqual([result.success, codes(result)], [false, [74, 75, 76, 70]]);
  assert.deepEqual(snapshot(outputs), before);
  ok(await exportTo(output));
});

test('a texture reaches the output without a temporary folder', async () => {
  const folder = newFolder();
  writeFile(folder, 'red.tga', tga);
  writeFile(folder, 'm.mtl', 'newmtl m\nmap_Kd red.tga\n');
  const input = writeFile(folder, 'm.obj', `mtllib m.mtl\nusemtl m\n${gridObj(1)}`);
  const output = path.join(folder, 'out.skp');

  const host = (velmora, pair, input, output) => velmora.LoadModel(...pair(input), () => {
    velmora.ExportToSkp(...pair(output), false, false, () => {});
  });
  runHost(host, [input, output], { TMPDIR: path.join(folder, 'missing') });
  assert.ok(fs.readFileSync(output).includes('IDAT'));
});
