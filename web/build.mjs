#!/usr/bin/env node
// Writes the page as one file that holds everything it needs: the
// program (gzipped, inflated by the browser), the scripts (src/page.js and
// all it imports, xterm.js among them, bundled by esbuild), xterm.js's
// style sheet and the page's own.
// Usage: node build.mjs [PROGRAM.wasm [OUT.html]], by default
// ../build/wasm/quenmira.wasm and ../build/web/quenmira.html from here.
// The same inputs give the same bytes.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import * as esbuild from 'esbuild';

const here = path.dirname(fileURLToPath(import.meta.url));
const [
	programPath = path.join(here, '../build/wasm/quenmira.wasm'),
	outPath = path.join(here, '../build/web/quenmira.html'),
] = process.argv.slice(2);

// esbuild keeps only the comments it takes for licence notices (/*! or
// @license) and would drop the one from Microsoft that opens each xterm.js
// file: the comments that open a package's file are marked as notices.
const keepNotices = {
	name: 'keep-notices',
	setup(build) {
		build.onLoad({ filter: /[\\/]node_modules[\\/]/ }, async ({ path: file }) => {
			const code = await fs.promises.readFile(file, 'utf8');
			const head = code.match(/^(?:\s*\/\*[^]*?\*\/)*/)[0];
			const notices = head.match(/\s*\/\*[^]*?\*\//g) ?? [];
			return { contents: notices.map(c => c.replace('/*', '/*!')).join('') + code.slice(head.length) };
		});
	},
};

const { outputFiles: [bundled] } = await esbuild.build({
	entryPoints: [path.join(here, 'src/page.js')],
	// What esbuild writes depends on paths relative to this, never on
	// where the build runs from.
	absWorkingDir: here,
	bundle: true,
	// The page runs it as a module script.
	format: 'esm',
	minify: true,
	// The page is UTF-8: its texts stay as they are, not \u escapes.
	charset: 'utf8',
	plugins: [keepNotices],
	write: false,
});
const script = bundled.text;
// Either would end the inline script early or change how the HTML parser
// reads it.
if (/<\/script|<!--/i.test(script))
	throw new Error('the bundled script holds </script or <!--');
const style = fs.readFileSync(path.join(here, 'node_modules/@xterm/xterm/css/xterm.css'), 'utf8')
	+ fs.readFileSync(path.join(here, 'page.css'), 'utf8');
const program = zlib.gzipSync(fs.readFileSync(programPath), { level: 9 }).toString('base64').replace(/.{1,100}/g, '$&\n');
const hash = crypto.createHash('sha256').update(script).digest('base64');
const fill = { SCRIPT_HASH: `sha256-${hash}`, STYLE: style, PROGRAM: program, SCRIPT: script };
// One pass, so that nothing filled in is read as a placeholder.
const page = fs.readFileSync(path.join(here, 'page.html'), 'utf8')
	.replace(/@@(\w+)@@/g, (_, key) => fill[key]);
fs.mkdirSync(path.dirname(outPath), { recursive: true });
fs.writeFileSync(`${outPath}.tmp`, page);
fs.renameSync(`${outPath}.tmp`, outPath);
