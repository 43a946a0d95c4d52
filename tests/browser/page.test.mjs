// The web page in a real browser, opened from a file: the dialogue, the
// line editor's keys, an input method, a paste, a resize and a new run,
// each checked against what the native program writes to a pipe for the
// same lines, and the page checked for keeping to itself.
//   node --test-reporter=spec page.test.mjs --browser=chromium|firefox
//     --executable=PATH --page=build/web/quenmira.html --program=build/quenmira
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { parseArgs } from 'node:util';

import { endLine } from '../../web/src/texts.js';
import { clipboardChecks } from './clipboard_checks.mjs';
import { PageSession, launchBrowser, nativeRun, nativeScreen, serveFile, showRows } from './session.mjs';
import { viewChecks } from './view_checks.mjs';

const { values: options } = parseArgs({
	options: {
		browser: { type: 'string' },
		executable: { type: 'string' },
		page: { type: 'string' },
		program: { type: 'string' },
	},
});
for (const name of ['browser', 'executable', 'page', 'program'])
	if (!options[name])
		throw new Error(`--${name} is needed`);

// Lines as a terminal `columns` wide shows them: each character with a
// two-byte form takes two cells (the program writes no other beyond
// ASCII), and one that does not fit goes to the next row.
function wrap(lines, columns) {
	const rows = [];
	for (const line of lines) {
		let row = '';
		let width = 0;
		for (const c of line) {
			const w = c.codePointAt(0) < 0x80 ? 1 : 2;
			if (width + w > columns) {
				rows.push(row);
				row = '';
				width = 0;
			}
			row += c;
			width += w;
		}
		rows.push(row);
	}
	return rows.map(row => row.replace(/\s+$/u, ''));
}

async function terminalSize(session) {
	return session.page.evaluate(() => {
		const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
		const cell = document.querySelector('.xterm-helper-textarea').getBoundingClientRect();
		return { columns: Math.round(screen.width / cell.width), rows: document.querySelector('.xterm-rows').children.length };
	});
}

// Waits until the screen shows the end of `lines`: all of them, or as many
// as the window holds once the first ones have scrolled away.
// With `below`, the lines are the last the screen shows, under whatever
// came before.
async function waitForLines(session, what, lines, { below = false } = {}) {
	const { columns, rows: height } = await terminalSize(session);
	const expected = wrap(lines, columns);
	while (expected.length > 0 && expected[expected.length - 1] === '')
		expected.pop();
	try {
		return await session.waitFor(what, rows => {
			if (below)
				return rows.length >= expected.length && expected.every((line, i) => rows[rows.length - expected.length + i] === line);
			if (rows.length < Math.min(expected.length, height - 1))
				return false;
			const tail = expected.slice(-rows.length);
			return rows.length === tail.length && rows.every((row, i) => row === tail[i]);
		});
	} catch (error) {
		error.message += `\nwhere it should show:\n${showRows(expected.slice(-height))}`;
		throw error;
	}
}

// Keys by name ('Enter', 'Control+d'); text otherwise.
async function pressKeys(session, keys) {
	for (const key of keys)
		await (/^[A-Z][a-z]+(\+.|[A-Z][a-z]+)?$/.test(key) ? session.press(key) : session.type(key));
}

async function typeLines(session, lines) {
	for (const line of lines) {
		await session.type(line);
		await session.press('Enter');
	}
}

const program = options.program;
const menu = nativeScreen(program, []);

describe(`the page in ${options.browser}`, () => {
	let launched = null;
	before(async () => {
		launched = await launchBrowser(options.browser, options.executable);
	});
	after(async () => {
		await launched?.close();
	});

	// Each check on a page of its own, which must make no request, write
	// no error to the console, throw nothing and store nothing.
	function check(name, body, where = () => options.page) {
		it(name, async () => {
			const session = await PageSession.open(launched.browser, where());
			try {
				await waitForLines(session, 'the menu', menu);
				await body(session);
				assert.deepEqual(await session.faultsFound(), [], 'the page kept to itself');
			} finally {
				await session.close();
			}
		});
	}

	check('shows the menu, with no request, no error and nothing stored', async () => {});

	viewChecks(options, () => launched, check);

	describe('served over HTTP with no header but its type', () => {
		let server = null;
		before(async () => {
			server = await serveFile(options.page);
		});
		after(async () => {
			await server?.stop();
		});
		check('shows the menu and adds two numbers, with no other request', async session => {
			await typeLines(session, ['1', '2 3']);
			await waitForLines(session, 'the addition', nativeScreen(program, ['1', '2 3']));
		}, () => server.url);
	});

	check('turns a division by zero down and asks again', async session => {
		const typed = ['4', '9 0', '9 3'];
		await typeLines(session, typed);
		await waitForLines(session, 'the division', nativeScreen(program, typed));
	});

	// Each line typed at choice 1 with its keys; what it reads is the line.
	const edits = [
		{ keys: ['2 3', 'Home', '1', 'End', '0'], line: '12 30' },
		{ keys: ['5 7', 'ArrowLeft', 'ArrowLeft', '9', 'ArrowRight', 'ArrowRight', '1'], line: '59 71' },
		{ keys: ['123 45', 'Home', 'Delete', 'End', 'Backspace', 'ArrowLeft', 'ArrowLeft', 'Backspace'], line: '2 4' },
		{ keys: ['2 3', 'Control+a', '1', 'Control+e', '0', 'Control+b', 'Control+b', 'Control+f', '4'], line: '12 340' },
		{ keys: ['99 7 8', 'Home', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'Control+u'], line: '7 8' },
		{ keys: ['7 8 99', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'Control+k'], line: '7 8' },
		{ keys: ['7 123', 'Control+w', '8'], line: '7 8' },
	];
	check('edits the line with the arrows, Home, End and the other keys of the table', async session => {
		const typed = [];
		for (const { keys, line } of edits) {
			await typeLines(session, ['1']);
			await pressKeys(session, [...keys, 'Enter']);
			await typeLines(session, ['1']);
			typed.push('1', line, '1');
			await waitForLines(session, `the line ${JSON.stringify(line)} from ${keys.join(' ')}`, nativeScreen(program, typed));
		}
	});

	check('takes back a line typed before with Up and Down', async session => {
		// No two lines alike in a row, whatever the history makes of those.
		const typed = ['1', '2 3', '1', '+1'];
		await typeLines(session, typed);
		await pressKeys(session, ['ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowDown', 'ArrowUp', 'Enter']);
		await waitForLines(session, 'the addition again', nativeScreen(program, [...typed, '2 3']));
	});

	// Text as an input method commits it, and the line the program reads:
	// full-width forms as they are (the program folds them), and a
	// character without a GBK form as one '?'.
	const compositions = [
		{ choice: '1', text: '１２　３' },
		{ choice: '14', text: '３，１，２' },
		{ choice: '14', text: '3、1、2' },
		{ choice: '14', text: '1,1😀2', read: '1,1?2' },
		{ choice: '14', text: '4한5', read: '4?5' },
	];
	check('reads what an input method commits, with one ? for what GBK lacks', async session => {
		const typed = [];
		for (const { choice, text, read = text } of compositions) {
			await typeLines(session, [choice]);
			await session.commitComposition(text);
			await session.press('Enter');
			await typeLines(session, ['1']);
			typed.push(choice, read, '1');
			await waitForLines(session, `the answer to ${text}`, nativeScreen(program, typed));
		}
	});

	// Characters that a terminal without GBK's widths shows in one cell:
	// the editor moves over them by two, so the edit lands where it shows
	// only if the screen gives them two as well.
	check('gives two cells to each character with a two-byte form', async session => {
		await typeLines(session, ['14']);
		await pressKeys(session, ['12αβ─5', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', '3', 'End', '€6', 'Enter']);
		await waitForLines(session, 'the line with Greek letters, a box line and a euro sign', nativeScreen(program, ['14', '123αβ─5€6']));
	});

	// Pastes at choice 14, each one list: a column as a spreadsheet gives
	// it, and ten megabytes of blanks and line ends between two values.
	const column = Array.from({ length: 40 }, (_, i) => String((i * 37) % 101 - 50));
	const pastes = [
		{ name: 'a column', text: `${column.join('\r\n')}\r\n`, list: column, whole: true },
		{ name: 'ten megabytes', text: [['7\r\n', 1], [' \n', 5 << 20], ['3\r\n', 1]], list: ['7', '3'] },
	];
	check('reads a paste at choice 14 as one list', async session => {
		for (const { name, text, list, whole } of pastes) {
			await typeLines(session, ['14']);
			await session.paste(text);
			await session.press('Enter');
			const asList = nativeScreen(program, ['14', list.join(' ')]);
			assert.notDeepEqual(asList, nativeScreen(program, ['14', ...list]), 'a list differs from its lines');
			// The screen from the line on when it shows the whole line.
			await waitForLines(session, `the sorted list of ${name}`, whole ? asList.slice(-4) : asList.slice(-3), { below: true });
			await typeLines(session, ['1']);
		}
	});

	// A line drawn at one width, then edited at others, narrower and wider:
	// Home and the insertion there move the cursor over rows of the
	// editor's width, and land where they show only if it is the
	// terminal's. A pasted line is drawn once; a typed one a key at a time.
	const resizes = [
		{ name: 'pasted', enter: (session, text) => session.paste(text) },
		{ name: 'typed', enter: (session, text) => session.type(text) },
	];
	for (const { name, enter } of resizes) {
		check(`draws a ${name} line again at each new width`, async session => {
			let numbers = Array.from({ length: 40 }, (_, i) => String(i + 1));
			await typeLines(session, ['14']);
			await enter(session, numbers.join(' '));
			const prompt = nativeScreen(program, ['14']).slice(0, -1);
			await waitForLines(session, 'the line at the first width', [...prompt, numbers.join(' ')]);
			for (const [width, first, last] of [[420, '100', '0'], [300, '200', '-1'], [700, '300', '-2']]) {
				const before = await terminalSize(session);
				await session.resize(width, 900);
				await session.page.waitForFunction(columns => {
					const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
					const cell = document.querySelector('.xterm-helper-textarea').getBoundingClientRect();
					return Math.round(screen.width / cell.width) !== columns;
				}, {}, before.columns);
				await pressKeys(session, ['Home', `${first} `, 'End', ` ${last}`]);
				numbers = [first, ...numbers, last];
				// The rows above the cursor that no longer fit have scrolled away.
				await waitForLines(session, `the line at ${width} pixels`, [...prompt.slice(-2), numbers.join(' ')], { below: true });
			}
			await session.press('Enter');
			const list = numbers.join(' ');
			await waitForLines(session, 'the sorted list', nativeScreen(program, ['14', list]).slice(-4), { below: true });
		});
	}

	// Pieces that no person means to type, committed by an input method
	// and pasted in a fixed pseudo-random order: markers and strings of a
	// terminal's replies, broken surrogates, controls, wide and combining
	// characters. The page must neither throw nor hang: Ctrl+C still ends
	// the program once the editor's waits for the rest of a string or a
	// paste have passed.
	const hostile = [
		'\x1b[200~', '\x1b[201~', '\x1b]0;x\x07', '\x1bP1;2', '\x1b[', '\x1b', '\x1b[1;5D', '\x1b[A', '\x1bO',
		'\ud800', '\udc00x', '😀', '\u0000', '\x7f', '\t', '\x1a', '\x1c', '\x0c', '\r', '１', '\u3000', '\uffff',
		'\u0301', 'é', '9e99999', '-', '.', ' ',
	];
	check('takes any keys and pastes without throwing, and still ends by Ctrl+C', async session => {
		let seed = 23;
		const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648);
		for (let round = 0; round < 12; ++round) {
			const pieces = Array.from({ length: 12 }, () => hostile[next() % hostile.length]).join('');
			await (next() % 2 === 0 ? session.commitComposition(pieces) : session.paste(pieces));
		}
		// Longer than the editor waits for the end of a paste.
		await new Promise(resolve => setTimeout(resolve, 1500));
		await session.press('Control+c');
		await waitForLines(session, 'the end after Ctrl+C', [endLine(130)], { below: true });
		await session.type('x');
		await waitForLines(session, 'a new run', [endLine(130), ...menu], { below: true });
	});

	// The ways out, each with its exit status: the native program's for the
	// same lines on a pipe (where Ctrl+D is the end of input), 130 for
	// Ctrl+C.
	const endings = [
		{ name: 'choice 0', keys: ['0', 'Enter'], lines: ['0'] },
		{ name: 'Ctrl+D at the choice', keys: ['Control+d'], lines: [] },
		{ name: 'Ctrl+D in an operation', keys: ['4', 'Enter', 'Control+d'], lines: ['4'] },
		{ name: 'Ctrl+C', keys: ['1', 'Enter', '2', 'Control+c'], status: 130 },
	];
	check('ends by choice 0, Ctrl+D or Ctrl+C, says so, and starts again on a key', async session => {
		for (const { name, keys, lines, status: given } of endings) {
			await pressKeys(session, keys);
			const status = given ?? nativeRun(program, lines.map(line => `${line}\n`).join('')).status;
			await waitForLines(session, `the end after ${name}`, [endLine(status)], { below: true });
			// The key starts a new run and is not read by it.
			await session.type('x');
			await waitForLines(session, `a new run after ${name}`, [endLine(status), ...menu], { below: true });
		}
		await typeLines(session, ['1', '2 3']);
		await waitForLines(session, 'an addition in the last run', nativeScreen(program, ['1', '2 3']), { below: true });
	});

	clipboardChecks({ check, program, typeLines, waitForLines });
});
