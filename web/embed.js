// Carries a file inside a classic script, so that a page opened from disk (file://,
// where fetches are refused) still has it:
//   node embed.js OUT NAME FILE text|base64
// writes `globalThis.NAME = "...";` with the file as text or as base64.
'use strict';
const fs = require('fs');
const [out, name, file, how] = process.argv.slice(2);
const bytes = fs.readFileSync(file);
const value = how === 'base64' ? bytes.toString('base64') : bytes.toString('utf8');
fs.writeFileSync(out + '.tmp', `globalThis.${name} = ${JSON.stringify(value)};\n`);
fs.renameSync(out + '.tmp', out);
