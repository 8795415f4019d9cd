// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/recordings/sha256.hpp"

namespace tumblex::host {

// Nettle resets the context here, so a second call would hash an empty message.
std::string Sha256::hex() {
  std::array<std::uint8_t, 32> digest;
  sha256_digest(&context_, digest.size(), digest.data());
  return sha256_hex(digest);
}

}  // namespace tumblex::host
