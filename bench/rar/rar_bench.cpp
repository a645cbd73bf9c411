// mxz-rar-bench extract ALBUM DIR [--unarr]
// Extracts a rar album as the viewer does (libarchive first, libunarr when
// libarchive cannot read it), or with the libunarr engine alone.
#include "album/archive_engines.h"
#include "album/unarr_engine.h"

#include <QString>

#include <clocale>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    const bool alone = argc == 5 && std::strcmp(argv[4], "--unarr") == 0;
    if ((argc != 4 && !alone) || std::strcmp(argv[1], "extract") != 0) {
        std::fprintf(stderr, "usage: %s extract ALBUM DIR [--unarr]\n", argv[0]);
        return 2;
    }
    const QString album = QString::fromLocal8Bit(argv[2]);
    const QString dest = QString::fromLocal8Bit(argv[3]);
    mxz::UnarrEngine unarr(mxz::UnarrEngine::Famille::Rar);
    const auto program = mxz::creer_moteur(mxz::AlbumKind::Rar);
    mxz::ArchiveEngine& engine = alone ? static_cast<mxz::ArchiveEngine&>(unarr) : *program;
    const mxz::ResultatExtraction r = engine.extraire(album, dest, {});
    if (!r.ok)
        std::fprintf(stderr, "not every entry of %s could be read\n", argv[2]);
    return r.ok && r.fichiers_ecrits > 0 ? 0 : 1;
}
