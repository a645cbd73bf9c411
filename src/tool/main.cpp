// mxz-tool COMMAND [ARGS]: the commands that read albums of the common kinds
// are in the program itself, which needs only Qt Core and the archive
// libraries; the others are in its modules, loaded on the first need
// (extra_module.h): the pictures module's, then the extra module's.
#include "tool/extra_module.h"
#include "tool/tool_command.h"

#include "platform/fs_path.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    using namespace mxz::tool;
    QCoreApplication app(argc, argv);
    // Paths given on the command line keep their bytes, UTF-8 or not.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << mxz::path_from_fs(argv[i]);
    int status = 0;
    if (!args.isEmpty()) {
        const QString name = args.takeFirst();
        if (run_command(name, args, status))
            return status;
        if (const PicturesModule* pictures = pictures_module();
            pictures && pictures->run(name, args, status))
            return status;
        if (const ExtraModule* extra = extra_module(); extra && extra->run(name, args, status))
            return status;
    }
    QStringList lines = usage_lines();
    if (const PicturesModule* pictures = pictures_module())
        lines += pictures->usage_lines();
    if (const ExtraModule* extra = extra_module())
        lines += extra->usage_lines();
    lines.sort();
    err(QStringLiteral("usage: mxz-tool COMMAND [ARGS]\n") + lines.join(QString()));
    return 2;
}
