// SPDX-License-Identifier: Apache-2.0
// The GigE Vision camera simulator of aravis-tools as a child process on 127.0.0.1: its own
// process group, killed with its parent, its output in a file of its own; stopped by its
// PID when the handle goes away, also when a test fails.
#ifndef TESTS_GENICAM_SIMULATOR_H
#define TESTS_GENICAM_SIMULATOR_H

#include <QString>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rktest {

constexpr char kSimulatorId[] = "Aravis-Fake-GV01";

class Simulator {
public:
    Simulator() = default;
    ~Simulator() { stop(); }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Starts arv-fake-gv-camera-0.8 on the loopback interface; extra arguments as given.
    bool start(const QString& logFile, const char* extraOption = nullptr, const char* extraValue = nullptr)
    {
        stop();
        const QByteArray log = logFile.toLocal8Bit();
        const pid_t parent = getpid();
        pid = fork();
        if (pid < 0)
            return false;
        if (pid == 0) {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            const int fd = open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (fd >= 0) {
                dup2(fd, STDOUT_FILENO);
                dup2(fd, STDERR_FILENO);
                close(fd);
            }
            const int null = open("/dev/null", O_RDONLY);
            if (null >= 0)
                dup2(null, STDIN_FILENO);
            if (extraOption)
                execlp("arv-fake-gv-camera-0.8", "arv-fake-gv-camera-0.8", "-i", "127.0.0.1", extraOption, extraValue,
                       static_cast<char*>(nullptr));
            else
                execlp("arv-fake-gv-camera-0.8", "arv-fake-gv-camera-0.8", "-i", "127.0.0.1",
                       static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(pid, pid);
        return true;
    }

    bool running()
    {
        if (pid <= 0)
            return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return false;
        }
        return true;
    }

    // Kills the simulator at once, as a camera that loses power.
    void stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
};

} // namespace rktest

#endif // TESTS_GENICAM_SIMULATOR_H
