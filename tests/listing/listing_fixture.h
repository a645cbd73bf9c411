#pragma once
// A small library and CD archive for the listing tests, built in a
// temporary folder, and the context a listing of it runs with.
#include "listing/listing_generator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace listing_fixture {

inline constexpr qint64 kMiB = 1048576;

inline bool file(const QString& path, qint64 size)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

inline bool write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

struct Library
{
    QTemporaryDir tmp;
    QString lib() const { return tmp.path() + QStringLiteral("/lib/"); }
    QString home() const { return tmp.path() + QStringLiteral("/home/"); }
    mxz::MessageTable messages;

    // Lune: two archives, a folder and a two-volume RAR set (7.50 Mo in
    // all); Soleil: one PDF of 0.25 Mo.
    void make_library()
    {
        file(lib() + QStringLiteral("Lune/Lune 02.cbz"), kMiB);
        file(lib() + QStringLiteral("Lune/Lune 01.cbz"), 2 * kMiB);
        file(lib() + QStringLiteral("Lune/Lune.part1.rar"), kMiB);
        file(lib() + QStringLiteral("Lune/Lune.part2.rar"), kMiB / 2);
        file(lib() + QStringLiteral("Lune/Lune 03/p1.jpg"), 3 * kMiB);
        file(lib() + QStringLiteral("Soleil/Soleil.pdf"), kMiB / 4);
    }

    mxz::ContexteListe context(mxz::ListingOptions o)
    {
        mxz::ContexteListe c;
        c.options = o;
        c.nom_profil = QStringLiteral("Maison");
        c.langue_courante = QStringLiteral("francais");
        c.date = QStringLiteral("15/12/2026");
        c.heure = QStringLiteral("13:40");
        c.statut = {QStringLiteral("Taille totale : 8 Mega Octets"),
                    QString::fromUtf8("2 séries d'albums"), QStringLiteral("Nombre d'albums : 5")};
        c.messages = &messages;
        c.locale = QLocale::c();
        c.dossier_cds = home() + QStringLiteral("sauv/");
        return c;
    }

    static mxz::ListItem series(const QString& caption, const QString& count, const QString& size,
                                const QString& sources)
    {
        mxz::ListItem it;
        it.caption = caption;
        it.sub = {count, size, sources};
        return it;
    }

    QList<mxz::ListItem> library_series() const
    {
        return {series(QStringLiteral("Lune"), QStringLiteral("4"), QStringLiteral("7.50 Mo"),
                       lib() + QStringLiteral("Lune")),
                series(QStringLiteral("Soleil"), QStringLiteral("1"), QStringLiteral("0.25 Mo"),
                       lib() + QStringLiteral("Soleil"))};
    }

    // CD MonCd: Lune (two albums, 3.00 Mo) and Soleil (one pack member,
    // 0.50 Mo), in the catalogue's own format.
    void make_cd()
    {
        write(home() + QStringLiteral("sauv/MonCd.bdlst"),
              QByteArray("Lune\t0000001.jpg*2097152*\\cd\\Lune\\Lune "
                         "01.cbz<0000002.jpg*1048576*\\cd\\Lune\\Lune 02\\/"
                         "Soleil\t0000003.jpg*524288*>\\cd\\Soleil\\pack.cbz|Soleil 1\\p01.jpg/"));
    }
};

} // namespace listing_fixture
