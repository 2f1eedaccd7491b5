#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant is a finding: stop at once so that the fuzzer keeps the input.
#define VERIFIE(condition)                                                                                   \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "invariant rompu : %s (%s:%d)\n", #condition, __FILE__, __LINE__);          \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
