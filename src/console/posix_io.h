// Reading and writing a descriptor through interruptions and through a
// descriptor that another program left non-blocking, and the descriptors
// the program opens for itself. Safe in a signal handler.
#pragma once

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// Waits until the descriptor is ready for `events`.
inline void wait_for(int fd, short events)
{
	pollfd p = {fd, events, 0};
	while (poll(&p, 1, -1) < 0 && errno == EINTR) {
	}
}

// Reads what is available, at least one byte; returns the count, 0 at the
// end of input or on a read error.
inline std::size_t read_waiting(int fd, char* data, std::size_t size)
{
	for (;;) {
		ssize_t n = read(fd, data, size);
		if (n >= 0)
			return static_cast<std::size_t>(n);
		if (errno == EAGAIN || errno == EWOULDBLOCK)
			wait_for(fd, POLLIN);
		else if (errno != EINTR)
			return 0;
	}
}

// Writes all the bytes; returns 0, or the errno of the failure.
inline int write_all(int fd, const char* data, std::size_t size)
{
	while (size > 0) {
		ssize_t n = write(fd, data, size);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
			wait_for(fd, POLLOUT);
			continue;
		}
		if (n < 0)
			return errno;
		if (n == 0)
			return EIO;
		data += n;
		size -= static_cast<std::size_t>(n);
	}
	return 0;
}

// One write, only if the descriptor takes it at once: for the ways out,
// which must not wait on a terminal that nobody reads.
inline void write_if_ready(int fd, const char* data, std::size_t size)
{
	pollfd p = {fd, POLLOUT, 0};
	if (poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) != 0) {
		ssize_t ignored = write(fd, data, size);
		(void)ignored;
	}
}

#ifndef __wasi__
// WebAssembly opens no descriptors of its own, nor can it move one.
// The program's own descriptors stay clear of 0, 1 and 2, so that a
// standard stream that was closed stays closed instead of becoming one of
// them; none is passed on to another program. Takes `fd` over; -1 on
// failure.
inline int own_descriptor(int fd)
{
	if (fd < 0)
		return -1;
	int kept = fcntl(fd, F_DUPFD_CLOEXEC, 3);
	close(fd);
	return kept;
}
#endif
