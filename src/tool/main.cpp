#include "tool/tool_command.h"

#include "album/work_folder.h"
#include "platform/fs_path.h"

#include <QCoreApplication>

#include <cstdio>
#include <map>

namespace mxz::tool {

namespace {

struct Entry
{
    QString usage;
    CommandFn fn;
};

std::map<QString, Entry>& registry()
{
    static std::map<QString, Entry> r;
    return r;
}

} // namespace

ToolCommand::ToolCommand(const char* name, const char* usage, CommandFn fn)
{
    registry()[QString::fromUtf8(name)] = Entry{QString::fromUtf8(usage), std::move(fn)};
}

TempWork::~TempWork()
{
    if (dir_.isValid())
        effacer_dir(dir_.path());
}

void out(const QString& text)
{
    const QByteArray b = path_to_fs(text);
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void err(const QString& text)
{
    const QByteArray b = path_to_fs(text);
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

} // namespace mxz::tool

int main(int argc, char** argv)
{
    using namespace mxz::tool;
    QCoreApplication app(argc, argv);
    // Paths given on the command line keep their bytes, UTF-8 or not.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << mxz::path_from_fs(argv[i]);
    if (args.isEmpty() || !registry().count(args.front())) {
        err(QStringLiteral("usage: mxz-tool COMMAND [ARGS]\n"));
        for (const auto& [name, e] : registry())
            err(QStringLiteral("  mxz-tool %1 %2\n").arg(name, e.usage));
        return 2;
    }
    const QString name = args.takeFirst();
    return registry()[name].fn(args);
}
