/*
 * Finds a small icon for an external viewer program. It scans the data folders' desktop entries
 * for one whose Exec starts the program and takes its Icon, then falls back to theme icons and
 * finally a drawn picture. The result is scaled to 16 pixels on its longer side. Values are
 * decoded in two steps: valeur_entree undoes the string escapes, then premier_mot_exec undoes the
 * Exec quoting.
 */
#include "desktop/viewer_programs.h"

#include "album/imaging/resampler.h"
#include "platform/fs_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace mxz {

namespace {

// The first word of an Exec value, with its quoting undone.
QString premier_mot_exec(const QString& exec)
{
    // Example: the value "/opt/my app/run" %f, quotes included, gives /opt/my app/run. Leading
    // blanks are skipped, a backslash escapes only inside quotes, and a quote opened mid-word
    // continues the same word.
    QString word;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size()) {
                word += exec[++i];
                continue;
            }
            if (c == u'"') {
                quoted = false;
                continue;
            }
            word += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u' ' || c == u'\t') {
            if (!word.isEmpty())
                break;
        } else {
            word += c;
        }
    }
    return word;
}

// The value of a key of the [Desktop Entry] group, string escapes undone.
QString valeur_entree(const QByteArray& content, const QByteArray& key)
{
    bool in_group = false;
    for (const QByteArray& raw : content.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            in_group = line == "[Desktop Entry]";
            continue;
        }
        if (!in_group)
            continue;
        const qsizetype eq = line.indexOf('=');
        // The key must match exactly, so localised keys such as Exec[fr] are not taken; the first
        // match in the group wins.
        if (eq < 0 || line.left(eq).trimmed() != key)
            continue;
        const QString v = QString::fromUtf8(line.mid(eq + 1).trimmed());
        QString out;
        for (qsizetype i = 0; i < v.size(); ++i) {
            if (v[i] == u'\\' && i + 1 < v.size()) {
                const QChar n = v[++i];
                // Any other escaped character stands for itself, so a doubled backslash gives one
                // backslash.
                out += n == u's'   ? QChar(u' ')
                       : n == u'n' ? QChar(u'\n')
                       : n == u't' ? QChar(u'\t')
                                   : n;
            } else {
                out += v[i];
            }
        }
        return out;
    }
    return {};
}

QImage icone_generique()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(220, 220, 230));
    p.drawRect(1, 2, 13, 11);
    p.fillRect(2, 3, 12, 3, QColor(70, 110, 190));
    return img;
}

} // namespace

bool est_executable(const QString& path)
{
    struct stat st;
    const QByteArray p = path_to_fs(path);
    // stat follows symbolic links, so a link to a regular file counts; access checks execute
    // permission for the calling user.
    return !p.isEmpty() && ::stat(p.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(p.constData(), X_OK) == 0;
}

QString legende_viewer(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // dot > 0 keeps names such as ".hidden" whole; "/usr/bin/a.b.sh" gives "a.b".
    return dot > 0 ? name.left(dot) : name;
}

QStringList dossiers_donnees()
{
    QStringList dirs;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME falls back to ~/.local/share; relative XDG_DATA_DIRS
    // entries are dropped.
    dirs << (home.startsWith(u'/') ? home : QDir::homePath() + QStringLiteral("/.local/share"));
    QString sys = qEnvironmentVariable("XDG_DATA_DIRS");
    if (sys.isEmpty())
        sys = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& d : sys.split(u':', Qt::SkipEmptyParts))
        if (d.startsWith(u'/'))
            dirs << d;
    return dirs;
}

QString icone_desktop(const QString& program, const QStringList& data_dirs)
{
    const QString name = program.mid(program.lastIndexOf(u'/') + 1);
    // A bare name in Exec means the program PATH finds under it.
    const bool on_path = QStandardPaths::findExecutable(name) == program;
    for (const QString& d : data_dirs) {
        QDir apps(d + QStringLiteral("/applications"));
        // Only the top level of each applications folder is read, in name order; the first
        // matching entry with a non-empty Icon wins, so the data home's entries come before the
        // system's.
        for (const QString& f :
             apps.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
            QFile file(apps.filePath(f));
            // Entries over 1 MiB, or ones that cannot be opened, are skipped.
            if (file.size() > 1 << 20 || !file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray content = file.readAll();
            const QString exe = premier_mot_exec(valeur_entree(content, "Exec"));
            if (exe.isEmpty() || !(exe == program || (on_path && exe == name)))
                continue;
            const QString icon = valeur_entree(content, "Icon");
            if (!icon.isEmpty())
                return icon;
        }
    }
    return {};
}

QImage extraire_icone(const QString& program, const QStringList& data_dirs)
{
    QImage source;
    const QString named = icone_desktop(program, data_dirs);
    if (!named.isEmpty()) {
        // An absolute Icon value is loaded as an image file; any other value is a theme name,
        // drawn at 48 pixels.
        if (named.startsWith(u'/'))
            source = QImage(named);
        else
            source = QIcon::fromTheme(named).pixmap(48, 48).toImage();
    }
    if (source.isNull())
        source = QIcon::fromTheme(legende_viewer(program)).pixmap(48, 48).toImage();
    if (source.isNull())
        source =
            QIcon::fromTheme(QStringLiteral("application-x-executable")).pixmap(48, 48).toImage();
    if (source.isNull())
        return icone_generique();
    source = source.convertToFormat(QImage::Format_ARGB32);
    // The longer side becomes 16 (integer division for the other).
    const int w = source.width(), h = source.height();
    // Example: 48x32 gives 16x10 (32*16/48), 20x50 gives 6x16 (6.4 truncated), and a square gives
    // 16x16; max keeps a very thin side at 1 pixel.
    const int tw = h < w ? 16 : std::max(1, w * 16 / h);
    const int th = h < w ? std::max(1, h * 16 / w) : 16;
    if (tw == w && th == h)
        return source;
    // The resampler works on opaque pictures: the colours (over white) and
    // the transparency (as grey levels) are scaled apart, then joined.
    QImage colour(w, h, QImage::Format_RGB32);
    // Painting over white turns transparent pixels white in the colour plane.
    colour.fill(Qt::white);
    {
        QPainter p(&colour);
        p.drawImage(0, 0, source);
    }
    QImage alpha(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(alpha.scanLine(y));
        for (int x = 0; x < w; ++x)
            out[x] = qRgb(qAlpha(in[x]), qAlpha(in[x]), qAlpha(in[x]));
    }
    // If either resize fails, the drawn icon is returned instead.
    if (!REDIMENSIONNEMENT_PAR_INTERPOLATION(colour, tw, th, true) ||
        !REDIMENSIONNEMENT_PAR_INTERPOLATION(alpha, tw, th, true))
        return icone_generique();
    QImage res(tw, th, QImage::Format_ARGB32);
    for (int y = 0; y < th; ++y) {
        const QRgb* c = reinterpret_cast<const QRgb*>(colour.constScanLine(y));
        const QRgb* a = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(res.scanLine(y));
        for (int x = 0; x < tw; ++x)
            out[x] = qRgba(qRed(c[x]), qGreen(c[x]), qBlue(c[x]), qRed(a[x]));
    }
    return res;
}

} // namespace mxz
