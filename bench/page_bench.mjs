#!/usr/bin/env node
// Times the web page in headless Chromium (and Firefox ESR, for a long
// paste), each figure beside its goal and beside a yardstick measured in
// the same run:
//   - from navigation to the menu shown, beside a page with xterm.js alone
//     that writes one line;
//   - 100000 values pasted at choice 14, from the paste to the sorted list
//     shown, beside the native program (and the WebAssembly one under node)
//     taking the same line on a pipe;
//   - the longest task while the page takes a paste of 10 MB, in Chromium
//     and in Firefox, beside xterm.js alone taking it;
//   - the size of the page, raw and gzipped, beside its parts.
// Usage: node bench/page_bench.mjs --page=build/web/quenmira.html
//          --program=build/quenmira [--wasm-program=build/wasm/quenmira]
//          [--chromium=PATH] [--firefox=PATH] [--runs=N]
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import zlib from 'node:zlib';

import { launchBrowser, nativeRun } from '../tests/browser/session.mjs';

const { values: options } = parseArgs({
	options: {
		page: { type: 'string' },
		program: { type: 'string' },
		'wasm-program': { type: 'string' },
		chromium: { type: 'string', default: process.env.QUENMIRA_CHROMIUM },
		firefox: { type: 'string', default: process.env.QUENMIRA_FIREFOX },
		runs: { type: 'string', default: '9' },
	},
});
if (!options.page || !options.program) {
	console.error('usage: node bench/page_bench.mjs --page=PAGE --program=PROGRAM [--wasm-program=PROGRAM] [--chromium=PATH] [--firefox=PATH] [--runs=N]');
	process.exit(2);
}
const runs = Number(options.runs);
const chromium = options.chromium ?? execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
const web = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'web');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quenmira-page-bench-'));

const median = list => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const ms = t => `${t.toFixed(0).padStart(5)} ms`;
const kb = n => `${(n / 1024).toFixed(0).padStart(5)} KB`;
function line(what, figure, goal, yardstick) {
	console.log(`${what.padEnd(50)} ${figure}   goal ${goal.padEnd(9)} ${yardstick}`);
}

// The same pseudo-random values every run.
function values(count) {
	let x = 7;
	return Array.from({ length: count }, () => {
		x = (x * 1103515245 + 12345) % 2147483648;
		return (x / 1073.741824 - 1000000).toFixed(6);
	});
}

// A page with xterm.js and its style sheet inlined and nothing else.
function yardstickPage() {
	const xterm = fs.readFileSync(path.join(web, 'node_modules/@xterm/xterm/lib/xterm.js'), 'utf8');
	const css = fs.readFileSync(path.join(web, 'node_modules/@xterm/xterm/css/xterm.css'), 'utf8');
	const file = path.join(work, 'xterm-alone.html');
	fs.writeFileSync(file, `<!doctype html><html><head><meta charset="utf-8"><title>xterm.js</title><style>${css}</style></head>
<body><div id="t" style="position:fixed;inset:0"></div><script>${xterm.replace(/<\/script/g, '<\\/script')}</script>
<script>const t = new Terminal(); t.open(document.getElementById('t')); t.write('ready');</script></body></html>`);
	return file;
}

// Milliseconds from the start of navigation until a row of the screen
// shows `text`, as the page itself clocks it.
async function timeToText(browser, file, text) {
	const page = await browser.newPage();
	await page.setViewport({ width: 1000, height: 900 });
	await page.evaluateOnNewDocument(text => {
		window.benchShown = new Promise(resolve => {
			const observer = new MutationObserver(() => {
				for (const row of document.querySelectorAll('.xterm-rows > div'))
					if (row.textContent.includes(text)) {
						observer.disconnect();
						resolve(performance.now());
						return;
					}
			});
			document.addEventListener('DOMContentLoaded', () => observer.observe(document.body, { subtree: true, childList: true, characterData: true }));
		});
	}, text);
	await page.goto(pathToFileURL(file).href);
	const shown = await page.evaluate(() => window.benchShown);
	await page.close();
	return shown;
}

// Milliseconds from a paste of `lines` at choice 14, then Enter, until the
// screen shows `after` (the question that follows the result).
async function timePaste(browser, file, menuEnd, list, after) {
	const page = await browser.newPage();
	await page.setViewport({ width: 1000, height: 900 });
	await page.goto(pathToFileURL(file).href);
	const showing = text => page.waitForFunction(text => [...document.querySelectorAll('.xterm-rows > div')]
		.some(row => row.textContent.includes(text)), { polling: 'mutation', timeout: 60000 }, text);
	await showing(menuEnd);
	await page.keyboard.type('14');
	await page.keyboard.press('Enter');
	// The prompt for the list, and the program waiting at it.
	await new Promise(resolve => setTimeout(resolve, 200));
	const started = await page.evaluate((text, after) => {
		window.benchDone = new Promise(resolve => {
			const observer = new MutationObserver(() => {
				const rows = document.querySelectorAll('.xterm-rows > div');
				for (let i = rows.length - 1; i >= Math.max(0, rows.length - 4); --i)
					if (rows[i].textContent.includes(after)) {
						observer.disconnect();
						resolve(performance.now());
						return;
					}
			});
			observer.observe(document.querySelector('.xterm-rows'), { subtree: true, childList: true, characterData: true });
		});
		const data = new DataTransfer();
		data.setData('text/plain', text);
		const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
		Object.defineProperty(event, 'clipboardData', { value: data });
		const start = performance.now();
		document.querySelector('.xterm-helper-textarea').dispatchEvent(event);
		return start;
	}, `${list.join('\r\n')}\r\n`, after);
	await page.keyboard.press('Enter');
	const done = await page.evaluate(() => window.benchDone);
	await page.close();
	return done - started;
}

// A paste of `megabytes` of values at choice 14: milliseconds until the
// line's end is drawn, the longest gap of a 10 ms timer meanwhile, and in
// Chromium the longest task that it reports. With `menuEnd` null, `file`
// is xterm.js alone, which takes the paste itself, and the figures run
// until it has.
async function timeLongPaste(browser, file, menuEnd, megabytes) {
	const page = await browser.newPage();
	await page.setViewport({ width: 1000, height: 900 });
	await page.goto(pathToFileURL(file).href);
	if (menuEnd !== null) {
		await page.waitForFunction(text => [...document.querySelectorAll('.xterm-rows > div')]
			.some(row => row.textContent.includes(text)), { polling: 'mutation' }, menuEnd);
		await page.keyboard.type('14');
		await page.keyboard.press('Enter');
	}
	await new Promise(resolve => setTimeout(resolve, 200));
	const result = await page.evaluate(async (count, alone) => {
		const values = Array.from({ length: count }, (_, i) => String(1000000 + (i * 7919) % 1000000));
		const last = `${values[count - 1]}`;
		const data = new DataTransfer();
		data.setData('text/plain', `${values.join('\n')}\n`);
		const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
		Object.defineProperty(event, 'clipboardData', { value: data });
		// The text is made in a task of its own, which is not the page's.
		const turn = () => new Promise(resolve => setTimeout(resolve, 20));
		await turn();
		let task = null;
		const tasks = [];
		if (PerformanceObserver.supportedEntryTypes.includes('longtask')) {
			task = new PerformanceObserver(list => tasks.push(...list.getEntries().map(entry => entry.duration)));
			task.observe({ type: 'longtask' });
		}
		let longest = 0;
		let tick = performance.now();
		const timer = setInterval(() => {
			const now = performance.now();
			longest = Math.max(longest, now - tick);
			tick = now;
		}, 10);
		await turn();
		const start = performance.now();
		document.querySelector('.xterm-helper-textarea').dispatchEvent(event);
		await new Promise(resolve => {
			if (alone) {
				setTimeout(resolve, 0);
				return;
			}
			const observer = new MutationObserver(() => {
				const rows = document.querySelectorAll('.xterm-rows > div');
				for (const row of rows)
					if (row.textContent.trimEnd().endsWith(last)) {
						observer.disconnect();
						resolve();
						return;
					}
			});
			observer.observe(document.querySelector('.xterm-rows'), { subtree: true, childList: true, characterData: true });
		});
		const end = performance.now();
		// A task still running at the end is reported once it ends.
		await new Promise(resolve => setTimeout(resolve, 100));
		clearInterval(timer);
		task?.disconnect();
		return { ms: end - start, gap: Math.max(longest, end - tick), task: task ? Math.max(0, ...tasks) : null };
	}, Math.round(megabytes * 1e6 / 8), menuEnd === null);
	await page.close();
	return result;
}

function timeProcess(program, input) {
	const start = process.hrtime.bigint();
	const run = spawnSync(program, [], { input, maxBuffer: 1 << 28 });
	const end = process.hrtime.bigint();
	if (run.status !== 0)
		throw new Error(`${program} ended with ${run.status}: ${run.stderr}`);
	return Number(end - start) / 1e6;
}

const menu = nativeRun(options.program, '').output.trimEnd().split('\n');
const list = values(100000);
const session = `14\n${list.join(' ')}\n0\n`;
const sortedRun = nativeRun(options.program, session).output.split('\n');
const resultIndex = sortedRun.findIndex(row => row.includes(list.slice().sort((a, b) => a - b)[0]));
const question = sortedRun[resultIndex + 1];

const yardstick = yardstickPage();
const launched = await launchBrowser('chromium', chromium);
try {
	const pageTimes = [];
	const aloneTimes = [];
	for (let i = 0; i < runs; ++i) {
		pageTimes.push(await timeToText(launched.browser, options.page, menu[menu.length - 1]));
		aloneTimes.push(await timeToText(launched.browser, yardstick, 'ready'));
	}
	line(`navigation to the menu shown (median of ${runs})`, ms(median(pageTimes)), '300 ms', `xterm.js alone: ${ms(median(aloneTimes)).trim()}`);

	const pasteRuns = Math.max(1, Math.ceil(runs / 3));
	const pasteTimes = [];
	for (let i = 0; i < pasteRuns; ++i)
		pasteTimes.push(await timePaste(launched.browser, options.page, menu[menu.length - 1], list, question));
	const nativeTimes = [];
	const wasmTimes = [];
	for (let i = 0; i < pasteRuns; ++i) {
		nativeTimes.push(timeProcess(options.program, session));
		if (options['wasm-program'])
			wasmTimes.push(timeProcess(options['wasm-program'], session));
	}
	const wasm = wasmTimes.length > 0 ? `, under node ${ms(median(wasmTimes)).trim()}` : '';
	line(`100000 values pasted, to the list (median of ${pasteRuns})`, ms(median(pasteTimes)), '1000 ms',
		`native on a pipe: ${ms(median(nativeTimes)).trim()}${wasm}`);

	// Linear time: ten megabytes beside one.
	const one = await timeLongPaste(launched.browser, options.page, menu[menu.length - 1], 1);
	const ten = await timeLongPaste(launched.browser, options.page, menu[menu.length - 1], 10);
	line('10 MB pasted at choice 14, to its end drawn', ms(ten.ms), 'linear', `1 MB: ${ms(one.ms).trim()} (ratio ${(ten.ms / one.ms).toFixed(1)})`);
} finally {
	await launched.close();
}

// The page while it takes a paste of 10 MB, in each browser: no task over
// 50 ms (RAIL), beside xterm.js alone taking the same paste itself.
const browsers = [['chromium', chromium], ['firefox', options.firefox]].filter(([, executable]) => executable);
for (const [kind, executable] of browsers) {
	const browser = await launchBrowser(kind, executable);
	try {
		const onPage = await timeLongPaste(browser.browser, options.page, menu[menu.length - 1], 10);
		const alone = await timeLongPaste(browser.browser, yardstick, null, 10);
		// Chromium reports only the tasks of 50 ms or more.
		const task = t => (t === 0 ? ' none over 50 ms' : ms(t));
		if (onPage.task !== null)
			line(`  ${kind}: the longest task meanwhile`, task(onPage.task), '50 ms', `xterm.js alone: ${task(alone.task).trim()}`);
		line(`  ${kind}: the longest gap of a 10 ms timer`, ms(onPage.gap), '50 ms', `xterm.js alone: ${ms(alone.gap).trim()}`);
	} finally {
		await browser.close();
	}
}
fs.rmSync(work, { recursive: true, force: true });

const gz = data => zlib.gzipSync(data, { level: 9 }).length;
const page = fs.readFileSync(options.page);
const wasmFile = path.join(path.dirname(options.page), '..', 'wasm', 'quenmira.wasm');
const xterm = fs.readFileSync(path.join(web, 'node_modules/@xterm/xterm/lib/xterm.mjs'));
const parts = [`xterm.js ${kb(xterm.length).trim()} (${kb(gz(xterm)).trim()} gz)`];
if (fs.existsSync(wasmFile)) {
	const wasm = fs.readFileSync(wasmFile);
	parts.push(`program ${kb(wasm.length).trim()} (${kb(gz(wasm)).trim()} gz)`);
}
line('size of the page', kb(page.length), '1024 KB', parts.join(', '));
line('size of the page, gzipped (-9)', kb(gz(page)), '400 KB', '');
