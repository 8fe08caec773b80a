#pragma once

#include "FakeBackend.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

class QFile;
class QTcpSocket;

// One accepted connection of FakeBackend. Requests on it are answered strictly one after
// another in arrival order, as HTTP/1.1 requires, even when an earlier answer is delayed.
class FakeConnection : public QObject
{
    Q_OBJECT
public:
    using Responder = std::function<FakeAnswer(const FakeRequest &)>;

    FakeConnection(QTcpSocket *socket, Responder responder, QObject *parent);

    ~FakeConnection() override;

private:
    // How the answer being sent ends once its body (or the part of it that goes out) is sent.
    struct Ending
    {
        bool cutShort = false;
        bool stall = false;
        bool closeAfter = false;
    };

    void serveNext();
    void send(const FakeAnswer &answer, const FakeRequest &request, bool closeAfter);
    void pumpFile();
    void finishAnswer();

    QTcpSocket *m_socket;
    Responder m_responder;
    QByteArray m_received;
    bool m_answering = false;
    Ending m_ending;
    std::unique_ptr<QFile> m_file; // the body file being streamed
    qint64 m_fileBytesLeft = 0;
};
