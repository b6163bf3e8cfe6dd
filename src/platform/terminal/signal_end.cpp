/*
 * Flushes stdio itself, since death by signal skips exit's flushing, then raises the signal under
 * its default action.
 */
#include "platform/terminal/signal_end.h"

#include <signal.h>

#include <cstdio>

#include "platform/program_end.h"

namespace torvelin {

int EndBySignal(int status) {
  int signo = status - kSignalStatus;
  if (signo != SIGINT && signo != SIGTERM && signo != SIGHUP) return status;
  std::fflush(nullptr);
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signo, &fallback, nullptr);
  sigset_t pending;
  sigemptyset(&pending);
  sigaddset(&pending, signo);
  raise(signo);
  // Were the signal blocked, raise would only leave it pending; unblocking delivers it before this
  // call returns.
  sigprocmask(SIG_UNBLOCK, &pending, nullptr);
  return status;
}

}  // namespace torvelin
