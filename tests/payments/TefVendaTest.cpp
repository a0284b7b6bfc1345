// The card road of a sale as a cashier drives it, against the real store server and the test TEF client:
// the editor, the payment dialog and the wait dialog worked by keys; the card operation is confirmed only
// once the sale is stored and undone when the sale is refused or the editor is closed; nothing holds the
// card number beyond its first six and last four digits.
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ArquivosTeste.h"
#include "ClienteTefTeste.h"
#include "FormatoLoja.h"
#include "TestDatabases.h"
#include "TestHelpers.h"
#include "Wait.h"
#include "base/qzDebugLog.h"
#include "engine/TefSequence.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzEspecie.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "payments/RegistraPagamentos.h"
#include "payments/qzDmTEF.h"
#include "payments/qzaFrmAguardeTef.h"
#include "platform/widgets/BaseDialog.h"
#include "sales/GravaME2.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmPagEspecie.h"
#include "shell/Dados.h"
#include "shell/GanchosPri.h"
#include "tests/sales/DigitaTeclas.h"
#include "tests/sales/EditorVendaAberto.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

const QByteArray Pan = "5500000000000004";

const char *const Aprovada = "000-000 = CRT\n001-000 = {ID}\n003-000 = 4000\n009-000 = 0\n010-000 = REDE\n"
                             "012-000 = 123456\n013-000 = XY99\n022-000 = 17122026\n023-000 = 101500\n"
                             "027-000 = 2230220123456789012\n030-000 = APROVADA 123456\n739-000 = 1\n"
                             "740-000 = 5500000000000004\n712-000 = 2\n713-001 = VIA CLIENTE\n"
                             "713-002 = CARTAO 5500000000000004\n999-999 = 0\n";
const char *const Negada = "000-000 = CRT\n001-000 = {ID}\n009-000 = 1\n010-000 = REDE\n027-000 = 5151\n"
                           "030-000 = NEGADA\n999-999 = 0\n";
const char *const Cancelada = "000-000 = CNC\n001-000 = {ID}\n009-000 = 0\n010-000 = REDE\n012-000 = 654321\n"
                              "022-000 = 17122026\n023-000 = 101600\n027-000 = 8181\n030-000 = CANCELADA\n"
                              "999-999 = 0\n";

class TefVendaTeste : public EditorVendaAberto {
protected:
    void SetUp() override {
        EditorVendaAberto::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraPagamentos();
        SetDebugLigado(true);
        formato = std::make_unique<FormatoBrasil>();
        panelas = cadastra(QStringLiteral("5005"), QStringLiteral("Jogo de panelas"), "100.00");
        credito = usaTef(QStringLiteral("Cartão de Crédito"));
        debito = usaTef(QStringLiteral("Cartão de Débito"));
        QDir p(programa.pasta());
        p.mkpath(QStringLiteral("tef/req"));
        p.mkpath(QStringLiteral("tef/resp"));
        req = p.filePath(QStringLiteral("tef/req"));
        resp = p.filePath(QStringLiteral("tef/resp"));
        configuraTef(*db, req, resp, 56);
    }
    void TearDown() override {
        cliente.reset();
        BaseDialog::setDriver({});
        GanchosGravaME2().TEF_AposGravar = {};
        GanchosPri().RecuperaTEF = {};
        SetDebugLigado(false);
        formato.reset();
        EditorVendaAberto::TearDown();
    }

    // The store's kind of that name, switched to the card terminal through the store server.
    std::uint16_t usaTef(const QString &aNome) {
        TqzEspecie *e = nullptr;
        for (int i = 0; i < gEspecies().Count() && !e; ++i)
            if (gEspecies().GetEspecie(i)->Nome() == aNome) e = gEspecies().GetEspecie(i);
        EXPECT_NE(e, nullptr) << aNome.toStdString();
        if (!e) return 0;
        TqzEspecie &especie = *e;
        especie.SetUtilizaTEF(true);
        const std::uint16_t id = especie.ID();
        dados->CM().SalvaAlteracoesObj(especie, false);
        EXPECT_TRUE(espera([&] {
            return conta(QStringLiteral("SELECT COUNT(*) FROM Especie WHERE ID = :id AND UtilizaTEF = :s"),
                         {{"id", int(id)}, {"s", true}}) == 1;
        }));
        return id;
    }

    void iniciaCliente(const QStringList &aRespostas) {
        const QString script = QDir(programa.pasta()).filePath(QStringLiteral("script.txt"));
        ASSERT_TRUE(grava(script, aRespostas.join(QStringLiteral("###\n"))));
        cliente = std::make_unique<ClienteTef>(
            req, resp, script, QDir(programa.pasta()).filePath(QStringLiteral("pedidos.log")));
        ASSERT_TRUE(cliente->iniciou());
    }

    // A new sale of the 100,00 item: F2 in the editor, aPagar in the payment dialog, the wait dialog answered
    // with F2 after an approval and Esc otherwise; then aDepois on the editor, which is closed when still
    // open.
    void vende(const std::function<void(TFrmPagEspecie &)> &aPagar,
               const std::function<void(TFrmME2 &)> &aDepois = {}) {
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (auto *w = qobject_cast<TfrmAguardeTef *>(&d)) {
                ASSERT_TRUE(waitUntil([w] { return w->lbResultado->isVisible(); }, 20000));
                resultados << w->lbResultado->text();
                pedidosNaResposta << cliente->pedidos();
                QTest::keyClick(w, w->btnOk->isVisible() ? Qt::Key_F2 : Qt::Key_Escape);
                return;
            }
            if (auto *f = qobject_cast<TFrmPagEspecie *>(&d)) return aPagar(*f);
            auto *e = qobject_cast<TFrmME2 *>(&d);
            if (!e) return d.reject();
            digitaItem(e->PanAddProd(), "5005", "1");
            QTest::keyClick(e, Qt::Key_F2);
            if (aDepois && e->isVisible()) aDepois(*e);
            if (e->isVisible()) e->Fechar();
        });
        Guid g;
        dados->NovaVenda(g, 0, false, false, 0);
        BaseDialog::setDriver({});
    }
    // 60,00 in cash and 40,00 on the row of aNome, then F2.
    static std::function<void(TFrmPagEspecie &)> sessentaEQuarenta(const char *aNome = "Cartão de Crédito") {
        return [aNome](TFrmPagEspecie &f) {
            digitaPagamento(f, 0, QStringLiteral("60,00"));
            digitaPagamento(f, linhaDe(f, QString::fromUtf8(aNome)), QStringLiteral("40,00"), Qt::Key_Tab);
            QTest::keyClick(f.tvEsp, Qt::Key_F2);
        };
    }

    // No file under the program's folder (logs, copies, settings) and no TEF row holds the whole number.
    void semPan() {
        QDirIterator it(programa.pasta(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.endsWith(QStringLiteral("script.txt"))) continue; // the client's own script
            EXPECT_FALSE(leArquivo(f).contains(Pan)) << f.toStdString();
        }
        EXPECT_FALSE(dumpTables(*db, {QStringLiteral("TEF_Tran"), QStringLiteral("PagEspecies"),
                                      QStringLiteral("Tran")})
                         .contains(QString::fromLatin1(Pan)));
    }

    std::unique_ptr<FormatoBrasil> formato;
    std::unique_ptr<ClienteTef> cliente;
    std::uint16_t credito = 0, debito = 0;
    std::int64_t panelas = 0;
    QString req, resp;
    QStringList resultados;
    QList<QList<QByteArray>> pedidosNaResposta;
};

TEST_P(TefVendaTeste, OCartaoSoEConfirmadoDepoisDaVendaGravada) {
    iniciaCliente({QString::fromLatin1(Aprovada)});
    vende(sessentaEQuarenta());
    ASSERT_EQ(resultados, QStringList{QStringLiteral("TRANSAÇÃO APROVADA - APROVADA 123456")});
    // While the cashier saw the approval only the sale request had gone.
    ASSERT_EQ(pedidosNaResposta.size(), 1);
    EXPECT_EQ(pedidosNaResposta[0], QList<QByteArray>{"CRT 57  "});
    ASSERT_TRUE(cliente->aguarda("CNF 58 REDE 2230220123456789012"));

    const std::int64_t venda =
        conta(QStringLiteral("SELECT MAX(ID) FROM Tran WHERE Tipo = :t"), {{"t", ttVenda}});
    ASSERT_GT(venda, 0);
    EXPECT_EQ(
        moeda(QStringLiteral("SELECT Valor FROM PagEspecies WHERE Tran = :v AND Especie = 1"), {{"v", venda}})
            .raw(),
        600000);
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM PagEspecies WHERE Tran = :v AND Especie = :e"),
                    {{"v", venda}, {"e", int(credito)}})
                  .raw(),
              400000);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran")), 1);
    EXPECT_EQ(conta(QStringLiteral(
                        "SELECT COUNT(*) FROM TEF_Tran t JOIN Tran v ON v.UID = t.Tran JOIN PagEspecies p "
                        "ON p.UID = t.PagEspecie WHERE v.ID = :v AND p.Tran = :v AND p.Especie = :e AND "
                        "t.StatusOper = 0 AND t.StatusCNF = 1 AND t.valorVenda = :valor"),
                    {{"v", venda}, {"e", int(credito)}, {"valor", Variant(M("40.00"))}}),
              1);
    EXPECT_EQ(valor(QStringLiteral("SELECT NroCartao FROM TEF_Tran")).toString(),
              QStringLiteral("550000******0004"));
    EXPECT_EQ(conta(QStringLiteral("SELECT CodSeq FROM TEF_Config")), 58);
    semPan();
}

// The store server refuses the sale: the card operation is cancelled, never confirmed, and the editor keeps
// the sale open.
TEST_P(TefVendaTeste, UmaVendaRecusadaDesfazOCartao) {
    if (GetParam() == DbKind::Postgres) {
        db->execute(
            QStringLiteral("CREATE FUNCTION recusa_venda() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                           "'recusada pelo teste'; END $$ LANGUAGE plpgsql"));
        db->execute(
            QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON Tran FOR EACH ROW EXECUTE FUNCTION "
                           "recusa_venda()"));
    } else {
        db->execute(
            QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON Tran BEGIN SELECT RAISE(ABORT, 'recusada "
                           "pelo teste'); END"));
    }
    iniciaCliente({QString::fromLatin1(Aprovada), QString::fromLatin1(Cancelada)});
    bool abertaAposRecusa = false;
    vende(sessentaEQuarenta(), [&](TFrmME2 &e) { abertaAposRecusa = e.isVisible(); });
    EXPECT_TRUE(abertaAposRecusa);
    ASSERT_EQ(resultados.size(), 2);
    EXPECT_EQ(resultados[1], QStringLiteral("TRANSAÇÃO APROVADA - CANCELADA"));
    ASSERT_TRUE(cliente->aguarda("CNF 59 REDE 8181"));
    EXPECT_EQ(cliente->pedidos(), (QList<QByteArray>{"CRT 57  ", "CNC 58 REDECARD ", "CNF 59 REDE 8181"}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran WHERE StatusOper = 2 AND StatusCNF = 2")),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = :t"), {{"t", ttVenda}}), 0);
    semPan();
}

// The second card is refused, the cashier gives up the payment and closes the editor: the first card is
// undone.
TEST_P(TefVendaTeste, FecharOEditorDepoisDoCartaoDesfazOCartao) {
    iniciaCliente(
        {QString::fromLatin1(Aprovada), QString::fromLatin1(Negada), QString::fromLatin1(Cancelada)});
    vende([](TFrmPagEspecie &f) {
        digitaPagamento(f, 0, QStringLiteral("0"));
        digitaPagamento(f, linhaDe(f, QStringLiteral("Cartão de Crédito")), QStringLiteral("40,00"));
        digitaPagamento(f, linhaDe(f, QStringLiteral("Cartão de Débito")), QStringLiteral("60,00"),
                        Qt::Key_Tab);
        QTest::keyClick(f.tvEsp, Qt::Key_F2);
        QTest::keyClick(f.tvEsp, Qt::Key_Escape);
    });
    ASSERT_EQ(resultados.size(), 3);
    EXPECT_EQ(resultados[1], QStringLiteral("NEGADA"));
    ASSERT_TRUE(cliente->aguarda("CNF 61 REDE 8181"));
    // The refused card is confirmed as answered; the approved one only cancelled.
    EXPECT_EQ(cliente->pedidos(), (QList<QByteArray>{"CRT 57  ", "CRT 58  ", "CNF 59 REDE 5151",
                                                     "CNC 60 REDECARD ", "CNF 61 REDE 8181"}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran WHERE StatusOper = 2 AND StatusCNF = 2 AND "
                                   "nIdentificacao = 57")),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran WHERE StatusOper = 1 AND StatusCNF = 1")),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = :t"), {{"t", ttVenda}}), 0);
    semPan();
}

// A request folder that is gone: the cashier is told, the card line stays unpaid and nothing is stored.
TEST_P(TefVendaTeste, PastaDoTefAusenteAvisaEMantemOPagamentoAberto) {
    executa(QStringLiteral("UPDATE TEF_Config SET ArqReq = :p"),
            {{"p", QDir(programa.pasta()).filePath(QStringLiteral("tef/sumiu"))}});
    bool abertoAposF2 = false;
    vende([&](TFrmPagEspecie &f) {
        sessentaEQuarenta()(f);
        abertoAposF2 = f.isVisible();
        QTest::keyClick(f.tvEsp, Qt::Key_Escape);
    });
    EXPECT_TRUE(abertoAposF2);
    EXPECT_TRUE(
        programa.mensagens.join(u'\n').contains(QStringLiteral("A pasta de requisição do TEF não existe")))
        << programa.mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(resultados.isEmpty());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = :t"), {{"t", ttVenda}}), 0);
}

// What a crash (the program killed) leaves at each step of a card sale, and what the next start makes of it:
// every operation ends confirmed (its sale stored) or undone (not stored), one row per identification.
TEST_P(TefVendaTeste, DepoisDeUmaQuedaCadaOperacaoTerminaConfirmadaOuDesfeita) {
    const QList<QByteArray> desfeita{"CNC 58 REDECARD ", "CNF 59 REDE 8181"},
        confirmada{"CNF 58 REDE 2230220123456789012"};
    const int D = TdmTEF::CnfDesfeita, C = TdmTEF::CnfConfirmada;
    const struct Caso {
        const char *nome;
        bool resposta; // the client's answer still in the response folder
        bool linha;    // its row recorded
        bool venda;    // the sale stored
        bool comLinha; // with the card line (a sale stored without it was not paid by that card)
        int linhas;    // rows afterwards
        int statusCNF; // of that row
        QList<QByteArray> pedidos;
    } casos[] = {
        {"depois do pedido", false, false, false, true, 0, 0, {}},
        {"depois da resposta", true, false, false, true, 1, D, desfeita},
        {"depois da linha", true, true, false, true, 1, D, desfeita},
        {"depois da linha, resposta apagada", false, true, false, true, 1, D, desfeita},
        {"depois da venda gravada", false, true, true, true, 1, C, confirmada},
        {"venda gravada, resposta ainda na pasta", true, true, true, true, 1, C, confirmada},
        {"venda gravada sem a linha do cartão", false, true, true, false, 1, D, desfeita},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("DELETE FROM TEF_Tran"));
        executa(QStringLiteral("UPDATE TEF_Config SET CodSeq = 56"));
        QDir(QDir(programa.pasta()).filePath(QStringLiteral("TranTef"))).removeRecursively();
        QFile::remove(QDir(programa.pasta()).filePath(QStringLiteral("pedidos.log")));

        TqzMovEst me;
        me.SetOperacao(opTranNova);
        me.SetTipo(ttVenda);
        me.SetFunc(QStringLiteral("admin"));
        me.CriaUID();
        TqzItemMovEst &it = *me.NewIME();
        it.imProduto = std::uint32_t(panelas);
        it.imQuant = 1;
        it.imUnitario = M("100.00");
        it.imTotalSemDesc = M("100.00");
        it._Operacao = opItemNovo;
        me.SetTotalBruto(M("100.00"));
        TqzPagEspecie &dinheiro = *me.PagEsp().NewItem();
        dinheiro.peEspecie = 1;
        dinheiro.peValor = M("60.00");
        TqzPagEspecie &cartao = *me.PagEsp().NewItem();
        cartao.peEspecie = credito;
        cartao.peValor = M("40.00");
        me.SetPago(M("100.00"));
        const QString pag = cartao.peUID.toString();

        // The sale's card request as the payment dialog writes it, then the crash's point.
        {
            TdmTEF tef(*db, programa.pasta());
            const std::uint32_t id = engine::reservaCodSeqTef(*db);
            tef.pendencias().anota({id, QStringLiteral("CRT"), me.UID(), pag, 0});
            tef.geraVenda(id, 1, 0, 67, M("40.00"), QStringLiteral("210"), QStringLiteral("PELLUM"),
                          QStringLiteral("C459"), QString(), QStringLiteral("Qel"));
        }
        QFile::remove(QDir(req).filePath(QStringLiteral("intpos.001"))); // the client took it
        QString texto = QString::fromLatin1(Aprovada).replace(QStringLiteral("{ID}"), QStringLiteral("57"));
        texto.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        const QString arqResp = QDir(resp).filePath(QStringLiteral("intPos.001"));
        if (c.linha) {
            ASSERT_TRUE(grava(arqResp, texto));
            TdmTEF tef(*db, programa.pasta());
            ASSERT_TRUE(tef.verArq(me.UID(), 0, pag));
        }
        if (c.resposta) {
            ASSERT_TRUE(grava(arqResp, texto));
        }
        if (c.venda && !c.comLinha) {
            me.PagEsp().Delete(1);
            me.PagEsp().GetItem(0)->peValor = M("100.00");
        }
        if (c.venda) dados->CM().SalvaMovEst(me);

        iniciaCliente({QString::fromLatin1(Cancelada)});
        BaseDialog::setDriver([](BaseDialog &d) {
            auto *w = qobject_cast<TfrmAguardeTef *>(&d);
            if (!w) return d.reject();
            ASSERT_TRUE(waitUntil([w] { return w->lbResultado->isVisible(); }, 20000));
            QTest::keyClick(w, w->btnOk->isVisible() ? Qt::Key_F2 : Qt::Key_Escape);
        });
        GanchosPri().RecuperaTEF();
        BaseDialog::setDriver({});
        if (!c.pedidos.isEmpty()) {
            EXPECT_TRUE(cliente->aguarda(c.pedidos.back()));
        }
        QTest::qWait(200);
        EXPECT_EQ(cliente->pedidos(), c.pedidos);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran")), c.linhas);
        if (c.linhas) {
            EXPECT_EQ(conta(QStringLiteral("SELECT StatusCNF FROM TEF_Tran")), c.statusCNF);
        }
        EXPECT_FALSE(QFile::exists(arqResp));
        // Nothing is left to do at the next start.
        EXPECT_TRUE(TdmTEF(*db, programa.pasta()).pendencias().lista().empty());
        cliente.reset();
        semPan();
    }
}

QZ_DB_BACKENDS(TefVendaTeste);

} // namespace
} // namespace qz::test
