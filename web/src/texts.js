// The page's own words, beside the program's.
export function endLine(status) {
	return `程序已结束，退出状态为 ${status}。按任意键重新开始。`;
}

export const NO_JSPI = '这个浏览器不支持 WebAssembly JSPI，无法运行计算器。';
