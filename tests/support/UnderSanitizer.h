#pragma once

// MRL_UNDER_SANITIZER is defined in a build under AddressSanitizer or ThreadSanitizer (clang or
// GCC), whose shadow memory makes address-space limits on a child meaningless.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MRL_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MRL_UNDER_SANITIZER 1
#endif
