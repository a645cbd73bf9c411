#include "album/libarchive_engine.h"

#include "album/rar_volumes.h"
#include "platform/fs_path.h"

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <vector>

namespace mxz {

namespace {

struct ReaderDeleter
{
    void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

// Whole albums are read in big blocks (pages are megabytes each); a listing
// or a single entry reads little more than headers, so small blocks there.
constexpr size_t kBigBlock = 1 << 20;
constexpr size_t kSmallBlock = 1 << 14;

Reader open_reader(const QString& path, LibarchiveEngine::Famille famille, size_t block)
{
    Reader a(archive_read_new());
    if (!a)
        return {};
    archive_read_support_format_zip(a.get());
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());

    const QStringList files =
        famille == LibarchiveEngine::Famille::Rar ? volumes_rar(path) : QStringList{path};
    std::vector<QByteArray> encoded;
    std::vector<const char*> names;
    for (const QString& f : files)
        encoded.push_back(path_to_fs(f));
    for (const QByteArray& b : encoded)
        names.push_back(b.constData());
    names.push_back(nullptr);
    const int r = files.size() == 1 ? archive_read_open_filename(a.get(), names[0], block)
                                    : archive_read_open_filenames(a.get(), names.data(), block);
    if (r != ARCHIVE_OK)
        return {};
    return a;
}

QString entry_name(archive_entry* e)
{
    QString name;
    if (const char* u = archive_entry_pathname_utf8(e))
        name = QString::fromUtf8(u);
    else if (const char* raw = archive_entry_pathname(e))
        name = path_from_fs(raw);
    // Archives written on Windows may separate folders with backslashes.
    name.replace(u'\\', u'/');
    return name;
}

// Path below the destination with every component that could climb out of
// it removed: empty, "." and ".." components and a leading drive prefix.
QString safe_relative_path(const QString& name)
{
    QStringList kept;
    const QStringList parts = name.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& p = parts[i];
        if (p.isEmpty() || p == u"." || p == u"..")
            continue;
        if (kept.isEmpty() && p.size() == 2 && p[1] == u':' && p[0].isLetter())
            continue;
        kept << p;
    }
    return kept.join(u'/');
}

class Selection
{
public:
    Selection(const QStringList& items, Qt::CaseSensitivity cs) : cs_(cs)
    {
        for (const QString& s : items) {
            if (s.endsWith(QLatin1String("*.*")))
                prefixes_ << s.chopped(3);
            else
                exact_ << s;
        }
    }
    bool all() const { return exact_.isEmpty() && prefixes_.isEmpty(); }
    bool only_exact() const { return prefixes_.isEmpty() && !exact_.isEmpty(); }
    qsizetype exact_count() const { return exact_.size(); }
    bool matches(const QString& name) const
    {
        if (all())
            return true;
        for (const QString& p : prefixes_)
            if (name.startsWith(p, cs_))
                return true;
        return exact_.contains(name, cs_);
    }

private:
    Qt::CaseSensitivity cs_;
    QStringList exact_;
    QStringList prefixes_;
};

bool make_parent_folders(const QString& root, const QString& relative)
{
    const qsizetype slash = relative.lastIndexOf(u'/');
    if (slash < 0)
        return true;
    return fs_mkpath(root + u'/' + relative.left(slash));
}

} // namespace

QStringList LibarchiveEngine::lister(const QString& path)
{
    QStringList names;
    Reader a = open_reader(path, famille_, kSmallBlock);
    if (!a)
        return names;
    archive_entry* e = nullptr;
    int failures = 0;
    for (;;) {
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF || r == ARCHIVE_FATAL)
            break;
        if (r < ARCHIVE_WARN) {
            // A header that could not be read: skip it, but never loop on it.
            if (++failures > 16)
                break;
            continue;
        }
        failures = 0;
        names << entry_name(e);
    }
    return names;
}

ResultatExtraction LibarchiveEngine::extraire(const QString& path, const QString& destination,
                                              const QStringList& selection)
{
    Occupation busy(*this);
    ResultatExtraction res;
    const bool keep_folders = famille_ == Famille::Rar;
    const Selection wanted(selection, keep_folders ? Qt::CaseInsensitive : Qt::CaseSensitive);
    Reader a = open_reader(path, famille_, wanted.only_exact() ? kSmallBlock : kBigBlock);
    if (!a || !fs_mkpath(destination))
        return res;
    res.ok = true;
    QString root = destination;
    if (!root.endsWith(u'/'))
        root += u'/';
    qsizetype exact_found = 0;
    int failures = 0;

    archive_entry* e = nullptr;
    for (;;) {
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF)
            break;
        if (r == ARCHIVE_FATAL) {
            res.ok = false;
            break;
        }
        if (r < ARCHIVE_WARN) {
            res.ok = false;
            if (++failures > 16)
                break;
            continue;
        }
        failures = 0;

        const QString name = entry_name(e);
        if (!wanted.matches(name))
            continue;
        const mode_t type = archive_entry_filetype(e);
        if (type == AE_IFDIR) {
            if (keep_folders) {
                const QString rel = safe_relative_path(name);
                if (!rel.isEmpty())
                    fs_mkpath(root + u'/' + rel);
            }
            continue;
        }
        // Links and special files are never created.
        if (type != AE_IFREG || archive_entry_hardlink(e) || archive_entry_symlink(e))
            continue;
        if (archive_entry_is_encrypted(e)) {
            res.ok = false;
            continue;
        }

        QString rel = safe_relative_path(name);
        if (!keep_folders)
            rel = rel.mid(rel.lastIndexOf(u'/') + 1);
        if (rel.isEmpty() || !make_parent_folders(root, rel)) {
            res.ok = false;
            continue;
        }
        const QByteArray target = path_to_fs(root + rel);
        // O_NOFOLLOW: a link already lying in the destination is not a way out.
        const int fd =
            ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            res.ok = false;
            continue;
        }
        const int w = archive_read_data_into_fd(a.get(), fd);
        ::close(fd);
        if (w < ARCHIVE_WARN) {
            // A damaged or undecodable entry leaves no half page behind.
            ::unlink(target.constData());
            res.ok = false;
            if (w == ARCHIVE_FATAL)
                break;
        } else {
            ++res.fichiers_ecrits;
        }
        battre();
        if (wanted.only_exact() && ++exact_found >= wanted.exact_count() && !keep_folders)
            break;
    }
    return res;
}

} // namespace mxz
