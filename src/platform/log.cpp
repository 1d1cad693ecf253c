/*
 * Writes messages to stderr and keeps an error count, the last error and the set of messages
 * already reported once, with one mutex guarding the updates.
 */
#include "platform/log.hpp"

#include <cstdio>
#include <mutex>
#include <set>

namespace platform {
namespace {
std::mutex mutex;
int error_count = 0;
std::string last_error;
bool quiet = false;
std::set<std::string, std::less<>> seen;
}  // namespace

void log_info(std::string_view message) {
  std::lock_guard lock(mutex);
  // The length is passed because a string_view need not end in a null character.
  if (!quiet) std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

void log_error(std::string_view message) {
  std::lock_guard lock(mutex);
  // Errors are counted and remembered even when printing is off.
  ++error_count;
  last_error = message;
  if (!quiet) std::fprintf(stderr, "error: %.*s\n", static_cast<int>(message.size()), message.data());
}

void log_error_once(std::string_view message) {
  {
    // The inner scope frees the mutex before log_error locks it again; holding it would deadlock.
    std::lock_guard lock(mutex);
    if (seen.find(message) != seen.end()) return;
    seen.emplace(message);
  }
  log_error(message);
}

int log_error_count() {
  std::lock_guard lock(mutex);
  return error_count;
}

const std::string& log_last_error() {
  return last_error;
}

void log_reset() {
  std::lock_guard lock(mutex);
  error_count = 0;
  last_error.clear();
  seen.clear();
}

void log_set_quiet(bool q) {
  std::lock_guard lock(mutex);
  quiet = q;
}

}  // namespace platform
