#include "album/libarchive_engine.h"

#include "album/entry_selection.h"
#include "album/entry_writer.h"
#include "album/imaging/image_ext.h"
#include "album/mac_metadata.h"
#include "album/rar_headers.h"
#include "album/rar_volumes.h"
#include "platform/fs_path.h"
#include "platform/regular_file.h"
#include "platform/text_codec.h"

#include <archive.h>
#include <archive_entry.h>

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

Reader open_files(const QStringList& files, LibarchiveEngine::Famille famille, size_t block)
{
    Reader a(archive_read_new());
    if (!a)
        return {};
    switch (famille) {
    case LibarchiveEngine::Famille::Zip:
    case LibarchiveEngine::Famille::Rar:
        archive_read_support_format_zip(a.get());
        archive_read_support_format_rar(a.get());
        archive_read_support_format_rar5(a.get());
        break;
    case LibarchiveEngine::Famille::SevenZip:
        archive_read_support_format_7zip(a.get());
        break;
    case LibarchiveEngine::Famille::Tar:
        // Plain or compressed: the compression is recognised by its
        // signature, whatever the name says.
        archive_read_support_format_tar(a.get());
        archive_read_support_filter_all(a.get());
        break;
    }
    std::vector<QByteArray> encoded;
    std::vector<const char*> names;
    for (const QString& f : files) {
        // A FIFO or a device named like a volume would block the reader.
        if (!is_regular_file(f))
            return {};
        encoded.push_back(path_to_fs(f));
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

// The volumes of a set, cut into the runs that must be read together.
// libarchive's RAR 4 reader crosses from one volume to the next only inside
// a file split over both, and takes the end of a volume that ends between
// two files for the end of the archive; a new reading starts after each such
// volume.  A solid set, a RAR 5 set (read across volumes by libarchive's own
// reader) or one whose headers cannot be walked stays one run.
QList<QStringList> volume_runs(const QStringList& volumes)
{
    if (volumes.size() < 2)
        return {volumes};
    std::vector<EntetesRar> heads;
    for (const QString& v : volumes) {
        heads.push_back(lire_entetes_rar(v));
        if (heads.back().version != 4 || heads.back().solide)
            return {volumes};
    }
    QList<QStringList> runs{{}};
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        runs.last() << volumes[i];
        if (!heads[size_t(i)].suite_apres && i + 1 < volumes.size())
            runs.append(QStringList{});
    }
    return runs;
}

// Walks the entries of an archive or volume set.  After an entry whose data
// failed, `reprendre` opens the run again past that entry where the format
// allows it (every zip; a rar that is not solid).
class Lecture
{
public:
    Lecture(const QString& path, LibarchiveEngine::Famille famille, size_t block)
        : famille_(famille), block_(block)
    {
        if (famille == LibarchiveEngine::Famille::Rar)
            runs_ = volume_runs(volumes_rar(path));
        else
            runs_ = {QStringList{path}};
        a_ = open_files(runs_.front(), famille_, block_);
    }

    explicit operator bool() const { return bool(a_); }
    archive* get() const { return a_.get(); }
    // A header could not be read and the reading went on with a later run.
    bool echec() const { return echec_; }
    // The current run's data is solid (known once `reprendre` refused).
    bool solide() const { return solide_; }

    // archive_read_next_header, going on with the next run at the end of one.
    int suivant(archive_entry** e)
    {
        for (;;) {
            const int r = a_ ? archive_read_next_header(a_.get(), e) : ARCHIVE_FATAL;
            if (r != ARCHIVE_EOF && r != ARCHIVE_FATAL) {
                if (r >= ARCHIVE_WARN)
                    ++lues_;
                return r;
            }
            if (run_ + 1 >= runs_.size())
                return r;
            if (r == ARCHIVE_FATAL)
                echec_ = true;
            ++run_;
            lues_ = 0;
            a_ = open_files(runs_[run_], famille_, block_);
        }
    }

    // Reopens the current run just past the last entry read; false when the
    // entries after it cannot be reached (solid data, or the run will not
    // open again).
    bool reprendre()
    {
        const int format = a_ ? archive_format(a_.get()) & ARCHIVE_FORMAT_BASE_MASK : 0;
        const bool zip = format == ARCHIVE_FORMAT_ZIP;
        if (format == ARCHIVE_FORMAT_7ZIP || format == ARCHIVE_FORMAT_TAR) {
            // A 7-Zip entry shares its coder stream with the entries after
            // it in a solid block, and a compressed tar is one stream: the
            // entries past damaged data are out of reach.  A plain tar
            // holds nothing but its damaged end.
            solide_ = format == ARCHIVE_FORMAT_7ZIP ||
                      archive_filter_code(a_.get(), 0) != ARCHIVE_FILTER_NONE;
            return false;
        }
        if (!zip && lire_entetes_rar(runs_[run_].front()).solide) {
            solide_ = true;
            return false;
        }
        Reader again = open_files(runs_[run_], famille_, block_);
        if (!again)
            return false;
        archive_entry* e = nullptr;
        for (int i = 0; i < lues_; ++i)
            if (archive_read_next_header(again.get(), &e) < ARCHIVE_WARN)
                return false;
        a_ = std::move(again);
        return true;
    }

private:
    LibarchiveEngine::Famille famille_;
    size_t block_;
    QList<QStringList> runs_;
    qsizetype run_ = 0;
    Reader a_;
    int lues_ = 0;
    bool echec_ = false;
    bool solide_ = false;
};

QString entry_name(archive* a, archive_entry* e)
{
    QString name;
    const char* u = archive_entry_pathname_utf8(e);
    const char* raw = u ? u : archive_entry_pathname(e);
    if (raw && (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP) {
        // A name without the UTF-8 flag is in its writer's code page: UTF-8
        // on most systems today, code page 437 (the zip format's own) for
        // older tools.
        const QByteArray bytes(raw);
        name = is_valid_utf8(bytes) ? QString::fromUtf8(bytes) : decode_cp437(bytes);
    } else if (u) {
        name = QString::fromUtf8(u);
    } else if (raw) {
        name = path_from_fs(raw);
    }
    // Archives written on Windows may separate folders with backslashes.
    name.replace(u'\\', u'/');
    return name;
}

// The first bytes of the current entry's data (to recognise Mac metadata);
// the next header read skips the rest.
QByteArray entry_head(archive* a)
{
    QByteArray head(4, '\0');
    const la_ssize_t n = archive_read_data(a, head.data(), size_t(head.size()));
    return n > 0 ? head.left(n) : QByteArray();
}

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
    return lister_detail(path).noms;
}

LibarchiveEngine::Liste LibarchiveEngine::lister_detail(const QString& path)
{
    Liste out;
    Lecture a(path, famille_, kSmallBlock);
    if (!a) {
        out.complete = false;
        return out;
    }
    archive_entry* e = nullptr;
    int failures = 0;
    for (;;) {
        const int r = a.suivant(&e);
        if (r == ARCHIVE_EOF)
            break;
        if (r == ARCHIVE_FATAL) {
            out.complete = false;
            break;
        }
        if (r < ARCHIVE_WARN) {
            out.complete = false;
            // A header that could not be read: skip it, but never loop on it.
            if (++failures > 16)
                break;
            continue;
        }
        failures = 0;
        const QString name = entry_name(a.get(), e);
        if (metadonnee_mac(name, nom_appledouble(name) ? entry_head(a.get()) : QByteArray()))
            continue;
        out.noms << name;
    }
    if (a.echec())
        out.complete = false;
    if (!out.complete && famille_ == Famille::Rar) {
        // RAR 5 headers are in the clear even where the data cannot be read
        // (encrypted or damaged solid data): list every entry they name.
        const EntetesRar heads = lire_entetes_rar(path);
        if (heads.version == 5 && heads.noms.size() > out.noms.size()) {
            out.noms.clear();
            for (const QString& n : heads.noms) {
                const QString name = QString(n).replace(u'\\', u'/');
                if (!sous_macosx(name))
                    out.noms << name;
            }
        }
    }
    return out;
}

ResultatExtraction LibarchiveEngine::extraire(const QString& path, const QString& destination,
                                              const QStringList& selection)
{
    Occupation busy(*this);
    ResultatExtraction res;
    const bool keep_folders = famille_ != Famille::Zip;
    const EntrySelection wanted(selection,
                                famille_ == Famille::Rar ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // Single entries of a rar set may lie in several volumes; elsewhere the
    // reading stops once they are all written.
    const bool stop_when_found = famille_ != Famille::Rar;
    Lecture a(path, famille_, wanted.only_exact() ? kSmallBlock : kBigBlock);
    if (!a)
        return res;
    EntryWriter out(destination);
    out.set_entry_limit(limite_entree());
    if (!out.is_open())
        return res;
    res.ok = true;
    qsizetype exact_found = 0;
    QString lost_at; // the entry whose failure ended a solid reading
    int failures = 0;
    const auto entry_failed = [&res] {
        res.ok = false;
        ++res.entrees_en_echec;
    };

    archive_entry* e = nullptr;
    for (;;) {
        const int r = a.suivant(&e);
        if (r == ARCHIVE_EOF)
            break;
        if (r == ARCHIVE_FATAL) {
            res.ok = false;
            res.secours = true;
            break;
        }
        if (r < ARCHIVE_WARN) {
            entry_failed();
            res.secours = true;
            if (++failures > 16)
                break;
            continue;
        }
        failures = 0;

        const QString name = entry_name(a.get(), e);
        if (!wanted.matches(name) || sous_macosx(name))
            continue;
        const mode_t type = archive_entry_filetype(e);
        if (type == AE_IFDIR) {
            if (keep_folders && !EntryWriter::safe_relative_path(name).isEmpty())
                out.make_folder(name);
            continue;
        }
        const std::int64_t declared = archive_entry_size_is_set(e) ? archive_entry_size(e) : -1;
        // Some packers store Unix modes without a file type, or Windows
        // attributes under a Unix host: whatever type the mode bits give,
        // an entry with data is read as a file (modes are never applied).
        // Without data it may be a folder: left out, so that it cannot
        // block the folder its pages need.  Links are never created.
        const bool link = type == AE_IFLNK || archive_entry_hardlink(e) || archive_entry_symlink(e);
        if (!link && type != AE_IFREG && declared == 0)
            continue;
        const bool page = is_image_name(name);
        if (page)
            ++res.pages_trouvees;
        if (link)
            continue;
        if (archive_entry_is_encrypted(e)) {
            entry_failed();
            res.chiffrees << name;
            continue;
        }

        QString rel = EntryWriter::safe_relative_path(name);
        if (!keep_folders)
            rel = rel.mid(rel.lastIndexOf(u'/') + 1);
        if (rel.isEmpty() || !out.begin(rel, declared)) {
            entry_failed();
            if (page && out.failure() == EntryWriter::Failure::OverLimit)
                --res.pages_trouvees; // no other reading would write it
            if (out.disk_full() || out.failure() == EntryWriter::Failure::Stopped)
                break;
            continue;
        }
        const Copy c = copy_data(a.get(), out);
        if (c == Copy::Ok && out.commit()) {
            ++res.fichiers_ecrits;
            if (page)
                ++res.pages_ecrites;
        } else {
            // A damaged, oversized or unwritable entry leaves no file behind.
            out.abandon();
            entry_failed();
            if (page && out.failure() == EntryWriter::Failure::OverLimit)
                --res.pages_trouvees;
            if (c == Copy::Fatal || c == Copy::ReadFailed)
                res.secours = true;
            if (out.disk_full())
                break;
            // The entries after a damaged one are still read where they do
            // not depend on it.
            if (c == Copy::Fatal && !a.reprendre()) {
                res.suite_perdue = a.solide();
                lost_at = name;
                break;
            }
        }
        if (!battre())
            break;
        if (wanted.only_exact() && ++exact_found >= wanted.exact_count() && stop_when_found)
            break;
    }
    if (a.echec())
        res.ok = false;
    if (!res.ok && famille_ == Famille::Rar) {
        // This libarchive does not tell encrypted RAR 5 data from damaged
        // data; the headers do.
        const EntetesRar heads = lire_entetes_rar(path);
        for (const QString& n : heads.chiffrees) {
            const QString name = QString(n).replace(u'\\', u'/');
            if (wanted.matches(name) && !res.chiffrees.contains(name))
                res.chiffrees << name;
        }
        // Encrypted data, not damage, stopped the reading.
        if (res.chiffrees.contains(lost_at))
            res.suite_perdue = false;
    }
    if (famille_ == Famille::Rar && selection.isEmpty()) {
        // The last volume at hand announces another one: the entries in the
        // missing volumes are lost, even when it ends between two files.
        const QStringList volumes = volumes_rar(path);
        if (lire_entetes_rar(volumes.last()).volume_apres) {
            const QString suivant = volume_suivant(volumes.last());
            res.ok = false;
            res.volumes_illisibles << suivant.mid(suivant.lastIndexOf(u'/') + 1);
        }
    }
    res.disque_plein = out.disk_full();
    if (res.disque_plein)
        res.erreur = out.error_string();
    return res;
}

} // namespace mxz
