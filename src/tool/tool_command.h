#pragma once
#include <QStringList>

#include <functional>

namespace mxz::tool {

// A sub-command of mxz-tool: gets the arguments after its name, returns the
// exit status.  Each command file registers itself with a static
// ToolCommand object.
using CommandFn = std::function<int(const QStringList& args)>;

struct ToolCommand
{
    ToolCommand(const char* name, const char* usage, CommandFn fn);
};

// Writes text to standard output as UTF-8.
void out(const QString& text);
void err(const QString& text);

} // namespace mxz::tool
