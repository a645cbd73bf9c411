#pragma once
#include <QStringList>
#include <QTemporaryDir>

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

// Runs the command `name` when this binary carries it (the tool or its
// extra module): false when it does not, else its exit status in `status`.
bool run_command(const QString& name, const QStringList& args, int& status);

// "  mxz-tool NAME USAGE\n" for each command this binary carries.
QStringList usage_lines();

// A temporary work folder.  It is emptied by the program's own routine
// before Qt removes it, since Qt cannot remove names that are not UTF-8.
class TempWork
{
public:
    TempWork() = default;
    TempWork(const TempWork&) = delete;
    TempWork& operator=(const TempWork&) = delete;
    ~TempWork();
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// Writes text to standard output as UTF-8 (names that are not UTF-8 keep
// their bytes).
void out(const QString& text);
void err(const QString& text);

} // namespace mxz::tool
