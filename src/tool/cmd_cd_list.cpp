#include "cdarchive/cd_catalogues.h"
#include "cdarchive/tool_home.h"
#include "i18n/message_table.h"
#include "platform/name_codec.h"
#include "tool/tool_command.h"

namespace {

using namespace mxz;

QString line(const ListItem& it)
{
    QString s = encoder_nom(it.caption);
    for (const QString& sub : it.sub)
        s += u'\t' + sub;
    return s + u'\t' + QString::number(it.image) + u'\n';
}

// Every recorded CD's Series as the Series list shows them once merged
// (caption, album count, size, sources, icon), each followed by its albums
// as the album list shows them, indented (caption, size, locator, CD name,
// icon).  Names are encoded as in the catalogue files.
int cd_list(const QStringList& args)
{
    QString home_dir;
    if (args.size() == 2 && args[0] == u"--home") {
        home_dir = args[1];
    } else if (!args.isEmpty()) {
        tool::err(QStringLiteral("usage: mxz-tool cd-list [--home DIR]\n"));
        return 2;
    }
    const MessageTable msg;
    const HomeFolder home = tool_home(home_dir);
    CdCatalogues cds(ArchiveFolder(home.archive_folder()), msg.str_mo);
    SortedListModel series(3);
    SortedListModel albums(2);
    cds.maj_fichiers_bdlst(series);
    for (const ListItem& s : series.items()) {
        QList<ListItem> items;
        for (const QString& piece : s.sub_item(2).split(u'?'))
            items.append(cds.ScanAlbumsBdlst(decoder_nom(piece), s.caption));
        albums.set_items(std::move(items));
        ListItem shown = s;
        shown.image = 2;
        tool::out(line(shown));
        for (ListItem a : albums.items()) {
            // The CD name is a name like the others: encoded, so a TAB or a
            // line break in it cannot split the line.
            a.set_sub_item(2, encoder_nom(a.sub_item(2)));
            tool::out(QStringLiteral("  ") + line(a));
        }
    }
    if (cds.etat_liste == 0)
        tool::err(msg.str_trop_grand + u'\n');
    if (cds.invalide)
        tool::err(msg.str_bdlist_invalide + u'\n');
    return cds.etat_liste == -1 && !cds.invalide ? 0 : 1;
}

tool::ToolCommand reg("cd-list", "[--home DIR]", cd_list);

} // namespace
