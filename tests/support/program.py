# SPDX-License-Identifier: GPL-2.0-or-later
"""What the tests of the program as a user meets it share: the program under test,
how it is run, and a folder of the test's own for its files."""
import os
import subprocess
import tempfile
import unittest

EXE = None  # the program under test: the test's first argument


def run(*args, stdin=None, timeout=120, **kwargs):
    """The program run to its end with `args`, its output and errors as text."""
    return subprocess.run([EXE, *args], input=stdin, capture_output=True, text=True,
                          timeout=timeout, **kwargs)


class Files:
    """Files in the test's folder, self.dir."""

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), 'wb' if isinstance(data, bytes) else 'w') as f:
            f.write(data)
        return self.path(name)


class InOwnFolder(Files, unittest.TestCase):
    """Each test in a temporary folder of its own, gone when it ends."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()
