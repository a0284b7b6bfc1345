#pragma once
// The client of the maker's payment-link service: each call posts one JSON request, keys in a fixed order, to
// the base URL of the environment the local setting vq_mode names.
#include <QJsonObject>
#include <QString>

#include "platform/core/Currency.h"

class TTiluza {
public:
    // The reply; on any failure an object with sucesso false and the error as mensagem (never raises).
    static QJsonObject criarPagamento(const QString &aTran, const QString &aGateway, qz::Currency aValor);
    static QJsonObject consultaPagamento(const QString &aTran);
    // sucesso of the reply, with its mensagem; failures are logged and raised.
    static bool cancelar(const QString &aTran, QString &Mensagem, const QString &aGateway);
    static bool reembolsar(const QString &aTran, QString &Mensagem, const QString &aGateway);
    static bool possuiToken(const QString &aGateway);
    static bool desativarLink(const QString &aGateway);
    // The page where the store links its gateway account (always the "mp" gateway's path).
    static QString urlGerarToken(const QString &aGateway);
    static QString urlAjuda();

    // The environment: 1 development, 2 QA, anything else production.
    static int Ambiente();
    // The service base of the environment; production must use HTTPS (raises otherwise).
    static QString Base();
    // The request texts, as posted.
    static QString JsonCriar(const QString &aTran, const QString &aGateway, qz::Currency aValor);
};
