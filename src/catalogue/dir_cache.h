#pragma once
#include <QByteArray>

#include <string>
#include <unordered_map>
#include <vector>

namespace mxz {

// The directory listings one scan reads, each folder read once.
//
// A library scan looks at most folders several times (to walk them, to count
// their albums, to size them, to test sub-folders for pictures); keeping
// what one pass read makes the later passes free.  Nothing outlives a scan:
// the cache belongs to one scan run.  Paths are file-system bytes; folder
// paths end with "/".
class DirCache
{
public:
    struct Entry
    {
        QByteArray name;
        bool folder = false;    // a real directory (a link to one is not)
        bool link_to_dir = false;
        mutable qint64 size = -1;        // bytes, looked up on first use
        mutable signed char has_image = -1; // folder holds a picture file
    };
    using Listing = std::vector<Entry>;

    // Entries of a folder in the order the file system gives them, without
    // "." and "..".  An unreadable folder lists nothing.
    const Listing& list(const QByteArray& folder);

    // Size of a file entry of folder; 0 for folders and links to folders.
    qint64 size_of(const QByteArray& folder, const Entry& e);

    // True when the folder directly holds a non-folder entry with a picture
    // extension.
    bool holds_image(const QByteArray& folder);
    // The same, cached on the entry of its parent.
    bool holds_image(const QByteArray& parent, const Entry& e);

private:
    std::unordered_map<std::string, Listing> listings_;
};

} // namespace mxz
