#pragma once
#include "platform/ini_file.h"

#include <QString>

namespace mxz {

struct MessageTable;

// One language file, read once and written back in one piece.
//
// A file that is not a plain file, or is larger than any real translation
// (kMaxBytes), is neither read nor rewritten: every read gives its default
// and the file stays as it was.  A file the user may not write is read but
// never replaced.
class FichierLangue
{
public:
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    explicit FichierLangue(const QString& path);

    QString lire(QStringView section, QStringView key, const QString& def) const;
    void ecrire(QStringView section, QStringView key, const QString& value);

    // Loads every [str_values] message, each with its French text as default.
    void lire_messages(MessageTable& messages) const;
    void ecrire_messages(const MessageTable& messages);

    bool lisible() const { return lisible_; }
    bool inscriptible() const { return inscriptible_; }
    // Writes the file when something changed; false when it could not be
    // (or may not be) written, the file then left untouched.
    bool enregistrer();

    // What may be done with a file before it is parsed at all.
    struct Acces
    {
        bool lire = false;
        bool ecrire = false;
    };

private:
    FichierLangue(const QString& path, Acces a);

    IniFile ini_;
    bool lisible_ = false;
    bool inscriptible_ = false;
};

} // namespace mxz
