// The WebAssembly program on a page's terminal, with a host that hands
// over scripted keys: the editor's time-outs, the ways out and a paste,
// without a browser. A step is a string of keys (GBK), { pause: true } (the
// time the program asked for passes with no key). What a resize does is
// seen in the browsers.
//   node --test page_terminal.test.mjs --wasm=PATH
// Each run has a node process of its own: several WASI instances in one
// process sometimes crash node 20.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { WASI } from 'node:wasi';

const wasmArgument = process.argv.find((a) => a.startsWith('--wasm='));

function run(steps) {
	const child = spawnSync(process.execPath, ['--no-warnings', fileURLToPath(import.meta.url), wasmArgument, '--run'],
		{ input: JSON.stringify(steps), maxBuffer: 1 << 26 });
	assert.equal(child.status, 0, `the run failed: ${child.stderr}`);
	const r = JSON.parse(child.stdout);
	if (r.failure)
		throw new Error(`${r.failure}; the screen:\n${r.screen}`);
	return r;
}

function runHere(steps) {
	const program = new WebAssembly.Module(fs.readFileSync(wasmArgument.slice(7)));
	const output = fs.mkdtempSync('/tmp/quenmira-page-') + '/out';
	const fd = fs.openSync(output, 'w+');
	const wasi = new WASI({ version: 'preview1', args: ['quenmira'], env: {}, returnOnExit: true,
		stdin: 0, stdout: fd, stderr: 2 });
	let memory = null;
	const waits = [];
	// A failed check in the host ends the program as its own exit would.
	let failure = null;
	const imports = wasi.getImportObject();
	const checked = (f) => (...args) => {
		try {
			return f(...args);
		} catch (error) {
			failure = error;
			imports.wasi_snapshot_preview1.proc_exit(99);
		}
	};
	const host = {
		terminal_size: checked((columnsAt, rowsAt) => {
			const view = new DataView(memory.buffer);
			view.setInt32(columnsAt, 80, true);
			view.setInt32(rowsAt, 24, true);
			return 1;
		}),
		read_keys: checked((at, size, timeout) => {
			waits.push(timeout);
			const step = steps.shift();
			if (step === undefined)
				throw new Error(`the program waits for keys after the script (time-out ${timeout})`);
			if (typeof step === 'object') {
				assert.ok(timeout >= 0, 'a pause where the program waits without a time-out');
				return 0;
			}
			const bytes = Buffer.from(step, 'latin1');
			assert.ok(bytes.length <= size);
			new Uint8Array(memory.buffer, at, bytes.length).set(bytes);
			return bytes.length;
		}),
	};
	const instance = new WebAssembly.Instance(program, { ...imports, quenmira: host });
	memory = instance.exports.memory;
	const status = wasi.start(instance);
	fs.closeSync(fd);
	const screen = new TextDecoder('gbk').decode(fs.readFileSync(output));
	fs.rmSync(output.slice(0, output.lastIndexOf('/')), { recursive: true });
	return { status, screen, waits, left: steps.length, failure: failure?.message };
}

if (process.argv.includes('--run')) {
	process.stdout.write(JSON.stringify(runHere(JSON.parse(fs.readFileSync(0, 'utf8')))));
	process.exit(0);
}

const results = (screen) => [...screen.matchAll(/结果[为是]：[^\r\n]*/g)].map((m) => m[0]);

test('a session typed line by line', () => {
	const r = run(['1\r', '2 3\r', '0\r']);
	assert.equal(r.status, 0);
	assert.deepEqual(results(r.screen), ['结果为：5.000000']);
	assert.ok(r.waits.every((t) => t < 0), 'no time-out while nothing is pending');
});

test('Esc alone does nothing once its time has passed', () => {
	const r = run(['1\r', '\x1b', { pause: true }, '4 5\r', '0\r']);
	assert.equal(r.status, 0);
	assert.deepEqual(results(r.screen), ['结果为：9.000000']);
	assert.ok(r.waits.includes(500), `waits: ${r.waits}`);
});

test('a paste whose end marker never comes ends after its time', () => {
	const r = run(['14\r', '\x1b[200~3\r1\r2', { pause: true }, '\r', '0\r']);
	assert.equal(r.status, 0);
	assert.match(r.screen, /以升序排列输入的结果是：1\.000000 2\.000000 3\.000000/);
	assert.ok(r.waits.includes(1000), `waits: ${r.waits}`);
});

test('a bracketed paste of a column is one list', () => {
	const r = run(['14\r', '\x1b[200~3\r1\r2\r\x1b[201~', '\r', '0\r']);
	assert.match(r.screen, /以升序排列输入的结果是：1\.000000 2\.000000 3\.000000/);
	assert.match(r.screen, /\x1b\[\?2004h/);
});

test('the ways out', async (t) => {
	const cases = [
		{ name: 'Ctrl+C while a line is edited', steps: ['1\r', '2\x03'], status: 130 },
		{ name: 'Ctrl+D on an empty line at the menu', steps: ['\x04'], status: 0 },
		{ name: 'Ctrl+D while an operation waits', steps: ['1\r', '\x04'], status: 1 },
		{ name: 'choice 0', steps: ['0\r'], status: 0 },
	];
	for (const c of cases)
		await t.test(c.name, () => {
			const r = run(c.steps);
			assert.equal(r.status, c.status);
			assert.equal(r.left, 0);
			assert.match(r.screen, /\x1b\[\?2004l$/, 'bracketed paste is off at the end');
		});
});

test('Ctrl+Z does nothing, as where there is no job control', () => {
	const r = run(['1\r', '2\x1a 3\r', '0\r']);
	assert.deepEqual(results(r.screen), ['结果为：5.000000']);
});

test('a character that GBK lacks, typed as GB18030, reads as one ?', () => {
	const r = run(['14\r', '1,1\x95\x32\x82\x36' + '2\r', '0\r']);
	assert.match(r.screen, /以升序排列输入的结果是：1\.000000 1\.000000 2\.000000/);
});
