#pragma once
// A really small file system for the tests that fill the disk: a tmpfs of a
// few megabytes mounted over a folder, in a mount namespace of the test
// process's own so that nothing outside sees it.  Mounting needs the right
// to (root has it); without it `mounted()` is false and the test skips or
// takes another way.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sched.h>
#include <sys/mount.h>

namespace testing {

class SmallFileSystem
{
public:
    SmallFileSystem(const QString& folder, qint64 bytes) : folder_(QFile::encodeName(folder))
    {
        // Once per process: the mounts stay private to it.
        static const bool own_namespace =
            ::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!own_namespace || !QDir().mkpath(folder))
            return;
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

} // namespace testing
