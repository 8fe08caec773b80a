#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <map>
#include <vector>

struct LoadResult
{
    qint64 answered = 0; // 2xx answers
    qint64 failed = 0; // other answers, and requests lost with their connection
    std::map<int, qint64> failedByStatus; // 0: no answer
    std::vector<double> latenciesMs; // of the answered requests

    // 0.5 gives the median, 1.0 the worst; 0 when nothing was answered.
    double percentileMs(double fraction) const;
};

// `viewers` keep-alive connections to 127.0.0.1:`port`, each sending request(viewer, second)
// once a second for seconds 1..`seconds`, the viewers' moments spread evenly over the second.
// The load is open: a request is due at its moment whether or not the previous answer has come,
// and its latency counts from that moment, so a slow server cannot hide its queue by slowing the
// senders down. Ends when every request is answered or 10 s after the last one was due.
LoadResult runLoad(quint16 port, int viewers, int seconds,
                   const std::function<QByteArray(int viewer, int second)> &request);
