#pragma once
/// The last step of a run broken off by Ctrl-C, SIGTERM or SIGHUP: once the terminal is restored
/// and the report printed, the process ends by that signal itself, so that the shell sees a
/// program killed by it (and, after Ctrl-C, does not go on with what was chained behind it).

namespace torvelin {

/// Ends the process by signal n when `status` is kSignalStatus + n for one of the end signals;
/// otherwise (or should the signal not end it) returns `status` for main to return.
int EndBySignal(int status);

}  // namespace torvelin
