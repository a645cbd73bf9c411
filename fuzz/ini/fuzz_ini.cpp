// Feeds arbitrary bytes to the INI reader as a settings file, reads keys of
// every kind, writes one key back and checks that it reads back unchanged.
#include "platform/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    mxz::IniFile ini(path);
    ini.read_string(u"config", u"dir", QString());
    ini.read_int(u"screen", u"width", 0);
    ini.read_bool(u"viewer", u"qualite", false);
    ini.read_float(u"Affichage", u"ratio", 0.5);
    ini.read_colour(u"font", u"color", Qt::black);
    for (const QString& k : ini.section_keys(u"lastBD"))
        ini.value(u"lastBD", k);

    const QString written = QStringLiteral("Comics/lib %1").arg(size);
    ini.write_string(u"config", u"fuzz_key", written);
    if (!ini.save(true))
        return 0;
    const mxz::IniFile back(path);
    if (back.read_string(u"config", u"fuzz_key", QString()) != written)
        std::abort();
    return 0;
}
