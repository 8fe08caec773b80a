#pragma once

#include "parent/CabinetContent.h"

#include <QDir>
#include <QList>

// The parent cabinet's library in the seed folder (the formats are in server/seed/README.md):
// parent_tips.json (the daily tips in order; a tip's id is its place, from 1),
// parent_dialogs.json (conversation scenarios) and parent_algorithms.json (help algorithms),
// each entry of the last two under its own "id". A missing file is no entries; anything that
// does not make sense throws SeedError naming the place.
CabinetContent readCabinetSeed(const QDir &directory);

// forum_topics.json: pinned starter topics of the parents' forum, each with a stable "key", the
// e-mail of its author's account ("author_email"), "title" and "content".
struct SeedForumTopic
{
    QString key;
    QString authorEmail;
    QString title;
    QString content;
};
QList<SeedForumTopic> readForumTopicSeed(const QDir &directory);
