// A sale being typed survives what stops around it: PostgreSQL stopped and started under the store server and
// the terminal, the store server stopped (SIGTERM) or killed (SIGKILL) and started again, each while a sale
// with items is open in the editor; and the program's own end by SIGTERM while the editor and its payment
// dialog are open. The sale stays in the editor, is stored once (its UID) when the store is back, and no box
// shows SQL or the database's address.
#include <csignal>

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

#include "DigitaTeclas.h"
#include "EditorVendaAberto.h"
#include "PrivateCluster.h"
#include "TestDatabases.h"
#include "objects/TipoTran.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzRegistrosTransacao.h"
#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmPagEspecie.h"
#include "shell/AvisoReconexao.h"
#include "shell/Dados.h"
#include "shell/TerminoPorSinal.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

class Reinicio : public EditorVendaAberto {
protected:
    void SetUp() override {
        EditorVendaAberto::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        pao = cadastra(QStringLiteral("3003"), QStringLiteral("Pão de forma"), "8.99");
    }
    void novaVenda() {
        Guid g;
        dados->NovaVenda(g, 0, false, false, 0);
    }
    std::int64_t vendas() {
        return conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = :t"), {{"t", ttVenda}});
    }

    std::int64_t pao = 0;
};

TEST_P(Reinicio, SigtermWithThePaymentDialogOpenEndsTheProgramAndTheNextSaleBringsTheItemsBack) {
    int fechaJanela = 0;
    TTerminoPorSinal termino([&] { ++fechaJanela; });
    bool pagamentoFechou = false, editorFechou = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *p = qobject_cast<TFrmPagEspecie *>(&d)) {
            ::kill(::getpid(), SIGTERM);
            pagamentoFechou = espera([p] { return !p->isVisible(); });
            return;
        }
        auto *e = qobject_cast<TFrmME2 *>(&d);
        if (!e) return d.reject();
        digitaItem(e->PanAddProd(), "3003", "3");
        QTest::keyClick(e, Qt::Key_F2);
        editorFechou = espera([e] { return !e->isVisible(); });
    });
    novaVenda();
    EXPECT_TRUE(pagamentoFechou);
    EXPECT_TRUE(editorFechou);
    EXPECT_TRUE(espera([&] { return fechaJanela == 1; })) << "the main window is closed once the dialogs are";
    EXPECT_TRUE(termino.Terminando());
    EXPECT_TRUE(QFile::exists(ArqTempItens()));
    EXPECT_EQ(vendas(), 0);

    // The next new sale at this terminal starts with the three loaves.
    int itens = 0;
    std::uint32_t produto = 0;
    double quant = 0;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *e = qobject_cast<TFrmME2 *>(&d);
        if (!e) return d.reject();
        itens = e->ME()->Itens().Count();
        if (itens > 0) {
            produto = e->ME()->Itens().GetItem(0)->imProduto;
            quant = e->ME()->Itens().GetItem(0)->imQuant;
        }
        e->Fechar();
    });
    novaVenda();
    EXPECT_EQ(itens, 1);
    EXPECT_EQ(produto, std::uint32_t(pao));
    EXPECT_EQ(quant, 3.0);
    EXPECT_FALSE(QFile::exists(ArqTempItens()));
}

INSTANTIATE_TEST_SUITE_P(Backends, Reinicio, ::testing::Values(DbKind::Sqlite), dbKindName);

// The store on a cluster of the test's own (it is stopped and started), as the tests' PostgreSQL.
class ReinicioPg : public Reinicio {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("QZ_TEST_PG").isEmpty()) GTEST_SKIP() << "no PostgreSQL for the tests";
        ASSERT_TRUE(cluster.start());
        const QByteArray antes = qgetenv("QZ_TEST_PG");
        qputenv("QZ_TEST_PG", cluster.url().toUtf8());
        Reinicio::SetUp();
        qputenv("QZ_TEST_PG", antes);
    }
    // Until the editor closes: the code and quantity typed, what aQueda does, F2 with the store away, what
    // aVolta does, F2 again; the sale's UID and what stayed in the editor while the store was away.
    struct Visto {
        QString uid;
        int itensSemLoja = -1;
        bool abertoSemLoja = false;
        bool avisoVisivel = false;
        QString aviso;
        bool fechouNoFim = false;
    };
    Visto vende(const std::function<void()> &aQueda, const std::function<void()> &aVolta) {
        Visto v;
        int pagamentos = 0;
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (auto *p = qobject_cast<TFrmPagEspecie *>(&d)) {
                ++pagamentos;
                QTest::keyClick(p->tvEsp, Qt::Key_F2);
                return;
            }
            auto *e = qobject_cast<TFrmME2 *>(&d);
            if (!e) return d.reject();
            digitaItem(e->PanAddProd(), "3003", "3");
            v.uid = e->ME()->UID();
            aQueda();
            if (const TAvisoReconexao *a = dados->AvisoReconexao()) {
                v.avisoVisivel = a->isVisible();
                v.aviso = a->Texto();
            }
            QTest::keyClick(e, Qt::Key_F2);
            v.abertoSemLoja = e->isVisible();
            v.itensSemLoja = e->ME() ? e->ME()->Itens().Count() : -1;
            aVolta();
            if (e->isVisible()) QTest::keyClick(e, Qt::Key_F2);
            v.fechouNoFim = espera([e] { return !e->isVisible(); });
            if (e->isVisible()) e->Fechar();
        });
        novaVenda();
        BaseDialog::setDriver({});
        EXPECT_GE(pagamentos, 1);
        return v;
    }

    PrivateCluster cluster;
};

TEST_P(ReinicioPg, ASaleOpenWhileTheDatabaseOrTheServerRestartsStaysAndIsStoredOnce) {
    struct Caso {
        const char *nome;
        std::function<void()> queda, volta;
        QString mensagem; // what F2 says while the store is away
        bool reconecta;   // the terminal waits for the server (its notice)
    };
    const QString semBanco =
        QStringLiteral("Sem conexão com o banco de dados; a venda continua aberta. Tente de novo.");
    const QString semServidor = QStringLiteral(
        "Sem conexão com o servidor da loja; a venda continua aberta. Tente de novo quando ele voltar.");
    const auto servidorVai = [this](int sinal) {
        loja->servidor().signal(sinal);
        loja->servidor().waitExit(20000);
        // The stop event (SIGTERM) or the next keep-alive (SIGKILL) tells the terminal.
        EXPECT_TRUE(espera([this] { return dados->EmReconexao(); }, 15000));
    };
    const auto servidorVolta = [this] {
        ASSERT_TRUE(loja->reinicia()) << loja->servidor().logText().toStdString();
        EXPECT_TRUE(espera([this] { return !dados->EmReconexao(); }, 20000));
    };
    const std::vector<Caso> casos = {
        {"PostgreSQL stopped", [this] { ASSERT_TRUE(cluster.down()); }, [this] { ASSERT_TRUE(cluster.up()); },
         semBanco, false},
        {"qelserv SIGTERM", [&] { servidorVai(SIGTERM); }, servidorVolta, semServidor, true},
        {"qelserv SIGKILL", [&] { servidorVai(SIGKILL); }, servidorVolta, semServidor, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        programa.mensagens.clear();
        const Visto v = vende(c.queda, c.volta);
        EXPECT_TRUE(v.abertoSemLoja) << "the editor stayed open";
        EXPECT_EQ(v.itensSemLoja, 1);
        EXPECT_TRUE(programa.mensagens.contains(c.mensagem)) << programa.mensagens.join(u'|').toStdString();
        if (c.reconecta) {
            EXPECT_TRUE(v.avisoVisivel);
            EXPECT_TRUE(v.aviso.contains(QStringLiteral("Reconectando"))) << v.aviso.toStdString();
            EXPECT_EQ(dados->AvisoReconexao(), nullptr) << "the notice goes once the server is back";
            EXPECT_EQ(dados->CM().Username, QStringLiteral("admin"));
        }
        EXPECT_TRUE(v.fechouNoFim) << "saved once the store was back";
        static const QRegularExpression sql(QStringLiteral("SELECT|FROM |postgresql://|\\[|loja@|postgres@"));
        for (const QString &m : programa.mensagens)
            EXPECT_FALSE(sql.match(m).hasMatch()) << m.toStdString();
        // The test's own connection went with PostgreSQL's stop.
        db = loja->abreBanco();
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE UID = :u"), {{"u", Variant(v.uid)}}),
                  1);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovEst m JOIN Tran t ON t.ID = m.Tran "
                                       "WHERE t.UID = :u AND m.Produto = :p"),
                        {{"u", Variant(v.uid)}, {"p", Variant(pao)}}),
                  1);
    }
    EXPECT_EQ(vendas(), 3);
    EXPECT_TRUE(dados->CM().Ativo());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReinicioPg, ::testing::Values(DbKind::Postgres), dbKindName);

} // namespace
} // namespace qz::test
