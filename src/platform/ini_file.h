#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace mxz {

// An INI file read once and written back in one piece.
//
// Sections and keys match without regard to ASCII case; a value is everything
// after the first "=", with surrounding blanks trimmed.  Writing a key keeps
// every other line where it was; a new key goes after the last line of its
// section and a new section at the end.  save() replaces the file atomically
// (a write beside it, then a rename), so an interrupted save never leaves a
// half-written file behind.  Each line is read as UTF-8, or as Windows-1252
// when it is not valid UTF-8 (so one odd value leaves the others intact),
// and the file is written as UTF-8 without a byte-order mark.
//
// Every value stays on its line: CR and LF in a value are written "%0d" and
// "%0a" and read back as they were (see encode_value in the source for the
// exact rule); any other text, and so every value an earlier file holds, is
// written and read unchanged.  A file that is not a regular one (a FIFO, a
// device, a link to one) is neither read nor replaced.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }
    bool exists() const { return existed_; }

    std::optional<QString> value(QStringView section, QStringView key) const;
    // The value with its trailing blanks kept, for texts whose end is part
    // of them (a message followed by a name).
    std::optional<QString> value_keeping_trailing(QStringView section, QStringView key) const;

    QString read_string(QStringView section, QStringView key, const QString& def) const;
    // Decimal, with an optional sign; "$"/"0x" hexadecimal accepted too.
    int read_int(QStringView section, QStringView key, int def) const;
    bool read_bool(QStringView section, QStringView key, bool def) const;
    // In the user's locale format; the C format is accepted as well.
    double read_float(QStringView section, QStringView key, double def) const;
    QColor read_colour(QStringView section, QStringView key, const QColor& def) const;

    void write_string(QStringView section, QStringView key, const QString& plain);
    void write_int(QStringView section, QStringView key, int value);
    void write_bool(QStringView section, QStringView key, bool value);
    void write_float(QStringView section, QStringView key, double value);
    void write_colour(QStringView section, QStringView key, const QColor& value);

    QStringList section_keys(QStringView section) const;
    bool dirty() const { return dirty_; }

    // Writes the file when something changed (or always with force).
    // Returns false when the file could not be written; the old file is then
    // left as it was.
    bool save(bool force = false);

    // Parsers shared with other readers of the same formats.
    static std::optional<int> parse_int(QStringView text);
    static std::optional<double> parse_float(QStringView text);
    static QString format_float(double value);

private:
    struct Line
    {
        QString text;
        int section = -1; // index into sections_ of the section this line belongs to
    };
    int find_section(QStringView name) const;
    int find_key_line(int section, QStringView key) const;

    QString path_;
    bool existed_ = false;
    bool dirty_ = false;
    QList<Line> lines_;
    QStringList sections_; // section names in file order
};

} // namespace mxz
