// The anchor for HTTP benchmarks: the least work a Qt event-loop server can do per request
// (read the head, answer a fixed small JSON body, keep the connection). The backend's figures
// are reported as ratios to this one, measured side by side on the same machine.
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            auto pending = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, pending] {
                pending->append(socket->readAll());
                qsizetype end;
                while ((end = pending->indexOf("\r\n\r\n")) >= 0) {
                    pending->remove(0, end + 4);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  "Content-Length: 2\r\n\r\n{}");
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    std::printf("Listening on http://127.0.0.1:%u\n", server.serverPort());
    std::fflush(stdout);
    return app.exec();
}
