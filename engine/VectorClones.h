#pragma once
// DEZIMO_VECTOR_CLONES before a function definition builds the function for three x86-64
// instruction sets (AVX-512, AVX2 with FMA, and the baseline) and picks one at load time.
// Functions that use it give the same results in each: they use only IEEE operations that are
// exactly defined whatever the vector width (std::fma included, which the baseline computes in
// the C library). Not under ThreadSanitizer: it instruments the load-time resolver, which then
// runs before the sanitizer's runtime exists.

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define DEZIMO_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define DEZIMO_VECTOR_CLONES
#endif
