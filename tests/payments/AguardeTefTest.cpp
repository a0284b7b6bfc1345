// The wait dialog offscreen over real folders: it reads a response only once complete, shows the outcome,
// and F2 closes it only after an approval.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "ArquivosTeste.h"
#include "TestDatabases.h"
#include "Wait.h"
#include "engine/qzSchema.h"
#include "payments/qzDmTEF.h"
#include "payments/qzaFrmAguardeTef.h"
#include "platform/db/Query.h"

using namespace qz::test;

namespace {

// Builds a whole response file: status in 009-000, message in 030-000, and 999-999 as the closing
// line. Both texts go in through one arg call, so a percent sign in the message is not taken for a
// placeholder.
QString resposta(const char *aStatus, const char *aMensagem) {
    return QStringLiteral(
               "000-000 = CRT\r\n001-000 = 31\r\n003-000 = 4000\r\n009-000 = %1\r\n010-000 = REDE\r\n"
               "012-000 = 4455\r\n027-000 = 778899\r\n030-000 = %2\r\n999-999 = 0\r\n")
        .arg(QLatin1String(aStatus), QString::fromUtf8(aMensagem));
}

// Fixture with a store database and temporary request, response and program folders. Tests play
// the card program by writing intPos.001 into the response folder, and play the user through the
// BaseDialog driver, which runs while Executa waits.
class AguardeTefTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (!db) return;
        upgradeStoreDatabase(*db);
        for (const char *p : {"req", "resp", "prog"})
            QDir(dir.path()).mkpath(QString::fromLatin1(p));
        // The stored sequence is 30, and resposta() carries 31 in 001-000, the number after it.
        configuraTef(*db, dir.filePath(QStringLiteral("req")), resp(), 30);
    }
    void TearDown() override {
        // The driver is global and its lambda refers to locals of the finished test, so it must go
        // before another dialog can run it.
        qz::widgets::BaseDialog::setDriver({});
        DbTest::TearDown();
    }
    QString resp() const { return dir.filePath(QStringLiteral("resp")); }
    QString respFile() const { return QDir(resp()).filePath(QStringLiteral("intPos.001")); }
    // The dialog gets a factory and makes its own TdmTEF. The lambda keeps this, so the dialog
    // must not outlive the fixture.
    TfrmAguardeTef::TFabricaTEF fabrica() {
        return [this] { return std::make_unique<TdmTEF>(*db, dir.filePath(QStringLiteral("prog"))); };
    }
    // The count tells from outside the dialog whether a response was taken in and recorded.
    std::int64_t linhas() {
        qz::db::Query q(*db, QStringLiteral("SELECT COUNT(*) FROM TEF_Tran"));
        q.open();
        return q.field(0).asInt64();
    }
    // With QZ_TELAS set, the dialog's picture goes to that folder (the screenshots of docs/).
    static void tela(QWidget &aDlg, const char *aNome) {
        const QString pasta = qEnvironmentVariable("QZ_TELAS");
        if (!pasta.isEmpty()) aDlg.grab().save(QDir(pasta).filePath(QString::fromLatin1(aNome)));
    }
    // Lets the dialog look several times.
    static void variasOlhadas() { QTest::qWait(TfrmAguardeTef::IntervaloMs * 3); }

    QTemporaryDir dir;
};

} // namespace

// A response written in two parts is not read until its last part is there; F2 does nothing while waiting.
TEST_P(AguardeTefTest, AprovadaSoDepoisDeCompletaEF2Fecha) {
    // Half of this text lacks the 999-999 line, which is what makes the first write below
    // incomplete.
    const QString texto = resposta("0", "APROVADA 4455");
    bool esperando = false, aprovadoVisivel = false;
    QString resultado;
    // An ASSERT inside the lambda leaves just the lambda. The findings therefore go to outer
    // variables whose starting values fail the checks made after Executa.
    qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
        auto &dlg = static_cast<TfrmAguardeTef &>(d);
        // This F2 comes before any response; if it closed the dialog, the isVisible check below
        // would fail.
        QTest::keyClick(&dlg, Qt::Key_F2);
        ASSERT_TRUE(grava(respFile(), texto.left(texto.size() / 2)));
        variasOlhadas();
        // No row in TEF_Tran means the half file was not recorded, besides not being shown.
        esperando =
            dlg.isVisible() && dlg.lbProcessando->isVisible() && !dlg.btnOk->isVisible() && linhas() == 0;
        tela(dlg, "aguarde-tef-esperando.png");
        // Writes the file anew from its start, replacing the half and not adding to it.
        ASSERT_TRUE(grava(respFile(), texto));
        ASSERT_TRUE(waitUntil([&] { return dlg.btnOk->isVisible(); }));
        aprovadoVisivel =
            dlg.imgAprovada->isVisible() && !dlg.imgErro->isVisible() && !dlg.lbProcessando->isVisible();
        resultado = dlg.lbResultado->text();
        tela(dlg, "aguarde-tef-aprovada.png");
        QTest::keyClick(&dlg, Qt::Key_F2);
    });
    TfrmAguardeTef dlg(nullptr, fabrica());
    EXPECT_TRUE(dlg.Executa(QString(), QString(), 0));
    EXPECT_TRUE(esperando);
    EXPECT_TRUE(aprovadoVisivel);
    EXPECT_EQ(resultado, QStringLiteral("TRANSAÇÃO APROVADA - APROVADA 4455"));
    EXPECT_EQ(linhas(), 1);
    // A response that was taken in is removed, so the next operation cannot read it again.
    EXPECT_FALSE(QFile::exists(respFile()));
}

// Refusals show their message with the error picture; OK stays hidden, F2 does nothing, Esc closes.
TEST_P(AguardeTefTest, RecusasMostramMensagemSemOk) {
    // Status 1 and 999 show the message of the response. Status -2006 shows a fixed text instead,
    // and its message X must not appear.
    struct Caso {
        const char *status, *mensagem, *esperado;
    } casos[] = {
        {"1", "NEGADA PELO EMISSOR", "NEGADA PELO EMISSOR"},
        {"-2006", "X", "OPERAÇÃO CANCELADA"},
        {"999", "INSIRA O CARTAO", "INSIRA O CARTAO"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.status);
        bool erroVisivel = false, aindaAberto = false;
        QString resultado;
        // Set again for each case because it refers to this round's locals and to c.
        qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
            auto &dlg = static_cast<TfrmAguardeTef &>(d);
            ASSERT_TRUE(grava(respFile(), resposta(c.status, c.mensagem)));
            ASSERT_TRUE(waitUntil([&] { return dlg.lbResultado->isVisible(); }));
            erroVisivel = dlg.imgErro->isVisible() && !dlg.btnOk->isVisible();
            resultado = dlg.lbResultado->text();
            QTest::keyClick(&dlg, Qt::Key_F2);
            // Read between the two keys: it shows that F2 left the dialog open and that Esc is
            // what closes it.
            aindaAberto = dlg.isVisible();
            QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        TfrmAguardeTef dlg(nullptr, fabrica());
        EXPECT_FALSE(dlg.Executa(QString(), QString(), 0));
        EXPECT_TRUE(erroVisivel);
        EXPECT_TRUE(aindaAberto);
        EXPECT_EQ(resultado, QString::fromUtf8(c.esperado));
    }
}

// Cancelling while waiting writes nothing and leaves a late response for the next reading.
TEST_P(AguardeTefTest, CancelarNaoEscreveNada) {
    qz::widgets::BaseDialog::setDriver([](qz::widgets::BaseDialog &d) {
        // Lets the dialog look at the empty folder a few times first, so that Esc arrives in the
        // middle of the waiting.
        variasOlhadas();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    TfrmAguardeTef dlg(nullptr, fabrica());
    EXPECT_FALSE(dlg.Executa(QString(), QString(), 0));
    // Executa returns false for a refusal too; Respondida tells that here no answer came at all.
    EXPECT_FALSE(dlg.Respondida());
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("req"))).isEmpty());
    EXPECT_EQ(linhas(), 0);
}

QZ_DB_BACKENDS(AguardeTefTest);
