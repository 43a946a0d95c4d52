// A browser with the page open, driven as a person would drive it: keys
// typed, text pasted or committed by an input method, the window resized;
// and the screen read back from the rows that xterm.js keeps in the DOM.
// Also the native program on a pipe, whose output is what the page should
// show.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const CHROMIUM_FLAGS = [
	'--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
	'--disable-component-update', '--disable-sync',
];

// `kind` is chromium or firefox (the latter through WebDriver BiDi).
// `env` is the browser's environment (a FONTCONFIG_FILE, say), `firefoxPrefs`
// Firefox's preferences.
export async function launchBrowser(kind, executablePath, { env = process.env, firefoxPrefs = {} } = {}) {
	const profile = fs.mkdtempSync(path.join(os.tmpdir(), `quenmira-${kind}-`));
	const options = { executablePath, userDataDir: profile, headless: true, env };
	if (kind === 'chromium') {
		options.browser = 'chrome';
		// The sandbox cannot start as root.
		options.args = [...CHROMIUM_FLAGS, ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];
	} else {
		options.browser = 'firefox';
		options.extraPrefsFirefox = firefoxPrefs;
	}
	const browser = await puppeteer.launch(options);
	return {
		browser,
		async close() {
			await browser.close();
			fs.rmSync(profile, { recursive: true, force: true });
		},
	};
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

export class PageSession {
	// `where` is the page's file, or a URL; `prepare(page)` runs before it
	// loads, and `ready` is what shows once it has.
	static async open(browser, where, viewport = { width: 1000, height: 900 },
		{ prepare = async () => {}, ready = '.xterm-rows' } = {}) {
		const page = await browser.newPage();
		const session = new PageSession(page, /^https?:/.test(where) ? where : pathToFileURL(where).href);
		await page.setViewport(viewport);
		await prepare(page);
		await page.evaluateOnNewDocument(() => {
			window.quenmiraViolations = [];
			document.addEventListener('securitypolicyviolation', event => {
				window.quenmiraViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
			});
		});
		await page.goto(session.url);
		await page.waitForSelector(ready);
		return session;
	}

	constructor(page, url) {
		this.page = page;
		this.url = url;
		// What the page did that a page of this kind must not do.
		this.faults = [];
		page.on('console', message => {
			if (message.type() === 'error')
				this.faults.push(`console ${message.type()}: ${message.text()}`);
		});
		page.on('pageerror', error => this.faults.push(`uncaught: ${error.message ?? error}`));
		// The page's own icon is a data: URL, which goes nowhere.
		page.on('request', request => {
			if (request.url() !== this.url && !request.url().startsWith('data:'))
				this.faults.push(`request: ${request.url()}`);
		});
	}

	// The faults above, the resources the page loaded, the policy
	// violations it met and what it stored; empty for a page that keeps to
	// itself.
	async faultsFound() {
		const seen = await this.page.evaluate(() => {
			const found = performance.getEntriesByType('resource').map(entry => `resource: ${entry.name}`);
			found.push(...window.quenmiraViolations.map(violation => `policy violation: ${violation}`));
			if (document.cookie !== '')
				found.push(`cookie: ${document.cookie}`);
			for (const [name, storage] of [['localStorage', () => localStorage], ['sessionStorage', () => sessionStorage]]) {
				try {
					if (storage().length > 0)
						found.push(`${name}: ${storage().length} items`);
				} catch {
					// A file:// page may have no storage at all.
				}
			}
			return found;
		});
		return [...this.faults, ...seen];
	}

	async close() {
		await this.page.close();
	}

	// The rows on the screen, trailing blanks dropped, and without the
	// empty rows below the last written one.
	async rows() {
		const rows = await this.page.evaluate(() => [...document.querySelectorAll('.xterm-rows > div')].map(div => div.textContent));
		const trimmed = rows.map(row => row.replace(/\s+$/u, ''));
		while (trimmed.length > 0 && trimmed[trimmed.length - 1] === '')
			trimmed.pop();
		return trimmed;
	}

	// Waits until `test(rows)` holds; fails with the screen shown.
	async waitFor(what, test, timeoutMs = 10000) {
		const end = Date.now() + timeoutMs;
		let rows = [];
		for (;;) {
			rows = await this.rows();
			if (test(rows))
				return rows;
			if (Date.now() > end)
				throw new Error(`the screen never showed ${what}; it shows:\n${showRows(rows)}`);
			await sleep(20);
		}
	}

	async type(text) {
		await this.page.keyboard.type(text);
	}

	// Each key by the name puppeteer gives it ('Enter', 'ArrowLeft', 'Home',
	// 'Control+c').
	async press(...keys) {
		for (const key of keys) {
			const parts = key.split('+');
			const name = parts.pop();
			for (const modifier of parts)
				await this.page.keyboard.down(modifier);
			await this.page.keyboard.press(name);
			for (const modifier of parts.reverse())
				await this.page.keyboard.up(modifier);
		}
	}

	// A paste from the clipboard, as the browser hands it to the terminal.
	// `text` may be a list of [piece, count], put together in the page so
	// that a long paste need not travel to it.
	async paste(text) {
		await this.page.evaluate(parts => {
			const data = new DataTransfer();
			data.setData('text/plain', parts.map(([piece, count]) => piece.repeat(count)).join(''));
			const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
			// Firefox hands a script's paste event an empty copy of the data.
			Object.defineProperty(event, 'clipboardData', { value: data });
			document.querySelector('.xterm-helper-textarea').dispatchEvent(event);
		}, typeof text === 'string' ? [[text, 1]] : text);
	}

	// Text composed and committed by an input method into the terminal's
	// text area, as an IME does.
	async commitComposition(text) {
		await this.page.evaluate(async text => {
			const turn = () => new Promise(resolve => setTimeout(resolve, 0));
			const textarea = document.querySelector('.xterm-helper-textarea');
			textarea.dispatchEvent(new CompositionEvent('compositionstart', { data: '' }));
			textarea.dispatchEvent(new CompositionEvent('compositionupdate', { data: text }));
			textarea.value += text;
			textarea.dispatchEvent(new InputEvent('input', { data: text, inputType: 'insertCompositionText', isComposing: true }));
			await turn();
			textarea.dispatchEvent(new CompositionEvent('compositionend', { data: text }));
			await turn();
		}, text);
	}

	async resize(width, height) {
		await this.page.setViewport({ width, height });
	}
}

// A static web server on the loopback for the one file, with no headers
// beyond the type; resolves to its URL and a way to stop it.
export async function serveFile(file) {
	const server = http.createServer((request, response) => {
		if (new URL(request.url, 'http://localhost').pathname !== `/${path.basename(file)}`) {
			response.writeHead(404).end();
			return;
		}
		response.writeHead(200, { 'Content-Type': 'text/html' }).end(fs.readFileSync(file));
	});
	await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
	return {
		url: `http://127.0.0.1:${server.address().port}/${path.basename(file)}`,
		stop: () => new Promise(resolve => {
			server.close(resolve);
			server.closeAllConnections();
		}),
	};
}

export function showRows(rows) {
	return rows.map((row, i) => `${String(i).padStart(3)}|${row}`).join('\n');
}

// The native program's output for `input` (UTF-8 text, given to it as GBK
// on a pipe), decoded, and its exit status.
export function nativeRun(program, input) {
	const gbk = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'GBK'], { input, maxBuffer: 1 << 28 });
	if (gbk.status !== 0)
		throw new Error(`iconv: ${gbk.error ?? gbk.stderr}`);
	const run = spawnSync(program, [], { input: gbk.stdout, maxBuffer: 1 << 28 });
	if (run.error)
		throw run.error;
	return { output: new TextDecoder('gbk').decode(run.stdout), status: run.status };
}

// What a terminal shows after the lines `typed` have been typed, one at a
// time, at the native program: its output up to each read, and each line
// echoed where it was typed.
export function nativeScreen(program, typed) {
	let shown = '';
	let previous = '';
	for (let i = 0; i <= typed.length; ++i) {
		const { output } = nativeRun(program, typed.slice(0, i).map(line => `${line}\n`).join(''));
		if (!output.startsWith(previous))
			throw new Error(`the native program's output for more input does not begin with that for less`);
		shown += output.slice(previous.length);
		previous = output;
		if (i < typed.length)
			shown += `${typed[i]}\n`;
	}
	return shown.split('\n').map(line => line.replace(/\s+$/u, ''));
}
