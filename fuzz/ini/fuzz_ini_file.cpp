// Feeds arbitrary bytes to the settings file reader as a file: reading keys,
// writing one and saving must not crash, and what is saved reads back with
// the written value and the other values unchanged.
#include "platform/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    mxz::IniFile ini(path);
    const QString mxz = ini.read_string(u"config", u"mxz", {});
    (void)ini.read_int(u"screen", u"width", 640);
    (void)ini.read_float(u"config", u"ratio_panel_img", 0.5);
    (void)ini.read_colour(u"font", u"serie_txt", Qt::yellow);
    (void)ini.section_keys(u"config");
    ini.write_string(u"lastBD", u"dir", QStringLiteral("/a/S%E9rie"));
    // A value with line breaks, built from the input, stays one value.
    const QStringList x_keys = ini.section_keys(u"x");
    const QString broken = mxz + QStringLiteral("\r[x]\ny=%0a%") + mxz;
    ini.write_string(u"lastBD", u"serie", broken);
    if (!ini.save(true))
        return 0;
    const mxz::IniFile again(path);
    if (again.read_string(u"lastBD", u"dir", {}) != QStringLiteral("/a/S%E9rie"))
        std::abort();
    if (again.value_keeping_trailing(u"lastBD", u"serie") != broken ||
        again.section_keys(u"x") != x_keys)
        std::abort();
    if (again.read_string(u"config", u"mxz", {}) != mxz)
        std::abort();
    return 0;
}
