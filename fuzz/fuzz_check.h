#ifndef KOSTBUCH_FUZZ_FUZZ_CHECK_H_
#define KOSTBUCH_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

// A broken property is a finding: libFuzzer keeps the input that aborted.
#define FUZZ_CHECK(condition)                                                \
  do {                                                                       \
    if (!(condition)) {                                                      \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__,         \
                   __LINE__, #condition);                                    \
      std::abort();                                                          \
    }                                                                        \
  } while (0)

#endif  // KOSTBUCH_FUZZ_FUZZ_CHECK_H_
