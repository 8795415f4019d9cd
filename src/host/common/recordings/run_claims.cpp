// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/recordings/run_claims.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

#include "device/json_string.hpp"
#include "host/common/files/decimal_number.hpp"
#include "host/common/files/quoted_text.hpp"
#include "host/common/files/text_lines.hpp"
#include "host/common/recordings/json_fields.hpp"

namespace tumblex::host {
namespace {

// Boils a run's trace down to a few claims and compares two sets of them. ClaimsRecorder sits in
// the trace stream: it passes each line on, hashes it and, going by its ev field, folds it into
// the start tick, frame count, score, end and play digest, until finish closes the hash and gives
// the claims out. format_claims writes them as comment lines, which read_claims reads back and
// without_claims takes out. first_difference decodes both digests to name the earliest frame where
// play parted.
constexpr std::string_view kPrefix = "# claim ";
constexpr std::size_t kPlayLine = 64;  // characters of the play digest per comment line

// The play digest's numbers: base 32, most significant digit first; the last
// digit from kLast, those before it from kMore. Neither holds the marks + , =.
constexpr std::string_view kLast = "0123456789abcdefghijklmnopqrstuv";
constexpr std::string_view kMore = "ABCDEFGHIJKLMNOPQRSTUVWXYZwxyz_-";

// The largest number a claim or the digest may hold: far beyond any run, and
// small enough that a sum of a few of them cannot overflow.
constexpr long long kLargestNumber = 1LL << 53;

// The digit from kLast marks where a number ends, so numbers can stand side by side without a
// separator: 5 is "5", and 40 = 1 * 32 + 8 is "B8".
void put_number(std::string& out, unsigned long long v) {
  // 13 digits of 5 bits cover any 64-bit value.
  char digits[16];
  int n = 0;
  digits[n++] = kLast[v % 32];
  for (v /= 32; v > 0; v /= 32) digits[n++] = kMore[v % 32];
  while (n > 0) out += digits[--n];
}

// Every digit checked: a number past kLargestNumber does not read.
bool get_number(std::string_view s, std::size_t& i, long long& v) {
  v = 0;
  while (i < s.size()) {
    const char c = s[i++];
    const auto more = kMore.find(c);
    const auto last = more == std::string_view::npos ? kLast.find(c) : std::string_view::npos;
    if (more == std::string_view::npos && last == std::string_view::npos) return false;
    const auto digit = static_cast<long long>(more != std::string_view::npos ? more : last);
    // Tested before the multiplication, so the next line can neither overflow nor pass the limit.
    if (v > (kLargestNumber - digit) / 32) return false;
    v = v * 32 + digit;
    if (last != std::string_view::npos) return true;
  }
  // The text ran out before a closing digit: "B" alone is no number.
  return false;
}

std::optional<long long> whole(std::string_view s) {
  long long v = 0;
  if (!read_decimal_as(s, kLargestNumber, v)) return std::nullopt;
  return v;
}

// A frame of play as the digest tells it.
struct PlayFrame {
  long long frame = 0;
  long long tick = 0;
  std::string key;
  friend bool operator==(const PlayFrame&, const PlayFrame&) = default;
};

// The digest's frames with their ticks counted from the start of play.
std::optional<std::vector<PlayFrame>> decode_play(std::string_view play, long long start) {
  // With the start, the running tick and each number read held to 2^53, the sums below stay far
  // inside a long long.
  if (start < 0 || start > kLargestNumber) return std::nullopt;
  std::vector<PlayFrame> out;
  long long frame = 0;
  long long tick = start;
  std::size_t i = 0;
  // An entry is the distance from the last listed frame, then its marks: + and the ticks it took,
  // a comma for an empty key, = and a number for each byte of the key. Without marks it is a space
  // after one tick. From start 100, "3+5=D1" is frame 3 at tick 107 with key "a" (D1 is 3 * 32 + 1
  // = 97), and a following "2" is frame 5 at tick 109 with a space.
  while (i < play.size()) {
    long long delta = 0;
    // A distance of at least 1 keeps the frames strictly rising, which the search in view_of
    // relies on.
    if (!get_number(play, i, delta) || delta < 1) return std::nullopt;
    long long step = 1;
    std::string key = " ";
    bool named = false;
    while (i < play.size() && (play[i] == '+' || play[i] == ',' || play[i] == '=')) {
      const char mark = play[i++];
      long long v = 0;
      if (mark == ',') {
        key.clear();
      } else if (!get_number(play, i, v)) {
        return std::nullopt;
      } else if (mark == '+') {
        step = v;
      } else {
        // The first = drops the default space; further ones add to the key, so a key of three
        // bytes has three = marks.
        if (!named) key.clear();
        named = true;
        if (v > 255) return std::nullopt;
        key += static_cast<char>(v);
      }
    }
    frame += delta;
    // The delta - 1 frames left out before this one took one tick each, and step is this frame's
    // own.
    tick += delta - 1 + step;
    if (frame > kLargestNumber || tick > kLargestNumber) return std::nullopt;
    out.push_back({frame, tick, std::move(key)});
  }
  return out;
}

// A key as the trace writes it (JSON), shown in a message.
std::string quoted(std::string_view key) {
  std::string json;
  device::put_json_string(key, [&json](std::string_view piece) { json += piece; });
  return printable_text(json);
}

// One side's frame `n`: its key and tick, or nothing past its last frame.
struct FrameView {
  bool exists = false;
  std::string key;
  long long tick = 0;
};

// Fills in frames the digest leaves out. The entry before the first one past n is either n itself
// or the last listed frame before it; from there, or from the start of play, each frame is one
// tick with an empty key. With frame 3 listed at tick 107, frame 5 is at 107 + 2 = 109.
FrameView view_of(const std::vector<PlayFrame>& frames, long long count, long long start,
                  long long n) {
  if (n > count) return {};
  const auto after = std::upper_bound(frames.begin(), frames.end(), n,
                                      [](long long v, const PlayFrame& f) { return v < f.frame; });
  if (after != frames.begin() && std::prev(after)->frame == n)
    return {true, std::prev(after)->key, std::prev(after)->tick};
  const long long from_frame = after == frames.begin() ? 0 : std::prev(after)->frame;
  const long long from_tick = after == frames.begin() ? start : std::prev(after)->tick;
  return {true, "", from_tick + (n - from_frame)};
}

std::string claimed_replayed(std::string_view what, const std::string& claimed,
                             const std::string& replayed) {
  return std::string(what) + " claimed " + claimed + ", replayed " + replayed;
}

// Gives the earliest point where play parted, or an empty string when it did not.
std::string play_difference(const Claims& claimed, const Claims& replayed) {
  // Comes first because both digests are decoded from one start tick, which has to hold for both
  // sides.
  if (claimed.start != replayed.start) {
    auto tick = [](const std::optional<long long>& t) {
      return t ? "tick " + std::to_string(*t) : std::string("never");
    };
    return claimed_replayed("play began", tick(claimed.start), tick(replayed.start));
  }
  // Play began on neither side, so there is no tick to decode from; first_difference goes on to
  // compare the other claims.
  if (!claimed.start) return {};
  const long long start = *claimed.start;
  const auto c = decode_play(claimed.play, start);
  if (!c) return "the claims are damaged: the play digest does not read";
  const auto r = decode_play(replayed.play, start);
  if (!r) return "the replayed play digest does not read";
  constexpr long long kNone = std::numeric_limits<long long>::max();
  long long first = kNone;
  // With 10 frames against 12, frame 11 is the first that only one side has. A digest entry may
  // still show an earlier difference.
  if (claimed.frames != replayed.frames) first = std::min(claimed.frames, replayed.frames) + 1;
  for (std::size_t i = 0; i < std::max(c->size(), r->size()); ++i) {
    const bool in_c = i < c->size();
    const bool in_r = i < r->size();
    if (in_c && in_r && (*c)[i] == (*r)[i]) continue;
    // At the first unequal pair the lower frame number is where they parted: entries for 7 and 9
    // mean that one side left 7 out as a plain frame. A list that has run out counts as kNone and
    // cannot win.
    first = std::min({first, in_c ? (*c)[i].frame : kNone, in_r ? (*r)[i].frame : kNone});
    break;
  }
  if (first == kNone) return {};
  const FrameView a = view_of(*c, claimed.frames, start, first);
  const FrameView b = view_of(*r, replayed.frames, start, first);
  const std::string at = "frame " + std::to_string(first) + ": ";
  if (!a.exists || !b.exists) {
    auto shown = [](const FrameView& v, long long frames) {
      return v.exists ? "key " + quoted(v.key) + " at tick " + std::to_string(v.tick)
                      : "no such frame (play ended at frame " + std::to_string(frames) + ")";
    };
    return at + "claimed " + shown(a, claimed.frames) + ", replayed " + shown(b, replayed.frames);
  }
  // When key and tick both differ, only the key is told.
  if (a.key != b.key) return at + claimed_replayed("key", quoted(a.key), quoted(b.key));
  return at + claimed_replayed("tick", std::to_string(a.tick), std::to_string(b.tick));
}

}  // namespace

ClaimsRecorder::ClaimsRecorder(device::TraceSink* next) : next_(next) {
  claims_.play.reserve(1 << 16);  // a long game's digest, so that play allocates nothing
}

// A whole number as the trace writes it (digits, perhaps after a minus), as
// `whole` reads it, without the library's generality: three of them a frame.
std::optional<long long> written_whole(std::string_view s) {
  std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  // Eighteen digits always fit in a long long, so the loop below needs no overflow test.
  if (i == s.size() || s.size() - i > 18) return whole(s);  // empty, or too long to be quick
  long long v = 0;
  for (; i < s.size(); ++i) {
    // Characters below '0' wrap round to huge unsigned values, so one comparison refuses those on
    // either side of the digits.
    const unsigned d = static_cast<unsigned char>(s[i]) - static_cast<unsigned>('0');
    if (d > 9) return std::nullopt;
    v = v * 10 + static_cast<long long>(d);
  }
  return s[0] == '-' ? -v : v;
}

// Hashes the line and a newline, as if the trace were one text. What is still waiting in pending_
// at the end is hashed by finish.
void ClaimsRecorder::hash(std::string_view line) {
  // The text is hashed a few thousand bytes at a time.
  if (pending_size_ + line.size() + 1 > pending_.size()) {
    sha_.update(std::string_view(pending_.data(), pending_size_));
    pending_size_ = 0;
  }
  // A line longer than the whole buffer also met the test above, so earlier lines have been hashed
  // already and the order of bytes holds.
  if (line.size() + 1 > pending_.size()) {
    sha_.update(line);
    sha_.update("\n");
  } else {
    std::memcpy(pending_.data() + pending_size_, line.data(), line.size());
    pending_size_ += line.size();
    pending_[pending_size_++] = '\n';
  }
}

// Lines alone may come from anywhere: their numbers are read as the claims reader reads them.
void ClaimsRecorder::write_line(std::string_view line) {
  if (next_ != nullptr) next_->write_line(line);
  hash(line);
  const std::string_view ev = json_field(line, "ev");
  // json_field returns the value as written, so the quotes are part of the comparison; in
  // write_record ev() comes without them.
  if (ev == "\"frame\"") {
    frame_line(line);
  } else if (ev == "\"start\"") {
    claims_.start = whole(json_field(line, "tick"));
    // The first frame's step is counted from here.
    last_tick_ = claims_.start.value_or(0);
  } else if (ev == "\"exit\"") {
    exited_ = true;
  }
}

// Walks the members once instead of looking each one up from the start of the line. Frame number,
// tick and key begin afresh for each line, while score and end keep the value of the last frame
// that had them.
void ClaimsRecorder::frame_line(std::string_view line) {
  std::size_t pos = 0;
  JsonField field;
  bool bad = false;
  long long n = 0;
  long long tick = 0;
  std::string_view key;
  while (next_json_field(line, pos, field, bad)) {
    if (field.name == "n") {
      n = whole(field.value).value_or(0);
    } else if (field.name == "tick") {
      tick = whole(field.value).value_or(0);
    } else if (field.name == "key") {
      key = field.value;
    } else if (field.name == "score") {
      claims_.score = whole(field.value).value_or(0);
    } else if (field.name == "end" && field.value.size() >= 2) {
      // Drops the first and last character, the quotes; escapes inside stay as written.
      claims_.end.assign(field.value.substr(1, field.value.size() - 2));
    }
  }
  add_frame(n, tick, key);
}

// Does for a record with its fields already apart what write_line does for bare text, so no JSON
// is parsed. The hash still runs over the full line, newline included.
void ClaimsRecorder::write_record(const device::TraceRecord& record) {
  const std::string_view line = record.line();
  if (next_ != nullptr) next_->write_line(line);
  hash(line);
  const std::string_view ev = record.ev();
  if (ev == "frame") {
    frame(record);
  } else if (ev == "start") {
    const std::size_t tick = record.find("tick");
    // Cleared first, so that a start record without a tick leaves no start.
    claims_.start.reset();
    if (tick < record.size()) claims_.start = written_whole(record.field(tick).text);
    last_tick_ = claims_.start.value_or(0);
  } else if (ev == "exit") {
    exited_ = true;
  }
}

void ClaimsRecorder::frame(const device::TraceRecord& record) {
  // One look at each field's name, by its length first.
  long long n = 0;
  long long tick = 0;
  std::string_view key;
  // Compares size bytes with no look at the length of name, so each use below tests the size
  // first.
  auto is = [](std::string_view name, const char* want, std::size_t size) {
    return std::memcmp(name.data(), want, size) == 0;
  };
  for (std::size_t i = 0; i < record.size(); ++i) {
    const std::size_t size = record.name_size(i);
    // The lengths of n, key and end, tick, and score. Other fields are passed over before they are
    // fetched, so a name of a new length has to be let in here.
    if (size != 1 && size != 3 && size != 4 && size != 5) continue;
    const device::TraceField field = record.field(i);
    if (field.name.size() != size) continue;  // cut short
    if (size == 1 && is(field.name, "n", 1)) {
      n = written_whole(field.text).value_or(0);
    } else if (size == 4 && is(field.name, "tick", 4)) {
      tick = written_whole(field.text).value_or(0);
    } else if (size == 3 && is(field.name, "key", 3)) {
      key = field.text;
    } else if (size == 5 && is(field.name, "score", 5)) {
      claims_.score = written_whole(field.text).value_or(0);
    } else if (size == 3 && is(field.name, "end", 3) && field.text.size() >= 2) {
      claims_.end.assign(field.text.substr(1, field.text.size() - 2));
    }
  }
  add_frame(n, tick, key);
}

// Both ways in meet here. A frame with an empty key and a step of one tick is left out of the
// digest, and decoding fills it in again. Frame 9 with a space after one tick, when the last entry
// was frame 4, adds just "5".
void ClaimsRecorder::add_frame(long long n, long long tick, std::string_view key) {
  claims_.frames = n;
  const long long step = tick - last_tick_;
  // Moves on for frames left out too, since a step is measured from the frame just before.
  last_tick_ = tick;
  char bytes[8];
  const int size = json_string_bytes(key, bytes, static_cast<int>(sizeof bytes));
  // last_event_ stays where it is, so the next entry's distance counts this frame as well.
  if (size == 0 && step == 1) return;
  // Never below 1, because decode_play refuses a distance of 0.
  put_number(claims_.play, static_cast<unsigned long long>(std::max(1LL, n - last_event_)));
  last_event_ = n;
  if (step != 1) {
    claims_.play += '+';
    // A tick that went back is written as 0; as an unsigned number it would turn into a huge one.
    put_number(claims_.play, static_cast<unsigned long long>(std::max(0LL, step)));
  }
  // No mark would read as a space, so an empty key, listed here only for its step, needs one of
  // its own.
  if (size == 0) {
    claims_.play += ',';
  } else if (size != 1 || bytes[0] != ' ') {
    for (int i = 0; i < size; ++i) {
      claims_.play += '=';
      // Through unsigned char the number is 0 to 255, the range decode_play accepts; a negative
      // char would become a huge number.
      put_number(claims_.play, static_cast<unsigned char>(bytes[i]));
    }
  }
}

// Call it once, after the last line: the claims are moved out of the recorder and the hash is
// closed.
Claims ClaimsRecorder::finish(std::string_view version) {
  Claims out = std::move(claims_);
  out.version = version;
  // An end given by a frame stands; otherwise an exit event makes it "quit", and a trace that just
  // breaks off "stopped".
  if (out.end.empty()) out.end = exited_ ? "quit" : "stopped";
  // The lines still in the buffer have to go in before the hash is read.
  sha_.update(std::string_view(pending_.data(), pending_size_));
  pending_size_ = 0;
  out.sha256 = sha_.hex();
  return out;
}

std::string format_claims(const Claims& claims) {
  std::string out;
  auto line = [&out](std::string_view name, std::string_view value) {
    out.append(kPrefix).append(name).append(" ").append(value).append("\n");
  };
  line("version", claims.version);
  line("end", claims.end);
  line("score", std::to_string(claims.score));
  line("frames", std::to_string(claims.frames));
  // Left out when play never began, which reads back as no start.
  if (claims.start) line("start", std::to_string(*claims.start));
  // A digest of 150 characters makes lines of 64, 64 and 22, which read_claims joins again in
  // order; an empty one makes no line.
  for (std::size_t i = 0; i < claims.play.size(); i += kPlayLine)
    line("play", std::string_view(claims.play).substr(i, kPlayLine));
  // Must stay last: read_claims takes this line as the sign that nothing was cut off, and refuses
  // a claim after it.
  line("sha256", claims.sha256);
  return out;
}

// Looks only at lines with the claim prefix, so it can be given a whole recording, and stops at
// the first damaged claim.
ReadClaims read_claims(std::string_view text) {
  ReadClaims out;
  bool version = false, end = false, score = false, frames = false, sha = false;
  auto damaged = [&out](std::string problem) {
    out.state = ReadClaims::State::damaged;
    out.problem = std::move(problem);
    return out;
  };
  bool any = false;
  TextLines lines(text);
  for (std::string_view line; lines.next(line);) {
    if (!line.starts_with(kPrefix)) continue;
    any = true;
    line.remove_prefix(kPrefix.size());
    const std::size_t space = line.find(' ');
    // Without a space find gives npos, and the whole rest of the line is the name, with an empty
    // value.
    const std::string_view name = line.substr(0, space);
    const std::string_view value =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (sha) return damaged("a claim follows the sha256 line");
    // False for a second line of the same name as well as for a bad number, so both are reported
    // with the same message.
    auto number = [&](bool& seen, long long& into) {
      if (seen) return false;
      seen = true;
      const auto v = whole(value);
      if (!v) return false;
      into = *v;
      return true;
    };
    if (name == "version") {
      if (version) return damaged("two version lines");
      version = true;
      out.claims.version = value;
    } else if (name == "end") {
      if (end) return damaged("two end lines");
      end = true;
      out.claims.end = value;
    } else if (name == "score") {
      if (!number(score, out.claims.score)) return damaged("score " + quoted_text(value));
    } else if (name == "frames") {
      if (!number(frames, out.claims.frames)) return damaged("frames " + quoted_text(value));
    } else if (name == "start") {
      const auto v = whole(value);
      // The optional itself tells whether a start line was seen.
      if (!v || out.claims.start) return damaged("start " + quoted_text(value));
      out.claims.start = *v;
    } else if (name == "play") {
      out.claims.play += value;
    } else if (name == "sha256") {
      // Lower case only, as first_difference compares the hashes as text.
      if (value.size() != 64 || value.find_first_not_of("0123456789abcdef") != value.npos)
        return damaged("sha256 " + quoted_text(value));
      sha = true;
      out.claims.sha256 = value;
    }  // claims of later versions are left for them
  }
  // No claim line at all is not damage; the state stays as it was at the start.
  if (!any) return out;
  // Tested before the missing names, since a text cut short may lack those too and this is the
  // better reason.
  if (!sha) return damaged("cut short before the sha256 line");
  if (!version || !end || !score || !frames)
    return damaged("a version, end, score or frames line is missing");
  out.state = ReadClaims::State::whole;
  return out;
}

// Copies by position in the text rather than by line view, so the lines kept also keep their line
// ends. from moves on for dropped lines too, which leaves them out of the next copy.
std::string without_claims(std::string_view text) {
  std::string out;
  TextLines lines(text);
  std::size_t from = 0;
  for (std::string_view line; lines.next(line); from = lines.position())
    if (!line.starts_with(kPrefix)) out += text.substr(from, lines.position() - from);
  // A last line without a newline gets one, so that text added later begins on its own line.
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

// Goes from the most telling difference to the least and reports only the first; an empty string
// means the two agree.
std::string first_difference(const Claims& claimed, const Claims& replayed) {
  if (std::string play = play_difference(claimed, replayed); !play.empty()) return play;
  // With a start on both sides, play_difference has already told of unequal counts, so this is
  // reached with a difference only when play began on neither.
  if (claimed.frames != replayed.frames)
    return claimed_replayed("frames", std::to_string(claimed.frames),
                            std::to_string(replayed.frames));
  if (claimed.end != replayed.end)
    return claimed_replayed("end", printable_text(claimed.end, 40), replayed.end);
  if (claimed.score != replayed.score)
    return claimed_replayed("score", std::to_string(claimed.score), std::to_string(replayed.score));
  // Comes last because it says only that the traces differ, not where; it catches lines that
  // differ in something the other claims do not hold.
  if (claimed.sha256 != replayed.sha256)
    return claimed_replayed("trace sha256", claimed.sha256, replayed.sha256);
  return {};
}

}  // namespace tumblex::host
