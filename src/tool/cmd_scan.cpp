#include "catalogue/library_scan.h"
#include "catalogue/series_totals.h"
#include "i18n/message_table.h"
#include "tool/tool_command.h"

namespace {

using namespace mxz;

// Prints the Series list a Profile holding these folders would show, one
// record per line with its fields as the cached list stores them, then the
// three status-bar totals.
int scan(const QStringList& args)
{
    int mode = kSeriesEveryFolder;
    QStringList folders;
    for (const QString& a : args) {
        if (a == u"--racines")
            mode = kSeriesRootFolders;
        else
            folders.append(a);
    }
    const QLocale loc = QLocale::system();
    const MessageTable msg;
    LibraryScan scanner(mode);
    QList<ListItem> items = LibraryScan::to_items(scanner.scan(folders), msg.str_mo, loc);
    sort_list_items(items, list_collator(loc));
    QString text;
    for (const ListItem& it : items)
        text += it.caption + u'\t' + it.sub_item(0) + u'\t' + it.sub_item(1) + u'\t' +
                it.sub_item(2) + u'\n';
    const SeriesTotals t = maj_taille_nb_total(items, msg, loc);
    text += t.panel0 + u'\n' + t.panel1 + u'\n' + t.panel2 + u'\n';
    tool::out(text);
    return 0;
}

tool::ToolCommand reg("scan", "[--racines] FOLDER...", scan);

} // namespace
