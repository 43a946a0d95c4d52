#!/usr/bin/env node
// Runs page.test.mjs in Chromium and in Firefox ESR, one after the other,
// as ctest does (`npm test --prefix web`). The browsers come from
// QUENMIRA_CHROMIUM and QUENMIRA_FIREFOX or from PATH; the page and the
// native program from QUENMIRA_PAGE and QUENMIRA_PROGRAM, by default
// build/web/quenmira.html and build/quenmira.
import { execFileSync, spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.join(here, '../..');
const page = process.env.QUENMIRA_PAGE || path.join(top, 'build/web/quenmira.html');
const program = process.env.QUENMIRA_PROGRAM || path.join(top, 'build/quenmira');

function find(names) {
	try {
		return execFileSync('sh', ['-c', names.map(name => `command -v ${name}`).join(' || ')], { encoding: 'utf8' }).trim();
	} catch {
		return '';
	}
}

const browsers = [
	['chromium', process.env.QUENMIRA_CHROMIUM || find(['chromium', 'chromium-browser'])],
	['firefox', process.env.QUENMIRA_FIREFOX || find(['firefox-esr', 'firefox'])],
];
let failed = 0;
let ran = 0;
for (const [browser, executable] of browsers) {
	if (!executable) {
		console.log(`No ${browser}: the page is not tested in it`);
		continue;
	}
	const { status } = spawnSync(process.execPath, ['--test-reporter=spec', path.join(here, 'page.test.mjs'),
		`--browser=${browser}`, `--executable=${executable}`, `--page=${page}`, `--program=${program}`], { stdio: 'inherit' });
	++ran;
	if (status !== 0)
		++failed;
}
if (ran === 0)
	console.log('No browser found: nothing was tested');
process.exit(failed > 0 || ran === 0 ? 1 : 0);
