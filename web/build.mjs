#!/usr/bin/env node
// Writes the page as one file that holds everything it needs: the
// program (gzipped, inflated by the browser), the scripts, xterm.js and
// its style sheet. Usage: node build.mjs PROGRAM.wasm OUT.html
// The same inputs give the same bytes.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const here = path.dirname(new URL(import.meta.url).pathname);
const modules = path.join(here, 'node_modules');

// The modules in the order they need each other; each is wrapped in a
// function of its own that returns its exports, and its imports are the
// names that earlier ones bound.
const sources = [
	path.join(modules, '@xterm/xterm/lib/xterm.mjs'),
	path.join(modules, '@xterm/addon-fit/lib/addon-fit.mjs'),
	path.join(modules, '@xterm/addon-unicode11/lib/addon-unicode11.mjs'),
	path.join(here, 'src/gbk.js'),
	path.join(here, 'src/wasi.js'),
	path.join(here, 'src/keys.js'),
	path.join(here, 'src/texts.js'),
	path.join(here, 'src/page.js'),
];

function bundle(file) {
	let code = fs.readFileSync(file, 'utf8').replace(/^\/\/# sourceMappingURL=.*$/m, '');
	const exported = [];
	code = code.replace(/^import\s[^;]*;\s*$/gm, '');
	code = code.replace(/export\s*\{([^}]*)\};?/g, (_, list) => {
		for (const item of list.split(',')) {
			const [local, name = local] = item.trim().split(/\s+as\s+/);
			if (local)
				exported.push([name, local]);
		}
		return '';
	});
	code = code.replace(/^export\s+((?:async\s+)?function\*?|class|const|let)\s+([\w$]+)/gm, (_, kind, name) => {
		exported.push([name, name]);
		return `${kind} ${name}`;
	});
	if (/\bimport\s*\(|\bexport\s|\bimport\.meta\b|<\/script|<!--/i.test(code.replace(/\/\/.*$/gm, '')))
		throw new Error(`${file}: a form this bundler does not take`);
	if (exported.length === 0)
		return `{\n${code}\n}\n`;
	const names = exported.map(([name]) => name).join(', ');
	const values = exported.map(([name, local]) => (name === local ? name : `${name}: ${local}`)).join(', ');
	return `const { ${names} } = (() => {\n${code}\nreturn { ${values} };\n})();\n`;
}

const [programPath, outPath] = process.argv.slice(2);
if (!programPath || !outPath) {
	console.error('usage: node build.mjs PROGRAM.wasm OUT.html');
	process.exit(2);
}
const script = sources.map(bundle).join('');
const style = fs.readFileSync(path.join(modules, '@xterm/xterm/css/xterm.css'), 'utf8')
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
