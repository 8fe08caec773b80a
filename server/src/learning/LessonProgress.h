#pragma once

// One learner's progress in one lesson, as stored.
struct LessonProgress
{
    bool started = false;
    int furthestSecond = 0; // the furthest video position reported
    int durationSeconds = 0; // the video's length as last reported; 0: never reported
    bool videoWatched = false;
    bool completed = false;
};
