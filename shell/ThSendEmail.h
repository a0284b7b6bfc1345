#pragma once
// The thread that sends the forgotten-password request. Its owner reads Enviou() once it has finished; a
// request that raised, or no request at all (an empty slot), counts as not sent.
#include <atomic>
#include <functional>

#include <QString>
#include <QStringList>
#include <QThread>

class TThSendEmail : public QThread {
public:
    // True when the request was sent; may raise.
    using TEnvio = std::function<bool(const QString &aEmail, const QStringList &aUsuarios)>;

    TThSendEmail(TEnvio aEnvio, QString aEmail, QStringList aUsuarios, QObject *parent = nullptr);
    ~TThSendEmail() override;

    bool Enviou() const { return FEnviou; }

protected:
    void run() override;

private:
    TEnvio FEnvio;
    QString FEmail;
    QStringList FUsuarios;
    std::atomic<bool> FEnviou{false};
};
