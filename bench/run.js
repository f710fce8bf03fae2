'use strict';
// Prints the benchmark's two tables. Every figure is a median, and a ratio to another from the same run.

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const models = require('./models');

const runs = Number(process.argv[2] ?? 5);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-bench-'));
process.on('exit', () => fs.rmSync(folder, { recursive: true }));
process.on('SIGINT', () => process.exit(130));

const output = path.join(folder, 'output.skp');
const [floorProgram, referenceProgram, imagesProgram] = ['bench_floor', 'bench_reference', 'bench_images'].map((name) =>
  path.join(__dirname, '..', 'build', 'release', name));

/** The figures that a process prints, and its time from start to end as `process`. */
function run(program, ...args) {
  if (args.at(-1) === output) fs.rmSync(output, { force: true });
  const start = performance.now();
  const env = { ...process.env, XDG_DATA_HOME: folder, ...(typeof args[0] === 'object' ? args.shift() : {}) };
  const printed = execFileSync(program, args, { env });
  return { ...JSON.parse(printed), process: (performance.now() - start) / 1000 };
}

const job = (...args) => run(process.execPath, path.join(__dirname, 'job.js'), ...args);
/** Node runs the work of asynchronous calls on 4 threads unless the host asks for more, as a host that makes calls
 * at once would. */
const wideJob = (...args) => run(process.execPath, { UV_THREADPOOL_SIZE: `${os.availableParallelism()}` },
  path.join(__dirname, 'job.js'), ...args);

/** Runs the cases in turns, so that a slow spell of the machine hits them all, and gives each one's medians. */
function measure(cases) {
  const rounds = Array.from({ length: runs }, () => cases.map((runCase) => runCase()));
  const median = (numbers) => numbers.sort((a, b) => a - b)[numbers.length >> 1];
  return rounds[0].map((figures, i) =>
    Object.fromEntries(Object.keys(figures).map((key) => [key, median(rounds.map((round) => round[i][key]))])));
}

const row = (...cells) => console.log(`| ${cells.join(' | ')} |`);
const seconds = (value) => `${value.toFixed(value < 0.1 ? 3 : 2)} s`;
const mebibytes = (kibibytes) => `${Math.round(kibibytes / 1024)} MiB`;
const against = (ratio, unit, goal) => `${ratio.toFixed(2)}${unit}${ratio > goal ? ' **missed**' : ''}`;

function heavyModel() {
  const [plain, textured] = [models.torus(folder, 1e6), models.texturedTorus(folder, 1e6)];
  const [floor, convertTextured, convert, loadSkp, load, simplify] = measure([
    () => run(floorProgram, plain),
    () => job('convert', textured, output),
    () => job('convert', plain, output),
    () => job('load', output, '-'),
    () => job('load', plain),
    () => job('simplify', plain),
  ]);

  const time = (value, goal) => [`${seconds(value)}, ${against(value / floor.process, ' F', goal)}`, `${goal} F`];
  const memory = ({ kibibytes }, goal) =>
    [`${mebibytes(kibibytes)}, ${against(kibibytes / floor.kibibytes, ' F', goal)}`, `${goal} F`];

  row('1,000,000 triangles', 'time', 'goal', 'peak memory', 'goal');
  row(...Array(5).fill('---'));
  row('the floor F: a process in which Assimp only reads the OBJ', seconds(floor.process), '', mebibytes(floor.kibibytes), '');
  row('whole process, OBJ to .skp', ...time(convert.process, 2), ...memory(convert, 1.6));
  row('the same with a textured material', ...time(convertTextured.process, 2.5), ...memory(convertTextured, 2));
  row('`LoadModel` of the OBJ', ...time(load.load, 1.3), '', '');
  row('`LoadModel` of the .skp', ...time(loadSkp.load, 1.5), '', '');
  for (const level of [0.5, 0.9, 0.99]) row(`\`SimplifyModel\` at ${level}`, ...time(simplify[level], 0.1), '', '');
  row('the warm-up before it, in the background', ...time(simplify.warmUp, 0.85), '', '');
}

/** Scenes of many objects, beside meshoptimizer alone asked for the triangles that each level keeps. */
function scenes() {
  const levels = [0.5, 0.9];
  const triangles = models.torusTriangles(60_000);
  const series = [
    ['20,000 boxes', 20_000 * 12, models.boxes(folder, 20_000)],
    [`30 tori of ${triangles.toLocaleString('en')} triangles`, 30 * triangles, models.tori(folder, 30, triangles)],
  ];

  const headings = (first) => levels.map((level, i) => `${i ? '' : first}at ${level}`);
  row('many objects, simplified as one scene', 'triangles', 'warm-up', ...headings('`SimplifyModel` '),
    ...headings('M: meshoptimizer '));
  row(...Array(3 + 2 * levels.length).fill('---'));
  for (const [what, count, input] of series) {
    let kept; // By the round's own simplification, just before meshoptimizer is given the same counts.
    const [ours, theirs] = measure([
      () => (kept = job('simplify', input)),
      () => {
        const counts = levels.map((level) => kept[`triangles at ${level}`]);
        const { seconds: times } = run(referenceProgram, input, ...counts);
        return Object.fromEntries(levels.map((level, i) => [level, times[i]]));
      },
    ]);
    const m = theirs[levels[0]];
    const time = (value) => `${seconds(value)}, ${(value / m).toFixed(value < m ? 2 : 1)} M`;
    row(what, count.toLocaleString('en'), time(ours.warmUp), ...levels.map((level) => time(ours[level])),
      seconds(m), ...levels.slice(1).map((level) => time(theirs[level])));
  }
}

/**
 * Open boxes that touch along edges, each an object of its own and all placed alike, which the scene simplifies as one
 * surface: five times as many may cost five times as long, as they do meshoptimizer.
 */
function touchingBoxes() {
  const levels = [0.1, 0.5];
  const counts = [10_000, 50_000];
  const kept = [];
  const figures = measure(counts.flatMap((count, i) => {
    const input = models.touchingBoxes(folder, count);
    return [
      () => (kept[i] = job('simplify', input, levels.join(','))),
      () => {
        const { seconds: times } = run(referenceProgram, input, ...levels.map((level) => kept[i][`triangles at ${level}`]));
        return Object.fromEntries(levels.map((level, k) => [level, times[k]]));
      },
    ];
  }));
  const goal = counts[1] / counts[0];

  const headings = (first) => levels.map((level, i) => `${i ? '' : first}at ${level}`);
  row('touching open boxes, placed alike', 'triangles', 'warm-up', ...headings('`SimplifyModel` '),
    ...headings('M: meshoptimizer '));
  row(...Array(3 + 2 * levels.length).fill('---'));
  const columns = ([ours, theirs]) => [ours.warmUp, ...levels.map((level) => ours[level]), ...levels.map((level) => theirs[level])];
  const [few, many] = [figures.slice(0, 2), figures.slice(2)].map(columns);
  counts.forEach((count, i) => {
    const [ours, theirs] = figures.slice(2 * i, 2 * i + 2);
    const time = (value, m) => `${seconds(value)}, ${(value / m).toFixed(value < m ? 2 : 1)} M`;
    row(`${count.toLocaleString('en')} boxes`, (10 * count).toLocaleString('en'), seconds(ours.warmUp),
      ...levels.map((level) => time(ours[level], theirs[level])), ...levels.map((level) => seconds(theirs[level])));
  });
  // The goal is ours; meshoptimizer's own growth stands beside it.
  const ourColumns = 1 + levels.length;
  row(`growth from ${counts[0].toLocaleString('en')} (goal ${goal})`, goal,
    ...many.map((value, i) => (i < ourColumns ? against(value / few[i], '', goal) : (value / few[i]).toFixed(2))));
}

function growth() {
  const series = [
    ['triangles', 100_000, models.torus],
    ['meshes', 2000, (where, count) => models.pyramids(where, count, count)],
    ['instances', 2000, (where, count) => models.pyramids(where, count, 1)],
    ['materials', 200, models.materials],
    ['corners of one face', 1000, models.star],
    ['faces around one vertex', 1000, models.cone],
  ];

  row('load, simplify, convert, load the result', 'time', 'with ten times as many', 'ratio (goal 12)');
  row(...Array(4).fill('---'));
  for (const [what, count, write] of series) {
    const inputs = [write(folder, count), write(folder, 10 * count)];
    const [few, many] = measure(inputs.map((input) => () => job('everything', input, output))).map((m) => m.everything);
    row(`${count.toLocaleString('en')} ${what}`, seconds(few), seconds(many), against(many / few, '', 12));
  }
}

/**
 * Images in formats that the decoder program reads, against reading them in one process. Every case runs in a fresh
 * process, so that the load and both ways of converting count the decoder program's start alike.
 */
function images() {
  const maps = models.tgaMaps(folder, 200, 512);
  const large = Array.from({ length: 8 }, (_, i) => models.tga(folder, `large${i}.tga`, 2048, i));
  const [alone, loaded, together, inTurn] = measure([
    () => run(imagesProgram, path.join(folder, 'converted'), ...maps.maps),
    () => job('load', maps.model),
    () => wideJob('convertImages', 'together', ...large),
    () => wideJob('convertImages', 'inTurn', ...large),
  ]);
  row('TGA images', 'time', 'goal');
  row(...Array(3).fill('---'));
  row('I: 200 of 512 x 512 read and converted to PNG one after another in one process', seconds(alone.seconds), '');
  row('`LoadModel` of an OBJ with those 200 as maps', `${seconds(loaded.load)}, ${against(loaded.load / alone.seconds, ' I', 1)}`, '1 I');
  row(`C: 8 \`ConvertImage\` of 2048 x 2048 to PNG, one after another, with Node's pool at ${os.availableParallelism()} threads`,
    seconds(inTurn.inTurn), '');
  row('the same 8 at once', `${seconds(together.together)}, ${against(together.together / inTurn.inTurn, ' C', 1 / 3)}`, '0.33 C');
}

/** Faces of many sides beside a torus of as many triangles, whose warm-up they should take no longer than. */
function manySides() {
  const [torus, star, cone] = [models.torus(folder, 10_000), models.star(folder, 10_000), models.cone(folder, 1000)];
  const [plain, ...others] = measure([torus, star, cone].map((input) => () => job('simplify', input)));
  row('warm-up of', 'time', 'against a torus of 10,000 triangles (goal 1)');
  row(...Array(3).fill('---'));
  row('the torus', seconds(plain.warmUp), '');
  for (const [what, { warmUp }] of [['a star of 10,000 corners', others[0]], ['a cone of 1,000 faces around one vertex',
    others[1]]]) {
    row(what, seconds(warmUp), against(warmUp / plain.warmUp, '', 1));
  }
}

console.log(`Medians of ${runs} runs on ${os.availableParallelism()} cores of ${os.cpus()[0].model}`);
const tables = { heavyModel, scenes, touchingBoxes, growth, images, manySides };
// Any tables named after the count, such as "images", run alone.
const chosen = process.argv.slice(3);
for (const name of chosen) if (!tables[name]) throw new Error(`no table ${name}: ${Object.keys(tables).join(', ')}`);
for (const name of chosen.length > 0 ? chosen : Object.keys(tables)) {
  console.log();
  tables[name]();
}
