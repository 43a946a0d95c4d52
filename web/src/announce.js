// Results and errors read out by a screen reader as they come, through a
// polite live region: xterm.js's own region reads every character echoed,
// and stops reading after a few rows.

// The program's results ("结果为：", "结果是：", "以升序排列输入的结果是：")
// and its error texts ("error,请重新输入两个数：", "error，请重新选择一项功能：").
const WORTH_SAYING = /^(?:.*结果[为是]：|error[,，])/u;
// Escape sequences and controls, which the line editor writes around the
// line it draws.
const CONTROLS = /\x1b\[[0-?]*[ -/]*[@-~]|\x1b[@-_]|[\x00-\x08\x0b-\x1f\x7f]/gu;
const KEPT = 4;

export class Announcer {
	constructor(region) {
		this.region = region;
		this.pending = '';
	}

	// Output as the terminal gets it; what it says is said once its line
	// has ended.
	take(text) {
		const lines = (this.pending + text).split('\n');
		this.pending = lines.pop();
		// A long line (a paste's echo) is no result.
		if (this.pending.length > 4096)
			this.pending = '';
		for (const line of lines)
			this.line(line);
	}

	line(raw) {
		const shown = raw.split('\r').pop().replace(CONTROLS, '').trim();
		if (WORTH_SAYING.test(shown))
			this.say(shown);
	}

	// Also for the page's own words.
	say(text) {
		const p = document.createElement('p');
		p.textContent = text;
		this.region.append(p);
		while (this.region.childElementCount > KEPT)
			this.region.firstElementChild.remove();
	}
}
