#pragma once
// The small store of the worked examples, written straight into the tables: loyalty on at one point per
// 10.00 without fractions, the payment kinds "Dinheiro" (1, cash) and "Crédito" (3, card, 30 days, 2.5 %),
// an open cash session and the customer "Ana" with 3 points. Rows go through the module's cursors, so the
// derived columns and the loyalty handlers run as in production; values are read back with queries.
#include <memory>
#include <optional>
#include <ostream>

#include "EngineTest.h"
#include "objects/qzConfig.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzSaldoEsp.h"

// Readable failure messages for the balance texts.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace qz::test {

inline void linhaPagamento(TqzPagEspecies &pe, int especie, int tipo, Currency valor, Currency troco = {}) {
    TqzPagEspecie &l = *pe.NewItem();
    l.peEspecie = std::uint16_t(especie);
    l.peTipo = std::uint8_t(tipo);
    l.peValor = valor;
    l.peTroco = troco;
}

inline double cli(qz::db::Database &db, const char *campo, std::int64_t id) {
    return real(db, QStringLiteral("SELECT %1 FROM Cliente WHERE ID = :id").arg(QLatin1String(campo)),
                {{"id", Variant(id)}});
}
inline Currency cliDin(qz::db::Database &db, const char *campo, std::int64_t id) {
    return moeda(db, QStringLiteral("SELECT %1 FROM Cliente WHERE ID = :id").arg(QLatin1String(campo)),
                 {{"id", Variant(id)}});
}

class LojaTeste : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FConfig.emplace([this](TqzConfig &c) {
            c.FidAtivo = true;
            c.FidVendaValor = Currency::fromInt(10);
            c.FidVendaPontos = 1;
            c.FidParcial = false;
            configura(c);
        });
        if (!db) return;
        especie(1, 0, 0, {}, "Dinheiro");
        especie(3, 1, 30, Currency::fromString(QStringLiteral("2.5")), "Crédito");
        uidCaixa = Guid::create();
        caixa = insere(dm->tCaixa, {{"Aberto", true}, {"Usuario", "maria"}, {"UID", uidCaixa.toString()}});
        ana = insere(dm->tCli, {{"Nome", "Ana"}, {"FidPontos", 3.0}, {"FidTotal", 3.0}, {"FidResg", 0.0}});
    }
    void TearDown() override {
        EngineTest::TearDown();
        FConfig.reset();
    }
    // For a suite whose store differs from the examples' one.
    virtual void configura(TqzConfig &) {}

    static DateTime hora(int h, int m = 0, int dia = 5) { return DateTime::encode(2024, 3, dia, h, m); }

    void especie(int id, int tipo, int dias, Currency taxa, const char *nome) {
        insere(dm->tEspecie,
               {{"ID", id}, {"Tipo", tipo}, {"DiasRec", dias}, {"TaxaDesc", taxa}, {"Nome", nome}});
    }

    // A transaction row of the session; the cursor tTran stays on it, as the posting code leaves it.
    std::int64_t tran(int tipo, DateTime dh, const Campos &outros = {}) {
        return tranDoCaixa(caixa, tipo, dh, outros);
    }

    static void linhaPag(TqzPagEspecies &pe, int especie, int tipo, Currency valor, Currency troco = {}) {
        linhaPagamento(pe, especie, tipo, valor, troco);
    }

    // A payment posted as the posting code does it: lines with receivables, then the cash chain entry.
    void pagamento(std::int64_t id, int tipo, DateTime dh, TqzPagEspecies &pe) {
        dm->SavePagEsp(std::int32_t(id), tipo, std::int32_t(caixa), dh, false, pe);
        dm->SalvaSaldoEsp(std::uint32_t(id), *pe.getListEsp());
    }

    void cancela(std::int64_t id) {
        ASSERT_TRUE(dm->tTran2.findKey({Variant(id)}));
        dm->tTran2.edit();
        dm->tTran2.field(QStringLiteral("Cancelado")).setBool(true);
        dm->tTran2.post();
        const Guid uid = dm->tTran2.field(QStringLiteral("UID")).asGuid();
        dm->CancelarPagEsp(std::int32_t(id));
        dm->CancelarRecebiveis(uid);
        dm->SalvaSaldoEsp(std::uint32_t(id), TListEsp());
    }

    QString pagEspValor(std::int64_t id) {
        return valor(QStringLiteral("SELECT PagEspValor FROM Tran WHERE ID = :id"), {{"id", Variant(id)}});
    }
    Guid uidTran(std::int64_t id) {
        return Guid::parse(
            valor(QStringLiteral("SELECT UID FROM Tran WHERE ID = :id"), {{"id", Variant(id)}}));
    }
    double cli(const char *campo, std::int64_t id) { return qz::test::cli(*db, campo, id); }
    Currency cliDin(const char *campo, std::int64_t id) { return qz::test::cliDin(*db, campo, id); }

    std::int64_t caixa = 0;
    Guid uidCaixa;
    std::int64_t ana = 0;

private:
    std::optional<ConfigTeste> FConfig;
};

} // namespace qz::test
