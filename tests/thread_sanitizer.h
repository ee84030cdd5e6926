#pragma once
// QUOBLY_THREAD_SANITIZER is 1 in a build with ThreadSanitizer: gcc says so with
// __SANITIZE_THREAD__, clang only through __has_feature.
#if defined(__SANITIZE_THREAD__)
#define QUOBLY_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUOBLY_THREAD_SANITIZER 1
#endif
#endif
#ifndef QUOBLY_THREAD_SANITIZER
#define QUOBLY_THREAD_SANITIZER 0
#endif
