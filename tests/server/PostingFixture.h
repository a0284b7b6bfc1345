#pragma once
// The store of the worked examples behind the real store server program: qelserv on a fresh database of
// either backend, a terminal (request proxy and client component) logged in as the administrator, and an
// engine module of the test's own on the same database to write the fixture rows and read the results.
//
// The store: loyalty on at one point per 10.00 without fractions; payment kinds 1 "Dinheiro" (cash, from the
// seed) and 3 "Crédito" (card, 30 days, 2.5 %); products Caneta (stock 20, cost 1.00, 5 %), Caderno (stock
// 5, cost 6.00, 10 % on the margin) and Mochila (no stock control); the customer Ana with 3 points; an open
// cash session whose first movement is a cash deposit of 50.00.
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "ServerTestSupport.h"
#include "TestDatabases.h"
#include "engine/qzDMServ.h"
#include "objects/qzCompCliente.h"
#include "objects/qzNXServRemoto.h"
#include "platform/core/Currency.h"
#include "platform/core/Variant.h"
#include "tests/engine/PostagemTeste.h"

namespace qz::test {

// Runs this thread's events until the condition holds or the time is up.
bool esperaEventos(const std::function<bool()> &cond, int timeoutMs = 5000);
// The code of the EErroVeltrin the call raises; 0 when it raises none.
int codigoDe(const std::function<void()> &f);

// A terminal: the request proxy on the server's loopback port and a client component on it, with the events
// the component dispatched kept in order.
class TerminalPostagem {
public:
    struct Evento {
        int msg = 0;
        QByteArray dados;
    };
    explicit TerminalPostagem(quint16 porta);
    ~TerminalPostagem();
    void entra(const QString &usuario, const QString &senha = {});
    std::vector<Evento> eventos(int msg) const;
    void limpaEventos() { todos.clear(); }

    TqzNXServRemoto proxy;
    TClienteVeltrin cliente;
    std::vector<Evento> todos;
};

class PostingServer : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Changes the store's configuration through the administrator's terminal (request 9359).
    void configura(const std::function<void(TqzConfig &)> &muda);
    // A user saved through the administrator's terminal, with its rights text.
    void novoUsuario(const QString &nome, const QString &direitos);

    static Currency din(const char *texto) { return qz::test::din(texto); }
    static TqzItemMovEst &item(TqzMovEst &me, std::int64_t prod, double quant, const char *unit);
    static void linhaPag(TqzPagEspecies &pe, int especie, int tipo, Currency valor, Currency troco = {});
    // A new sale to Ana by "maria", with a GUID of its own so that the test finds its row; and the worked
    // examples' sales W1, W2 and W4 built on it.
    void venda(TqzMovEst &me, const char *total, const char *pago);
    void pedidoW1(TqzMovEst &me);
    void pedidoW2(TqzMovEst &me);
    void pedidoW4(TqzMovEst &me);

    static std::int64_t insere(db::Table &t, const Campos &campos);
    std::int64_t produto(const char *nome, bool naoControla, const char *custo, double comissao, bool lucro,
                         double compra);

    // The stored transaction of a request object's GUID (0 when none).
    std::int64_t idDe(const QString &uid);
    QString valor(const QString &sql, const Parametros &params = {});
    Currency moeda(const QString &sql, const Parametros &params = {});
    double real(const QString &sql, const Parametros &params = {});
    bool flag(const QString &sql, const Parametros &params = {});
    QString tranCol(std::int64_t id, const char *col);
    Currency tranDin(std::int64_t id, const char *col);
    bool tranBool(std::int64_t id, const char *col);
    double estoque(std::int64_t prod, const char *col = "EstoqueAtual");
    double cli(const char *col);
    Currency cliDin(const char *col);
    // Every row of every table, sorted, as text.
    QString dump();

    std::unique_ptr<QelservProcess> server;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TerminalPostagem> admin;
    std::int64_t p10 = 0, p11 = 0, p12 = 0, ana = 0;
    std::int32_t caixa = 0;
};

} // namespace qz::test
