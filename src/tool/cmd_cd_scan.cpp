/*
 * Implements mxz-tool cd-scan: parses a CD name, a folder and an optional --home, rejects an empty
 * or forbidden name, runs the scan window's CD scan over the folder, turns each failure into a
 * message, then reads the written catalogue back and prints each Series' encoded name with its
 * record count.
 */
#include "album/album_access.h"
#include "catalogue/catalogue.h"
#include "cdarchive/archive_folder.h"
#include "cdarchive/cd_catalogue_file.h"
#include "cdarchive/cd_scan.h"
#include "cdarchive/tool_home.h"
#include "platform/name_codec.h"
#include "tool/tool_command.h"

#include <QDir>

namespace {

using namespace mxz;

// Records FOLDER as the CD NAME, as the scan window does, and prints the
// recorded Series with their album counts.
int cd_scan(const QStringList& args)
{
    QStringList pos;
    QString home_dir;
    // --home takes the next argument only when there is one; a trailing --home becomes a
    // positional argument and so fails the count check.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--home" && i + 1 < args.size())
            home_dir = args[++i];
        else
            pos.append(args[i]);
    }
    if (pos.size() != 2) {
        tool::err(QStringLiteral("usage: mxz-tool cd-scan NAME FOLDER [--home DIR]\n"));
        return 2;
    }
    const QString& name = pos[0];
    const MessageTable msg;
    // Bad arguments, a bad name included, exit with 2; a failed scan exits with 1.
    if (name.isEmpty()) {
        tool::err(msg.str_oublie_nom_cd + u'\n');
        return 2;
    }
    if (nom_cd_interdit(name)) {
        tool::err(msg.str_char_interdit + u'\n');
        return 2;
    }
    const HomeFolder home = tool_home(home_dir);
    tool::TempWork work;
    AlbumAccess access(work.path() + u'/');
    access.set_avertir([](const QString& text, const QString& title) {
        tool::err(title + QStringLiteral(": ") + text + u'\n');
    });
    Catalogue catalogue(home, msg);
    const ArchiveFolder archive(home.archive_folder());
    QString folder = QDir(pos[1]).absolutePath();
    // The folder as given, bytes kept (absolutePath may clean it up).
    if (pos[1].startsWith(u'/'))
        folder = pos[1];
    // Trailing slashes are stripped but a lone "/" stays, so "/mnt/cd//" becomes "/mnt/cd".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    switch (Scan_cd_bdlst(catalogue, access, archive, name, folder)) {
    case CdScanResult::Termine:
        break;
    case CdScanResult::DisqueImpossible:
        tool::err(msg.str_dsk_full + u'\n');
        return 1;
    case CdScanResult::EcritureImpossible:
        tool::err(QStringLiteral("Error writing this file: ") + archive.catalogue(name) + u'\n');
        return 1;
    case CdScanResult::Echec:
        tool::err(QStringLiteral("Scan failed\n"));
        return 1;
    }
    // The printed Series come from the file read back, so they show what was recorded rather than
    // what the scan held.
    const cd_catalogue::LoadResult r = cd_catalogue::charger(archive.catalogue(name));
    for (const cd_catalogue::Series& s : r.series)
        tool::out(encoder_nom(s.name) + u'\t' +
                  QString::number(cd_catalogue::records(s.records).size()) + u'\n');
    return 0;
}

tool::ToolCommand reg("cd-scan", "NAME FOLDER [--home DIR]", cd_scan);

} // namespace
