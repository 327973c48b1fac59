// An Xvfb of a test's own on the first free display (the server picks and
// names it), killed with the object.
#pragma once

#include <sys/types.h>

#include <string>

class TPrivateXvfb {
public:
  // Starts the server with one screen of Screen ("WxHxDEPTH"); true once it
  // accepts connections.
  bool Start(const std::string &Screen = "1280x1024x24");
  void Kill();
  ~TPrivateXvfb() { Kill(); }
  std::string Name;  // ":N"

private:
  pid_t Pid = 0;
};
