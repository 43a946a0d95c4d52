// Starts programs for the tests and the benchmarks, all through
// posix_spawnp, and reports how they ended.
#pragma once

#include <spawn.h>
#include <string>
#include <vector>
#include <sys/types.h>

// The words as an argv or envp array, ended by a null pointer; valid while
// the words are.
std::vector<char*> pointers_to(std::vector<std::string>& words);

// How a started program begins, beside its descriptors.
struct launch_options {
	// NAME=value each; null for this process's own environment.
	const std::vector<std::string>* environment = nullptr;
	// At their default action, whatever this process does with them.
	std::vector<int> default_signals;
	bool unblock_signals = false; // none blocked, whatever this process blocks
	bool own_session = false;     // a session, and a process group, of its own
	// On a pseudo-terminal (launch_on_terminal): the terminal non-blocking,
	// as another program may leave it.
	bool nonblocking_terminal = false;
};

// Starts `command` with its descriptors set up by `actions`, in their
// order; its first word is looked up on this process's PATH unless it holds
// a slash. Returns 0, or the error number as posix_spawnp does.
int launch(pid_t& pid, const std::vector<std::string>& command, const posix_spawn_file_actions_t& actions,
	const launch_options& options);

// The exit status in what wait reported: 128 + signal when killed.
int exit_status(int wait_status);
// Waits for the program to end; its exit status.
int wait_for_exit(pid_t pid);
