#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Exported videos as a player opens them: the lossless .mkv decoded back gives
the run's pictures at their times and its sound sample for sample; .mp4 and .webm
have the streams and the length they should; a refused export leaves what was there."""
import json
import signal
import os
import shutil
import struct
import subprocess
import sys
import time
import unittest
import warnings

HERE = os.path.dirname(os.path.abspath(__file__))
GOLDEN = os.path.join(HERE, '..', 'golden')
sys.path[:0] = [GOLDEN, os.path.join(HERE, '..', 'support')]
from golden import shot_frames  # noqa: E402
from png_files import read_indexed_png  # noqa: E402
import program  # noqa: E402

PERIODS = 1193182.0
TICK = 65536 / PERIODS


def run(*args):
    return program.run(*args, timeout=300)


def probe(path):
    out = subprocess.run(['ffprobe', '-v', 'error', '-show_format', '-show_streams', '-of', 'json',
                          path], capture_output=True, text=True, check=True).stdout
    return json.loads(out)


def wav_samples(path):
    with open(path, 'rb') as f:
        data = f.read()
    pos = 12
    while pos < len(data):
        kind, size = struct.unpack('<4sI', data[pos:pos + 8])
        if kind == b'data':
            return data[pos + 8:pos + 8 + size]
        pos += 8 + size
    raise AssertionError('no data in ' + path)


def decoded_pictures(path, w, h):
    """[(time in seconds, RGB bytes)] of every picture in the file, none repeated."""
    times = subprocess.run(['ffprobe', '-v', 'error', '-select_streams', 'v',
                            '-show_entries', 'frame=pts_time', '-of', 'csv=p=0', path],
                           capture_output=True, text=True, check=True).stdout.split()
    raw = subprocess.run(['ffmpeg', '-v', 'error', '-i', path, '-map', '0:v', '-fps_mode',
                          'passthrough', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'],
                         capture_output=True, check=True).stdout
    size = w * h * 3
    assert len(raw) == size * len(times), (len(raw), len(times))
    return [(float(t), raw[i * size:(i + 1) * size]) for i, t in enumerate(times)]


def shot_rgb(path):
    w, h, palette, rows = read_indexed_png(path)
    return bytes(b for row in rows for i in row for b in palette[i * 3:i * 3 + 3])


def shot_ticks(trace_path, shot_names):
    """The trace's tick for each picture: a wait's screen or pause, or a frame's end."""
    with open(trace_path) as f:
        events = [json.loads(line) for line in f]
    ticks, at = [], 0
    for name in shot_names:
        what = name[5:-4]
        while True:
            e = events[at]
            at += 1
            if what.startswith('frame-'):
                if e['ev'] == 'frame' and e['n'] == int(what[6:]):
                    break
            elif e['ev'] == 'pause' and what == 'pause':
                break
            elif e['ev'] == 'screen' and e.get('name') == what:
                break
        ticks.append(e['tick'])
    return ticks


class VideoFiles(program.InOwnFolder):
    def test_lossless_video_is_the_runs_pictures_and_sound(self):
        for name in ('quit', 'pauses'):
            with self.subTest(name):
                keys = os.path.join(GOLDEN, name + '.keys')
                shots = self.path(name + '-shots')
                os.mkdir(shots)
                video, wav, trace = (self.path(name + ext) for ext in ('.mkv', '.wav', '.jsonl'))
                r = run('--headless', '--keys', keys, '--shots', shots, '--shot-frames',
                        shot_frames(keys), '--wav', wav, '--trace', trace, '--video', video,
                        '--video-size', '320x200')
                self.assertEqual(r.returncode, 0, r.stderr)
                info = probe(video)
                codecs = sorted(s['codec_name'] for s in info['streams'])
                self.assertEqual(codecs, ['ffv1', 'pcm_s16le'])

                # The sound: the WAV's samples, every one.
                sound = subprocess.run(['ffmpeg', '-v', 'error', '-i', video, '-map', '0:a', '-f',
                                        's16le', '-'], capture_output=True, check=True).stdout
                samples = wav_samples(wav)
                self.assertEqual(len(sound), len(samples))
                self.assertTrue(sound == samples, 'the sound differs from the WAV file')

                # The pictures: each shot is what the video shows within the tick of its
                # wait or frame (times in the file are whole milliseconds).
                pictures = decoded_pictures(video, 320, 200)
                times = [t for t, _ in pictures]
                self.assertEqual(times, sorted(set(times)))
                self.assertEqual(times[0], 0.0)
                for a, b in zip(pictures, pictures[1:]):
                    self.assertNotEqual(a[1], b[1], 'a picture repeated at %.3f s' % b[0])
                names = sorted(os.listdir(shots))
                ticks = shot_ticks(trace, names)
                end = len(samples) / 2 / 48000
                for shot, tick in zip(names, ticks):
                    rgb = shot_rgb(os.path.join(shots, shot))
                    lo, hi = tick * TICK - 0.001, (tick + 1) * TICK + 0.001
                    shown = [t for i, (t, pic) in enumerate(pictures)
                             if pic == rgb and t <= hi
                             and (times[i + 1] if i + 1 < len(times) else end) > lo]
                    if not shown:
                        # A wait that a press ends at once is never on the screen: then
                        # the screen has moved on within that tick.
                        self.assertNotIn('frame-', shot, '%s is not shown then' % shot)
                        self.assertTrue([t for t in times if lo <= t <= hi],
                                        '%s (tick %d) is not shown then' % (shot, tick))

    def test_mp4_and_webm_open_with_their_streams_and_length(self):
        keys = os.path.join(GOLDEN, 'quit.keys')
        wav = self.path('quit.wav')
        for ext, video_codec, audio_codec in (('mp4', 'h264', 'aac'), ('webm', 'vp9', 'opus')):
            with self.subTest(ext):
                video = self.path('quit.' + ext)
                r = run('--headless', '--keys', keys, '--wav', wav, '--video', video)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn('100%', r.stderr)
                info = probe(video)
                streams = {s['codec_type']: s for s in info['streams']}
                self.assertEqual(streams['video']['codec_name'], video_codec)
                self.assertEqual(streams['audio']['codec_name'], audio_codec)
                self.assertEqual((streams['video']['width'], streams['video']['height']),
                                 (960, 720))
                self.assertEqual(streams['video']['display_aspect_ratio'], '4:3')
                self.assertEqual(streams['audio']['sample_rate'], '48000')
                # The run's length (with the speaker's 0.1 s to come to rest, as the
                # WAV file has it) within one frame of play.
                length = len(wav_samples(wav)) / 2 / 48000
                self.assertAlmostEqual(float(info['format']['duration']), length, delta=TICK)
                self.assertEqual([n for n in os.listdir(self.dir) if n.endswith('.part')], [])

    def test_any_size_is_shown_at_four_by_three(self):
        video = self.path('small.mp4')
        r = run('--headless', '--keys', os.path.join(GOLDEN, 'quit.keys'), '--video', video,
                '--video-size', '320x200')
        self.assertEqual(r.returncode, 0, r.stderr)
        stream = [s for s in probe(video)['streams'] if s['codec_type'] == 'video'][0]
        self.assertEqual((stream['width'], stream['height']), (320, 200))
        self.assertEqual(stream['sample_aspect_ratio'], '5:6')
        self.assertEqual(stream['display_aspect_ratio'], '4:3')

    def test_a_refused_export_leaves_the_file_and_no_other(self):
        keys = os.path.join(GOLDEN, 'quit.keys')
        kept = self.path('kept.mp4')
        with open(kept, 'wb') as f:
            f.write(b'a player\'s video')
        os.mkdir(self.path('a-directory.mkv'))
        cases = [
            (['--video', self.path('out.avi')], 'out.avi'),
            (['--video', kept, '--video-size', '961x720'], 'even'),
            (['--video', kept, '--video-size', '960'], '--video-size'),
            (['--video', kept, '--video-size', '8x8'], '--video-size'),
            (['--video', self.path('a-directory.mkv')], 'a-directory.mkv'),
            (['--video', self.path('no/such/dir.mp4')], 'dir.mp4'),
        ]
        for args, named in cases:
            with self.subTest(args):
                r = run('--headless', '--keys', keys, *args)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(named, r.stderr)
                self.assertEqual(len(r.stderr.strip().splitlines()), 1, r.stderr)
        # A bad key script is refused before anything is written.
        bad = self.path('bad.keys')
        with open(bad, 'w') as f:
            f.write('5 space\n1 esc\n')
        r = run('--headless', '--keys', bad, '--video', kept)
        self.assertEqual(r.returncode, 2)
        with open(kept, 'rb') as f:
            self.assertEqual(f.read(), b'a player\'s video')
        self.assertEqual(sorted(os.listdir(self.dir)), ['a-directory.mkv', 'bad.keys', 'kept.mp4'])
        # A finished export replaces it.
        r = run('--headless', '--keys', keys, '--video', kept)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(probe(kept)['format']['format_name'].split(',')[0], 'mov')

    def test_without_the_video_module_it_names_the_package(self):
        if not os.path.exists(os.path.join(os.path.dirname(program.EXE), 'tumblex-video.so')):
            self.skipTest('video export linked into the program')
        # The program alone, as the base package installs it.
        os.mkdir(self.path('bin'))
        alone = self.path('bin/tumblex')
        shutil.copy(program.EXE, alone)
        kept = self.write('kept.mp4', b'a player\'s video')
        r = subprocess.run([alone, '--headless', '--keys', os.path.join(GOLDEN, 'quit.keys'),
                            '--video', kept], capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertEqual(r.stderr, 'tumblex: --video needs the video export, which is not '
                         'installed: install the package tumblex-video\n')
        with open(kept, 'rb') as f:
            self.assertEqual(f.read(), b'a player\'s video')
        self.assertEqual(sorted(os.listdir(self.dir)), ['bin', 'kept.mp4'])

    def test_a_stopped_export_leaves_the_file_and_no_other(self):
        kept = self.path('kept.mp4')
        with open(kept, 'wb') as f:
            f.write(b'a player\'s video')
        trace = self.path('t.jsonl')
        for signal_number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal_number):
                p = subprocess.Popen([program.EXE, '--headless', '--keys',
                                      os.path.join(GOLDEN, 'win.keys'), '--video', kept,
                                      '--trace', trace],
                                     stderr=subprocess.DEVNULL)
                for _ in range(500):
                    if os.path.exists(kept + '.part') and os.path.exists(trace + '.part'):
                        break
                    time.sleep(0.01)
                time.sleep(0.3)
                p.send_signal(signal_number)
                self.assertEqual(p.wait(timeout=60), -signal_number)
                with open(kept, 'rb') as f:
                    self.assertEqual(f.read(), b'a player\'s video')
                self.assertEqual(sorted(os.listdir(self.dir)), ['kept.mp4'])


if __name__ == '__main__':
    program.EXE = sys.argv.pop(1)
    warnings.simplefilter('ignore', ResourceWarning)
    unittest.main()
