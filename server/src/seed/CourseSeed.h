#pragma once

#include "learning/CourseContent.h"

#include <QDir>
#include <QList>

class Database;

// courses.json of the seed folder: the themes of both programmes with their lessons (the format
// is in server/seed/README.md). readCourseSeed checks the whole file and throws SeedError with a
// Russian message on the first problem; a missing file is an empty course.
QList<CourseContent> readCourseSeed(const QDir &directory);

// Adds the themes and lessons the database lacks, by content key; what is stored already, an
// operator's edits included, stays as it is.
void addMissingCourses(const QList<CourseContent> &courses, const Database &database);
