// mxz-tool extract ALBUM DIR [--first | --page N]: writes the album's files
// into DIR (which is not emptied).  --first writes only the page that comes
// first in reading order; --page N the pictures of PDF page N.  Exits with 0
// only when every wanted entry was written, 1 when one could not be.
#include "album/album_export.h"
#include "tool/tool_command.h"

namespace {

int usage()
{
    mxz::tool::err(QStringLiteral("usage: mxz-tool extract ALBUM DIR [--first | --page N]\n"));
    return 2;
}

mxz::tool::ToolCommand
    reg("extract", "ALBUM DIR [--first | --page N]", [](const QStringList& args) -> int {
        if (args.size() < 2)
            return usage();
        mxz::OptionsExport options;
        for (qsizetype i = 2; i < args.size(); ++i) {
            if (args[i] == u"--first") {
                options.premiere_page = true;
            } else if (args[i] == u"--page" && i + 1 < args.size()) {
                bool ok = false;
                options.page_pdf = args[++i].toInt(&ok);
                if (!ok || options.page_pdf < 1)
                    return usage();
            } else {
                return usage();
            }
        }
        const mxz::ResultatExport r = mxz::exporter_album(args[0], args[1], options);
        if (!r.erreur.isEmpty())
            mxz::tool::err(r.erreur + u'\n');
        else if (!r.complet)
            mxz::tool::err(QStringLiteral("some entries could not be extracted from ") + args[0] +
                           u'\n');
        for (const QString& d : r.details)
            mxz::tool::err(d + u'\n');
        return r.erreur.isEmpty() && r.complet ? 0 : 1;
    });

} // namespace
