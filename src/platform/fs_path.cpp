/*
 * Converts names between file-system bytes and QString by turning each byte that is not valid
 * UTF-8 into a lone low surrogate and back. path_to_fs, path_from_fs and display_name all rely on
 * is_escape to tell such an escape from a real character. The stat, open, rename, unlink, copy and
 * mkdir wrappers pass every path through path_to_fs, so the system always receives the name's
 * exact bytes.
 */
#include "platform/fs_path.h"

#include "platform/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mxz {

namespace {

// The escape for byte b is kEscapeBase + b; only bytes 0x80..0xFF are escaped, because lower bytes
// always decode on their own.
constexpr char16_t kEscapeBase = 0xDC00;

bool is_escape(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (c < 0xDC80 || c > 0xDCFF)
        return false;
    // The second half of a surrogate pair is a character, not an escape.
    return i == 0 || !QChar::isHighSurrogate(text[i - 1].unicode());
}

bool continuation(unsigned char c)
{
    // UTF-8 continuation bytes have the form 10xxxxxx.
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at p (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0.
int utf8_length(const unsigned char* p, qsizetype left)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return left >= 2 && continuation(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !continuation(p[1]) || !continuation(p[2]))
            return 0;
        // E0 followed by a byte below A0 would be an overlong form of a shorter sequence.
        if (c == 0xE0 && p[1] < 0xA0)
            return 0;
        // ED followed by a byte above 9F would encode a UTF-16 surrogate.
        if (c == 0xED && p[1] > 0x9F)
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3]))
            return 0;
        // F0 below 90 is overlong, and F4 above 8F goes past U+10FFFF.
        if (c == 0xF0 && p[1] < 0x90)
            return 0;
        if (c == 0xF4 && p[1] > 0x8F)
            return 0;
        return 4;
    }
    return 0;
}

// Closes the descriptor it holds when it goes out of scope; setting fd to -1 hands the descriptor
// back to the caller.
struct FdCloser
{
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool stat_path(const QString& path, struct stat& st)
{
    return ::stat(path_to_fs(path).constData(), &st) == 0;
}

} // namespace

int fs_escaped_byte(QStringView text, qsizetype i)
{
    return is_escape(text, i) ? int(text[i].unicode() - kEscapeBase) : -1;
}

QByteArray path_to_fs(QStringView path)
{
    // Without any escape, the whole path is plain UTF-8.
    qsizetype first = -1;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (is_escape(path, i)) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return path.toUtf8();
    QByteArray out = path.left(first).toUtf8();
    qsizetype run = first; // start of the text not yet written
    // Text between escapes is converted in slices; example: "caf" followed by U+DCE9 becomes the
    // bytes "caf" and then 0xE9.
    for (qsizetype i = first; i < path.size(); ++i) {
        if (!is_escape(path, i))
            continue;
        out += path.mid(run, i - run).toUtf8();
        out += char(path[i].unicode() - kEscapeBase);
        run = i + 1;
    }
    out += path.mid(run).toUtf8();
    return out;
}

QString path_from_fs(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // An all-ASCII name maps one byte to one character, so Latin-1 decoding gives the same result
    // faster.
    while (i < n && p[i] < 0x80)
        ++i;
    if (i == n)
        return QString::fromLatin1(bytes.data(), n);
    QString out = QString::fromLatin1(bytes.data(), i);
    // Each byte yields at most one UTF-16 unit (a 4-byte sequence yields two), so n is enough
    // capacity.
    out.reserve(n);
    while (i < n) {
        const int len = utf8_length(p + i, n - i);
        // A byte that starts no valid sequence becomes its escape; example: a lone 0xE9 becomes
        // U+DCE9 and decoding resumes at the next byte.
        if (len == 0) {
            out += QChar(char16_t(kEscapeBase + p[i]));
            ++i;
        } else if (len == 1) {
            out += QChar(char16_t(p[i]));
            ++i;
        } else {
            out += QString::fromUtf8(bytes.data() + i, len);
            i += len;
        }
    }
    return out;
}

QString display_name(QStringView name)
{
    QString out = name.toString();
    for (qsizetype i = 0; i < out.size(); ++i)
        if (is_escape(out, i))
            out[i] = QChar::ReplacementCharacter;
    return out;
}

bool fs_exists(const QString& path)
{
    struct stat st;
    return stat_path(path, st);
}

bool fs_is_file(const QString& path)
{
    struct stat st;
    return stat_path(path, st) && S_ISREG(st.st_mode);
}

bool fs_is_dir(const QString& path)
{
    struct stat st;
    return stat_path(path, st) && S_ISDIR(st.st_mode);
}

qint64 fs_file_size(const QString& path)
{
    struct stat st;
    // Directories give -1; any other type that stat accepts reports st_size.
    if (!stat_path(path, st) || S_ISDIR(st.st_mode))
        return -1;
    return qint64(st.st_size);
}

bool fs_open_read(QFile& f, const QString& path)
{
    const int fd = open_regular_file(path);
    if (fd < 0)
        return false;
    // QFile did not take the descriptor when open fails, so it is closed here.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool fs_rename(const QString& from, const QString& to)
{
    return ::rename(path_to_fs(from).constData(), path_to_fs(to).constData()) == 0;
}

bool fs_remove(const QString& path)
{
    return ::unlink(path_to_fs(path).constData()) == 0;
}

bool fs_copy(const QString& from, const QString& to)
{
    FdCloser in{open_regular_file(from)};
    if (in.fd < 0)
        return false;
    const QByteArray target = path_to_fs(to);
    // A file copied onto itself is already in place: opening it for writing
    // would empty it.
    struct stat src, dst;
    // Both lstat here and the O_NOFOLLOW open below look at the target name itself, not at what a
    // link there points to.
    if (::fstat(in.fd, &src) == 0 && ::lstat(target.constData(), &dst) == 0 &&
        src.st_dev == dst.st_dev && src.st_ino == dst.st_ino)
        return true;
    FdCloser out{
        ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644)};
    if (out.fd < 0)
        return false;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may store fewer bytes than asked, so the loop continues until the whole chunk is
        // written.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out.fd, buffer + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += put;
        }
    }
    // The descriptor is taken back from the closer so that an error reported by close makes the
    // copy fail.
    const int fd = out.fd;
    out.fd = -1;
    return ::close(fd) == 0;
}

bool fs_mkpath(const QString& folder)
{
    QByteArray path = path_to_fs(folder);
    // Trailing slashes are dropped, but "/" alone is kept.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.isEmpty())
        return false;
    struct stat st;
    // The search starts at 1 so that the leading "/" of an absolute path does not end a component;
    // example: "/a/b" creates "/a", then "/a/b".
    for (qsizetype at = path.indexOf('/', 1);; at = path.indexOf('/', at + 1)) {
        const QByteArray part = at < 0 ? path : path.left(at);
        if (::mkdir(part.constData(), 0755) != 0 && errno != EEXIST)
            return false;
        if (at < 0)
            break;
    }
    // EEXIST is also returned when a file holds the name, so the final stat confirms that a folder
    // is there.
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace mxz
