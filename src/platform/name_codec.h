#pragma once
#include <QString>
#include <QStringView>

namespace mxz {

// File names may hold the characters the program uses to join lists and
// fields ("?", "*", "<", ">", "|", "\", TAB, CR, LF) and "%" itself.  Every
// name or path written into a joined text goes through encoder_nom, every one
// read back through decoder_nom: each reserved character becomes "%XX" (two
// upper-case hex digits), everything else stays, so ordinary names look the
// same in both forms.
QString encoder_nom(QStringView name);
QString decoder_nom(QStringView text);

// True when the text needs no encoding.
bool nom_sans_reserve(QStringView name);

} // namespace mxz
