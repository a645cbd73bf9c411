/*
 * Builds the proposed file name for a saved page, maps a path's extension to a picture format, and
 * writes the drawn page. sauver_planche checks the format first and encodes the whole picture into
 * memory. Only then does it pass the buffer to write_file_atomically, so nothing reaches the disk
 * until encoding has succeeded.
 */
#include "viewer/save_page.h"

#include "album/imaging/image_ext.h"
#include "album/imaging/jpeg_encoder.h"
#include "platform/atomic_file.h"

#include <QBuffer>

namespace mxz {

namespace {

constexpr int kQualiteJpeg = 90;

int chiffres(int n)
{
    // Digit count of n in decimal, taken from its text form: 48 gives 2 and 7 gives 1. A negative
    // number also counts its minus sign.
    return int(QString::number(n).size());
}

} // namespace

QString nom_planche_defaut(const QString& serie, const QString& nom, int page_affichee,
                           int nb_pages)
{
    // Example: page 7 of 48 needs 2 - 1 = 1 zero, giving "p07". A page with as many digits as the
    // count, or more, gets no padding because of qMax.
    const QString zeros(qMax(0, chiffres(nb_pages) - chiffres(page_affichee)), u'0');
    return serie + QLatin1String(" - ") + nom + QLatin1String(" - p") + zeros +
           QString::number(page_affichee);
}

FormatPlanche format_planche(const QString& path)
{
    QString ext = file_extension(path).toString();
    // Only ASCII capitals are folded, so ".JPG" and ".Bmp" are recognised while other characters
    // stay as they are.
    for (QChar& c : ext)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    if (ext == u".bmp")
        return FormatPlanche::Bmp;
    if (ext == u".jpg" || ext == u".jpeg")
        return FormatPlanche::Jpeg;
    return FormatPlanche::Refuse;
}

bool sauver_planche(const QImage& dessin, const QString& path)
{
    if (dessin.isNull())
        return false;
    QByteArray bytes;
    switch (format_planche(path)) {
    case FormatPlanche::Refuse:
        return false;
    case FormatPlanche::Jpeg:
        if (!encode_jpeg(dessin, kQualiteJpeg, bytes))
            return false;
        break;
    case FormatPlanche::Bmp: {
        QBuffer buffer(&bytes);
        // The BMP bytes go into the same buffer the JPEG path fills, so both formats share the
        // single atomic write below.
        buffer.open(QIODevice::WriteOnly);
        if (!dessin.save(&buffer, "BMP"))
            return false;
        break;
    }
    }
    return write_file_atomically(path, bytes);
}

} // namespace mxz
