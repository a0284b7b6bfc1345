#pragma once
// The fixed records of the posting and cash requests as the server reads them. Each reader takes only a
// record of its exact size and gives nothing otherwise; numbers that must be finite (points, dates) are
// checked too. The user names the records carry are read but carry no authority: a request acts as the
// user of the session that sent it.
#include <cstdint>
#include <optional>

#include <QByteArrayView>
#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"

namespace qz::server {

struct RegCancelaTran {
    QString Func;
    std::int32_t ID = 0;
    QString Motivo;
};
std::optional<RegCancelaTran> leRegCancelaTran(QByteArrayView reg);

struct RegAbreCaixa {
    QString Func;
    Currency Saldo;
    std::int32_t NovoCx = 0; // 0 opens a new session, else the one to reopen
};
std::optional<RegAbreCaixa> leRegAbreCaixa(QByteArrayView reg);

struct RegFechaCaixa {
    QString Func;
    std::int32_t ID = 0;
    Currency Saldo;
};
std::optional<RegFechaCaixa> leRegFechaCaixa(QByteArrayView reg);

struct RegCorrigeDataCaixa {
    QString Func;
    std::int32_t ID = 0;
    DateTime NovaAbertura;
    DateTime NovoFechamento;
};
std::optional<RegCorrigeDataCaixa> leRegCorrigeDataCaixa(QByteArrayView reg);

struct RegAjustaPontosFid {
    QString Func;
    std::int32_t Cliente = 0;
    std::int16_t Fator = 0;
    double Pontos = 0;
    QString Obs;
};
std::optional<RegAjustaPontosFid> leRegAjustaPontosFid(QByteArrayView reg);

// 9433: the user name alone.
std::optional<QString> leRegZerarEstoque(QByteArrayView reg);
// 9436 and 9445: a transaction's GUID, 16 bytes.
std::optional<Guid> leRegGuid(QByteArrayView reg);

} // namespace qz::server
