/*
 * Registers the scan command, which prints scan_report of every argument but "--racines" as a
 * folder, in kSeriesRootFolders mode when that flag appears anywhere.
 */
#include "catalogue/library_scan.h"
#include "tool/tool_command.h"

namespace {

using namespace mxz;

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
    tool::out(scan_report(folders, mode));
    return 0;
}

tool::ToolCommand reg("scan", "[--racines] FOLDER...", scan);

} // namespace
