#include "album/unarr_engine.h"

#include "album/entry_selection.h"
#include "album/entry_writer.h"
#include "album/mac_metadata.h"
#include "album/rar_headers.h"
#include "album/rar_volumes.h"
#include "platform/fs_path.h"
#include "platform/regular_file.h"
#include "platform/text_codec.h"

#include <unarr.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <memory>
#include <vector>

namespace mxz {

namespace {

const QByteArray kRar4("Rar!\x1a\x07\x00", 7);

enum class Format
{
    Aucun,
    Rar,
    Zip
};

Format format_of(const QString& path)
{
    // A FIFO or a device named like an album would block the reading.
    QFile f;
    if (!fs_open_read(f, path))
        return Format::Aucun;
    const QByteArray head = f.read(8);
    if (head.startsWith(kRar4))
        return Format::Rar;
    if (head.startsWith("PK"))
        return Format::Zip;
    return Format::Aucun;
}

struct StreamCloser
{
    void operator()(ar_stream* s) const { ar_close(s); }
};
struct ArchiveCloser
{
    void operator()(ar_archive* a) const { ar_close_archive(a); }
};

// One archive file opened with libunarr; the archive is closed before its
// stream.
class Ouverture
{
public:
    Ouverture(const QString& path, Format format)
    {
        if (!is_regular_file(path))
            return;
        stream_.reset(ar_open_file(path_to_fs(path).constData()));
        if (!stream_)
            return;
        if (format == Format::Rar)
            ar_.reset(ar_open_rar_archive(stream_.get()));
        else if (format == Format::Zip)
            ar_.reset(ar_open_zip_archive(stream_.get(), false));
    }
    explicit operator bool() const { return bool(ar_); }
    ar_archive* get() const { return ar_.get(); }

private:
    std::unique_ptr<ar_stream, StreamCloser> stream_;
    std::unique_ptr<ar_archive, ArchiveCloser> ar_;
};

// libunarr decodes a zip name without the UTF-8 flag as code page 437.
// Many tools write UTF-8 without the flag: take the name back to its bytes
// and keep it as UTF-8 when that is what they are, as the libarchive engine
// reads such names.
QString zip_name(const QString& unarr_name)
{
    static const QHash<char16_t, char> back = [] {
        QHash<char16_t, char> h;
        QByteArray all(128, '\0');
        for (int i = 0; i < 128; ++i)
            all[i] = char(0x80 + i);
        const QString high = decode_cp437(all);
        for (int i = 0; i < 128; ++i)
            h.insert(high[i].unicode(), char(0x80 + i));
        return h;
    }();
    QByteArray bytes;
    bytes.reserve(unarr_name.size());
    bool high = false;
    for (QChar c : unarr_name) {
        if (c.unicode() < 0x80) {
            bytes.append(char(c.unicode()));
            continue;
        }
        const auto it = back.constFind(c.unicode());
        if (it == back.constEnd())
            return unarr_name; // not from code page 437: a flagged UTF-8 name
        bytes.append(*it);
        high = true;
    }
    return high && is_valid_utf8(bytes) ? QString::fromUtf8(bytes) : unarr_name;
}

QString entry_name(ar_archive* a, Format format)
{
    const char* raw = ar_entry_get_name(a);
    QString name = raw ? QString::fromUtf8(raw) : QString();
    if (format == Format::Zip)
        name = zip_name(name);
    name.replace(u'\\', u'/');
    return name;
}

// The first bytes of the current entry (to recognise Mac metadata).
QByteArray head_of(ar_archive* a)
{
    QByteArray head(int(std::min<size_t>(4, ar_entry_get_size(a))), '\0');
    return ar_entry_uncompress(a, head.data(), size_t(head.size())) ? head : QByteArray();
}

// The current entry's data, as the archive declares its size.
bool copy_entry(ar_archive* a, EntryWriter& out)
{
    constexpr size_t kChunk = 1 << 20;
    std::vector<char> buf(kChunk);
    for (size_t left = ar_entry_get_size(a); left > 0;) {
        const size_t n = std::min(left, kChunk);
        if (!ar_entry_uncompress(a, buf.data(), n) || !out.write(buf.data(), n))
            return false;
        left -= n;
    }
    return true;
}

// The files to read: the volumes of a rar set, or the zip alone.
QStringList files_of(const QString& path, Format format)
{
    return format == Format::Rar ? volumes_rar(path) : QStringList{path};
}

} // namespace

bool UnarrEngine::sait_lire(const QString& archive)
{
    return format_of(archive) != Format::Aucun;
}

QStringList UnarrEngine::lister(const QString& path)
{
    QStringList names;
    const Format format = format_of(path);
    for (const QString& file : files_of(path, format)) {
        Ouverture a(file, format);
        if (!a)
            break;
        bool first = true;
        while (ar_parse_entry(a.get())) {
            const QString name = entry_name(a.get(), format);
            // A file split over two volumes has a header in each.
            const bool continued = first && !names.isEmpty() && names.back() == name;
            first = false;
            if (!continued &&
                !metadonnee_mac(name, nom_appledouble(name) ? head_of(a.get()) : QByteArray()))
                names << name;
        }
    }
    return names;
}

ResultatExtraction UnarrEngine::extraire(const QString& path, const QString& destination,
                                         const QStringList& selection)
{
    Occupation busy(*this);
    ResultatExtraction res;
    const Format format = format_of(path);
    const QStringList files = files_of(path, format);
    if (!Ouverture(files.front(), format))
        return res;
    EntryWriter out(destination);
    out.set_entry_limit(limite_entree());
    if (!out.is_open())
        return res;
    res.ok = true;
    const bool keep_folders = famille_ == Famille::Rar;
    const EntrySelection wanted(selection, keep_folders ? Qt::CaseInsensitive : Qt::CaseSensitive);

    for (qsizetype v = 0; v < files.size() && !out.disk_full(); ++v) {
        const Ouverture volume(files[v], format);
        ar_archive* a = volume.get();
        bool volume_ok = a != nullptr;
        // libunarr hands a link's target as its data: the headers say which
        // entries are links, and those are never written.
        const QList<bool> links =
            format == Format::Rar ? lire_entetes_rar(files[v]).liens : QList<bool>();
        for (qsizetype index = 0; a && ar_parse_entry(a); ++index) {
            const QString name = entry_name(a, format);
            if (!wanted.matches(name) || sous_macosx(name) ||
                (index < links.size() && links[index]))
                continue;
            QString rel = EntryWriter::safe_relative_path(name);
            if (!keep_folders)
                rel = rel.mid(rel.lastIndexOf(u'/') + 1);
            if (rel.isEmpty())
                continue;
            const auto declared = static_cast<std::int64_t>(ar_entry_get_size(a));
            if (out.begin(rel, declared) && copy_entry(a, out) && out.commit()) {
                ++res.fichiers_ecrits;
            } else {
                // A damaged or unwritable entry leaves no file behind.
                out.abandon();
                res.ok = false;
                ++res.entrees_en_echec;
                volume_ok = false;
                if (out.disk_full() || out.failure() == EntryWriter::Failure::Stopped)
                    break;
            }
            if (!battre())
                break;
        }
        if (a && !ar_at_eof(a) && !out.disk_full())
            volume_ok = false;
        if (!volume_ok) {
            res.ok = false;
            if (files.size() > 1 && !out.disk_full())
                res.volumes_illisibles << QFileInfo(files[v]).fileName();
        }
    }
    res.disque_plein = out.disk_full();
    if (res.disque_plein)
        res.erreur = out.error_string();
    return res;
}

} // namespace mxz
