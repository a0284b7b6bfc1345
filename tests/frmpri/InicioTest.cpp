// The program from start to the running main window: the automatic login of the single passwordless
// "admin", message 1048 before the nine start steps, which run in order even when one fails; a login that
// does not happen; the shutdown order.
#include <stdexcept>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

#include "AdminTeste.h"
#include "platform/widgets/GridTexts.h"
#include "shell/Dados.h"
#include "shell/FrmPri.h"
#include "shell/FrmQelLogin.h"
#include "shell/GanchosPri.h"

namespace qz::test {
namespace {

// Each test that starts the program sets up its hooks, ini lines or users first, because the start
// reads them, and then calls an inherited helper such as iniciaAtePasso9. What the run did is read
// afterwards from passos, mensagens, the log and the window itself. Hooks and destruction signals
// append to a local list called ordem, so the relative order of events can be compared in one
// expectation. One test calls InicializaUnidades directly instead and never opens the window.
class Inicio : public AdminTeste {};

TEST_F(Inicio, LogsInTheOnlyAdminThenRunsMessage1048AndTheNineStepsInOrderEvenWhenOneFails) {
    QStringList ordem;
    TGanchosPri &g = GanchosPri();
    g.CarregaConfigRecibo = [&] { ordem << QStringLiteral("1048"); };
    g.CarregaWeb = [&](const QString &, const QString &) {
        // Recorded before the throw, so the list shows that step 4 was reached; the entries after
        // it show that the exception did not end the sequence.
        ordem << QStringLiteral("passo4");
        throw std::runtime_error("banners inválidos");
    };
    g.MostraWebPopup = [&](QWidget *) { ordem << QStringLiteral("passo8"); };
    g.CriaChatSuporte = [&](QWidget *) { ordem << QStringLiteral("passo9"); };

    iniciaAtePasso9();
    TFrmPri &f = *prog->FrmPri();
    EXPECT_EQ(passos, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ordem, (QStringList{"1048", "passo4", "passo8", "passo9"}));
    ASSERT_TRUE(prog->Dados()->CM().Ativo());
    EXPECT_EQ(prog->Dados()->CM().UsuarioAtual().Username(), "admin");
    // The exception of step 4 goes to the log only: a failing step must not put a message box in
    // front of the user.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("Qel | VuzUruzi | PT | admin | ")))
        << f.windowTitle().toStdString();
    // Step 2 enabled the commands that wait for the login.
    EXPECT_TRUE(f.cmLogoff->isEnabled());
    EXPECT_TRUE(f.cmAlterarSenha->isEnabled());
    // The caption offers to create a password because this admin has none yet.
    EXPECT_EQ(f.cmAlterarSenha->text(), "Criar Senha");
    const QString log = logDebug();
    const qsizetype erro = log.indexOf(QStringLiteral("smStartStep"));
    // Stops here when the marker is missing, so that a position of -1 never reaches the mid call
    // below.
    ASSERT_GE(erro, 0) << log.left(6000).toStdString();
    // Cuts the log at the first line break after the marker, so the exception's text has to stand
    // on the same line as the marker, within 200 characters of it.
    EXPECT_TRUE(log.mid(erro, 200).section(u'\n', 0, 0).contains(QStringLiteral("banners inválidos")));
    EXPECT_LT(log.indexOf(QStringLiteral("wmStartStep 1")), log.indexOf(QStringLiteral("wmStartStep 9")));

    // Step 9 wrote the pages' document: no password, no service addresses.
    const QJsonObject doc = QJsonDocument::fromJson(f.DataJson().toUtf8()).object();
    // An exact count: a key added to or dropped from the document has to be changed here too.
    EXPECT_EQ(doc.keys().size(), 10);
    EXPECT_FALSE(doc.value(QStringLiteral("user")).toObject().contains(QStringLiteral("Senha")));
    EXPECT_FALSE(doc.value(QStringLiteral("config")).toObject().contains(QStringLiteral("Urls")));
    EXPECT_EQ(doc.value(QStringLiteral("lang")).toString(), "pt");
    // Checked on the raw text because QJsonObject sorts its keys; once parsed, the document no
    // longer shows that "id" was written first.
    EXPECT_TRUE(f.DataJson().startsWith(QStringLiteral("{\"id\":")));

    // Optional: with QZ_SCREENSHOT set to a file path, the window is also saved there as an image.
    // Unset or empty, nothing is written.
    if (const QByteArray destino = qgetenv("QZ_SCREENSHOT"); !destino.isEmpty()) {
        f.resize(1280, 800);
        pausa(100);
        EXPECT_TRUE(f.grab().toImage().save(QString::fromLocal8Bit(destino)));
    }
}

TEST_F(Inicio, TheUnitsTakeTheLinkEnvironmentAndTheGridTextsOfTheLanguage) {
    struct Caso {
        const char *vq;
        int ambiente;
        const char *lingua;
        const char *ordenar;
    };
    // An empty or non-numeric vq_mode gives environment 0, while "7" gives 7. DE expects the same
    // English text as EN, since only PT and ES have grid texts of their own here.
    const Caso casos[] = {{"", 0, "PT", "Ordem Crescente"},
                          {"abc", 0, "ES", "Ordenar Creciente"},
                          {"1", 1, "EN", "Sort Ascending"},
                          {"7", 7, "DE", "Sort Ascending"}};
    QDir().mkpath(home.filePath(QStringLiteral("Language")));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.lingua);
        iniExtra = {QStringLiteral("vq_mode=%1").arg(QLatin1String(c.vq))};
        escreveIni();
        const QString lingua = QString::fromLatin1(c.lingua);
        QFile li(home.filePath(QStringLiteral("Language/Language.ini")));
        // Each round rewrites the same Language.ini, so Truncate drops the language of the round
        // before.
        ASSERT_TRUE(li.open(QIODevice::WriteOnly | QIODevice::Truncate));
        li.write(("Language=" + lingua + "\r\n").toLatin1());
        li.close();
        QFile lng(home.filePath(QStringLiteral("Language/vuzuruzi.%1.lng").arg(lingua.toLower())));
        ASSERT_TRUE(lng.open(QIODevice::WriteOnly));
        // The language file is left empty, so the grid texts expected below cannot have come from
        // it.
        lng.close();
        InicializaUnidades(TOpcoesAdmin{home.path(), {}});
        EXPECT_EQ(AmbienteVq(), c.ambiente);
        EXPECT_EQ(qz::widgets::GridTexts::text("Sort Ascending"), QLatin1String(c.ordenar));
        EXPECT_EQ(qz::widgets::GridTexts::text(qz::widgets::GridTexts::NoData).isEmpty(),
                  lingua == QLatin1String("PT") || lingua == QLatin1String("ES"));
    }
    // The grid language is shared by the whole process and the last round left it at DE; later
    // tests expect to begin with PT.
    qz::widgets::GridTexts::setLanguage(QStringLiteral("PT"));
}

TEST_F(Inicio, TheFirstArgumentAfterinstKeepsTheDailyReportFromStarting) {
    for (const QString &arg : {QStringLiteral("AFTERINST"), QStringLiteral("afterlogoff")}) {
        SCOPED_TRACE(arg.toStdString());
        // The fixture runs the program twice in this test, so the steps of the first run are
        // dropped before the second.
        passos.clear();
        iniciaAtePasso9(arg);
        // Compares two truth values, so both directions are checked: with AFTERINST the report
        // object must be absent, with afterlogoff it must exist.
        EXPECT_EQ(prog->FrmPri()->RelatorioAbertura() == nullptr, arg == QLatin1String("AFTERINST"));
        encerra();
    }
}

TEST_F(Inicio, ALoginThatDoesNotHappenClosesTheWindow100msLaterWithoutAMessage) {
    // A second user, with a password, rules out the automatic login, so the login dialog appears
    // and can be refused.
    criaUsuario(QStringLiteral("ana"), QStringLiteral("abc123"), {});
    QElapsedTimer desde;
    quandoLogin([&](TFrmQelLogin &dlg) {
        // The clock starts before the dialog is refused, so the measured time includes the whole
        // closing interval.
        desde.start();
        dlg.reject();
    });
    inicia();
    ASSERT_TRUE(espera([this] { return terminou > 0; }));
    // Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(desde.elapsed(), TFrmPri::IntervaloFechamento * 9 / 10);
    EXPECT_TRUE(passos.isEmpty());
    EXPECT_FALSE(prog->FrmPri()->isVisible());
    EXPECT_FALSE(prog->Dados()->CM().Ativo());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    // Closing while disconnected writes no docking layout.
    EXPECT_FALSE(QFile::exists(arquivoLayout()));
}

TEST_F(Inicio, TheMainDataModuleIsFreedBeforeTheWindow) {
    iniciaAtePasso9();
    QStringList ordem;
    // The signal comes from the QObject destructor itself, so the list records real destruction
    // and not just a close. The list is declared before encerra runs and outlives both objects.
    QObject::connect(prog->Dados(), &QObject::destroyed, [&] { ordem << QStringLiteral("TDados"); });
    QObject::connect(prog->FrmPri(), &QObject::destroyed, [&] { ordem << QStringLiteral("TFrmPri"); });
    encerra();
    EXPECT_EQ(ordem, (QStringList{"TDados", "TFrmPri"}));
    // The global accessors must be cleared as well, or later code would reach a destroyed object
    // through them.
    EXPECT_EQ(TDados::Dados(), nullptr);
    EXPECT_EQ(TFrmPri::FrmPri(), nullptr);
}

} // namespace
} // namespace qz::test
