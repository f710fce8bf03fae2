'use strict';
// One measured piece of work in a process of its own: job.js JOB INPUT [OUTPUT]. Prints its figures as JSON.

const velmora = require('..');

// Loads convert the maps that the host cannot draw into the application's folder.
velmora.SetupAppData();

const pair = (file) => [Buffer.from(file), Buffer.byteLength(file)];

/** The seconds from an asynchronous call until its callback, and what it called back with. */
function call(name, ...args) {
  const start = performance.now();
  return new Promise((resolve, reject) => {
    const check = (result) => result.success || reject(new Error(`${name} failed: ${JSON.stringify(result.errors)}`));
    check(velmora[name](...args, (result) => check(result) && resolve([(performance.now() - start) / 1000, result])));
  });
}

const time = async (...args) => (await call(...args))[0];
const load = (input) => time('LoadModel', ...pair(input));
const convert = (input, output) => time('BatchExport', [pair(input)], [pair(output)], null, {}, null, false, false);
const simplify = (level) => time('SimplifyModel', level, false, false);

const jobs = {
  convert: async (input, output) => ({ convert: await convert(input, output) }),
  load: async (input) => ({ load: await load(input) }),

  /** The images converted into PNG files, all at once or one after another. */
  async convertImages(mode, ...images) {
    const converting = (image) => call('ConvertImage', ...pair(image), ...pair('.png')).then(([, result]) => {
      if (result.errors.length > 0) throw new Error(`ConvertImage failed: ${JSON.stringify(result.errors)}`);
    });
    const start = performance.now();
    if (mode === 'together') await Promise.all(images.map(converting));
    for (const image of mode === 'together' ? [] : images) await converting(image);
    return { [mode]: (performance.now() - start) / 1000 };
  },

  /**
   * The warm-up, each level (a list such as "0.5,0.9"), and the triangles that each level keeps, which meshoptimizer
   * is given in turn.
   */
  async simplify(input, levels = '0.5,0.9,0.99') {
    await load(input);
    const figures = { warmUp: await simplify(1) };
    for (const level of levels.split(',').map(Number)) {
      const [seconds, { meshes }] = await call('SimplifyModel', level, false, false);
      figures[level] = seconds;
      figures[`triangles at ${level}`] = meshes.reduce((sum, mesh) => sum + mesh.indices.length / 12, 0);
    }
    return figures;
  },

  /** All that a user does with a model: look at it, simplify it, export it, and open the result. */
  async everything(input, output) {
    const steps = [await load(input), await simplify(0.5), await convert(input, output), await load(output)];
    return { everything: steps.reduce((sum, seconds) => sum + seconds) };
  },
};

const [job, ...files] = process.argv.slice(2);
jobs[job](...files).then((seconds) => {
  console.log(JSON.stringify({ ...seconds, kibibytes: process.resourceUsage().maxRSS }));
});
