#pragma once
#include <string>
#include <string_view>

namespace tumblex::app {

// The first difference between two traces' texts as one line: the record, its
// kind (and frame), and the first field that differs; empty when they are the same.
std::string first_trace_difference(std::string_view a, std::string_view b, std::string_view a_name,
                                   std::string_view b_name);

// tumblex diff A.jsonl B.jsonl
int run_trace_diff(int argc, char** argv);

}  // namespace tumblex::app
