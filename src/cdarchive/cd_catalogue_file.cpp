#include "cdarchive/cd_catalogue_file.h"

#include "cdarchive/archive_folder.h"
#include "platform/atomic_file.h"
#include "platform/fs_path.h"
#include "platform/name_codec.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QStringDecoder>

namespace mxz::cd_catalogue {

namespace {

// Catalogues are UTF-8; one written by an older single-byte program reads as
// Latin-1 rather than turning into replacement characters.
QString token_text(const char* data, qsizetype n)
{
    const QByteArrayView bytes(data, n);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : s;
}

} // namespace

LoadResult parse(const QByteArray& bytes)
{
    LoadResult r;
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    QString pending;
    bool has_pending = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (i - start >= kMaxTokenBytes) {
            r.invalid = true;
            break;
        }
        const char c = p[i];
        if (c != '\t' && c != '/')
            continue;
        QString text = token_text(p + start, i - start);
        start = i + 1;
        if (c == '\t') {
            // A name directly after another one: the first had no records.
            pending = decoder_nom(text);
            has_pending = true;
        } else if (has_pending) {
            text.replace(u'\\', u'/');
            r.series.append(Series{std::move(pending), std::move(text)});
            pending.clear();
            has_pending = false;
        }
    }
    return r;
}

LoadResult charger(const QString& path)
{
    LoadResult r;
    QFile f;
    QByteArray bytes;
    const BoundedRead read =
        fs_open_read(f, path) ? read_bounded_file(f, kMaxFileBytes, bytes) : BoundedRead::Missing;
    if (read != BoundedRead::Read) {
        r.state = read == BoundedRead::TooLarge ? LoadState::TooLarge : LoadState::Missing;
        return r;
    }
    return parse(bytes);
}

QByteArray build(const QList<Series>& series)
{
    QByteArray out;
    for (const Series& s : series) {
        // A "/" in a name would end the Series there.
        out += encoder_nom(s.name).replace(u'/', QStringLiteral("%2F")).toUtf8();
        out += '\t';
        QString records = s.records;
        records.replace(u'/', u'\\');
        out += records.toUtf8();
        out += '/';
    }
    return out;
}

bool ecrire(const QString& path, const QList<Series>& series)
{
    // The temporary file goes into a folder of its own under a short name:
    // a catalogue whose name just fits must not fail for its temporary
    // name.  Start-up removes the folder when a crash leaves it.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString temp =
        dossier_temporaire(slash < 0 ? QStringLiteral("./") : path.left(slash + 1), ".scan-");
    if (temp.isEmpty())
        return false;
    const QString file = temp + QStringLiteral("bdlst");
    const bool ok = write_file_atomically(file, build(series)) && fs_rename(file, path);
    supprimer_dossier(temp);
    return ok;
}

QList<Record> records(QStringView joined)
{
    QList<Record> out;
    if (joined.isEmpty())
        return out;
    for (QStringView piece : joined.tokenize(u'<')) {
        const qsizetype a = piece.indexOf(u'*');
        const qsizetype b = a < 0 ? -1 : piece.indexOf(u'*', a + 1);
        if (b < 0 || piece.indexOf(u'*', b + 1) >= 0 || b + 1 == piece.size())
            continue;
        out.append(Record{piece.left(a).toString(), piece.mid(a + 1, b - a - 1).toString(),
                          piece.mid(b + 1).toString()});
    }
    return out;
}

QString record_text(const Record& r)
{
    return r.cover + u'*' + r.size + u'*' + r.locator;
}

} // namespace mxz::cd_catalogue
