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

// One scripted HTTP answer. Headers go out exactly as given, so a test can send a wrong
// Content-Type, none at all, or anything else a misbehaving server might send.
struct FakeAnswer
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0; // lets a test run into the client's time limits
    bool cutBody = false; // promises the whole body, sends half of it and closes the connection

    static FakeAnswer json(int status, const QJsonValue &body);
    static FakeAnswer html(int status, const QByteArray &page);
    static FakeAnswer text(int status, const QByteArray &body,
                           const QByteArray &contentType = "text/plain");
};

struct FakeRequest
{
    QByteArray method;
    QString target; // as sent on the wire, query included: "/api/mood/history?limit=365"
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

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

    FakeAnswer respond(const FakeRequest &request);

    QTcpServer m_server;
    QMap<QPair<QByteArray, QString>, Script> m_scripts;
    QList<FakeRequest> m_requests;
};
