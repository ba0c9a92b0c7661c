#pragma once

// Whether this test binary runs under AddressSanitizer: the large cases take
// smaller inputs there to keep the sanitizer run short.
namespace petri::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace petri::test
