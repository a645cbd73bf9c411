#pragma once
#include <QString>
#include <QStringView>

namespace mxz {

// File names may hold the characters the program uses to join lists and
// fields ("?", "*", "<", ">", "|", "\", TAB, CR, LF) and "%" itself, bytes
// that are not UTF-8 (held as escapes, see fs_path.h), and blanks at either
// end (which settings files trim from their values).  Every name or path
// written into a joined text goes through encoder_nom, every one read back
// through decoder_nom: each such character or byte becomes "%XX" (two
// upper-case hex digits of the byte; a blank that is not ASCII gives one per
// byte of its UTF-8 form), everything else stays, so ordinary names look the
// same in both forms.  decoder_nom works on bytes: the "%XX" escapes and the
// text around them are joined back into the file-system bytes of the name.
QString encoder_nom(QStringView name);
QString decoder_nom(QStringView text);

// True when the text needs no encoding.
bool nom_sans_reserve(QStringView name);

} // namespace mxz
