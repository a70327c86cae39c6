// Other programs run by the kit (the show's program for a release's video and for
// listening): always from an argument vector, never through a shell, so no name in a
// path or a board's folder can change what runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace assettools {

// Starts argv[0] with the rest as its arguments, standard input from /dev/null and
// standard output and error into `log`; throws ToolError when it cannot start.
pid_t spawn_logged(const std::vector<std::string>& argv, const std::string& log);

// Runs argv[0] with the kit's own standard input, output and error, and waits.
int spawn_run(const std::vector<std::string>& argv);

// Waits for a started program: its exit code, or 128 + the signal that ended it.
int spawn_wait(pid_t pid);

// The named program in a folder of PATH, or empty when there is none.
std::string spawn_find_on_path(const std::string& name);

}  // namespace assettools
