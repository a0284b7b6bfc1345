#pragma once
// The debt tests' store: the real store server with an open cash session, a customer who may owe, sales left
// partly in debt through the server, and every message and question kept and answered as the test says.
#include <vector>

#include <QString>
#include <QStringList>

#include "FormatoLoja.h"
#include "LojaAberta.h"

namespace qz::test {

Currency cents(const char *v);

class LojaDebitos : public LojaAberta {
protected:
    void SetUp() override;
    void TearDown() override;

    // A customer with a debt limit of 1000.00; its ID.
    std::int32_t cliente(const QString &nome);
    // A one-item sale of aTotal to the customer, aPago in cash and the rest left in debt; the MovEst ID.
    std::int64_t vendeEmDebito(std::int32_t aCli, const char *aTotal, const char *aPago);
    // A money column of a customer.
    Currency doCliente(std::int32_t aCli, const char *aColuna);

    FormatoBrasil formato;
    QStringList mensagens;
    bool responde = true;
    std::int64_t produtoVenda = 0;
};

} // namespace qz::test
