// The page's clipboard, its pastes and its scrollback, checked as in
// page.test.mjs, which calls these with its `check` and helpers.
import assert from 'node:assert/strict';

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
}
