#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tumblex::host {

// SHA-256 (FIPS 180-4), fed in pieces. Our own few lines rather than a system
// library: the browser build links no libraries beyond the compiler's own, and
// the claims of a recording must be computed the same way in every build.
class Sha256 {
 public:
  Sha256();
  void update(std::string_view bytes);
  // The digest as 64 lower-case hex digits, as sha256sum prints it. Ends the hash.
  std::string hex();

 private:
  void block(const std::uint8_t* p);

  std::array<std::uint32_t, 8> h_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t used_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace tumblex::host
