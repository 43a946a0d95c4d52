// The page's clipboard, its pastes and its scrollback, checked as in
// page.test.mjs, which calls these with its `check` and helpers.
import assert from 'node:assert/strict';
import { isDeepStrictEqual } from 'node:util';

import { endLine } from '../../web/src/texts.js';
import { nativeScreen } from './session.mjs';

const putOnClipboard = (session, text) => session.page.evaluate(text => navigator.clipboard.writeText(text), text);
// What a paste of the clipboard gives, read by a text area of the test's
// own (a script may not read the clipboard itself).
async function clipboardText(session) {
	await session.page.evaluate(() => {
		const area = document.body.appendChild(document.createElement('textarea'));
		area.id = 'clipboard-check';
		area.focus();
	});
	await session.press('Control+v');
	const text = await session.page.evaluate(() => {
		const area = document.getElementById('clipboard-check');
		area.remove();
		document.querySelector('.xterm-helper-textarea').focus();
		return area.value;
	});
	return text;
}

// Drags the mouse along the last row that begins with `start`, from its
// first cell to the right edge.
async function selectRow(session, start) {
	const box = await session.page.evaluate(start => {
		const rows = [...document.querySelectorAll('.xterm-rows > div')];
		const row = rows.findLast(div => div.textContent.startsWith(start));
		const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
		const { top, height } = row.getBoundingClientRect();
		return { left: screen.left + 1, right: screen.right - 2, y: top + height / 2 };
	}, start);
	await session.page.mouse.move(box.left, box.y);
	await session.page.mouse.down();
	await session.page.mouse.move((box.left + box.right) / 2, box.y, { steps: 4 });
	await session.page.mouse.move(box.right, box.y, { steps: 4 });
	await session.page.mouse.up();
}

// Sets `text` to be pasted just after the program next writes that it
// begins to read a line, in the same turn, before xterm.js has parsed
// that output: the page's output goes through TextDecoder on its way.
function pasteOnNextLine(session, text) {
	return session.page.evaluate(text => {
		if (!window.pasteOnNextLine) {
			const decode = TextDecoder.prototype.decode;
			TextDecoder.prototype.decode = function (...args) {
				const decoded = decode.apply(this, args);
				const pending = window.pasteOnNextLine;
				if (pending?.text !== undefined && decoded.includes('\x1b[?2004h')) {
					const data = new DataTransfer();
					data.setData('text/plain', pending.text);
					pending.text = undefined;
					queueMicrotask(() => {
						const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
						Object.defineProperty(event, 'clipboardData', { value: data });
						document.querySelector('.xterm-helper-textarea').dispatchEvent(event);
						pending.done = true;
					});
				}
				return decoded;
			};
		}
		window.pasteOnNextLine = { text, done: false };
	}, text);
}

export function clipboardChecks({ check, program, typeLines, waitForLines }) {
	const column = Array.from({ length: 30 }, (_, i) => String((i * 41) % 97 - 48));
	const sorted = nativeScreen(program, ['14', column.join(' ')]).slice(-4);

	check('pastes a column at choice 14 by Ctrl+V, Ctrl+Shift+V and Shift+Insert', async session => {
		for (const key of ['Control+v', 'Control+Shift+V', 'Shift+Insert']) {
			await putOnClipboard(session, `${column.join('\r\n')}\r\n`);
			await typeLines(session, ['14']);
			await session.press(key);
			await session.press('Enter');
			await waitForLines(session, `the sorted column pasted by ${key}`, sorted, { below: true });
			await typeLines(session, ['1']);
		}
	});

	// The selection is the result of choice 14; whether the run goes on is
	// told by an addition afterwards.
	const copies = [
		{ key: 'Control+c', select: true },
		{ key: 'Control+Shift+C', select: true },
		{ key: 'Control+c', select: false },
	];
	for (const { key, select } of copies) {
		check(`${select ? 'copies the selection and goes on' : 'ends with 130'} by ${key}${select ? '' : ' without a selection'}`, async session => {
			const typed = ['14', '3 1 2'];
			await typeLines(session, typed);
			const shown = nativeScreen(program, typed);
			await waitForLines(session, 'the sorted list', shown);
			const result = shown[shown.length - 3];
			await putOnClipboard(session, 'not copied');
			if (select)
				await selectRow(session, result.slice(0, 4));
			await session.press(key);
			if (!select) {
				await waitForLines(session, 'the end', [endLine(130)], { below: true });
				assert.equal(await clipboardText(session), 'not copied');
				return;
			}
			// The program wrote a blank after the last value.
			assert.equal((await clipboardText(session)).trimEnd(), result);
			await typeLines(session, ['1', '1', '2 3']);
			await waitForLines(session, 'an addition after the copy', nativeScreen(program, [...typed, '1', '1', '2 3']));
		});
	}

	// Each paste at choice 14, then Enter, is the list 5 6 0: the markers
	// in it are dropped, also one that dropping another makes, and one
	// across the 64 KiB pieces that the page encodes a paste in.
	const markers = [
		{ name: 'the end marker', text: '5\x1b[201~ 6\r0\r' },
		{ name: 'the start marker', text: '5\x1b[200~ 6\r\x1b[200~0\r' },
		{ name: 'a marker made by dropping another', text: '5\x1b[20\x1b[201~1~ 6\r0\r' },
		{ name: 'an end marker across 64 KiB', text: [[' ', 65533], ['5\x1b[201~ 6\r0\r', 1]] },
	];
	check('drops the paste markers inside a paste', async session => {
		const screen = nativeScreen(program, ['14', '5 6 0']);
		for (const { name, text } of markers) {
			await typeLines(session, ['14']);
			await session.paste(text);
			await session.press('Enter');
			await waitForLines(session, `the list of the paste with ${name}`, screen.slice(-3), { below: true });
			await typeLines(session, ['1']);
		}
	});

	// Pasted just as each new run begins to read its choice, the paste is
	// one line (1 2 3, an addition of 2 and 3), not the lines 1 and 2 3.
	check('brackets a paste that comes just after the program turned bracketed paste on', async session => {
		const screen = nativeScreen(program, ['1 2 3']);
		assert.notDeepEqual(screen.slice(-4), nativeScreen(program, ['1', '2 3']).slice(-4));
		for (let run = 0; run < 15; ++run) {
			await session.press('Control+c');
			await waitForLines(session, `the end of run ${run}`, [endLine(130)], { below: true });
			await pasteOnNextLine(session, '1\r2 3\r');
			await session.type('x');
			await session.page.waitForFunction(() => window.pasteOnNextLine.done);
			await session.press('Enter');
			await waitForLines(session, `the addition pasted in run ${run + 1}`, [endLine(130), ...screen], { below: true });
		}
	});

	// 100000 values, 0 to 99999 in a shuffled order: their sorted list is
	// several times the rows that a terminal keeps by default.
	check('keeps in the scrollback the first rows of the sorted list of 100000 values', async session => {
		const count = 100000;
		await typeLines(session, ['14']);
		await session.paste(Array.from({ length: count }, (_, i) => [`${(i * 7919) % count}\r\n`, 1]));
		await session.press('Enter');
		const shown = nativeScreen(program, ['14', '1']);
		const question = shown[shown.length - 2];
		await waitForLines(session, 'the question after the list', [question], { below: true });
		const first = `${shown[shown.length - 3].split('：')[0]}：0.000000 1.000000 2.000000`;
		// Back a page at a time: the screen changes at each until the top.
		let rows = await session.rows();
		while (!rows.some(row => row.startsWith(first))) {
			await session.press('Shift+PageUp');
			const before = rows;
			rows = await session.waitFor(`the rows above, up to ${first}`, now => !isDeepStrictEqual(now, before), 2000);
		}
	});
}
