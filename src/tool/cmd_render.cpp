// mxz-tool render ALBUM OUT.png [--page N] [--screen WxH] [--rotation 0|1|2]
// [--zoom Z] [--elargir] [--fast]: draws page N (from 1) as the viewer draws
// the first page of an opening on a screen of that size, writes the drawn
// bitmap and prints "drawn WxH marge M left L top T" (the image control's
// size and place, and the side panels' width).
#include "album/album_access.h"
#include "album/album_opening.h"
#include "album/imaging/image_decoder.h"
#include "tool/tool_command.h"
#include "viewer/page_drawing.h"

#include <QRegularExpression>

namespace {

using namespace mxz;

constexpr const char* kUsage = "ALBUM OUT.png [--page N] [--screen WxH] [--rotation 0|1|2] "
                               "[--zoom Z] [--elargir] [--fast]";

int usage()
{
    tool::err(QStringLiteral("usage: mxz-tool render %1\n").arg(QLatin1String(kUsage)));
    return 2;
}

int render(const QStringList& args)
{
    QStringList pos;
    int page = 1;
    QSize ecran(1920, 1080);
    ReglagesVisu r;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool has_value = i + 1 < args.size();
        bool ok = true;
        if (a == u"--elargir") {
            r.elargir = true;
        } else if (a == u"--fast") {
            r.qualite = false;
        } else if (a == u"--page" && has_value) {
            page = args[++i].toInt(&ok);
            ok = ok && page >= 1;
        } else if (a == u"--screen" && has_value) {
            static const QRegularExpression re(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
            const auto m = re.match(args[++i]);
            ok = m.hasMatch();
            if (ok)
                ecran = QSize(m.captured(1).toInt(), m.captured(2).toInt());
            ok = ok && ecran.width() >= 3 && ecran.height() >= 1;
        } else if (a == u"--rotation" && has_value) {
            r.rotation = args[++i].toInt(&ok);
            ok = ok && r.rotation >= 0 && r.rotation <= 2;
        } else if (a == u"--zoom" && has_value) {
            r.zoom = args[++i].toFloat(&ok);
            ok = ok && r.zoom > 0.0f && r.zoom <= 100.0f;
        } else if (a.startsWith(u"--")) {
            ok = false;
        } else {
            pos.append(a);
        }
        if (!ok)
            return usage();
    }
    if (pos.size() != 2)
        return usage();

    tool::TempWork work;
    if (!work.isValid()) {
        tool::err(QStringLiteral("cannot create a work folder\n"));
        return 1;
    }
    AlbumAccess access(work.path() + u'/');
    access.set_avertir([](const QString& text, const QString& caption) {
        tool::err(caption + QStringLiteral(": ") + text + u'\n');
    });
    // ALBUM is a locator as the album list holds it (encoded).
    const AlbumOuvert album = ouvrir_album(access, pos[0]);
    if (album.mode.isEmpty()) {
        tool::err(QStringLiteral("cannot read the album %1\n").arg(pos[0]));
        return 1;
    }
    if (page > album.pages.size()) {
        tool::err(QStringLiteral("no page %1: the album has %2 pages\n")
                      .arg(page)
                      .arg(album.pages.size()));
        return 1;
    }
    const QString file = album.mode == u"pdf" ? access.extraire_page_pdf(page - 1, album.album_visu)
                                              : album.pages[page - 1];
    QImage decoded;
    if (file == u"0" || !convertir_image_bmp(decoded, file) || decoded.isNull()) {
        // The viewer shows such a page empty; there is no picture to write.
        tool::err(QStringLiteral("page %1 does not decode\n").arg(page));
        return 1;
    }
    // The first page of an opening: nothing remembered, no colour offsets.
    r.largeur_dessin = -1;
    const PageDessinee d = dessiner_page(decoded, ecran, r);
    if (d.image.isNull()) {
        tool::err(QStringLiteral("page %1 cannot be drawn\n").arg(page));
        return 1;
    }
    if (!d.image.save(pos[1], "PNG")) {
        tool::err(QStringLiteral("cannot write %1\n").arg(pos[1]));
        return 1;
    }
    tool::out(QStringLiteral("drawn %1x%2 marge %3 left %4 top %5\n")
                  .arg(d.image.width())
                  .arg(d.image.height())
                  .arg(d.marge)
                  .arg(d.position.x())
                  .arg(d.position.y()));
    return 0;
}

tool::ToolCommand reg("render", kUsage, render);

} // namespace
