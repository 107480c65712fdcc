#pragma once

// Milestones of the program's start-up, for finding where the time before the first page goes.
// With MRL_STARTUP_TRACE set, each milestone is written to standard error as
// "mrl-startup <wall clock µs> <CPU time of all threads µs> <step>"; a script that notes the
// clock just before it starts the program gets each step's time since exec, and the CPU time
// tells the program's own work from waiting on a busy machine. Otherwise a mark is one branch.
// Window thread only.
namespace mrl {

void markStartup(const char* step);

// The first mark of the given step only; later calls (every later page's paint) are dropped.
void markStartupOnce(const char* step);

} // namespace mrl
