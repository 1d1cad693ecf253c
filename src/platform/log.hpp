#pragma once
// Diagnostics of the runtime. Checked errors (a destroyed handle, a refused path) are
// logged here instead of crashing; tests can count them.
#include <string>
#include <string_view>

namespace platform {

void log_info(std::string_view message);
void log_error(std::string_view message);
// Logs the message only the first time this exact text is seen.
void log_error_once(std::string_view message);

// Test support: how many errors were logged since start or the last reset, and the last one.
int log_error_count();
const std::string& log_last_error();
void log_reset();
// Silences output (errors are still counted); used by tests that provoke errors on purpose.
void log_set_quiet(bool quiet);

}  // namespace platform
