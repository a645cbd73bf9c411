#include "catalogue/profile_list_file.h"
#include "platform/list_model.h"
#include "platform/name_codec.h"
#include "tool/tool_command.h"

namespace {

using namespace mxz;

// Loads a cached Series list as the program does at start (read, parse,
// sort once) and prints the number of Series and the three status texts.
int load_list(const QStringList& args)
{
    if (args.size() != 1) {
        tool::err(QStringLiteral("usage: mxz-tool load-list FILE\n"));
        return 2;
    }
    profile_list::LoadResult r = profile_list::charger_liste_fichier(args.front());
    if (r.state == profile_list::LoadState::TooLarge) {
        tool::err(QStringLiteral("file too large\n"));
        return 1;
    }
    if (r.state == profile_list::LoadState::Missing) {
        tool::err(QStringLiteral("cannot read the file\n"));
        return 1;
    }
    SortedListModel model(3);
    model.set_items(std::move(r.series));
    tool::out(QStringLiteral("%1\n%2\n%3\n%4\n")
                  .arg(model.count())
                  .arg(encoder_nom(r.status.panel0), encoder_nom(r.status.panel1),
                       encoder_nom(r.status.panel2)));
    return r.invalid ? 1 : 0;
}

tool::ToolCommand reg("load-list", "FILE", load_list);

} // namespace
