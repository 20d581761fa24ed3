#pragma once
// PEDSCREEN_ASSERT(condition): a precondition that a header states, checked
// in the sanitizer and fuzz builds (compiled with PEDSCREEN_ASSERTIONS) and
// free in the release build, where the condition is not even evaluated.
//
// A broken precondition is a fault of the caller inside the program, never a
// property of the input: it names the condition and its place and aborts, so
// that the sanitizer or the fuzzer reports it as a crash.

#ifdef PEDSCREEN_ASSERTIONS

#include <cstdio>
#include <cstdlib>

namespace recordio {

[[noreturn]] inline void assertion_failed(const char* condition, const char* file,
                                          int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace recordio

#define PEDSCREEN_ASSERT(condition)   \
  ((condition) ? static_cast<void>(0) \
               : ::recordio::assertion_failed(#condition, __FILE__, __LINE__))

#else

// Unevaluated: no code, and the condition's names still count as used.
#define PEDSCREEN_ASSERT(condition) static_cast<void>(sizeof((condition) ? 1 : 0))

#endif
