/*
 * Serves one archive volume by offset. The data comes either from a read-only file descriptor or
 * from bytes held in memory, and fd_ < 0 selects the memory copy. The size is fixed when the
 * volume is opened, and read_at clips every request to it.
 */
#include "album/ace/ace_volume.h"

#include "platform/fs_path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mxz::ace {

// Only a descriptor from a successful open_file is closed.
AceVolume::~AceVolume()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool AceVolume::open_file(const QString& path)
{
    const QByteArray native = path_to_fs(path);
    // O_CLOEXEC keeps the descriptor out of child processes.
    fd_ = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    struct stat st
    {
    };
    // Only regular files are accepted, since st_size gives a usable length only for those.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    size_ = st.st_size;
    path_ = path;
    return true;
}

void AceVolume::open_memory(QByteArray bytes)
{
    memory_ = std::move(bytes);
    size_ = memory_.size();
}

std::int64_t AceVolume::read_at(std::int64_t offset, void* dst, std::int64_t n) const
{
    // A request is clipped to the size seen at open: at offset size-2, n = 10 reads 2 bytes.
    if (offset < 0 || n <= 0 || offset >= size_)
        return 0;
    if (n > size_ - offset)
        n = size_ - offset;
    if (fd_ < 0) {
        std::memcpy(dst, memory_.constData() + offset, static_cast<std::size_t>(n));
        return n;
    }
    std::int64_t done = 0;
    auto out = static_cast<char*>(dst);
    while (done < n) {
        // pread leaves the descriptor's offset alone, which lets read_at stay const. Interrupted
        // reads are retried; an error or end of file returns the bytes read so far.
        const ssize_t got = ::pread(fd_, out + done, static_cast<std::size_t>(n - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

} // namespace mxz::ace
