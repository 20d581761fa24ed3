// Reading a file line by line in bounded memory, with a short look ahead.
#include "prep/read/lines.h"
#include "prep/read/blanks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <zlib.h>

namespace prep {

namespace {

// The buffer starts small and is reused line after line, so that a file is
// read through the same few pages: filling a buffer the size of the file
// cost a page fault for every 4 KiB read, more than the reading itself. It
// grows, up to kMostBufferBytes, only for a line that does not fit.
constexpr std::size_t kFirstBufferBytes = 64 * 1024;
constexpr std::size_t kMostBufferBytes = 4 * 1024 * 1024;
static_assert(kMostBufferBytes > kKeptLineBytes + 2);

std::size_t buffer_bytes_for(std::uint64_t file_bytes) {
  if (file_bytes >= kFirstBufferBytes) return kFirstBufferBytes;
  return static_cast<std::size_t>(file_bytes) + 1;
}

// Compressed bytes are read this many at a time.
constexpr std::size_t kCompressedBytes = 64 * 1024;

}  // namespace

// zlib's state for a gzip file, and the compressed bytes read ahead.
struct LineReader::Inflater {
  z_stream stream{};
  std::unique_ptr<unsigned char[]> input{new unsigned char[kCompressedBytes]};
  bool input_done = false;
  // The last member ended: the file may end here, or another member follow
  // (a file of several gzip members, as bgzip and `cat a.gz b.gz` write,
  // is the text of each in turn).
  bool member_ended = false;
  bool ready = false;
  Inflater() { ready = inflateInit2(&stream, 16 + MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
};

LineReader::LineReader(int fd, std::uint64_t file_bytes)
    : fd_(fd), buffer_(new char[buffer_bytes_for(file_bytes)]),
      capacity_(buffer_bytes_for(file_bytes)) {}

LineReader::LineReader(std::string_view text)
    : fd_(-1), memory_(text), buffer_(new char[buffer_bytes_for(text.size())]),
      capacity_(buffer_bytes_for(text.size())) {}

LineReader::~LineReader() = default;

// Up to `room` bytes of the file as it is stored; 0 at its end or on a read
// error (error_ then says which).
std::size_t LineReader::read_stored(char* to, std::size_t room) {
  if (room == 0) return 0;
  if (first_taken_ < first_size_) {
    const std::size_t got = std::min(room, first_size_ - first_taken_);
    std::memcpy(to, first_bytes_ + first_taken_, got);
    first_taken_ += got;
    return got;
  }
  if (fd_ < 0) {
    const std::size_t got = std::min(room, memory_.size());
    if (got > 0) std::memcpy(to, memory_.data(), got);
    memory_.remove_prefix(got);
    return got;
  }
  for (;;) {
    const ssize_t got = ::read(fd_, to, room);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    error_ = std::strerror(errno);
    return 0;
  }
}

// A gzip file starts with the bytes 1f 8b, which no text does.
void LineReader::look_for_gzip() {
  looked_for_gzip_ = true;
  while (first_size_ < sizeof first_bytes_) {
    const std::size_t got =
        read_stored(first_bytes_ + first_size_, sizeof first_bytes_ - first_size_);
    if (got == 0) break;
    first_size_ += got;
  }
  if (!error_.empty()) stream_done_ = true;
  if (first_size_ < 2 || first_bytes_[0] != '\x1f' || first_bytes_[1] != '\x8b') return;
  inflater_ = std::make_unique<Inflater>();
  if (!inflater_->ready) {
    error_ = "cannot decompress the gzip data: out of memory";
    stream_done_ = true;
    return;
  }
  // A small compressed file may hold a large text: the buffer of a file of
  // unknown size.
  if (capacity_ < kFirstBufferBytes && end_ == 0) {
    buffer_.reset(new char[kFirstBufferBytes]);
    capacity_ = kFirstBufferBytes;
  }
}

// Decompresses into the buffer's free room, as much as fits; stream_done_
// at the end of the file or at a fault in it (error_ says which).
void LineReader::inflate_into_buffer() {
  Inflater& in = *inflater_;
  z_stream& z = in.stream;
  z.next_out = reinterpret_cast<unsigned char*>(buffer_.get() + end_);
  z.avail_out = static_cast<uInt>(capacity_ - end_);
  while (z.avail_out > 0) {
    if (z.avail_in == 0 && !in.input_done) {
      const std::size_t got =
          read_stored(reinterpret_cast<char*>(in.input.get()), kCompressedBytes);
      if (!error_.empty()) break;
      in.input_done = got == 0;
      z.next_in = in.input.get();
      z.avail_in = static_cast<uInt>(got);
    }
    if (z.avail_in == 0) {
      // zlib's own words for a file that ends inside a member.
      if (!in.member_ended)
        error_ = "the gzip data is cut short (unexpected end of file)";
      break;
    }
    if (in.member_ended) {
      inflateReset(&z);
      in.member_ended = false;
    }
    const int status = inflate(&z, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      in.member_ended = true;
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      error_ = std::string("the gzip data is corrupt (") +
               (z.msg ? z.msg : zError(status)) + ")";
      break;
    }
  }
  end_ = capacity_ - z.avail_out;
  if (z.avail_out > 0 || !error_.empty()) stream_done_ = true;
}

bool LineReader::refill() {
  if (stream_done_) return false;
  const std::size_t keep = end_ - pos_;
  if (keep == capacity_ && capacity_ < kMostBufferBytes) {
    // A line longer than the buffer: room for more of it.
    const std::size_t grown =
        std::min(2 * capacity_ + kFirstBufferBytes, kMostBufferBytes);
    std::unique_ptr<char[]> larger(new char[grown]);
    std::memcpy(larger.get(), buffer_.get(), keep);
    buffer_ = std::move(larger);
    capacity_ = grown;
  } else if (keep > 0 && pos_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + pos_, keep);
  }
  pos_ = 0;
  end_ = keep;
  if (!looked_for_gzip_) look_for_gzip();
  if (stream_done_) return false;
  if (inflater_) {
    inflate_into_buffer();
  } else if (end_ < capacity_) {
    const std::size_t got = read_stored(buffer_.get() + end_, capacity_ - end_);
    end_ += got;
    if (got == 0) stream_done_ = true;
  }
  return end_ > keep;
}

// Reads one line into held. With own set, the text is copied into the held
// storage; otherwise it may point into the buffer.
bool LineReader::read_line(HeldLine& held, bool own) {
  Line& line = held.line;
  line = Line{};
  // Find the line feed, reading more while the line fits in what is kept.
  const char* found = nullptr;
  for (;;) {
    const std::size_t available = end_ - pos_;
    const std::size_t look =
        available < kKeptLineBytes + 2 ? available : kKeptLineBytes + 2;
    found = static_cast<const char*>(std::memchr(buffer_.get() + pos_, '\n', look));
    if (found || available >= kKeptLineBytes + 2) break;
    if (!refill()) break;
  }
  // What stands after the last line feed before a read error is no line.
  if (!found && !error_.empty()) return false;
  if (pos_ == end_ && !found) {
    if (error_.empty() && stream_done_) return false;
    if (!error_.empty()) return false;
  }
  line.number = ++number_;
  const char* start = buffer_.get() + pos_;
  if (found) {
    std::size_t length = static_cast<std::size_t>(found - start);
    pos_ += length + 1;
    line.ends_with_line_feed = true;
    if (length > 0 && start[length - 1] == '\r') --length;
    line.length = length;
    if (own) {
      held.storage.assign(start, length);
      line.text = held.storage;
    } else {
      line.text = std::string_view(start, length);
    }
    return true;
  }
  // No line feed within reach: either the last line of the file without one,
  // or a line longer than what is kept.
  const std::size_t available = end_ - pos_;
  if (available <= kKeptLineBytes) {
    std::size_t length = available;
    pos_ = end_;
    line.length = length;
    held.storage.assign(start, length);
    line.text = held.storage;
    return true;
  }
  held.storage.assign(start, kKeptLineBytes);
  line.text = held.storage;
  line.truncated = true;
  std::uint64_t length = kKeptLineBytes;
  pos_ += kKeptLineBytes;
  bool in_field = !is_blank(held.storage.back());
  if (separator_ != 0) in_field = true;
  char last = held.storage.back();
  // Measure the rest of the line without keeping it.
  for (;;) {
    while (pos_ < end_) {
      const char c = buffer_[pos_++];
      if (c == '\n') {
        line.ends_with_line_feed = true;
        if (last == '\r') --length;
        line.length = length;
        return true;
      }
      ++length;
      last = c;
      if (separator_ == 0) {
        const bool blank = is_blank(c);
        if (!blank && !in_field) ++line.dropped_fields;
        in_field = !blank;
      } else if (c == separator_) {
        ++line.dropped_fields;
      }
    }
    if (!refill()) break;
  }
  line.length = length;
  return true;
}

void LineReader::hold_current() {
  if (!current_in_buffer_) return;
  current_.storage.assign(current_.line.text.data(), current_.line.text.size());
  current_.line.text = current_.storage;
  current_in_buffer_ = false;
}

namespace {

// A UTF-8 byte order mark, which spreadsheet programs write before the header.
void drop_byte_order_mark(Line& line) {
  if (line.number == 1 && line.text.starts_with("\xEF\xBB\xBF")) {
    line.text.remove_prefix(3);
    line.byte_order_mark = true;
  }
}

}  // namespace

const Line* LineReader::next() {
  if (!ahead_.empty()) {
    current_ = std::move(ahead_.front());
    ahead_.pop_front();
    current_.line.text = current_.storage;
    current_in_buffer_ = false;
    drop_byte_order_mark(current_.line);
    return &current_.line;
  }
  if (!read_line(current_, false)) return nullptr;
  current_in_buffer_ = current_.line.text.data() != current_.storage.data();
  drop_byte_order_mark(current_.line);
  return &current_.line;
}

const Line* LineReader::peek(std::size_t k) {
  hold_current();
  while (ahead_.size() < k) {
    HeldLine held;
    if (!read_line(held, true)) return nullptr;
    held.line.text = held.storage;
    ahead_.push_back(std::move(held));
  }
  // Moving held lines within the deque does not move their storage's bytes
  // for long strings, but short strings live inside the object: repoint.
  HeldLine& held = ahead_[k - 1];
  held.line.text = held.storage;
  drop_byte_order_mark(held.line);
  return &held.line;
}

}  // namespace prep
