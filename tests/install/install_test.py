#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Installs the build tree under a scratch root as a package would (/usr) and checks
what lands there: the file list, the menu entry and metadata (through their
validators, which must say nothing), the icons, the manual page, and the installed
program replaying an installed example to the golden trace."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from png_files import read_rgba_png  # noqa: E402

SIZES = (16, 32, 48, 64, 128, 256)
SKIP = 77

# The ship sprite's lit cells, ringed by one cell of the field's black.
SHIP = ("..#..",
        ".###.",
        ".###.",
        "#####",
        "#...#")


def ringed_ship():
    h, w = len(SHIP) + 2, len(SHIP[0]) + 2
    grid = [[" "] * w for _ in range(h)]
    for y, row in enumerate(SHIP):
        for x, c in enumerate(row):
            if c == "#":
                for dy in range(3):
                    for dx in range(3):
                        if grid[y + dy][x + dx] == " ":
                            grid[y + dy][x + dx] = "."
    for y, row in enumerate(SHIP):
        for x, c in enumerate(row):
            if c == "#":
                grid[y + 1][x + 1] = "#"
    return ["".join(r) for r in grid]


def icon_grid(path, size):
    """The icon as cells ('#' white, '.' black, ' ' clear) at its own whole-number scale."""
    width, height, rows = read_rgba_png(path)
    assert (width, height) == (size, size), f"{path}: {width} x {height}"
    kinds = {(255, 255, 255, 255): "#", (0, 0, 0, 255): "."}
    cells = []
    for row in rows:
        for px in row:
            assert px[3] == 0 or px in kinds, f"{path}: a pixel neither clear, white nor black: {px}"
        cells.append("".join(" " if px[3] == 0 else kinds[px] for px in row))
    lit = [(x, y) for y, r in enumerate(cells) for x, c in enumerate(r) if c != " "]
    x0, x1 = min(x for x, _ in lit), max(x for x, _ in lit)
    y0, y1 = min(y for _, y in lit), max(y for _, y in lit)
    grid_w, grid_h = len(SHIP[0]) + 2, len(SHIP) + 2
    scale = (x1 - x0 + 1) // grid_w
    assert scale >= 1 and (x1 - x0 + 1, y1 - y0 + 1) == (grid_w * scale, grid_h * scale), \
        f"{path}: the picture is not the ship at a whole-number scale"
    assert scale == size // max(grid_w, grid_h), f"{path}: scale {scale} is not the largest that fits"
    assert abs(x0 - (size - 1 - x1)) <= 1 and abs(y0 - (size - 1 - y1)) <= 1, f"{path}: off centre"
    grid = []
    for gy in range(grid_h):
        line = ""
        for gx in range(grid_w):
            block = {cells[y0 + gy * scale + dy][x0 + gx * scale + dx]
                     for dy in range(scale) for dx in range(scale)}
            assert len(block) == 1, f"{path}: cell {gx},{gy} is not one colour"
            line += block.pop()
        grid.append(line)
    return grid


def appstream_before_1_0():
    out = subprocess.run(["appstreamcli", "--version"], capture_output=True, text=True).stdout
    version = out.split()[-1] if out.split() else "0"
    return tuple(int(p) for p in version.split(".")[:2] if p.isdigit()) < (1, 0)


def quiet(cmd, what, env=None):
    """Runs a validator that must succeed and print nothing but its success line.
    AppStream before 1.0 (Debian 12 has 0.16) knows the metadata's <developer> only
    by its older form, <developer_name>: its one note of the newer tag (and the file's
    name over it) is let through."""
    run = subprocess.run(cmd, capture_output=True, text=True, env=env)
    old = appstream_before_1_0()
    said = [l for l in (run.stdout + run.stderr).splitlines()
            if l.strip() and "Validation was successful" not in l and
            not (old and (l.rstrip().endswith("unknown-tag developer") or
                          l.strip().endswith(".metainfo.xml")))]
    if run.returncode != 0 or said:
        sys.exit(f"FAIL: {what}: status {run.returncode}\n" + "\n".join(said))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--app-id", required=True)
    ap.add_argument("--golden", required=True)
    ap.add_argument("--homepage", required=True)
    ap.add_argument("--bindir", default="bin", help="where the program installs below /usr")
    ap.add_argument("--moduledir", default="lib/tumblex", help="where its modules install")
    args = ap.parse_args()
    for tool in ("desktop-file-validate", "appstreamcli", "man"):
        if shutil.which(tool) is None:
            print(f"SKIPPED: {tool} is not installed (scripts/deps.sh test installs it)")
            return SKIP

    with tempfile.TemporaryDirectory() as root:
        env = dict(os.environ, DESTDIR=root)
        subprocess.run(["cmake", "--install", args.build, "--prefix", "/usr"], env=env,
                       check=True, stdout=subprocess.DEVNULL)
        usr = os.path.join(root, "usr")
        app = args.app_id
        program = f"{usr}/{args.bindir}/tumblex"
        wanted = [f"{args.bindir}/tumblex",
                  f"share/applications/{app}.desktop",
                  f"share/metainfo/{app}.metainfo.xml",
                  "share/man/man6/tumblex.6.gz",
                  "share/doc/tumblex/changelog.gz",
                  "share/doc/tumblex/README.md",
                  "share/doc/tumblex/copyright",
                  *[f"share/doc/tumblex/screenshots/{n}.png" for n in ("title", "play", "replay")],
                  *[f"share/doc/tumblex/examples/{n}.keys" for n in ("win", "lose", "quit")],
                  *[f"share/icons/hicolor/{s}x{s}/apps/{app}.png" for s in SIZES]]
        have = sorted(os.path.relpath(os.path.join(d, f), usr)
                      for d, _, files in os.walk(usr) for f in files)
        missing = [f for f in wanted if f not in have]
        assert not missing, f"not installed: {missing}"
        places = (f"{args.bindir}/", f"{args.moduledir}/", "share/applications/",
                  "share/metainfo/", "share/icons/hicolor/", "share/man/man6/",
                  "share/doc/tumblex/", "share/doc/tumblex-video/")
        stray = [f for f in have if not f.startswith(places)]
        assert not stray, f"installed outside the program's own places: {stray}"
        assert sorted(os.listdir(root)) == ["usr"], f"installed outside /usr: {os.listdir(root)}"
        assert any(f.startswith("share/doc/tumblex/docs/") for f in have), "docs not installed"

        quiet(["desktop-file-validate", f"{usr}/share/applications/{app}.desktop"],
              "desktop-file-validate")
        quiet(["appstreamcli", "validate", "--no-net", "--no-color", "--pedantic",
               f"{usr}/share/metainfo/{app}.metainfo.xml"], "appstreamcli validate")
        quiet(["appstreamcli", "validate-tree", "--no-net", "--no-color", "--pedantic", root],
              "appstreamcli validate-tree")

        # One application id throughout, and the program's own version in the metadata.
        entry = dict(l.rstrip("\n").split("=", 1)
                     for l in open(f"{usr}/share/applications/{app}.desktop")
                     if "=" in l)
        assert entry["Icon"] == app and entry["Exec"].split()[0] == "tumblex", entry
        meta = ET.parse(f"{usr}/share/metainfo/{app}.metainfo.xml").getroot()
        assert meta.findtext("id") == app and meta.findtext("launchable") == f"{app}.desktop"
        version = subprocess.run([program, "--version"], capture_output=True,
                                 text=True, check=True).stdout.split()[-1]
        releases = [r.get("version") for r in meta.iter("release")]
        assert releases[:1] == [version], f"metadata releases {releases}, program {version}"

        # The screenshots: named under the home page, installed, of the size they claim.
        images = list(meta.iter("image"))
        assert len(images) == 3, f"{len(images)} screenshots"
        for image in images:
            url = image.text
            assert url.startswith(args.homepage + "/screenshots/"), url
            name = f"share/doc/tumblex/screenshots/{url.rsplit('/', 1)[1]}"
            assert name in have, f"{url} is not installed as {name}"
            with open(f"{usr}/{name}", "rb") as f:
                head = f.read(24)
            size = int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
            assert size == (int(image.get("width")), int(image.get("height"))), (url, size)

        expected = ringed_ship()
        for size in SIZES:
            grid = icon_grid(f"{usr}/share/icons/hicolor/{size}x{size}/apps/{app}.png", size)
            assert grid == expected, f"{size} px icon:\n" + "\n".join(grid)

        man = subprocess.run(["man", "--warnings", "-l", f"{usr}/share/man/man6/tumblex.6.gz"],
                             capture_output=True, text=True,
                             env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
        assert man.returncode == 0 and not man.stderr.strip(), f"man: {man.stderr}"
        for heading in ("SYNOPSIS", "OPTIONS", "COMMANDS", "KEY SCRIPTS", "FILES", "EXIT STATUS",
                        "--headless", "--keys", "/usr/share/doc/tumblex/examples/win.keys"):
            assert heading in man.stdout, f"the manual page lacks {heading!r}"

        for name in ("win", "lose", "quit"):
            with open(f"{usr}/share/doc/tumblex/examples/{name}.keys", "rb") as a, \
                 open(f"{args.golden}/{name}.keys", "rb") as b:
                assert a.read() == b.read(), f"examples/{name}.keys differs from the golden script"
        run = subprocess.run([program, "--headless", "--keys",
                              f"{usr}/share/doc/tumblex/examples/win.keys", "--trace", "-"],
                             capture_output=True, check=True)
        with open(f"{args.golden}/win.trace.jsonl", "rb") as f:
            assert run.stdout == f.read(), "the installed program's trace of win.keys differs"
    print(f"installed {len(have)} files; validators quiet; {len(SIZES)} icons; manual page renders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
