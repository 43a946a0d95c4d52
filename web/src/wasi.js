// Just enough of WASI preview 1 to run the calculator in a page, with the
// page's terminal as its standard streams, plus the two functions of the
// host module `quenmira` through which the program reads the terminal.
// The program waits for keys inside a call, so the calls that wait are
// suspending imports (JSPI) and `_start` runs as a promise.

const ERRNO = { SUCCESS: 0, BADF: 8, INVAL: 28, NOSYS: 52, SPIPE: 70 };
const FILETYPE_CHARACTER_DEVICE = 2;
const CLOCK = { REALTIME: 0, MONOTONIC: 1 };
const EVENT = { CLOCK: 0, FD_READ: 1, FD_WRITE: 2 };
const EVENTRWFLAGS_HANGUP = 1;
const SUBCLOCKFLAGS_ABSTIME = 1;
const ALL_RIGHTS = 0xffffffffffffffffn;

// What proc_exit throws to unwind the program.
export class ProgramExit extends Error {
	constructor(status) {
		super(`exit ${status}`);
		this.status = status;
	}
}

function nowNanoseconds(clock) {
	if (clock === CLOCK.MONOTONIC)
		return BigInt(Math.round(performance.now() * 1e6));
	return BigInt(Math.round((performance.timeOrigin + performance.now()) * 1e6));
}

// Runs one instance of `module`. `host.write(fd, bytes)` takes what the
// program writes to 1 and 2 (a copy it may keep), and may give a promise
// that the program waits for; `host.terminalSize()`
// gives [columns, rows]; `host.readKeys(size, timeoutMs)` resolves to at
// most `size` bytes, empty when the time passed or the size changed.
// Resolves to the exit status.
export async function runProgram(module, host, args = ['quenmira']) {
	let memory = null;
	const view = () => new DataView(memory.buffer);
	const bytes = () => new Uint8Array(memory.buffer);
	const closed = new Set();
	const isStandard = fd => fd >= 0 && fd <= 2 && !closed.has(fd);
	const encodedArgs = args.map(arg => new TextEncoder().encode(arg + '\0'));

	function stringsSizes(list, countPtr, sizePtr) {
		view().setUint32(countPtr, list.length, true);
		view().setUint32(sizePtr, list.reduce((sum, s) => sum + s.length, 0), true);
		return ERRNO.SUCCESS;
	}
	function stringsGet(list, pointersPtr, bufferPtr) {
		for (const s of list) {
			view().setUint32(pointersPtr, bufferPtr, true);
			bytes().set(s, bufferPtr);
			pointersPtr += 4;
			bufferPtr += s.length;
		}
		return ERRNO.SUCCESS;
	}

	// A standard stream is ready at once: output is taken whole, and the
	// standard input is at its end, since keys come through read_keys.
	function fdEvent(fd, type) {
		if (!isStandard(fd))
			return { error: ERRNO.BADF, flags: 0 };
		return { error: ERRNO.SUCCESS, flags: type === EVENT.FD_READ && fd === 0 ? EVENTRWFLAGS_HANGUP : 0 };
	}

	const wasi = {
		args_sizes_get: (countPtr, sizePtr) => stringsSizes(encodedArgs, countPtr, sizePtr),
		args_get: (pointersPtr, bufferPtr) => stringsGet(encodedArgs, pointersPtr, bufferPtr),
		environ_sizes_get: (countPtr, sizePtr) => stringsSizes([], countPtr, sizePtr),
		environ_get: () => ERRNO.SUCCESS,
		clock_res_get(clock, resolutionPtr) {
			if (clock !== CLOCK.REALTIME && clock !== CLOCK.MONOTONIC)
				return ERRNO.INVAL;
			view().setBigUint64(resolutionPtr, 1000n, true);
			return ERRNO.SUCCESS;
		},
		clock_time_get(clock, precision, timePtr) {
			if (clock !== CLOCK.REALTIME && clock !== CLOCK.MONOTONIC)
				return ERRNO.INVAL;
			view().setBigUint64(timePtr, nowNanoseconds(clock), true);
			return ERRNO.SUCCESS;
		},
		random_get(ptr, size) {
			// getRandomValues fills at most 64 KiB a call.
			for (let done = 0; done < size; done += 65536)
				crypto.getRandomValues(new Uint8Array(memory.buffer, ptr + done, Math.min(65536, size - done)));
			return ERRNO.SUCCESS;
		},
		fd_fdstat_get(fd, statPtr) {
			if (!isStandard(fd))
				return ERRNO.BADF;
			const v = view();
			v.setUint8(statPtr, FILETYPE_CHARACTER_DEVICE);
			v.setUint16(statPtr + 2, 0, true);
			v.setBigUint64(statPtr + 8, ALL_RIGHTS, true);
			v.setBigUint64(statPtr + 16, ALL_RIGHTS, true);
			return ERRNO.SUCCESS;
		},
		fd_prestat_get: () => ERRNO.BADF,
		fd_close(fd) {
			if (!isStandard(fd))
				return ERRNO.BADF;
			closed.add(fd);
			return ERRNO.SUCCESS;
		},
		fd_seek: fd => (isStandard(fd) ? ERRNO.SPIPE : ERRNO.BADF),
		fd_read(fd, iovs, iovsLength, readPtr) {
			if (fd !== 0 || !isStandard(fd))
				return ERRNO.BADF;
			view().setUint32(readPtr, 0, true);
			return ERRNO.SUCCESS;
		},
		fd_write(fd, iovs, iovsLength, writtenPtr) {
			if (fd === 0 || !isStandard(fd))
				return ERRNO.BADF;
			const v = view();
			const parts = [];
			let total = 0;
			for (let i = 0; i < iovsLength; ++i) {
				const ptr = v.getUint32(iovs + 8 * i, true);
				const size = v.getUint32(iovs + 8 * i + 4, true);
				parts.push(bytes().slice(ptr, ptr + size));
				total += size;
			}
			const all = parts.length === 1 ? parts[0] : new Uint8Array(total);
			if (parts.length !== 1) {
				let at = 0;
				for (const part of parts) {
					all.set(part, at);
					at += part.length;
				}
			}
			const writing = total > 0 ? host.write(fd, all) : null;
			view().setUint32(writtenPtr, total, true);
			return writing ? writing.then(() => ERRNO.SUCCESS) : ERRNO.SUCCESS;
		},
		poll_oneoff(inPtr, outPtr, count, eventsPtr) {
			const v = view();
			const events = [];
			let wake = Infinity;
			let wakeUserdata = [];
			for (let i = 0; i < count; ++i) {
				const s = inPtr + 48 * i;
				const userdata = v.getBigUint64(s, true);
				const type = v.getUint8(s + 8);
				if (type === EVENT.CLOCK) {
					const clock = v.getUint32(s + 16, true);
					if (clock !== CLOCK.REALTIME && clock !== CLOCK.MONOTONIC) {
						events.push({ userdata, type, error: ERRNO.INVAL, flags: 0 });
						continue;
					}
					let timeout = v.getBigUint64(s + 24, true);
					if ((v.getUint16(s + 40, true) & SUBCLOCKFLAGS_ABSTIME) !== 0)
						timeout -= nowNanoseconds(clock);
					const at = performance.now() + Math.max(0, Number(timeout) / 1e6);
					if (at < wake) {
						wake = at;
						wakeUserdata = [];
					}
					if (at === wake)
						wakeUserdata.push(userdata);
				} else if (type === EVENT.FD_READ || type === EVENT.FD_WRITE) {
					events.push({ userdata, type, ...fdEvent(v.getUint32(s + 16, true), type) });
				} else {
					events.push({ userdata, type, error: ERRNO.INVAL, flags: 0 });
				}
			}
			const report = () => {
				const out = view();
				events.forEach((event, i) => {
					const e = outPtr + 32 * i;
					out.setBigUint64(e, event.userdata, true);
					out.setUint16(e + 8, event.error, true);
					out.setUint8(e + 10, event.type);
					out.setBigUint64(e + 16, 0n, true);
					out.setUint16(e + 24, event.flags, true);
				});
				out.setUint32(eventsPtr, events.length, true);
				return ERRNO.SUCCESS;
			};
			if (events.length > 0 || wake === Infinity)
				return report();
			// Only clocks: the program sleeps, and the page goes on meanwhile.
			return new Promise(resolve => {
				setTimeout(() => {
					for (const userdata of wakeUserdata)
						events.push({ userdata, type: EVENT.CLOCK, error: ERRNO.SUCCESS, flags: 0 });
					resolve(report());
				}, Math.max(0, wake - performance.now()));
			});
		},
		sched_yield: () => ERRNO.SUCCESS,
		proc_exit(status) {
			throw new ProgramExit(status);
		},
	};

	const quenmira = {
		terminal_size(columnsPtr, rowsPtr) {
			const [columns, rows] = host.terminalSize();
			const v = view();
			v.setInt32(columnsPtr, columns, true);
			v.setInt32(rowsPtr, rows, true);
			return 1;
		},
		async read_keys(ptr, size, timeoutMs) {
			const keys = await host.readKeys(size, timeoutMs);
			bytes().set(keys, ptr);
			return keys.length;
		},
	};

	const suspending = new Set(['poll_oneoff', 'read_keys', 'fd_write']);
	const provided = { wasi_snapshot_preview1: wasi, quenmira };
	const imports = {};
	for (const { module: name, name: field, kind } of WebAssembly.Module.imports(module)) {
		if (kind !== 'function' || !(name in provided))
			throw new Error(`the program imports ${kind} ${name}.${field}, which this page lacks`);
		let fn = provided[name][field];
		if (fn === undefined && name === 'wasi_snapshot_preview1')
			fn = () => ERRNO.NOSYS;
		if (fn === undefined)
			throw new Error(`the program imports ${name}.${field}, which this page lacks`);
		(imports[name] ??= {})[field] = suspending.has(field) ? new WebAssembly.Suspending(fn) : fn;
	}
	const instance = await WebAssembly.instantiate(module, imports);
	memory = instance.exports.memory;
	try {
		await WebAssembly.promising(instance.exports._start)();
		return 0;
	} catch (error) {
		if (error instanceof ProgramExit)
			return error.status;
		throw error;
	}
}
