#include "support/launcher.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

std::vector<char*> pointers_to(std::vector<std::string>& words)
{
	std::vector<char*> pointers;
	for (std::string& word : words)
		pointers.push_back(word.data());
	pointers.push_back(nullptr);
	return pointers;
}

// posix_spawnp for every program, so that nothing runs between the fork and
// the exec but what the C library does there (no allocation), and every
// command is looked up the same way.
int launch(pid_t& pid, const std::vector<std::string>& command, const posix_spawn_file_actions_t& actions,
	const launch_options& options)
{
	std::vector<std::string> words = command;
	std::vector<char*> argv = pointers_to(words);
	std::vector<std::string> environment;
	if (options.environment != nullptr)
		environment = *options.environment;
	std::vector<char*> envp = pointers_to(environment);
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	short flags = 0;
	sigset_t signals;
	sigemptyset(&signals);
	for (int s : options.default_signals)
		sigaddset(&signals, s);
	if (!options.default_signals.empty()) {
		posix_spawnattr_setsigdefault(&attributes, &signals);
		flags |= POSIX_SPAWN_SETSIGDEF;
	}
	if (options.unblock_signals) {
		sigset_t none;
		sigemptyset(&none);
		posix_spawnattr_setsigmask(&attributes, &none);
		flags |= POSIX_SPAWN_SETSIGMASK;
	}
	if (options.own_session)
		flags |= POSIX_SPAWN_SETSID;
	posix_spawnattr_setflags(&attributes, flags);
	int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(),
		options.environment != nullptr ? envp.data() : environ);
	posix_spawnattr_destroy(&attributes);
	return failed;
}

int exit_status(int wait_status)
{
	return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

int wait_for_exit(pid_t pid)
{
	int status = 0;
	while (waitpid(pid, &status, 0) < 0)
		if (errno != EINTR)
			throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
	return exit_status(status);
}
