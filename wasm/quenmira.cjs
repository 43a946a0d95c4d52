#!/usr/bin/env -S node --no-warnings
// Runs the WebAssembly program with this process's standard streams and
// arguments, and ends with its exit status: a drop-in for the native
// program on pipes and files. There is no terminal here (a page has one),
// so a terminal on standard input is read byte for byte, as a pipe is.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { WASI } = require('node:wasi');

const wasi = new WASI({
	version: 'preview1',
	args: ['quenmira', ...process.argv.slice(2)],
	env: {},
	returnOnExit: true,
});
const program = new WebAssembly.Module(fs.readFileSync(path.join(__dirname, 'quenmira.wasm')));
const host = {
	terminal_size: () => 0,
	read_keys: () => {
		throw new Error('no terminal to read keys from');
	},
};
const instance = new WebAssembly.Instance(program, { ...wasi.getImportObject(), quenmira: host });
try {
	process.exitCode = wasi.start(instance);
} catch (error) {
	// A trap is the program's abort.
	fs.writeSync(2, `quenmira: ${error.message}\n`);
	process.exitCode = 134;
}
