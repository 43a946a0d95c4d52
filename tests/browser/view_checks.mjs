// What a visitor sees and hears of the page: the text in the
// accessibility tree and the results read out, a message in Chinese where
// the browser cannot run it, each character in its cells whatever font is
// found, the line once after any resizes, the colours and the motion asked
// for, and the title line with its keys.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

import { NO_CJK_FONT, TERMINAL_INPUT, endLine } from '../../web/src/texts.js';
import { PageSession, launchBrowser, nativeScreen, showRows } from './session.mjs';

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

function fontFile(pattern) {
	try {
		return execFileSync('fc-match', ['-f', '%{file}', pattern], { encoding: 'utf8' }).trim();
	} catch {
		return '';
	}
}

// A CJK font that trims its full-width punctuation ('halt'), as the Noto
// CJK fonts do: QUENMIRA_CJK_FONT, or Debian's fonts-noto-cjk.
function cjkFont() {
	const file = process.env.QUENMIRA_CJK_FONT || fontFile('Noto Sans Mono CJK SC');
	if (!/CJK/i.test(path.basename(file)) || !fs.existsSync(file))
		throw new Error('no Noto CJK font: install fonts-noto-cjk (tools/install-packages.sh) or name one in QUENMIRA_CJK_FONT');
	return file;
}

// A fontconfig of its own for the browser, with only these font files,
// so that what it finds does not depend on the machine's fonts.
function fontsOnly(files) {
	const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quenmira-fonts-'));
	fs.mkdirSync(path.join(folder, 'fonts'));
	for (const file of files)
		fs.symlinkSync(file, path.join(folder, 'fonts', path.basename(file)));
	fs.writeFileSync(path.join(folder, 'fonts.conf'), `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>${folder}/fonts</dir><cachedir>${folder}/cache</cachedir></fontconfig>
`);
	return { file: path.join(folder, 'fonts.conf'), remove: () => fs.rmSync(folder, { recursive: true, force: true }) };
}

// A browser with these fonts and preferences: Firefox's from its
// preferences at launch, Chromium's emulated on each page.
async function launchSetting(options, { fonts, scheme, motion }) {
	const config = fontsOnly(fonts);
	const firefoxPrefs = {
		'layout.css.prefers-color-scheme.content-override': scheme === 'dark' ? 0 : 1,
		'ui.prefersReducedMotion': motion === 'reduce' ? 1 : 0,
	};
	const launched = await launchBrowser(options.browser, options.executable,
		{ env: { ...process.env, FONTCONFIG_FILE: config.file }, firefoxPrefs });
	const prepare = async page => {
		if (options.browser === 'chromium')
			await page.emulateMediaFeatures([
				{ name: 'prefers-color-scheme', value: scheme },
				{ name: 'prefers-reduced-motion', value: motion },
			]);
	};
	return {
		open: (viewport, more = {}) => PageSession.open(launched.browser, options.page, viewport, { prepare, ...more }),
		async close() {
			await launched.close();
			config.remove();
		},
	};
}

async function typeLines(session, lines) {
	for (const line of lines) {
		await session.type(line);
		await session.press('Enter');
	}
}

async function waitForMenu(session) {
	await session.waitFor('the menu', rows => rows.some(row => row.startsWith('0：退出')));
}

// Every drawn row of the terminal: its text, its cells (two for each
// character beyond ASCII, as the program counts them), where its text ends
// and where its cells end.
async function rowEdges(session) {
	return session.page.evaluate(() => {
		const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
		const rows = [...document.querySelectorAll('.xterm-rows > div')];
		const columns = Math.round(screen.width / document.querySelector('.xterm-helper-textarea').getBoundingClientRect().width);
		const cell = screen.width / columns;
		return rows.map(row => {
			const text = row.textContent.replace(/\s+$/u, '');
			const cells = [...text].reduce((sum, c) => sum + (c.codePointAt(0) < 0x80 ? 1 : 2), 0);
			const range = document.createRange();
			range.selectNodeContents(row);
			const spans = [...row.children].filter(span => span.textContent.trim() !== '');
			const right = spans.length === 0 ? screen.left : Math.max(...spans.map(span => span.getBoundingClientRect().right));
			return { text, cells, right, edge: screen.left + cells * cell, screenRight: screen.right };
		}).filter(row => row.text !== '');
	});
}

// The names in Chromium's accessibility tree; Firefox gives a script none,
// so there the accessible rows in the document, where nothing hides them.
async function accessibleTexts(session, browser) {
	if (browser !== 'chromium')
		return session.page.evaluate(() => [...document.querySelectorAll('.xterm-accessibility-tree > div')]
			.filter(row => !row.closest('[aria-hidden="true"]')).map(row => row.textContent));
	const cdp = await session.page.createCDPSession();
	try {
		const { nodes } = await cdp.send('Accessibility.getFullAXTree');
		return nodes.filter(node => !node.ignored).map(node => node.name?.value ?? '');
	} finally {
		await cdp.detach();
	}
}

function contrast(foreground, background) {
	const luminance = rgb => {
		const [r, g, b] = rgb.match(/[\d.]+/g).slice(0, 3).map(Number).map(v => v / 255)
			.map(v => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
		return 0.2126 * r + 0.7152 * g + 0.0722 * b;
	};
	const [a, b] = [luminance(foreground), luminance(background)].sort((x, y) => y - x);
	return { ratio: (a + 0.05) / (b + 0.05), light: luminance(background) > 0.5 };
}

// The colours that an element's text shows in: its own, on the first
// background behind it that is not transparent.
async function colours(session, selector) {
	return session.page.evaluate(selector => {
		const element = document.querySelector(selector);
		let behind = element;
		let background = 'rgba(0, 0, 0, 0)';
		while (behind && /rgba\(.*, 0\)|transparent/.test(background)) {
			background = getComputedStyle(behind).backgroundColor;
			behind = behind.parentElement;
		}
		return { color: getComputedStyle(element).color, background };
	}, selector);
}

// The lines of a resize: a line at choice 14 long enough to wrap, with
// full-width characters in it.
const WRAPPING = ['３，１，２、', Array(60).fill('9').join(' ')];

// `launched()` is the suite's browser; `check(name, body)` runs `body` on a
// page of its own once the menu shows, as page.test.mjs does.
export function viewChecks(options, launched, check) {
	const program = options.program;

	describe('for a screen reader', () => {
		const typed = ['4', '9 0', '9 3'];
		check('puts the menu, a result and an error in the accessibility tree at one switch, and reads out the result and the error', async session => {
			const switched = await session.page.evaluate(() => {
				const button = [...document.querySelectorAll('button')].find(b => b.textContent.includes('读屏'));
				button?.click();
				return button?.getAttribute('aria-pressed') ?? null;
			});
			assert.equal(switched, 'true', 'a visible switch turns the screen reader mode on');
			await typeLines(session, typed);
			const screen = nativeScreen(program, typed);
			const result = screen.find(line => line.startsWith('结果为：'));
			const error = screen.find(line => line.startsWith('error,'));
			assert.ok(result && error, 'the native program writes a result and an error');
			await session.waitFor('the result', rows => rows.includes(result));
			const spoken = () => session.page.evaluate(() => [...document.querySelectorAll('[aria-live="polite"]')]
				.map(region => region.textContent).join('\n'));
			for (let i = 0; i < 50 && !(await spoken()).includes(result); ++i)
				await sleep(100);
			const said = await spoken();
			assert.ok(said.includes(result) && said.includes(error), `a polite live region says the result and the error; it says ${JSON.stringify(said)}`);
			// xterm.js fills its accessible rows at most once a second or so.
			const lines = ['14：为您输入的数排序', result, error];
			let names = [];
			for (let i = 0; i < 50; ++i) {
				names = await accessibleTexts(session, options.browser);
				if (lines.every(line => names.some(name => name.includes(line))))
					break;
				await sleep(100);
			}
			for (const line of lines)
				assert.ok(names.some(name => name.includes(line)), `the accessibility tree holds ${line}:\n${showRows(names)}`);
			const label = await session.page.$eval('.xterm-helper-textarea', textarea => textarea.getAttribute('aria-label'));
			assert.equal(label, TERMINAL_INPUT, 'the terminal input is named in Chinese');
			if (options.browser === 'chromium')
				assert.ok(names.includes(TERMINAL_INPUT), 'the accessibility tree names the terminal input in Chinese');
		});
	});

	describe('in a browser that cannot run it', () => {
		// Each global the page needs, taken away before the page loads.
		const removed = [
			{ what: 'WebAssembly', remove: () => delete globalThis.WebAssembly },
			{ what: 'WebAssembly.Suspending', remove: () => delete globalThis.WebAssembly.Suspending },
			{ what: 'WebAssembly.promising', remove: () => delete globalThis.WebAssembly.promising },
			{ what: 'DecompressionStream', remove: () => delete globalThis.DecompressionStream },
		];
		for (const { what, remove } of removed) {
			it(`says in Chinese and English, readably, that it lacks ${what} and which browsers run it`, async () => {
				const session = await PageSession.open(launched().browser, options.page, undefined, {
					prepare: page => page.evaluateOnNewDocument(remove),
					ready: 'body',
				});
				try {
					const notice = await session.page.waitForFunction(() => {
						const box = document.querySelector('[role="alert"]:not([hidden])');
						return box && box.getBoundingClientRect().height > 0 ? box : null;
					}, { timeout: 5000 }).catch(() => null);
					assert.ok(notice, `a visible alert; the page shows ${JSON.stringify(await session.page.evaluate(() => document.body.innerText))}`);
					const text = await notice.evaluate(box => box.innerText);
					assert.match(text, /无法运行/u);
					assert.match(text, /Chromium.*Firefox/u);
					assert.ok(text.includes(what.split('.')[0]), `it names ${what}: ${text}`);
					assert.match(text, /This browser cannot run the calculator/u);
					const { color, background } = await colours(session, '[role="alert"]:not([hidden]) p');
					assert.ok(contrast(color, background).ratio >= 4.5, `its text ${color} reads on ${background}`);
					assert.deepEqual(await session.faultsFound(), [], 'the page kept to itself');
				} finally {
					await session.close();
				}
			});
		}
	});

	// The two settings a browser may have: no font with Chinese characters,
	// dark and moving; a CJK font that trims its punctuation, light and
	// still.
	const settings = [
		{ name: 'without a CJK font, dark, with motion', fonts: () => [fontFile('DejaVu Sans Mono')], scheme: 'dark', motion: 'no-preference', cjk: false },
		{ name: 'with a Noto CJK font, light, with reduced motion', fonts: () => [fontFile('DejaVu Sans Mono'), cjkFont()], scheme: 'light', motion: 'reduce', cjk: true },
	];
	for (const setting of settings) {
		describe(setting.name, () => {
			let browser = null;
			before(async () => {
				browser = await launchSetting(options, { ...setting, fonts: setting.fonts() });
			});
			after(async () => {
				await browser?.close();
			});

			it('draws each row within its cells, two to each full-width character, at 390 and 1280 pixels', async () => {
				for (const width of [390, 1280]) {
					const session = await browser.open({ width, height: 844 });
					try {
						await waitForMenu(session);
						await typeLines(session, ['1', '2 3']);
						await session.waitFor('the question to go on', rows => rows.some(row => row.startsWith('您是否继续')));
						const wrong = (await rowEdges(session)).filter(row => Math.abs(row.right - row.edge) > 1 || row.right > row.screenRight + 0.5);
						assert.deepEqual(wrong, [], `at ${width} pixels, rows whose text does not end at the end of its cells`);
					} finally {
						await session.close();
					}
				}
			});

			it(`${setting.cjk ? 'says nothing of' : 'says that it lacks'} a CJK font`, async () => {
				const session = await browser.open({ width: 1000, height: 700 });
				try {
					await waitForMenu(session);
					const said = await session.page.evaluate(() => [...document.querySelectorAll('[role="alert"]:not([hidden])')]
						.map(box => box.innerText).join('\n'));
					if (setting.cjk)
						assert.equal(said, '');
					else
						assert.equal(said.trim(), NO_CJK_FONT);
				} finally {
					await session.close();
				}
			});

			it(`is ${setting.scheme}, ${setting.motion === 'reduce' ? 'with a still' : 'with a blinking'} cursor and no native scrollbar`, async () => {
				const session = await browser.open({ width: 1000, height: 700 });
				try {
					await waitForMenu(session);
					for (const selector of ['body', 'h1', '.xterm-rows > div']) {
						const { color, background } = await colours(session, selector);
						const { ratio, light } = contrast(color, background);
						assert.equal(light, setting.scheme === 'light', `${selector} is ${color} on ${background}`);
						assert.ok(ratio >= 4.5, `${selector}: ${color} reads on ${background}`);
					}
					const viewport = await colours(session, '.xterm-viewport');
					assert.equal(contrast(viewport.background, viewport.background).light, setting.scheme === 'light', `the viewport is ${viewport.background}`);
					await session.page.waitForSelector('.xterm-rows .xterm-cursor');
					const animation = await session.page.evaluate(() => getComputedStyle(document.querySelector('.xterm-rows .xterm-cursor')).animationName);
					assert.equal(animation !== 'none', setting.motion !== 'reduce', `the cursor's animation is ${animation}`);
					const strips = await session.page.evaluate(() => [...document.querySelectorAll('*')]
						.filter(element => element.clientWidth > 0 && element.offsetWidth - element.clientWidth > 0
							&& /auto|scroll/.test(getComputedStyle(element).overflowY))
						.map(element => `${element.className}: ${element.offsetWidth - element.clientWidth}px`));
					assert.deepEqual(strips, [], 'no native scrollbar takes a strip');
				} finally {
					await session.close();
				}
			});
		});
	}

	// Resizes 400 ms apart, and a storm of them, at choice 14 with a line
	// that wraps: the line must show once, and be read as typed.
	const sequences = [
		{ name: 'to 1400, 600 and 1000 pixels wide', widths: [1400, 600, 1000], pause: 400 },
		{ name: 'sixty times in a storm', widths: [...Array.from({ length: 60 }, (_, i) => 300 + (i * 397) % 1100), 1000], pause: 30 },
	];
	for (const { name, widths, pause } of sequences) {
		it(`shows a wrapped line once after resizes ${name}`, async () => {
			const session = await PageSession.open(launched().browser, options.page, { width: 1000, height: 700 });
			try {
				await waitForMenu(session);
				await typeLines(session, ['14']);
				await session.commitComposition(WRAPPING[0]);
				await session.type(WRAPPING[1]);
				const line = WRAPPING.join('');
				const squeezed = text => text.replace(/\s/gu, '');
				await session.waitFor('the line', rows => squeezed(rows.join('')).includes(squeezed(line)));
				for (const width of widths) {
					await session.resize(width, 700);
					await sleep(pause);
				}
				await sleep(500);
				const rows = await session.rows();
				const firsts = rows.filter(row => row.startsWith(WRAPPING[0]));
				assert.equal(firsts.length, 1, `the line's first row shows once:\n${showRows(rows)}`);
				await session.press('Enter');
				const sorted = nativeScreen(program, ['14', line]).find(row => row.includes('结果是：'));
				await session.waitFor('the sorted list', rows => squeezed(rows.join('')).includes(squeezed(sorted)));
				assert.deepEqual(await session.faultsFound(), [], 'the page kept to itself');
			} finally {
				await session.close();
			}
		});
	}

	check('has a title line with the keys to paste, copy and go through the history, above the terminal', async session => {
		const header = await session.page.evaluate(() => {
			const title = document.querySelector('h1');
			const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
			const line = title.closest('header') ?? title.parentElement;
			return { text: line.innerText, bottom: line.getBoundingClientRect().bottom, height: title.getBoundingClientRect().height, top: screen.top };
		});
		assert.ok(header.height > 0, 'the title shows');
		for (const key of ['Ctrl+V', 'Ctrl+Shift+V', 'Shift+Insert', 'Ctrl+C', 'Ctrl+Shift+C', 'Ctrl+R', '↑', '↓'])
			assert.ok(header.text.includes(key), `the title line names ${key}: ${header.text}`);
		assert.ok(header.bottom <= header.top, 'the terminal starts below the title line');
		const rows = await session.rows();
		assert.ok(!rows.some(row => row.includes('Ctrl+')), 'no row of the terminal holds the keys');
		await typeLines(session, ['0']);
		await session.waitFor('the end', rows => rows.includes(endLine(0)));
	});
}
