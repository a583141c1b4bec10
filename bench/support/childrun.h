// SPDX-License-Identifier: Apache-2.0
// A program run to its end as a child process, for the pairs that time whole commands: its wall
// time and, when asked, its peak resident size.
#ifndef BENCH_SUPPORT_CHILDRUN_H
#define BENCH_SUPPORT_CHILDRUN_H

#include "support/pairbench.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

extern char** environ;

namespace rkbench {

struct ChildRun {
    double seconds = 0;
    double peakKb = 0;
    int exitCode = -1; // -1 when it did not start or did not exit normally
};

// VmHWM of a running child; -1 once it has exited. (wait4's ru_maxrss cannot be used: a child
// spawned from this large process inherits this process's high-water mark.)
inline double childPeakKb(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble();
    }
    return -1;
}

// Runs a program (command[0], an absolute path) to its end: its wall time and, when asked (it
// polls, which costs time), the last peak resident size read while it ran. With quiet, its
// standard output goes to /dev/null.
inline ChildRun runChild(const QStringList& command, bool readMemory = false, bool quiet = false)
{
    constexpr int kMemoryPollUs = 1000;
    std::vector<QByteArray> args;
    for (const QString& a : command)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const double start = nowSeconds();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    if (readMemory) {
        while (waitpid(pid, &status, WNOHANG) == 0) {
            run.peakKb = std::max(run.peakKb, childPeakKb(pid));
            usleep(kMemoryPollUs);
        }
    } else {
        waitpid(pid, &status, 0);
    }
    run.seconds = nowSeconds() - start;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace rkbench

#endif // BENCH_SUPPORT_CHILDRUN_H
