/*
 * Serves a record stream one byte at a time, from a descriptor or from bytes in memory, through a
 * buffer one byte longer than its capacity. A NUL always follows the unread bytes. refill moves
 * the unread bytes to the front and reads more after them. next_slow handles the refill, folds a
 * carriage return and line feed into the line-end mark, and latches end of file.
 */
#include "recordio/input_source.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace recordio {

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

InputSource::InputSource(int fd)
    : fd_(fd), buffer_(new unsigned char[kChunk + 1]), capacity_(kChunk) {
  buffer_[0] = 0;
}

InputSource InputSource::from_bytes(std::string_view bytes) {
  InputSource source;
  source.restart_on(bytes);
  return source;
}

void InputSource::restart_on(std::string_view bytes) {
  // Storage is replaced only when the bytes would not fit; the extra byte is for the NUL.
  if (!buffer_ || capacity_ < bytes.size()) {
    buffer_.reset(new unsigned char[bytes.size() + 1]);
    capacity_ = bytes.size();
  }
  if (!bytes.empty()) std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  buffer_[bytes.size()] = 0;
  // With no descriptor and stream_done_ set, refill never reads, so the bytes given are the whole
  // stream.
  fd_ = -1;
  pos_ = 0;
  end_ = bytes.size();
  stream_done_ = true;
  ended_ = false;
  read_error_ = 0;
}

InputSource InputSource::empty() { return from_bytes(""); }

bool InputSource::refill() {
  if (stream_done_) return false;
  // Keep one unread byte: a carriage return waiting to see what follows it.
  std::size_t keep = end_ - pos_;
  if (keep > 0) std::memmove(buffer_.get(), buffer_.get() + pos_, keep);
  pos_ = 0;
  end_ = keep;
  buffer_[end_] = 0;
  for (;;) {
    ssize_t got = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      buffer_[end_] = 0;
      return true;
    }
    if (got == 0) {
      stream_done_ = true;
      return false;
    }
    // An interrupted read is retried rather than taken as the end.
    if (errno == EINTR) continue;
    stream_done_ = true;
    read_error_ = errno;
    return false;
  }
}

int InputSource::next_slow() {
  if (ended_) return kEndOfFile;
  if (pos_ == end_ && !refill()) {
    ended_ = true;
    return kEndOfFile;
  }
  unsigned char c = buffer_[pos_++];
  if (c == '\n') return kLineEnd;
  if (c == '\r') {
    // A carriage return is dropped only when a line feed follows it.
    if (pos_ == end_) {
      --pos_;  // keep it while the next chunk is read
      bool more = refill();
      ++pos_;
      // A carriage return at the very end of the stream comes back as an ordinary byte.
      if (!more) return '\r';
    }
    if (buffer_[pos_] == '\n') {
      ++pos_;
      return kLineEnd;
    }
    return '\r';
  }
  return c;
}

}  // namespace recordio
