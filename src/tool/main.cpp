#include "tool/tool_command.h"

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

void out(const QString& text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void err(const QString& text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

} // namespace mxz::tool

int main(int argc, char** argv)
{
    using namespace mxz::tool;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || !registry().count(args.front())) {
        err(QStringLiteral("usage: mxz-tool COMMAND [ARGS]\n"));
        for (const auto& [name, e] : registry())
            err(QStringLiteral("  mxz-tool %1 %2\n").arg(name, e.usage));
        return 2;
    }
    const QString name = args.takeFirst();
    return registry()[name].fn(args);
}
