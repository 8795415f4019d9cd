// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#if TUMBLEX_SHA256_NETTLE
#include <nettle/sha2.h>
#endif

namespace tumblex::host {

// A digest as 64 lower-case hex digits, as sha256sum prints it.
std::string sha256_hex(const std::array<std::uint8_t, 32>& digest);

// SHA-256 (FIPS 180-4) in our own few lines, fed in pieces: the browser build
// links no libraries beyond the compiler's own, and the Windows cross build has
// no hashing library of Debian's to link. Tested against the same vectors as
// Sha256 wherever it is built.
class PortableSha256 {
 public:
  PortableSha256();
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

#if TUMBLEX_SHA256_NETTLE
// The hash of a recording's trace: Nettle's, which uses the processor's SHA
// instructions where it has them (six to seven times our own's speed), with
// its state in place (nothing allocated).
class Sha256 {
 public:
  Sha256() { sha256_init(&context_); }
  void update(std::string_view bytes) {
    sha256_update(&context_, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  }
  // The digest as 64 lower-case hex digits, as sha256sum prints it. Ends the hash.
  std::string hex();

 private:
  sha256_ctx context_;
};
#else
using Sha256 = PortableSha256;
#endif

}  // namespace tumblex::host
