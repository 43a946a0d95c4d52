// Reading and writing a descriptor through interruptions and through a
// descriptor that another program left non-blocking. Safe in a signal
// handler.
#pragma once

#include <cerrno>
#include <cstddef>
#include <poll.h>
#include <unistd.h>

// Waits until the descriptor is ready for `events`.
inline void wait_for(int fd, short events)
{
	pollfd p = {fd, events, 0};
	while (poll(&p, 1, -1) < 0 && errno == EINTR) {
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
