#pragma once
// Included first in every file of the browser build: Emscripten 3.1.6's libc++
// lacks std::bit_cast and the floating-point std::to_chars that the shared code
// uses. Each stand-in gives what the standard one gives, and steps aside where
// the library has its own.
#include <version>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION)
#include <charconv>
#include <type_traits>

#include "host/web/compat/shortest_float.hpp"

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

#if !defined(__cpp_lib_to_chars)
inline to_chars_result to_chars(char* first, char* last, float value) {
  return tumblex::web::shortest_float_chars(first, last, value);
}
#endif

}  // namespace std
#endif
