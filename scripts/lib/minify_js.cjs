// Shrinks the site's scripts in place with terser (Debian's node-terser, found on NODE_PATH):
// names inside each script shortened, comments and spaces gone. What a page or a test reads
// from outside (window.zarnPage, createZarn, the module's exports) keeps its name.
//   node scripts/lib/minify_js.cjs FILE...
'use strict';
const { readFileSync, writeFileSync } = require('node:fs');
const { minify } = require('terser');

(async () => {
  for (const file of process.argv.slice(2)) {
    const result = await minify(readFileSync(file, 'utf8'), { compress: true, mangle: true });
    if (typeof result.code !== 'string') throw new Error(`${file}: terser gave nothing`);
    writeFileSync(file, result.code);
  }
})().catch((error) => {
  console.error(`minify_js: ${error.message || error}`);
  process.exit(1);
});
