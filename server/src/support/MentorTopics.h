#pragma once

#include <QList>
#include <QString>

// What a mentor request can be about: the key the program sends and the label people read.
struct MentorTopic
{
    QString key;
    QString label;
};

namespace MentorTopics {

const QList<MentorTopic> &all();
// The label of a key; empty for a key no longer offered.
QString labelOf(const QString &key);
bool isKnown(const QString &key);

} // namespace MentorTopics
