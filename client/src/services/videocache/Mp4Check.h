#pragma once

#include <QString>

// The single definition of a cached video: a file of at least 100 KiB, as long as the size its
// .meta file announces (less 4 KiB), that starts with an ftyp box and holds both a moov and an
// mdat atom. Files of 8 MiB and more are scanned only in their first and last 2 MiB, so that
// checking a large cache stays fast.
namespace Mp4Check {

bool isComplete(const QString &file);

} // namespace Mp4Check
