'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { batch, gridObj, newFolder, ok, runHost, table, tga, velmora, writeFile } = require('./support');

test('the process ends cleanly however it ends, and leaves no temporary file', async () => {
  const folder = newFolder();
  const heavy = writeFile(folder, 'heavy.obj', gridObj(200));

  // With its image gone, a load has to unpack the texture of this one into the temporary folder.
  const textured = path.join(folder, 'textured.skp');
  fs.cpSync(path.dirname(table), folder, { recursive: true });
  ok(await batch([path.join(folder, 'table.obj')], [textured]));
  fs.rmSync(path.join(folder, 'oak.png'));

  const host = (velmora, pair, model, output, ending) => velmora.LoadModel(...pair(model), (result) => {
    console.log(result.success, require('fs').readdirSync(process.env.TMPDIR).length > 0);
    if (ending === 'exit while exporting') velmora.ExportToSkp(...pair(output), false, false, () => {});
    if (ending === 'exit while loading') velmora.LoadModel(...pair(model), () => {});
    if (ending === 'throw') throw new Error('from the callback');
    if (ending === 'exit') process.exit(7);
    if (ending.startsWith('exit while')) setTimeout(() => process.exit(7), 0);
    process.exitCode = 7;
  });
  for (const model of [heavy, textured]) {
    for (const ending of ['return', 'throw', 'exit', 'exit while exporting', 'exit while loading']) {
      const TMPDIR = newFolder();
      const { status, signal, stdout } = runHost(host, [model, path.join(newFolder(), 'out.skp'), ending], { TMPDIR });
      assert.deepEqual({ status, signal, stdout, left: fs.readdirSync(TMPDIR) },
        { status: ending === 'throw' ? 1 : 7, signal: null, stdout: `true ${model === textured}\n`, left: [] },
        `${ending} with ${path.basename(model)}`);
    }
  }
});

test('numbers keep their decimal point under a locale with a decimal comma', () => {
  const german = { LOCPATH: newFolder(), LC_ALL: 'de_DE.UTF-8' };
  execFileSync('localedef', ['-i', 'de_DE', '-f', 'UTF-8', path.join(german.LOCPATH, german.LC_ALL)]);
  assert.equal(execFileSync('locale', ['decimal_point'], { env: { ...process.env, ...german } }).toString(), ',\n');

  const host = (velmora, pair, model, folder) => velmora.LoadModel(...pair(model), ({ modifiers }) => {
    velmora.SavePreset({ ...modifiers, scale: 1.5, proxyThea: true, proxyPlaceholder: 'fullgeometry' },
      ...pair(`${folder}/preset.json`));
    velmora.ExportToSkp(...pair(`${folder}/out.skp`), false, false, () => {});
  });
  const numbersWritten = (env) => {
    const folder = newFolder();
    assert.equal(runHost(host, [table, folder], env).status, 0);
    const read = (name) => fs.readFileSync(path.join(folder, name), 'latin1').replaceAll('\0', '');
    return ['preset.json', 'out_thea.xml', 'out.skp'].map((name) => read(name).match(/(?<=[\s"(,>])\d+[.,]\d+/g));
  };
  const expected = numbersWritten({ LC_ALL: 'C' });
  assert.ok(expected.every((numbers) => numbers.some((number) => number.includes('.'))));
  assert.deepEqual(numbersWritten(german), expected);
});

test('a log that cannot be written fails calls, not the process', () => {
  const host = (velmora, pair, model) => {
    process.on('SIGXFSZ', () => {});
    require('child_process').execFileSync('prlimit', ['--pid', `${process.pid}`, '--fsize=1']);
    const answers = [velmora.Log('text'), velmora.GetMaterials(), velmora.SetupAppData()];
    velmora.LoadModel(...pair(model), (loaded) => velmora.ConvertImage(...pair(model), ...pair('png'), (converted) => {
      console.log([...answers, loaded, converted].map(({ success }) => success).join());
    }));
  };
  const { status, stdout } = runHost(host, [table]);
  assert.deepEqual([status, stdout], [0, 'false,false,false,false,false\n']);
});

test('errors from start-up wait for the first call that is not refused, even one that fails', () => {
  const XDG_DATA_HOME = newFolder();
  const appData = path.join(XDG_DATA_HOME, path.basename(velmora.GetAppDataPath()));
  fs.mkdirSync(appData);
  writeFile(appData, 'options.json', 'no JSON');

  const host = (velmora, pair, preset) => {
    const results = [velmora.LoadPreset(), velmora.LoadPreset(...pair(preset)), velmora.GetOptions()];
    console.log(JSON.stringify(results.map(({ errors }) => errors.map(({ code }) => code))));
  };
  assert.equal(runHost(host, [writeFile(appData, 'preset.json', '{}')], { XDG_DATA_HOME }).stdout, '[[1],[12,1],[]]\n');
});

test('the process ends at once with a decode in flight, and ends the decoder with it', () => {
  const folder = newFolder();
  const image = writeFile(folder, 'image.tga', tga);
  // Once the decoder has answered once, it and its servers are stopped, so that the next image never comes back.
  const host = (velmora, pair, image) => {
    const fs = require('fs');
    velmora.SetupAppData();
    velmora.ConvertImage(...pair(image), ...pair('.png'), (first) => {
      const parents = new Map();
      for (const pid of fs.readdirSync('/proc')) {
        try {
          const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
          if (stat.includes('(velmora-decoder)')) parents.set(pid, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
        } catch {}
      }
      const decoders = [];
      for (let found = [`${process.pid}`]; found.length > 0;) {
        found = [...parents.keys()].filter((pid) => found.includes(parents.get(pid)));
        decoders.push(...found);
      }
      for (const pid of decoders) process.kill(pid, 'SIGSTOP');
      console.log(first.errors.length, decoders.join(' '));
      velmora.ConvertImage(...pair(image), ...pair('.png'), () => console.log('answered'));
      setTimeout(() => {
        console.log('exit', Date.now());
        process.exit(3);
      }, 500);
    });
  };
  const { status, stdout } = runHost(host, [image]);
  const ended = Date.now();
  const [first, exit] = stdout.trim().split('\n');
  const [errors, ...decoders] = first.split(' ');
  assert.deepEqual({ status, errors, answered: stdout.includes('answered') }, { status: 3, errors: '0', answered: false });
  // Rather than after the decoder's time for an image, which is minutes.
  const exited = Number(exit.split(' ')[1]);
  assert.ok(ended - exited < 10_000, `ended ${ended - exited} ms after process.exit()`);
  assert.ok(decoders.length > 0 && decoders[0] !== '', 'no decoder ran');
  for (const pid of decoders) {
    const stat = fs.existsSync(`/proc/${pid}/stat`) ? fs.readFileSync(`/proc/${pid}/stat`, 'utf8') : '';
    assert.ok(!stat || !stat.includes('velmora-decoder') || / Z /.test(stat), `decoder ${pid} lives on: ${stat}`);
  }
});
