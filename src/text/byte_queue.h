// Bytes that come in whole pieces and go out in reads of any size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

struct byte_queue {
	std::string bytes;
	std::size_t start = 0;
};

inline bool is_empty(const byte_queue& q)
{
	return q.start == q.bytes.size();
}

// The next piece, once every byte of the last one is taken.
inline void refill(byte_queue& q, std::string piece)
{
	q.bytes = std::move(piece);
	q.start = 0;
}

// More bytes behind those not yet taken.
inline void append_bytes(byte_queue& q, const char* data, std::size_t size)
{
	if (is_empty(q))
		refill(q, {});
	q.bytes.append(data, size);
}

// Copies out as many bytes as fit, and returns their count.
inline std::size_t take_bytes(byte_queue& q, char* data, std::size_t size)
{
	std::size_t n = std::min(size, q.bytes.size() - q.start);
	std::memcpy(data, q.bytes.data() + q.start, n);
	q.start += n;
	return n;
}
