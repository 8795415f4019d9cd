// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/recordings/sha256.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every build's hash, and our own (the browser's and the Windows build's) where
// the build hashes with a library: the same vectors for both.
template <typename Hash>
class Sha256 : public testing::Test {};
using Hashes = testing::Types<tumblex::host::Sha256, tumblex::host::PortableSha256>;
TYPED_TEST_SUITE(Sha256, Hashes);

template <typename Hash>
std::string sha(std::string_view text) {
  Hash h;
  h.update(text);
  return h.hex();
}

TYPED_TEST(Sha256, KnownVectors) {
  struct Case {
    std::string text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // Two blocks: the length goes into a block of its own.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
       "opqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sha<TypeParam>(c.text), c.digest) << c.text.size() << " bytes";
}

TYPED_TEST(Sha256, PiecesMakeTheSameDigestAsTheWhole) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>(i * 7);
  for (std::size_t cut : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 200u}) {
    TypeParam h;
    h.update(std::string_view(text).substr(0, cut));
    h.update(std::string_view(text).substr(cut));
    EXPECT_EQ(h.hex(), sha<TypeParam>(text)) << cut;
  }
  // Many small pieces across block boundaries, as trace lines come.
  TypeParam h;
  for (std::size_t from = 0, size = 1; from < text.size(); from += size, size = size % 70 + 3)
    h.update(std::string_view(text).substr(from, size));
  EXPECT_EQ(h.hex(), sha<TypeParam>(text));
}

}  // namespace
