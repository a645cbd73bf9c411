#include "i18n/language_file.h"

#include "i18n/message_table.h"
#include "platform/fs_path.h"
#include "platform/regular_file.h"

#include <QFileInfo>

namespace mxz {

namespace {

using Acces = FichierLangue::Acces;

Acces acces(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {false, true}; // created by the first write
    if (!is_regular_file(path) || info.size() > FichierLangue::kMaxBytes)
        return {false, false};
    // A file whose owner may not write it is left alone, even by a user
    // the system would let through.
    return {true, info.isWritable() && (info.permissions() & QFileDevice::WriteOwner)};
}

} // namespace

FichierLangue::FichierLangue(const QString& path) : FichierLangue(path, acces(path)) {}

FichierLangue::FichierLangue(const QString& path, Acces a)
    : ini_(a.lire || a.ecrire ? path : QString()), lisible_(a.lire && ini_.exists()),
      inscriptible_(a.ecrire)
{
}

QString FichierLangue::lire(QStringView section, QStringView key, const QString& def) const
{
    // Trailing blanks belong to the text: a message is often followed by a name.
    return lisible_ ? ini_.value_keeping_trailing(section, key).value_or(def) : def;
}

void FichierLangue::ecrire(QStringView section, QStringView key, const QString& value)
{
    if (inscriptible_)
        ini_.write_string(section, key, value);
}

void FichierLangue::lire_messages(MessageTable& messages) const
{
    const MessageTable francais;
    for (const MessageTable::Key& k : MessageTable::keys())
        messages.*k.member = lire(u"str_values", QString::fromLatin1(k.name), francais.*k.member);
}

void FichierLangue::ecrire_messages(const MessageTable& messages)
{
    for (const MessageTable::Key& k : MessageTable::keys())
        ecrire(u"str_values", QString::fromLatin1(k.name), messages.*k.member);
}

bool FichierLangue::enregistrer()
{
    if (!inscriptible_)
        return false;
    // Checked again: the file may have appeared or changed since it was read.
    const Acces a = acces(ini_.path());
    if (!a.ecrire)
        return false;
    return ini_.save();
}

} // namespace mxz
