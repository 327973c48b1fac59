/*
 * Launches Xvfb as a child that writes its chosen display number down a pipe; Start stores it in
 * Name, and Kill kills and reaps the child, then zeroes Pid.
 */
#include "PrivateXvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

bool TPrivateXvfb::Start(const std::string &Screen) {
  int Ends[2];
  if (pipe(Ends) != 0) return false;
  Pid = fork();
  if (Pid == 0) {
    close(Ends[0]);
    const std::string Fd = std::to_string(Ends[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", Screen.c_str(), "-nolisten",
           "tcp", static_cast<char *>(nullptr));
    _exit(127);
  }
  close(Ends[1]);
  // The server writes its display number once it accepts connections.
  std::string Number;
  char C;
  while (read(Ends[0], &C, 1) == 1 && C != '\n') Number += C;
  close(Ends[0]);
  Name = ":" + Number;
  // If Xvfb exits before writing, read reaches end of file and Number stays empty, so Start
  // returns false.
  return Pid > 0 && !Number.empty();
}

void TPrivateXvfb::Kill() {
  if (Pid <= 0) return;
  kill(Pid, SIGKILL);
  waitpid(Pid, nullptr, 0);
  Pid = 0;
}
