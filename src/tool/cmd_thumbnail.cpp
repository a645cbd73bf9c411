// mxz-tool thumbnail IN OUT.png SIZE: the album's cover as a file manager's
// thumbnail; mxz-tool thumbnailer-entry: the freedesktop thumbnailer entry
// that has file managers call it, for every album type the program reads.
#include "album/album_access.h"
#include "album/cover.h"
#include "album/imaging/resampler.h"
#include "desktop/file_associations.h"
#include "platform/name_codec.h"
#include "tool/png_file.h"
#include "tool/tool_command.h"

#include <QFile>
#include <QImage>

namespace {

using namespace mxz;

// The size whose longer side is `longest`, with the proportions of `size`.
QSize taille_vignette(QSize size, int longest)
{
    if (size.width() >= size.height())
        return QSize(longest, std::max(1, int(qint64(longest) * size.height() / size.width())));
    return QSize(std::max(1, int(qint64(longest) * size.width() / size.height())), longest);
}

int thumbnail(const QStringList& args)
{
    bool ok = false;
    const int size = args.size() == 3 ? args[2].toInt(&ok) : 0;
    // A thumbnail larger than this is no thumbnail.
    constexpr int taille_max = 4096;
    if (!ok || size < 1 || size > taille_max) {
        tool::err(QStringLiteral("usage: mxz-tool thumbnail ALBUM OUT.png SIZE (1 to 4096)\n"));
        return 2;
    }
    tool::TempWork work;
    AlbumAccess access(work.path() + u'/');
    access.set_avertir([](const QString& text, const QString& title) {
        tool::err(title + QStringLiteral(": ") + text + u'\n');
    });
    // File managers pass a plain path: it becomes a locator as the list
    // stores it, so that no character of it is read as a separator.
    const QString file = Jaquette_fichier(access, encoder_nom(args[0]));
    if (file.isEmpty() || file == u"0") {
        tool::err(QStringLiteral("no cover in %1\n").arg(args[0]));
        return 1;
    }
    // The size the header tells, when it does, so that the page is decoded
    // reduced just enough for the thumbnail itself (a portrait page needs
    // only its height), not for a SIZE x SIZE square.
    QSize real = taille_image(file, QImage());
    const QSize box = real.isEmpty() ? QSize(size, size) : taille_vignette(real, size);
    QImage decoded;
    if (!decoder_couverture(file, box, decoded)) {
        tool::err(QStringLiteral("cannot decode %1\n").arg(file));
        return 1;
    }
    if (real.isEmpty())
        real = decoded.size();
    const QSize target = taille_vignette(real, size);
    QImage out;
    if (!Resampler(2).resize(decoded, out, target.width(), target.height(), true))
        return 1;
    if (!tool::write_png(out.convertToFormat(QImage::Format_RGB32), args[1])) {
        tool::err(QStringLiteral("cannot write %1\n").arg(args[1]));
        return 1;
    }
    return 0;
}

// Prints the entry, or writes it to OUT when given.
int thumbnailer_entry(const QStringList& args)
{
    if (args.size() > 1) {
        tool::err(QStringLiteral("usage: mxz-tool thumbnailer-entry [OUT]\n"));
        return 2;
    }
    QStringList types;
    for (const QString& ext : extensions_associables()) {
        const QString t = type_mime(ext);
        if (!types.contains(t))
            types << t;
    }
    const QString entry = QStringLiteral("[Thumbnailer Entry]\n"
                                         "TryExec=mxz-tool\n"
                                         "Exec=mxz-tool thumbnail %i %o %s\n"
                                         "MimeType=") +
                          types.join(u';') + QStringLiteral(";\n");
    if (args.isEmpty()) {
        tool::out(entry);
        return 0;
    }
    QFile f(args[0]);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(entry.toUtf8()) < 0 ||
        !f.flush()) {
        tool::err(QStringLiteral("cannot write %1\n").arg(args[0]));
        return 1;
    }
    return 0;
}

tool::ToolCommand reg("thumbnail", "ALBUM OUT.png SIZE", thumbnail);
tool::ToolCommand reg_entry("thumbnailer-entry", "[OUT]", thumbnailer_entry);

} // namespace
