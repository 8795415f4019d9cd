// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tumblex::host {

// SIGINT, SIGTERM and SIGHUP only raise a flag; the host's event pumping ends the run
// when it sees it, so that the recording, the trace and the speaker close properly.
// One the program was started with ignored (nohup) stays ignored.
// SIGPIPE is ignored: a write to a pipe with no reader fails like any other.
void catch_stop_signals();
bool stop_signalled();

}  // namespace tumblex::host
