/*
 * Picks the home folder a command-line tool works on: a given folder, with a trailing slash added
 * if it lacks one; otherwise the "mxzzuvariru" folder beside the executable. The build tree's app
 * folder is used only when the first is missing and the second exists.
 */
#include "cdarchive/tool_home.h"

#include "platform/fs_path.h"

#include <QCoreApplication>
#include <QDir>

namespace mxz {

HomeFolder tool_home(const QString& folder)
{
    if (!folder.isEmpty())
        return HomeFolder(folder.endsWith(u'/') ? folder : folder + u'/');
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QStringLiteral("/mxzzuvariru");
    const QString build_tree = QDir::cleanPath(dir + QStringLiteral("/../app/mxzzuvariru"));
    return HomeFolder::for_executable(!fs_exists(beside) && fs_exists(build_tree) ? build_tree
                                                                                  : beside);
}

} // namespace mxz
