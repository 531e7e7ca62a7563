// Runs a built program of this project with arguments (each passed as one
// word, quoted for the shell) and collects its exit status and output.
#pragma once

#include <sys/wait.h>  // Required for: WEXITSTATUS()

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cakeants::testing {

struct ProcessResult {
  int status = -1;
  std::vector<std::string> lines;  // stdout, one entry per line
  std::string err;
};

inline std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

inline ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                                const std::filesystem::path& errFile) {
  std::string command = ShellQuote(program.string());
  for (const std::string& arg : args) command += " " + ShellQuote(arg);
  command += " 2>" + ShellQuote(errFile.string());
  ProcessResult run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::string out;
  char buffer[4096];
  for (std::size_t n = 0; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;) out.append(buffer, n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  std::ifstream in(errFile, std::ios::binary);
  std::ostringstream err;
  err << in.rdbuf();
  run.err = err.str();
  return run;
}

}  // namespace cakeants::testing
