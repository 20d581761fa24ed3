// The process of a program on the analysis: the process's setting, one
// session on the standard streams, the run, and its end.
#include "analysis/program/process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>

#include "analysis/program/command_line.h"
#include "analysis/run.h"
#include "recordio/run_end.h"
#include "recordio/session.h"

namespace analysis {

namespace {

// The session that a refused allocation must end. The new handler can take
// no argument, so it finds the run's session here; nothing else uses it.
recordio::Session* session_of_the_run = nullptr;

// Storage refused after the tables (a buffer, a line) ends the run like
// storage refused for them, not with an abort.
void end_for_lack_of_storage() {
  session_of_the_run->storage_failure(std::strerror(ENOMEM));
  std::exit(recordio::end_run(*session_of_the_run));
}

}  // namespace

int run_program(int argc, char** argv, const Program& program) {
  // A console that went away (a closed pipe) and a file that reached the
  // size limit are refused writes like a full disk: the run reports them and
  // still closes outlier.out, instead of being killed with it half written.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // --help and --version are answered before any table or file is touched.
  if (const int status = answer_command_line(argc, argv, program); status >= 0)
    return status;
  recordio::Session session;
  session_of_the_run = &session;
  std::set_new_handler(end_for_lack_of_storage);
  run(session, program.capacity);
  return recordio::end_run(session);
}

}  // namespace analysis
