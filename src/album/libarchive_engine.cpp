#include "album/libarchive_engine.h"

#include "album/entry_writer.h"
#include "album/rar_volumes.h"
#include "platform/regular_file.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>

#include <algorithm>
#include <cstdint>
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
    for (const QString& f : files) {
        // A FIFO or a device named like a volume would block the reader.
        if (!is_regular_file(f))
            return {};
        encoded.push_back(QFile::encodeName(f));
    }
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
        name = QFile::decodeName(raw);
    // Archives written on Windows may separate folders with backslashes.
    name.replace(u'\\', u'/');
    return name;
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

enum class Copy
{
    Ok,
    ReadFailed,
    Fatal,
    WriteFailed
};

// Hands the current entry's data to the writer, holes included (as zeros).
Copy copy_data(archive* a, EntryWriter& out)
{
    static const char zeros[1 << 16] = {};
    std::int64_t at = 0;
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int r = archive_read_data_block(a, &block, &size, &offset);
        if (r == ARCHIVE_EOF)
            return Copy::Ok;
        // A warning on data means it is wrong: a bad checksum, or a size
        // other than the one declared.
        if (r != ARCHIVE_OK)
            return r == ARCHIVE_FATAL ? Copy::Fatal : Copy::ReadFailed;
        if (offset < at)
            return Copy::ReadFailed;
        while (at < offset) {
            const auto n = static_cast<size_t>(std::min<std::int64_t>(offset - at, sizeof zeros));
            if (!out.write(zeros, n))
                return Copy::WriteFailed;
            at += static_cast<std::int64_t>(n);
        }
        if (!out.write(block, size))
            return Copy::WriteFailed;
        at += static_cast<std::int64_t>(size);
    }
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
    if (!a)
        return res;
    EntryWriter out(destination);
    if (!out.is_open())
        return res;
    res.ok = true;
    qsizetype exact_found = 0;
    int failures = 0;
    const auto entry_failed = [&res] {
        res.ok = false;
        ++res.entrees_en_echec;
    };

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
            entry_failed();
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
            if (keep_folders && !EntryWriter::safe_relative_path(name).isEmpty())
                out.make_folder(name);
            continue;
        }
        // Links and special files are never created.
        if (type != AE_IFREG || archive_entry_hardlink(e) || archive_entry_symlink(e))
            continue;
        if (archive_entry_is_encrypted(e)) {
            entry_failed();
            continue;
        }

        QString rel = EntryWriter::safe_relative_path(name);
        if (!keep_folders)
            rel = rel.mid(rel.lastIndexOf(u'/') + 1);
        const std::int64_t declared = archive_entry_size_is_set(e) ? archive_entry_size(e) : -1;
        if (rel.isEmpty() || !out.begin(rel, declared)) {
            entry_failed();
            if (out.disk_full())
                break;
            continue;
        }
        const Copy c = copy_data(a.get(), out);
        if (c == Copy::Ok && out.commit()) {
            ++res.fichiers_ecrits;
        } else {
            // A damaged, oversized or unwritable entry leaves no file behind.
            out.abandon();
            entry_failed();
            if (c == Copy::Fatal || out.disk_full())
                break;
        }
        battre();
        if (wanted.only_exact() && ++exact_found >= wanted.exact_count() && !keep_folders)
            break;
    }
    res.disque_plein = out.disk_full();
    if (res.disque_plein)
        res.erreur = out.error_string();
    return res;
}

} // namespace mxz
