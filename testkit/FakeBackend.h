#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <optional>

// One scripted HTTP answer. Headers go out exactly as given, so a test can send a wrong
// Content-Type, none at all, or anything else a misbehaving server might send.
struct FakeAnswer
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0; // lets a test run into the client's time limits
    bool cutBody = false; // promises the whole body, sends half of it and closes the connection

    // A file served as a CDN serves it, streamed from disk in chunks so that hundreds of
    // megabytes never sit in memory. One range ("bytes=N-" or "bytes=N-M") is answered 206 with
    // Content-Range, a range past the end 416; HEAD gets the file's size.
    QString bodyFile{};
    bool ignoreRange = false; // answers 200 with the whole file whatever range was asked for
    qint64 sendAtMost = -1; // body bytes sent before the connection is cut; -1 sends them all
    bool stallInsteadOfCut = false; // after sendAtMost bytes the connection stays open, silent
    bool dropWithoutAnswer = false; // closes the connection instead of answering

    static FakeAnswer json(int status, const QJsonValue &body);
    static FakeAnswer html(int status, const QByteArray &page);
    static FakeAnswer text(int status, const QByteArray &body,
                           const QByteArray &contentType = "text/plain");
    static FakeAnswer file(const QString &path);
};

struct FakeRequest
{
    QByteArray method;
    QString target; // as sent on the wire, query included: "/api/mood/history?limit=365"
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    // Qt's HTTP client sometimes sends a request again by itself when the server cuts its answer
    // (and ends the reply it gave the program all the same). Such a repeat arrives at once, the
    // same to the byte; it is recorded with this mark, dropped unanswered and consumes no
    // scripted answer, so a test's script meets only the requests the program made.
    bool repeatsCutRequest = false;

    QJsonObject jsonBody() const; // empty unless the body is a JSON object
    QByteArray header(const QByteArray &name) const;
};

// A scripted HTTP/1.1 server on 127.0.0.1 for client tests. It runs in the test's own thread,
// so it answers only while the test spins the event loop.
class FakeBackend : public QObject
{
    Q_OBJECT
public:
    explicit FakeBackend(QObject *parent = nullptr);

    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>/api"
    QString rootUrl() const; // "http://127.0.0.1:<port>"

    // The target is matched exactly, query included; scripting a target again replaces its script.
    void on(const QByteArray &method, const QString &target, const FakeAnswer &answer);
    // One answer per call, the last one repeats. An empty list leaves the target unscripted.
    void onSequence(const QByteArray &method, const QString &target,
                    const QList<FakeAnswer> &answers);
    // HEAD and GET of `target` answered from the file, as a CDN would.
    void serveFile(const QString &target, const QString &path);

    // Called as each request arrives, before it is answered: a test can look at the client's
    // state at that moment.
    void setArrivalObserver(std::function<void(const FakeRequest &)> observer);

    QList<FakeRequest> requests() const; // in arrival order
    QList<FakeRequest> requestsTo(const QByteArray &method, const QString &target) const;
    void clearRequests();
    bool waitForRequests(int count, int timeoutMs = 5000);

private:
    struct Script
    {
        QList<FakeAnswer> answers;
        qsizetype served = 0;
    };

    FakeAnswer respond(FakeRequest request);

    QTcpServer m_server;
    QMap<QPair<QByteArray, QString>, Script> m_scripts;
    QList<FakeRequest> m_requests;
    std::function<void(const FakeRequest &)> m_arrivalObserver;
    struct CutRequest
    {
        FakeRequest request;
        qint64 atMs = 0;
    };
    std::optional<CutRequest> m_lastCut;
};
