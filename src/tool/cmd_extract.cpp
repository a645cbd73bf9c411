// mxz-tool extract ALBUM DIR [--first | --page N]: writes the album's files
// into DIR (which is not emptied).  --first writes only the page that comes
// first in reading order; --page N dumps the pictures of PDF page N.
#include "album/album_access.h"
#include "album/album_kind.h"
#include "album/album_locator.h"
#include "album/page_order.h"
#include "album/pdf_pages.h"
#include "album/work_folder.h"
#include "tool/tool_command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

int usage()
{
    mxz::tool::err(QStringLiteral("usage: mxz-tool extract ALBUM DIR [--first | --page N]\n"));
    return 2;
}

mxz::tool::ToolCommand reg("extract", "ALBUM DIR [--first | --page N]",
                           [](const QStringList& args) -> int {
    if (args.size() < 2)
        return usage();
    bool first_only = false;
    int page = 0;
    for (qsizetype i = 2; i < args.size(); ++i) {
        if (args[i] == u"--first") {
            first_only = true;
        } else if (args[i] == u"--page" && i + 1 < args.size()) {
            bool ok = false;
            page = args[++i].toInt(&ok);
            if (!ok || page < 1)
                return usage();
        } else {
            return usage();
        }
    }
    const mxz::AlbumLocator loc = mxz::decoder_locator(args[0]);
    QString dest = args[1];
    if (!dest.endsWith(u'/'))
        dest += u'/';
    if (!QDir().mkpath(dest)) {
        mxz::tool::err(QStringLiteral("cannot create ") + dest + u'\n');
        return 1;
    }
    // The destination is the user's folder, never a work folder to empty:
    // the engines are driven directly.
    mxz::AlbumAccess access(dest);
    const mxz::AlbumKind kind = mxz::album_kind(loc.fichier);
    mxz::ArchiveEngine* engine = kind == mxz::AlbumKind::Zip   ? &access.moteur_zip()
                                 : kind == mxz::AlbumKind::Rar ? &access.moteur_rar()
                                 : kind == mxz::AlbumKind::Ace ? access.moteur_ace()
                                                               : nullptr;
    if (kind == mxz::AlbumKind::Pdf) {
        const int n = int(mxz::pages_pdf(loc.fichier).size());
        if (n == 0) {
            mxz::tool::err(QStringLiteral("cannot read ") + loc.fichier + u'\n');
            return 1;
        }
        if (page > 0 || first_only) {
            const QStringList files = mxz::dump_page_pdf(loc.fichier, qMax(page, 1), dest);
            return files.isEmpty() ? 1 : 0;
        }
        for (int p = 1; p <= n; ++p)
            mxz::dump_page_pdf(loc.fichier, p, dest + QStringLiteral("p%1").arg(p, 4, 10, u'0'));
        return 0;
    }
    if (kind == mxz::AlbumKind::Dossier) {
        QStringList files;
        mxz::vis_rep(loc.fichier, files);
        if (first_only)
            files = mxz::trier_pages(files).pages.mid(0, 1);
        for (const QString& f : files)
            QFile::copy(f, dest + QFileInfo(f).fileName());
        return 0;
    }
    if (!engine) {
        mxz::tool::err(QStringLiteral("no engine reads ") + loc.fichier + u'\n');
        return 1;
    }
    QStringList selection;
    if (first_only) {
        const mxz::PageList pages = mxz::trier_pages(engine->lister(loc.fichier));
        QStringList in_pack;
        for (const QString& p : pages.pages)
            if (p.startsWith(loc.dossier_pack))
                in_pack << p;
        if (in_pack.isEmpty())
            return 1;
        selection << in_pack.front();
    } else if (loc.pack && !loc.dossier_pack.isEmpty()) {
        selection << loc.dossier_pack + QStringLiteral("*.*");
    }
    const mxz::ResultatExtraction r = engine->extraire(loc.fichier, dest, selection);
    if (!r.ok)
        mxz::tool::err(QStringLiteral("some entries could not be extracted from ") + loc.fichier +
                       u'\n');
    return r.fichiers_ecrits > 0 ? 0 : 1;
});

} // namespace
