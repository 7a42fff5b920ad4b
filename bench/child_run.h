#pragma once

// A program started afresh and run to its end for a benchmark that times whole processes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace rb::bench {

struct ChildRun {
  double wallMs = 0; // from the spawn to the end
  double cpuMs = 0;  // its own, user and system
  long peakKb = 0;   // its peak resident set
  int status = 0;    // as wait() gives it
};

enum class Stream { Out, Err };

// Runs `args` (the program first) and hands each line it writes to `read` (stdout or stderr, the
// other thrown away) with the milliseconds since the spawn.
inline ChildRun runChild(const std::vector<std::string>& args, Stream read,
                         const std::function<void(const std::string& line, double ms)>& onLine) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("no pipe");
  const int readFd = read == Stream::Out ? STDOUT_FILENO : STDERR_FILENO;
  const int quietFd = read == Stream::Out ? STDERR_FILENO : STDOUT_FILENO;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], readFd);
  posix_spawn_file_actions_addopen(&actions, quietFd, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);

  const Clock::time_point start = Clock::now();
  auto msSince = [start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    throw std::runtime_error(std::string("cannot start ") + argv[0]);
  }
  std::FILE* lines = ::fdopen(pipeFds[0], "r");
  char line[4096];
  while (std::fgets(line, sizeof line, lines)) onLine(line, msSince());
  std::fclose(lines);

  ChildRun run;
  rusage usage{};
  ::wait4(child, &run.status, 0, &usage);
  run.wallMs = msSince();
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
  run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  run.peakKb = usage.ru_maxrss;
  return run;
}

} // namespace rb::bench
