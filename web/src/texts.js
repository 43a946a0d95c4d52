// The page's own words, beside the program's.
export function endLine(status) {
	return `程序已结束，退出状态为 ${status}。按任意键重新开始。`;
}

// What the browser lacks, by the name a reader of the message can look up.
export const NEEDS = {
	webAssembly: 'WebAssembly',
	jspi: 'WebAssembly JSPI（WebAssembly.Suspending、WebAssembly.promising）',
	decompression: 'DecompressionStream',
};

// Which browsers run the page, in Chinese and in one line of English.
export function unsupported(missing) {
	return {
		title: '这个浏览器无法运行 Quenmira 计算器',
		lines: [
			`它缺少：${missing.join('、')}。`,
			'请用 Chromium、Chrome 或 Edge 137 及以上版本，或 Firefox ESR 153 及以上版本打开本页。',
		],
		english: `This browser cannot run the calculator: it lacks ${missing.join(', ')}. `
			+ 'Open the page in Chromium, Chrome or Edge 137 or later, or Firefox ESR 153 or later.',
	};
}

export const NO_CJK_FONT = '没有找到中文字体，汉字会显示为方框。请安装一种中文字体（例如 Noto Sans CJK SC 或文泉驿正黑），然后重新打开本页。';

export const TERMINAL_INPUT = '计算器的输入';
export const TOO_MUCH_OUTPUT = '输出太多，无法全部朗读，请逐行查看。';
export const FAILED = '计算器无法启动，出了一个错误：';
