#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace mxz::ace {

// One file of an archive set, read by offset; or the same from bytes held in
// memory (used when the caller already has the archive, as the fuzzer does).
class AceVolume
{
public:
    AceVolume() = default;
    ~AceVolume();
    AceVolume(const AceVolume&) = delete;
    AceVolume& operator=(const AceVolume&) = delete;

    bool open_file(const QString& path);
    void open_memory(QByteArray bytes);

    std::int64_t size() const { return size_; }
    const QString& path() const { return path_; }

    // Reads up to `n` bytes at `offset`; returns how many were read (0 past
    // the end or on a read error).
    std::int64_t read_at(std::int64_t offset, void* dst, std::int64_t n) const;

private:
    int fd_ = -1;
    QByteArray memory_;
    std::int64_t size_ = 0;
    QString path_;
};

} // namespace mxz::ace
