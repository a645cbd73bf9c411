// The command registry and the output helpers, in the tool and in its
// extra module alike (each carries its own commands).
#include "tool/tool_command.h"

#include "album/work_folder.h"
#include "platform/fs_path.h"

#include <cstdio>
#include <map>

namespace mxz::tool {

namespace {

struct Entry
{
    QString usage;
    CommandFn fn;
};

// A function-local static is built on its first use, so the static ToolCommand objects of other
// files can register at any point of static initialisation.
std::map<QString, Entry>& registry()
{
    static std::map<QString, Entry> r;
    return r;
}

} // namespace

// Only an exact name matches; an unknown name leaves `status` untouched.
bool run_command(const QString& name, const QStringList& args, int& status)
{
    const auto it = registry().find(name);
    if (it == registry().end())
        return false;
    status = it->second.fn(args);
    return true;
}

// The map keeps its names sorted, so the lines come in name order.
QStringList usage_lines()
{
    QStringList lines;
    for (const auto& [name, e] : registry())
        lines << QStringLiteral("  mxz-tool %1 %2\n").arg(name, e.usage);
    return lines;
}

ToolCommand::ToolCommand(const char* name, const char* usage, CommandFn fn)
{
    // A second registration under the same name replaces the first.
    registry()[QString::fromUtf8(name)] = Entry{QString::fromUtf8(usage), std::move(fn)};
}

// Runs before the QTemporaryDir member is destroyed, so the folder is already emptied when Qt
// removes it.
TempWork::~TempWork()
{
    if (dir_.isValid())
        effacer_dir(dir_.path());
}

void out(const QString& text)
{
    // Goes through path_to_fs so that names which are not UTF-8 keep their original bytes.
    const QByteArray b = path_to_fs(text);
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void err(const QString& text)
{
    const QByteArray b = path_to_fs(text);
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

} // namespace mxz::tool

