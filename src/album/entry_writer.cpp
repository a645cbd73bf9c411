/*
 * Writes archive entries through descriptors relative to a destination held open. begin checks the
 * stop request, the sticky full disk, the entry limit and the free room, then creates a hidden
 * temporary file in the entry's folder. write enforces the declared size and the limit, and
 * rechecks the room as the file grows. commit closes the file and renames it to its final name,
 * while abandon closes and unlinks it. Only one file is under way at a time; every begin or
 * make_folder first drops any file still open. The folder of the last entry stays open for the
 * next one.
 */
#include "album/entry_writer.h"

#include "album/suivi_extraction.h"

#include "platform/disk_space.h"
#include "platform/fs_path.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace mxz {

namespace {

// Data of unknown length (or a long entry being written while something
// else fills the disk) is measured against the free room every this many
// bytes.
constexpr std::int64_t kCheckStep = std::int64_t(16) << 20;

// The system's text for an errno value, decoded from the local 8-bit encoding.
QString system_error(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// A quota running out counts as a full disk too, so it also makes disk_full_ stick and stops the
// entries that follow.
bool means_disk_full(int err)
{
    return err == ENOSPC || err == EDQUOT;
}

// Resets the descriptor to -1, so a second call, such as the destructor after abandon, closes
// nothing twice.
void close_fd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

// Example: "C:\a\..\b/./c.jpg" becomes "C:/a/../b/./c.jpg" and splits into "C:", "a", "..", "b",
// ".", "c.jpg". "C:" loses its drive prefix and is left empty, so the result is "a/b/c.jpg". ".."
// is dropped, not applied, so it never steps up. A drive prefix is stripped only before the first
// kept part, and a leading "/" disappears with the empty parts.
QString EntryWriter::safe_relative_path(const QString& name)
{
    QString n = name;
    n.replace(u'\\', u'/');
    QStringList kept;
    const QStringList parts = n.split(u'/', Qt::SkipEmptyParts);
    for (QString p : parts) {
        if (kept.isEmpty() && p.size() >= 2 && p[1] == u':' && p[0].isLetter())
            p = p.mid(2);
        if (p.isEmpty() || p == u"." || p == u"..")
            continue;
        kept << p;
    }
    return kept.join(u'/');
}

EntryWriter::EntryWriter(const QString& destination) : destination_(destination)
{
    // When the destination cannot be made, root_fd_ stays -1; is_open is then false and every
    // start fails with CannotCreate.
    if (!fs_mkpath(destination))
        return;
    root_fd_ = ::open(path_to_fs(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

EntryWriter::~EntryWriter()
{
    // abandon comes first: file_dir_ may be parent_fd_ or root_fd_, and the unlink needs that
    // descriptor still open.
    abandon();
    close_fd(parent_fd_);
    close_fd(root_fd_);
}

bool EntryWriter::fail(Failure why, const QString& message)
{
    failure_ = why;
    error_ = message;
    // disk_full_ is never reset, so one full disk refuses every later begin.
    if (why == Failure::DiskFull)
        disk_full_ = true;
    // Always false, so callers can return the call directly.
    return false;
}

bool EntryWriter::room_for(std::int64_t bytes)
{
    // The margin kept free beyond `bytes` is decided by place_suffisante.
    if (place_suffisante(destination_, bytes))
        return true;
    return fail(Failure::DiskFull,
                QStringLiteral("not enough room on the disk of %1 for %2 (%3 bytes)")
                    .arg(destination_, entry_)
                    .arg(bytes));
}

// Opens `relative_folder` below the destination, creating what is missing,
// one component at a time and relative to the folder above it, never
// through a link.  Returns the folder's descriptor (the destination's own
// for ""), or -1 after `fail`.
int EntryWriter::open_parent(const QString& relative_folder)
{
    // The root descriptor is shared and never closed here; only descriptors this walk opens are
    // closed.
    if (relative_folder.isEmpty())
        return root_fd_;
    if (parent_fd_ >= 0 && relative_folder == parent_)
        return parent_fd_;
    // Every caller passes through start, which abandons any open file first, so no file still
    // depends on the descriptor closed here.
    close_fd(parent_fd_);
    parent_.clear();

    int current = root_fd_;
    const QStringList parts = relative_folder.split(u'/');
    for (const QString& part : parts) {
        const QByteArray c = path_to_fs(part);
        int made = 0;
        // A mkdir failure other than "already there" is remembered, but the open is still tried.
        // When the open then fails, the mkdir error is the one reported.
        if (::mkdirat(current, c.constData(), 0755) != 0 && errno != EEXIST)
            made = errno;
        const int next =
            ::openat(current, c.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // errno is saved before the close below can change it.
        const int err = errno;
        // Each step's descriptor is closed once the next one is open, so only the final folder
        // stays open.
        if (current != root_fd_)
            ::close(current);
        if (next < 0) {
            // O_NOFOLLOW makes a link give ELOOP, and a file in the way gives ENOTDIR.
            if (err == ELOOP || err == ENOTDIR)
                fail(Failure::UnsafePath,
                     QStringLiteral("%1: a link or a file lies where folder %2 should be")
                         .arg(entry_, part));
            else
                fail(means_disk_full(made) ? Failure::DiskFull : Failure::CannotCreate,
                     QStringLiteral("%1: cannot create folder %2: %3")
                         .arg(entry_, part, system_error(made ? made : err)));
            return -1;
        }
        current = next;
    }
    // Remembered, so that the next entry of the same folder skips the walk.
    parent_fd_ = current;
    parent_ = relative_folder;
    return parent_fd_;
}

QString EntryWriter::start(const QString& relative)
{
    abandon();
    // Cleared, so that failure() and error_string() describe this entry only.
    failure_ = Failure::None;
    error_.clear();
    entry_ = relative;
    if (!is_open()) {
        fail(Failure::CannotCreate,
             QStringLiteral("cannot open the destination %1").arg(destination_));
        return {};
    }
    const QString rel = safe_relative_path(relative);
    if (rel.isEmpty())
        fail(Failure::UnsafePath,
             QStringLiteral("%1: nothing safe left of the name").arg(relative));
    // An empty result means failure, and callers stop on it.
    return rel;
}

bool EntryWriter::make_folder(const QString& relative)
{
    const QString rel = start(relative);
    // Creates and opens every folder of the path, which also becomes the cached parent.
    return !rel.isEmpty() && open_parent(rel) >= 0;
}

bool EntryWriter::begin(const QString& relative, std::int64_t declared_size)
{
    const QString rel = start(relative);
    if (rel.isEmpty())
        return false;
    // Checks run cheapest first and all come before anything is created. For example, with a limit
    // of 10 MB, an entry declaring 12 MB fails OverLimit and leaves nothing on disk. A declared
    // size of 0 or less skips the room check.
    if (SuiviExtraction::arret_demande())
        return fail(Failure::Stopped, QStringLiteral("%1: the extraction was stopped").arg(relative));
    if (disk_full_)
        return fail(Failure::DiskFull,
                    QStringLiteral("%1: the disk of %2 is full").arg(relative, destination_));
    if (limit_ >= 0 && declared_size > limit_)
        return fail(Failure::OverLimit, QStringLiteral("%1: %2 bytes, more than the %3 allowed")
                                            .arg(relative)
                                            .arg(declared_size)
                                            .arg(limit_));
    if (declared_size > 0 && !room_for(declared_size))
        return false;

    // For "a/b/c.jpg" the slash is at 3: the parent is "a/b" and the name "c.jpg". For "c.jpg" the
    // slash is -1, so the parent is the root and mid(0) keeps the whole name.
    const qsizetype slash = rel.lastIndexOf(u'/');
    const int dir = open_parent(slash < 0 ? QString() : rel.left(slash));
    if (dir < 0)
        return false;
    final_name_ = path_to_fs(rel.mid(slash + 1));
    rel_ = rel;

    // A short hidden name: the entry's own name may already be as long as
    // a name can be.
    for (int tries = 0; tries < 1000; ++tries) {
        // O_EXCL never reuses an existing file. On EEXIST the counter moves on; any other error
        // ends the tries. Since the temporary file lies in the final folder, commit's rename stays
        // within one folder.
        temp_name_ = QByteArray(".mxz-part-") + QByteArray::number(::getpid()) + '-' +
                     QByteArray::number(++temp_counter_);
        file_fd_ = ::openat(dir, temp_name_.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (file_fd_ >= 0 || errno != EEXIST)
            break;
    }
    if (file_fd_ < 0) {
        const int err = errno;
        temp_name_.clear();
        return fail(
            means_disk_full(err) ? Failure::DiskFull : Failure::CannotCreate,
            QStringLiteral("%1: cannot create the file: %2").arg(relative, system_error(err)));
    }
    file_dir_ = dir;
    declared_ = declared_size;
    written_ = 0;
    // Declared 40 MiB: the first recheck comes past 16 MiB. Declared 1 MiB: past 1 MiB, which is
    // never exceeded. Unknown or 0: 0, so the first write checks.
    next_check_ = declared_size > 0 ? std::min(declared_size, kCheckStep) : 0;
    return true;
}

bool EntryWriter::write(const void* data, std::size_t size)
{
    if (file_fd_ < 0)
        return fail(Failure::WriteFailed, QStringLiteral("no entry begun"));
    // A long entry is not written to its end once the extraction is stopped.
    if (SuiviExtraction::arret_demande()) {
        abandon();
        return fail(Failure::Stopped, QStringLiteral("%1: the extraction was stopped").arg(entry_));
    }
    const auto n = static_cast<std::int64_t>(size);
    // Written as a remaining-room comparison, so written_ + n is never formed. Example: declared
    // 100 bytes, 90 written, a chunk of 20: 20 > 10, so TooLarge.
    if (declared_ >= 0 && n > declared_ - written_) {
        abandon();
        return fail(Failure::TooLarge,
                    QStringLiteral("%1: more data than the %2 bytes the entry declares")
                        .arg(entry_)
                        .arg(declared_));
    }
    if (limit_ >= 0 && n > limit_ - written_) {
        abandon();
        return fail(Failure::OverLimit,
                    QStringLiteral("%1: more than the %2 bytes allowed").arg(entry_).arg(limit_));
    }
    // Unknown size, 64 KiB chunks. The first write has 65536 > 0, so step = min(16 MiB, 65536) =
    // 65536 and the next check is at 65536. The second write has 131072 > 65536, so step = 131072
    // and the next check is at 196608. Each step roughly doubles until it reaches 16 MiB.
    if (written_ + n > next_check_) {
        // The declared size was found to fit at the start; past it (or
        // when no size is declared) look again before each further step.
        // Steps grow with the file up to kCheckStep, so a small file costs
        // one look and a big one a look every kCheckStep bytes.
        std::int64_t step = std::min(kCheckStep, written_ + n);
        if (declared_ >= 0)
            step = std::min(step, declared_ - written_);
        // The step never falls below the chunk, so the room checked always covers this write.
        step = std::max(step, n);
        if (!room_for(step)) {
            abandon();
            return false;
        }
        next_check_ = written_ + step;
    }
    const auto* p = static_cast<const char*>(data);
    std::size_t left = size;
    // Partial writes continue from where they stopped and EINTR retries. A write of 0 bytes is
    // treated as ENOSPC, so it cannot loop forever.
    while (left > 0) {
        const ssize_t k = ::write(file_fd_, p, left);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0) {
            const int err = k < 0 ? errno : ENOSPC;
            abandon();
            return fail(means_disk_full(err) ? Failure::DiskFull : Failure::WriteFailed,
                        QStringLiteral("%1: cannot write: %2").arg(entry_, system_error(err)));
        }
        p += k;
        left -= static_cast<std::size_t>(k);
    }
    written_ += n;
    return true;
}

bool EntryWriter::commit()
{
    if (file_fd_ < 0)
        return fail(Failure::WriteFailed, QStringLiteral("no entry begun"));
    // Only a declared size can be fallen short of; data of unknown length is accepted at any
    // length.
    if (declared_ >= 0 && written_ < declared_) {
        abandon();
        return fail(Failure::Truncated, QStringLiteral("%1: %2 bytes of data, %3 declared")
                                            .arg(entry_)
                                            .arg(written_)
                                            .arg(declared_));
    }
    const int dir = file_dir_;
    const int fd = file_fd_;
    // Cleared before the close, so a later abandon sees no file and closes nothing twice. Close
    // errors are still reported, and the temporary file is removed.
    file_fd_ = -1;
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlinkat(dir, temp_name_.constData(), 0);
        temp_name_.clear();
        return fail(means_disk_full(err) ? Failure::DiskFull : Failure::WriteFailed,
                    QStringLiteral("%1: cannot write: %2").arg(entry_, system_error(err)));
    }
    // The rename replaces whatever lies under the name, a link included,
    // without following it.
    if (::renameat(dir, temp_name_.constData(), dir, final_name_.constData()) != 0) {
        const int err = errno;
        ::unlinkat(dir, temp_name_.constData(), 0);
        temp_name_.clear();
        return fail(
            Failure::CannotCreate,
            QStringLiteral("%1: cannot create the file: %2").arg(entry_, system_error(err)));
    }
    temp_name_.clear();
    // Reports the full path of the file put in place, joined with exactly one slash.
    SuiviExtraction::fichier_ecrit(destination_.endsWith(u'/') ? destination_ + rel_
                                                                : destination_ + u'/' + rel_);
    return true;
}

void EntryWriter::abandon()
{
    // Does nothing when no file is under way, so it may be called at any time.
    if (file_fd_ < 0)
        return;
    close_fd(file_fd_);
    ::unlinkat(file_dir_, temp_name_.constData(), 0);
    temp_name_.clear();
}

} // namespace mxz
