// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/recordings/share_link.hpp"

#include <zlib.h>

#include <array>

namespace tumblex::host {
namespace {

constexpr std::string_view kFragment = "#k=";
constexpr std::string_view kDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Far beyond any recording; a link that inflates past it is refused.
constexpr std::size_t kLargestRecording = 64u << 20;

// Three bytes become four digits; one byte left over gives two digits and two give three, with
// zero bits filling the last. The single byte 0x4D becomes v = 0x4D0000, whose top digits are 19
// and 16: "TQ".
std::string base64url(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  // Without the cast a byte above 0x7F could be negative and set the bits of its neighbours in v.
  auto at = [&bytes](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    for (int s = 18; s >= 0; s -= 6) out += kDigits[(v >> s) & 63];
  }
  if (bytes.size() - i == 1) {
    const unsigned v = at(i) << 16;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
  } else if (bytes.size() - i == 2) {
    const unsigned v = at(i) << 16 | at(i + 1) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
  }
  return out;
}

std::optional<std::string> from_base64url(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // A lone last digit carries six bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (const char c : text) {
    const auto d = kDigits.find(c);
    if (d == std::string_view::npos) return std::nullopt;
    // At most 12 of these bits are still needed; the mask drops those already written out. For
    // "TQ", 19 then 16 make v = 1232 with 12 bits, and 1232 >> 4 gives back 0x4D.
    v = (v << 6 | static_cast<unsigned>(d)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace

std::string link_of_recording(std::string_view text) {
  z_stream z{};
  // The -15 means raw deflate, without header or checksum, with a 32 KiB window; inflateInit2
  // below must be given the same.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // Room for the worst case, so that the one deflate call with Z_FINISH can complete.
  std::string packed(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  return std::string(kFragment) + base64url(packed);
}

bool is_share_link(std::string_view arg) {
  if (arg.starts_with(kFragment)) return true;
  // A file name that merely contains "#k=" is not taken for a link.
  if (!arg.starts_with("http://") && !arg.starts_with("https://")) return false;
  return arg.find(kFragment) != std::string_view::npos;
}

std::optional<std::string> recording_of_link(std::string_view link, std::string& error) {
  const auto at = link.find(kFragment);
  if (at == std::string_view::npos) {
    error = "not a recording's link (no #k= in it)";
    return std::nullopt;
  }
  std::string_view data = link.substr(at + kFragment.size());
  // The data ends at the next & or #, so further fragment parameters may follow it.
  if (const auto more = data.find_first_of("&#"); more != std::string_view::npos)
    data = data.substr(0, more);
  const auto packed = from_base64url(data);
  if (!packed) {
    error = "the link's data is not base64url";
    return std::nullopt;
  }
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed->data()));
  z.avail_in = static_cast<uInt>(packed->size());
  std::string text;
  std::array<char, 16384> chunk;
  int result = Z_OK;
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_out = static_cast<uInt>(chunk.size());
    result = inflate(&z, Z_NO_FLUSH);
    text.append(chunk.data(), chunk.size() - z.avail_out);
    // Z_MEM_ERROR doubles as the mark for "too large" and ends the loop. Checking after each chunk
    // keeps the text within one chunk of the limit.
    if (text.size() > kLargestRecording) result = Z_MEM_ERROR;
    if (result == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  // Data cut short ends in Z_BUF_ERROR, and bytes left after the stream's end count as damage too.
  const bool whole = result == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) {
    error = result == Z_MEM_ERROR ? "the link's recording is too large"
                                  : "the link's data is cut short or damaged";
    return std::nullopt;
  }
  return text;
}

}  // namespace tumblex::host
