/*
 * Makes the album path from the arguments: a single non-empty one, prefixed with the current
 * folder when it is relative.
 */
#include "app/command_line.h"

namespace mxz {

QString command_line(const QStringList& arguments, const QString& current_folder)
{
    if (arguments.size() != 1 || arguments.front().isEmpty())
        return QStringLiteral(" ");
    const QString& file = arguments.front();
    if (file.startsWith(u'/') || current_folder.isEmpty())
        return file;
    // For example "/home/u" and "a.cbz" give "/home/u/a.cbz"; "/home/u/" gives no doubled slash.
    return current_folder.endsWith(u'/') ? current_folder + file : current_folder + u'/' + file;
}

} // namespace mxz
