#pragma once

// Defines KAVRIN_ADDRESS_SANITIZED in a build with the address sanitizer, as GCC and clang each
// tell it: code that manages memory itself leaves the heap to the sanitizer there.
#if defined(__SANITIZE_ADDRESS__)
#define KAVRIN_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVRIN_ADDRESS_SANITIZED 1
#endif
#endif
