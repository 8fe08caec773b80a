#pragma once

#include <QString>

// Files shaped like MP4 videos, as far as the client's cache looks at them: an ftyp box at the
// start, an mdat box of filler and a moov box at the end. The filler is deterministic (the same
// seed gives the same bytes) and never spells an atom name, so a file without its moov box is
// really without one.
namespace FakeVideo {

struct Shape
{
    bool withMoov = true;
    // Leaves the filler as a hole in the file: instant to write and to serve at any size, but
    // all zeros.
    bool sparse = false;
    quint32 seed = 1;
};

// False when the file cannot be written.
bool write(const QString &path, qint64 size, Shape shape = {});

} // namespace FakeVideo
