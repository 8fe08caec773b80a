#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A TCP relay on a loopback port to a server on another, whose connection can be cut and
// restored: cut closes every relayed connection mid-stream and stops listening, so that requests
// in flight fail and new connections (the program's connectivity probe included) are refused;
// restore listens on the same port again. It runs in the test's own thread.
class SwitchableProxy : public QObject
{
    Q_OBJECT

public:
    explicit SwitchableProxy(quint16 targetPort, QObject *parent = nullptr);

    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>/api"
    bool isOpen() const { return m_listener.isListening(); }

    void cut();
    bool restore();

private:
    void relay();

    QTcpServer m_listener;
    quint16 m_port = 0;
    quint16 m_target;
    QList<QPointer<QTcpSocket>> m_sockets;
};
