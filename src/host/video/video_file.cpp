// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/video/video_file.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace tumblex::host {
namespace {

constexpr int kSampleRate = 48000;
constexpr AVRational kVirtualTime{1, 1193182};
// The screen changes at most once a timer tick, as a rule: the encoders' idea of
// the frame rate for their look-ahead and key frame spacing.
constexpr AVRational kTickRate{1193182, 65536};
constexpr int kKeyFrameTicks = 91;  // a key frame every 91 pictures: 5 s of play

// What one kind of file is made of. The codecs are looked up by name, so an FFmpeg built without
// one of them makes open fail.
struct Recipe {
  const char* muxer;
  const char* video_codec;
  AVPixelFormat pixels;
  const char* audio_codec;
  std::int64_t audio_bit_rate;
  // The picture time base; Matroska and WebM count milliseconds.
  AVRational time_base;
};

// mkv leaves the switch for the last return, so a value outside the enum gets the lossless recipe
// too. PCM has no bit rate to choose, hence the 0.
Recipe recipe_of(VideoKind kind) {
  switch (kind) {
    case VideoKind::mp4:
      return {"mp4", "libx264", AV_PIX_FMT_YUV420P, "aac", 96000, kVirtualTime};
    case VideoKind::webm:
      return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, "libopus", 64000, {1, 1000}};
    case VideoKind::mkv:
      break;
  }
  // A word 0x00RRGGBB a pixel, as the scaler draws it.
  return {"matroska", "ffv1", AV_PIX_FMT_0RGB32, "pcm_s16le", 0, {1, 1000}};
}

std::string av_message(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

std::optional<VideoKind> video_kind_of(std::string_view path) {
  const auto dot = path.rfind('.');
  // A dot followed by a slash belongs to a directory: "a.mp4/film" has no extension and gives
  // nothing.
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return {};
  std::string ext(path.substr(dot + 1));
  // tolower is undefined for negative values other than EOF, so a char must go through unsigned
  // char first.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "mp4") return VideoKind::mp4;
  if (ext == "webm") return VideoKind::webm;
  if (ext == "mkv") return VideoKind::mkv;
  return {};
}

// The FFmpeg state of one file. The destructor frees whatever has been allocated so far, so open
// can give up at any step without cleaning up itself.
struct VideoFile::Parts {
  Recipe recipe{};
  std::string shown;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  SwrContext* convert = nullptr;
  // A trailer may only follow a header, so close checks this first.
  bool header_written = false;
  int w = 0;
  int h = 0;
  // Each picture's length by its time: encoders give packets no length of their own.
  std::map<std::int64_t, std::int64_t> lengths;
  std::vector<std::int16_t> pending;  // samples not yet a whole sound frame
  int sound_frame = 1024;
  std::int64_t sound_at = 0;  // in samples
  std::string error;

  // The FFmpeg free functions used here accept pointers that are still null. The output file is
  // closed before its context goes, and the streams are freed along with that context.
  ~Parts() {
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    av_frame_free(&picture);
    av_frame_free(&sound);
    av_packet_free(&packet);
    swr_free(&convert);
    if (format != nullptr) {
      if (format->pb != nullptr) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Keeps the first error only, since later ones are usually its consequences. It returns false so
  // that callers can return its result directly; a `code` of 0 means there is no FFmpeg message to
  // add.
  bool fail(const std::string& what, int code) {
    if (error.empty()) {
      error = "cannot write the video " + shown + ": " + what;
      if (code != 0) error += ": " + av_message(code);
    }
    return false;
  }

  bool open_video(const AVCodec* codec) {
    AVDictionary* options = nullptr;
    video = avcodec_alloc_context3(codec);
    if (video == nullptr) return fail("out of memory", 0);
    video->width = w;
    video->height = h;
    video->pix_fmt = recipe.pixels;
    video->time_base = recipe.time_base;
    video->framerate = kTickRate;
    // Every size is shown at the 4:3 shape.
    av_reduce(&video->sample_aspect_ratio.num, &video->sample_aspect_ratio.den, 4LL * h, 3LL * w,
              1 << 16);
    video->gop_size = kKeyFrameTicks;
    // These tags describe the values that yuv_of computes; change one and the other must follow,
    // or players show wrong colours.
    if (recipe.pixels == AV_PIX_FMT_YUV420P) {
      video->color_range = AVCOL_RANGE_MPEG;
      video->colorspace = AVCOL_SPC_BT709;
      video->color_primaries = AVCOL_PRI_BT709;
      video->color_trc = AVCOL_TRC_BT709;
    }
    if (std::string_view(recipe.video_codec) == "libx264") {
      // The fastest search: a whole game must film many times faster than it plays.
      av_dict_set(&options, "preset", "ultrafast", 0);
      av_dict_set(&options, "crf", "20", 0);
    } else if (std::string_view(recipe.video_codec) == "libvpx-vp9") {
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "8", 0);
      av_dict_set(&options, "crf", "30", 0);
      av_dict_set(&options, "row-mt", "1", 0);
      // With a crf set, libvpx takes a zero bit rate to mean constant quality, without a bit rate
      // ceiling.
      video->bit_rate = 0;
    } else {
      // Lossless, every picture on its own: any moment can be decoded directly.
      video->gop_size = 1;
      av_dict_set(&options, "level", "3", 0);
      av_dict_set(&options, "slicecrc", "1", 0);
    }
    // Some containers keep the codec's setup data in the file header. The encoder must know this
    // before it is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int code = avcodec_open2(video, codec, &options);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed whether or
    // not opening worked.
    av_dict_free(&options);
    if (code < 0)
      return fail(std::string("cannot start the ") + recipe.video_codec + " encoder", code);
    video_stream = avformat_new_stream(format, nullptr);
    if (video_stream == nullptr) return fail("out of memory", 0);
    // Only a wish: the muxer may choose another time base when the header is written, which is why
    // encode rescales every packet.
    video_stream->time_base = video->time_base;
    // The shape of one pixel, not of the picture: 320 x 200 gives 4 * 200 : 3 * 320, reduced to
    // 5:6.
    video_stream->sample_aspect_ratio = video->sample_aspect_ratio;
    if (const int c = avcodec_parameters_from_context(video_stream->codecpar, video); c < 0)
      return fail("bad video settings", c);
    picture = av_frame_alloc();
    if (picture == nullptr) return fail("out of memory", 0);
    picture->format = video->pix_fmt;
    picture->width = w;
    picture->height = h;
    if (const int c = av_frame_get_buffer(picture, 0); c < 0) return fail("out of memory", c);
    return true;
  }

  bool open_audio(const AVCodec* codec) {
    audio = avcodec_alloc_context3(codec);
    if (audio == nullptr) return fail("out of memory", 0);
    audio->sample_rate = kSampleRate;
    audio->time_base = {1, kSampleRate};
    av_channel_layout_default(&audio->ch_layout, 1);
    // The encoder's first format is the fallback; the loop below prefers S16 if it is listed,
    // since the samples arrive that way. An encoder without a list is given S16.
    audio->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* f = codec->sample_fmts; f != nullptr && *f != AV_SAMPLE_FMT_NONE;
         ++f)
      if (*f == AV_SAMPLE_FMT_S16) audio->sample_fmt = *f;
    audio->bit_rate = recipe.audio_bit_rate;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int c = avcodec_open2(audio, codec, nullptr); c < 0)
      return fail(std::string("cannot start the ") + recipe.audio_codec + " encoder", c);
    // Encoders that take frames of any length, such as PCM, report 0 here, and the default size
    // stays.
    if (audio->frame_size > 0) sound_frame = audio->frame_size;
    audio_stream = avformat_new_stream(format, nullptr);
    if (audio_stream == nullptr) return fail("out of memory", 0);
    audio_stream->time_base = audio->time_base;
    if (const int c = avcodec_parameters_from_context(audio_stream->codecpar, audio); c < 0)
      return fail("bad sound settings", c);
    // Rate and channel count are the same on both sides, so only the sample format is converted.
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (const int c =
            swr_alloc_set_opts2(&convert, &audio->ch_layout, audio->sample_fmt, kSampleRate, &mono,
                                AV_SAMPLE_FMT_S16, kSampleRate, 0, nullptr);
        c < 0)
      return fail("cannot convert the sound", c);
    if (const int c = swr_init(convert); c < 0) return fail("cannot convert the sound", c);
    sound = av_frame_alloc();
    if (sound == nullptr) return fail("out of memory", 0);
    sound->format = audio->sample_fmt;
    sound->sample_rate = kSampleRate;
    // The buffer is allocated for a whole frame; sound_frame_out may then put fewer samples in it.
    sound->nb_samples = sound_frame;
    av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
    if (const int c = av_frame_get_buffer(sound, 0); c < 0) return fail("out of memory", c);
    pending.reserve(static_cast<std::size_t>(sound_frame) * 8);
    return true;
  }

  // Sends a frame (or the end, for null) and writes every packet that comes out.
  bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    // After the first error nothing more reaches the encoders or the file.
    if (!error.empty()) return false;
    int code = avcodec_send_frame(codec, frame);
    if (code < 0) return fail("the encoder refused a frame", code);
    // One frame may yield no packet or several. EAGAIN means that the encoder wants more input,
    // and EOF that it is empty after a null frame; both end the loop normally.
    for (;;) {
      code = avcodec_receive_packet(codec, packet);
      if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
      if (code < 0) return fail("the encoder failed", code);
      if (codec == video) {
        // Packets may come out later than their pictures and in another order, so the length is
        // found by time. This has to happen before the rescaling below, because the keys are in
        // the codec's time base.
        const auto it = lengths.find(packet->pts);
        if (it != lengths.end()) {
          packet->duration = it->second;
          lengths.erase(it);
        }
      }
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The call takes over the packet's data and leaves the packet blank, so the next turn of the
      // loop can use it again.
      code = av_interleaved_write_frame(format, packet);
      if (code < 0) return fail("writing failed", code);
    }
  }

  bool sound_frame_out(const std::int16_t* from, int count) {
    // The encoder may still refer to the samples of the previous frame, which must not be
    // overwritten.
    if (const int c = av_frame_make_writable(sound); c < 0) return fail("out of memory", c);
    sound->nb_samples = count;
    const auto* in = reinterpret_cast<const std::uint8_t*>(from);
    // With equal rates, `count` samples in give `count` out and nothing is held back in the
    // converter.
    if (const int c = swr_convert(convert, sound->data, count, &in, count); c < 0)
      return fail("cannot convert the sound", c);
    // The time base is one sample, so the count of samples sent so far is the frame's time: 48000
    // is one second.
    sound->pts = sound_at;
    sound_at += count;
    return encode(audio, audio_stream, sound);
  }
};

VideoFile::VideoFile() = default;
VideoFile::~VideoFile() = default;

bool VideoFile::open(const std::string& path, const std::string& shown, VideoKind kind, int w,
                     int h, std::string& error) {
  // Fresh parts for each open: anything left from an earlier file is freed, along with its error.
  parts_ = std::make_unique<Parts>();
  Parts& p = *parts_;
  p.recipe = recipe_of(kind);
  p.shown = shown;
  p.w = w;
  p.h = h;
  // Copies the kept message to the caller when a step fails, and passes the result through.
  const auto done = [&](bool ok) {
    if (!ok) error = p.error;
    return ok;
  };
  av_log_set_level(AV_LOG_ERROR);
  if (const int c =
          avformat_alloc_output_context2(&p.format, nullptr, p.recipe.muxer, path.c_str());
      c < 0 || p.format == nullptr)
    return done(p.fail("no muxer for it", c));
  const AVCodec* video = avcodec_find_encoder_by_name(p.recipe.video_codec);
  if (video == nullptr)
    return done(p.fail(std::string("no ") + p.recipe.video_codec + " encoder", 0));
  const AVCodec* audio = avcodec_find_encoder_by_name(p.recipe.audio_codec);
  if (audio == nullptr)
    return done(p.fail(std::string("no ") + p.recipe.audio_codec + " encoder", 0));
  if (!p.open_video(video) || !p.open_audio(audio)) return done(false);
  p.packet = av_packet_alloc();
  if (p.packet == nullptr) return done(p.fail("out of memory", 0));
  // The file is created only after both encoders have started, so a missing codec or bad size does
  // not empty a file already at `path`.
  if (const int c = avio_open(&p.format->pb, path.c_str(), AVIO_FLAG_WRITE); c < 0)
    return done(p.fail("cannot create it", c));
  AVDictionary* options = nullptr;
  // Moves the index to the front when the file is finished, so that playback can start before all
  // of it is loaded.
  if (kind == VideoKind::mp4) av_dict_set(&options, "movflags", "+faststart", 0);
  // Wait for every stream before writing a packet: a long still picture must not
  // leave the sound unordered.
  p.format->max_interleave_delta = 0;
  // From here on the streams' time bases are final.
  const int c = avformat_write_header(p.format, &options);
  av_dict_free(&options);
  if (c < 0) return done(p.fail("cannot write its header", c));
  p.header_written = true;
  return true;
}

std::int64_t VideoFile::picture_units_per_second() const {
  // Reads the video encoder's settings, so a successful open must come first.
  const AVRational base = parts_->video->time_base;
  return base.den / base.num;
}

bool VideoFile::takes_yuv() const {
  return parts_->recipe.pixels == AV_PIX_FMT_YUV420P;
}

YuvPlanes VideoFile::yuv_planes() {
  Parts& p = *parts_;
  AVFrame* f = p.picture;
  if (!p.error.empty()) return {};
  // The encoder may still hold the frame: then it is copied, the last picture with it.
  if (const int c = av_frame_make_writable(f); c < 0) {
    p.fail("out of memory", c);
    return {};
  }
  return {f->data[0], f->data[1], f->data[2], f->linesize[0], f->linesize[1], f->linesize[2]};
}

std::uint32_t* VideoFile::rgb_plane(std::ptrdiff_t& pitch) {
  Parts& p = *parts_;
  AVFrame* f = p.picture;
  if (!p.error.empty()) return nullptr;
  if (const int c = av_frame_make_writable(f); c < 0) {
    p.fail("out of memory", c);
    return nullptr;
  }
  // linesize counts bytes and the pitch counts four-byte words. Rows may be padded, so the pitch
  // can be larger than the width.
  pitch = f->linesize[0] / 4;
  return reinterpret_cast<std::uint32_t*>(f->data[0]);
}

void VideoFile::picture_ready(std::int64_t at, std::int64_t length) {
  Parts& p = *parts_;
  if (!p.error.empty()) return;
  p.picture->pts = at;
  // Stored before encoding, since the packet may come out within the encode call. A length below
  // one unit is raised to 1, so no picture is given an empty duration.
  p.lengths[at] = std::max<std::int64_t>(1, length);
  p.encode(p.video, p.video_stream, p.picture);
}

// Collects samples until they fill whole sound frames. With a frame of 1024, 2500 waiting samples
// make two frames and leave 452 for the next call or for close.
void VideoFile::samples(std::span<const std::int16_t> samples) {
  Parts& p = *parts_;
  if (!p.error.empty()) return;
  p.pending.insert(p.pending.end(), samples.begin(), samples.end());
  std::size_t used = 0;
  const auto frame = static_cast<std::size_t>(p.sound_frame);
  while (p.pending.size() - used >= frame && p.error.empty()) {
    p.sound_frame_out(p.pending.data() + used, p.sound_frame);
    used += frame;
  }
  // The used samples are removed once, after the loop, so the rest is not moved for every frame.
  p.pending.erase(p.pending.begin(), p.pending.begin() + static_cast<std::ptrdiff_t>(used));
}

// The order matters: the leftover sound goes in first, then both encoders are emptied, and only
// then is the trailer written. The file itself is closed even after an error. Needs an earlier
// call to open.
bool VideoFile::close(std::string& error) {
  Parts& p = *parts_;
  if (p.error.empty() && !p.pending.empty()) {
    const auto count = static_cast<int>(p.pending.size());
    // Some encoders accept a short last frame; for the others the rest is filled with silence up
    // to a whole frame.
    const bool short_ok = (p.audio->codec->capabilities &
                           (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) != 0;
    if (!short_ok) p.pending.resize(static_cast<std::size_t>(p.sound_frame), 0);
    p.sound_frame_out(p.pending.data(), short_ok ? count : p.sound_frame);
    p.pending.clear();
  }
  // A null frame tells the encoder that the end has come, after which it takes no more pictures.
  if (p.error.empty()) p.encode(p.video, p.video_stream, nullptr);
  if (p.error.empty()) p.encode(p.audio, p.audio_stream, nullptr);
  if (p.error.empty() && p.header_written) {
    if (const int c = av_write_trailer(p.format); c < 0) p.fail("cannot finish it", c);
  }
  if (p.format != nullptr && p.format->pb != nullptr) {
    // Closing can still fail, as buffered bytes are written now. It also clears the pointer, so
    // the destructor does not close the file again.
    if (const int c = avio_closep(&p.format->pb); c < 0) p.fail("cannot close it", c);
  }
  error = p.error;
  return p.error.empty();
}

bool VideoFile::failed() const {
  // A file that was never opened counts as failed.
  return parts_ == nullptr || !parts_->error.empty();
}

}  // namespace tumblex::host
