/*
 * Starts a program fully detached through a double fork: the child calls setsid and forks the
 * grandchild that runs the program, then exits at once, so the caller reaps only that short-lived
 * child and never waits for the program itself. Every byte string and the argv array are built
 * before the first fork. A close-on-exec pipe carries the grandchild's errno back when chdir or
 * exec fails. The call blocks until that pipe closes or reports an error.
 */
#include "platform/detached_process.h"

#include "platform/fs_path.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace mxz {

bool start_detached(const QString& program, const QStringList& arguments, const QString& folder)
{
    // Everything is prepared before forking: between fork and exec only
    // async-signal-safe calls are made.
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(arguments.size()) + 1);
    bytes.push_back(path_to_fs(program));
    for (const QString& a : arguments)
        bytes.push_back(path_to_fs(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray dir = path_to_fs(folder);
    // An empty program name is refused before any process is created.
    if (bytes.front().isEmpty())
        return false;

    // The grandchild reports a failed chdir or exec through this pipe;
    // a successful exec closes it silently.
    int report[2];
    // O_CLOEXEC closes the grandchild's write end on a successful exec, which the parent then sees
    // as end of file.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            // A signal mask survives fork and exec, so it is emptied here so that the program
            // starts with no signal blocked.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            if (dir.isEmpty() || ::chdir(dir.constData()) == 0)
                ::execvp(argv[0], argv.data());
            // errno is saved before write can overwrite it.
            const int e = errno;
            [[maybe_unused]] const ssize_t n = ::write(report[1], &e, sizeof e);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    // The read ends only when every write end is gone: the parent's was closed, the child's went
    // when it exited, and the grandchild's goes at exec or after its error report.
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // Example: a program missing from PATH leaves its errno in the pipe, so got is 4 bytes and the
    // result is false even though the child exited 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

} // namespace mxz
