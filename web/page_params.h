// The page's address parameters, checked as strictly as the native command line checks
// its options: each known name at most once, each value in the form its option takes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "web/page_run.h"

namespace web {

struct ParamsResult {
    PageOptions options;
    bool bench = false;
    std::string error;  // one line naming the parameter and the problem; empty: fine
};

// Virtual seconds from which the page is shown the run: 0, or the start key plus `at`.
double page_show_from(const PageOptions& options);

// A board's page names the program it runs on the DOS prompt line (content.js): 1 to
// 8 capital letters, digits, - or _, as the kit names the EXE. Sets it and returns "",
// or returns the one line of the refusal.
std::string page_program_set(PageOptions& options, const std::string& name);

// `params` in address order (names and values already percent-decoded); `host_ticks`
// is the tick count used when `ticks` is not given (the local time of day).
ParamsResult params_parse(const std::vector<std::pair<std::string, std::string>>& params, uint32_t host_ticks);

}  // namespace web
