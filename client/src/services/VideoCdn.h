#pragma once

#include <QString>

// Addresses of lesson videos: a lesson's video reference becomes a CDN address (base URL,
// audience folder, file name) and the key under which the file is kept on this machine
// (audience folder + "__" + file name, for example teen__lesson3.mp4).
class VideoCdn
{
public:
    VideoCdn() = delete;

    // The file name a video reference points to: the last path segment of an absolute address
    // (percent-decoded), else the part after the last "/", without a leading П or п.
    static QString normalizeKey(const QString &value);

    // "parent" for the parent role (any letter case), "teen" for anything else.
    static QString audienceFolder(const QString &role);

    // "" when the reference names no file, or a file that cannot safely be a file name in the
    // cache folder (see isSafeStorageKey).
    static QString cacheStorageKey(const QString &value, const QString &role);

    // An absolute address is used as it stands when the program may fetch from it; a file name
    // ending in .mp4 becomes an address on the CDN; anything else gives "".
    static QString lessonUrl(const QString &value, const QString &role);

    // Whether the file cached under `key` is the one this stream delivers: an audience key
    // matches only its audience's folder, any other key only a URL outside both folders.
    static bool cacheMatchesStream(const QString &key, const QString &url);

    // Keys come from server data and become file names: only letters, digits, marks, blanks and
    // "._-()+" are allowed, the name must end in .mp4, and neither ".." nor a path separator of
    // any platform may occur.
    static bool isSafeStorageKey(const QString &key);
};
