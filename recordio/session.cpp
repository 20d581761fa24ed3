// The session's units and statements: connecting, opening and closing units,
// handing output to the system, and noting how the run ends.
#include "recordio/session.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recordio {

namespace {

constexpr std::size_t kBufferSize = 16384;  // the stream buffer of every unit

// Writes all of `data`; returns the error number of a refused write, or 0.
int write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return 0;
}

// Hands the unit's pending bytes to the system; the error number of a
// refused write, or 0.
int hand_over(Unit& u) {
  if (u.pending.empty()) return 0;
  if (u.memory != nullptr) {
    u.memory->append(u.pending);
    u.pending.clear();
    return 0;
  }
  int err = write_all(u.fd, u.pending.data(), u.pending.size());
  u.pending.clear();
  return err;
}

std::string trimmed(std::string_view name) {
  std::size_t n = name.size();
  while (n > 0 && name[n - 1] == ' ') --n;
  return std::string(name.substr(0, n));
}

// The access mode that the file's permissions allow; for a file that does
// not exist yet, its directory's.
Action decide_action(const std::string& name) {
  std::string probe = name;
  if (::access(name.c_str(), F_OK) != 0) {
    std::size_t slash = name.rfind('/');
    if (slash == std::string::npos)
      probe.assign(1, '.');
    else if (slash == 0)
      probe.assign(1, '/');
    else
      probe.resize(slash);
  }
  bool can_read = ::access(probe.c_str(), R_OK) == 0;
  bool can_write = ::access(probe.c_str(), W_OK) == 0;
  if (can_read && !can_write) return Action::read;
  if (can_write && !can_read) return Action::write;
  return Action::read_write;
}

// A standard stream that was closed when the run began stays closed: a file
// given its number would receive the console's lines, or be read as the
// console, instead of the statement on it failing with the system's text.
int above_standard_streams(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  int saved = errno;
  ::close(fd);
  errno = saved;
  return moved;
}

int open_flags(Action action) {
  switch (action) {
    case Action::read:
      return O_RDONLY;
    case Action::write:
      return O_WRONLY;
    case Action::read_write:
      return O_RDWR;
  }
  return O_RDWR;
}

}  // namespace

Session::Session(ConsoleStreams console) : console_(console) {}

// A session left without end_run (a test) still gives back its files.
Session::~Session() {
  for (auto& [number, u] : units_)
    if (u->owns_fd) ::close(u->fd);
}

// ---------------------------------------------------------------------------
// The end of the run

void Session::fail(std::string_view text) {
  if (ended()) return;
  RunEnd end{RunEnd::Kind::runtime_error, std::string(text), {}, kRuntimeErrorStatus};
  if (statement_.active) {
    end.position = "At line " + std::to_string(statement_.line) + " of file " +
                   source_name(statement_.source);
    if (statement_.is_open) {
      end.position += " file: \"" + statement_.open_name + "\"";
    } else if (statement_.unit != nullptr) {
      end.position += " (Unit " + std::to_string(statement_.unit->number);
      if (!statement_.unit->file_name.empty())
        end.position += " \"" + statement_.unit->file_name + "\"";
      end.position += ")";
    }
  }
  statement_ = StatementInProgress{};
  end_ = std::move(end);
}

void Session::stop() {
  if (!ended()) end_ = RunEnd{RunEnd::Kind::stop, {}, {}, 0};
}

void Session::stop(std::string_view text, int exit_status) {
  if (!ended())
    end_ = RunEnd{RunEnd::Kind::stop_with_text, std::string(text), {}, exit_status};
}

void Session::storage_failure(const char* system_text) {
  end_.emplace();
  end_->kind = RunEnd::Kind::storage_failure;
  end_->system_text = system_text;
  end_->exit_status = kStorageFailureStatus;
}

void Session::message(std::string_view text) {
  write_all(console_.error, text.data(), text.size());
}

// ---------------------------------------------------------------------------
// Units

Unit& Session::connect_console(int number, int fd, Action action) {
  auto u = std::make_unique<Unit>();
  u->number = number;
  u->fd = fd;
  u->action = action;
  u->write_through = ::isatty(fd) == 1;
  Unit& ref = *u;
  units_[number] = std::move(u);
  return ref;
}

Unit* Session::unit(int number) {
  if (ended()) return nullptr;
  if (last_unit_ != nullptr && last_unit_->number == number) return last_unit_;
  auto it = units_.find(number);
  if (it != units_.end()) return last_unit_ = it->second.get();
  switch (number) {
    case kConsoleInput:
      return &connect_console(number, console_.input, Action::read);
    case kConsoleOutput:
      return &connect_console(number, console_.output, Action::write);
    case kErrorOutput:
      return &connect_console(number, console_.error, Action::write);
  }
  fail("Unit " + std::to_string(number) + " is not connected");
  return nullptr;
}

bool Session::open_unit(int number, std::string_view name, OpenStatus status,
                        std::source_location where) {
  if (ended()) return false;
  std::string file = trimmed(name);
  statement_ =
      StatementInProgress{true, where.file_name(), where.line(), nullptr, true, file};
  if (!close_unit(number, where)) return false;
  // The system takes a name up to its first NUL byte; a name that holds one
  // would open a shorter name's file. No file has such a name.
  if (file.empty() || file.find('\0') != std::string::npos) {
    fail(std::strerror(ENOENT));
    return false;
  }
  Action action = decide_action(file);
  int flags = open_flags(action) | O_CLOEXEC;
  if (status == OpenStatus::replace) flags |= O_CREAT | O_TRUNC;
  int fd = above_standard_streams(::open(file.c_str(), flags, 0666));
  if (fd < 0) {
    fail(std::strerror(errno));
    return false;
  }
  auto u = std::make_unique<Unit>();
  u->number = number;
  u->fd = fd;
  u->owns_fd = true;
  u->file_name = file;
  u->action = action;
  u->write_through = ::isatty(fd) == 1;
  units_[number] = std::move(u);
  return end_statement();
}

void Session::open_in_memory(int number, std::string& sink) {
  if (ended()) return;
  auto it = units_.find(number);
  if (it != units_.end() && it->second->owns_fd) ::close(it->second->fd);
  if (last_unit_ != nullptr && last_unit_->number == number) last_unit_ = nullptr;
  auto u = std::make_unique<Unit>();
  u->number = number;
  u->action = Action::write;
  u->memory = &sink;
  units_[number] = std::move(u);
}

bool Session::close_unit(int number, std::source_location where) {
  if (ended()) return false;
  auto it = units_.find(number);
  if (it == units_.end()) return true;
  Unit& u = *it->second;
  const bool was_active = statement_.active;
  if (!was_active) {
    statement_ =
        StatementInProgress{true, where.file_name(), where.line(), &u, false, {}};
  }
  if (!write_out(u)) return false;
  if (u.owns_fd) ::close(u.fd);
  // The statement outlives the unit it closes.
  if (statement_.unit == &u) statement_.unit = nullptr;
  if (last_unit_ == &u) last_unit_ = nullptr;
  units_.erase(it);
  return was_active || end_statement();
}

int Session::close_units(bool stop_at_refusal) {
  int first_refusal = 0;
  last_unit_ = nullptr;
  statement_ = StatementInProgress{};
  while (!units_.empty()) {
    auto it = units_.begin();
    std::unique_ptr<Unit> u = std::move(it->second);
    units_.erase(it);
    int err = hand_over(*u);
    if (u->owns_fd) ::close(u->fd);
    if (err != 0 && first_refusal == 0) {
      first_refusal = err;
      if (stop_at_refusal) break;
    }
  }
  return first_refusal;
}

// ---------------------------------------------------------------------------
// Statements

bool Session::write_out(Unit& u) {
  int err = hand_over(u);
  if (err != 0) fail(std::strerror(err));
  return err == 0;
}

Unit* Session::begin_statement(int number, std::source_location where) {
  Unit* u = unit(number);
  if (u == nullptr) return nullptr;
  statement_.active = true;
  statement_.source = where.file_name();
  statement_.line = where.line();
  statement_.unit = u;
  statement_.is_open = false;
  return u;
}

bool Session::end_statement() {
  bool ok = true;
  if (statement_.unit != nullptr && statement_.unit->write_through)
    ok = write_out(*statement_.unit);
  statement_.active = false;
  statement_.unit = nullptr;
  statement_.is_open = false;
  return ok;
}

bool Session::put_output(Unit& u, std::string_view text) {
  if (u.action == Action::read) {
    fail("Cannot write to file opened for READ");
    return false;
  }
  if (u.pending.size() + text.size() > kBufferSize && !write_out(u)) return false;
  if (text.size() > kBufferSize) {
    // A single write larger than the buffer goes out by itself.
    u.pending.assign(text);
    return write_out(u);
  }
  u.pending.append(text);
  return true;
}

InputSource& Session::input_of(Unit& u) {
  if (!u.input) u.input = std::make_unique<InputSource>(u.fd);
  return *u.input;
}

}  // namespace recordio
