// The money counter on a real store: the first use copies the country's default set that the store server
// seeded, counts typed into the grid are kept in this PC's settings file by denomination (a deleted
// denomination moves no count onto another), zeroing, counts of the earlier per-position entries, and the
// denominations edited through the real editor.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "customers/RegistraCaixa.h"
#include "customers/qzaFrmAbrirCaixa.h"
#include "customers/qzaFrmFecharCaixa.h"
#include "customers/qzafbMoneyCounter.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzLocalIni.h"
#include "platform/core/SettingsFile.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/qzaFrmEditMoedas.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;
using widgets::MessageAnswer;
using widgets::MessageRequest;

// Works the money counter as a cashier would, through its grid, buttons and dialogs, and checks
// what reaches three places: the MoedasCustom table with the denominations, the settings file with
// the counts, and the Caixa table with the sessions. A test calls abre first, since the other grid
// helpers read the frame it creates. Rows are looked up by description, while counts are stored
// under the denomination's id. Message boxes are recorded in mensagens and answered at once;
// dialogs need a driver set before the click that opens them.
class MoneyCounter : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        paisAntes = ConfigGlobal().Pais;
        // The country selects the set that is copied on first use, so it is fixed before a counter
        // is created. The old value is kept because the configuration is shared by all tests in
        // the process.
        ConfigGlobal().Pais = QStringLiteral("BR");
        widgets::setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            // Every question gets a Yes, so deleting and restoring go ahead, and mensagens is the
            // only trace that they asked.
            return r.kind == MessageRequest::Kind::Information ? MessageAnswer::Ok : MessageAnswer::Yes;
        });
    }
    void TearDown() override {
        // The frame goes first, while the store it works on is still open.
        frame.reset();
        BaseDialog::setDriver({});
        ConfigGlobal().Pais = paisAntes;
        LojaAberta::TearDown();
    }
    void abre() {
        // The new frame is built before reset destroys the old one. A test that imitates a
        // restart, or changes the settings or the user, must therefore call frame.reset() itself
        // beforehand. The frame has no parent, so the unique_ptr is its only owner.
        frame.reset(TFrmBase::Cria<TfbMoneyCounter>(nullptr));
        // Several tests ask isVisible, which is false for any child of a window that is not shown.
        frame->show();
    }
    // The row showing the description, -1 without one.
    int linha(const QString &descricao) const {
        for (int i = 0; i < frame->tvCedula->rowCount(); ++i)
            if (frame->tvCedula->item(i, 1)->text() == descricao) return i;
        return -1;
    }
    // Types the count over the old one, as the cashier does.
    void conta(const QString &descricao, const QString &quant) {
        const int i = linha(descricao);
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_GE(i, 0) << descricao.toStdString();
        auto *q = qobject_cast<QSpinBox *>(frame->tvCedula->cellWidget(i, 2));
        q->setFocus();
        // Without the selection the digits would be added to the old count: 2 typed next to a 0 is
        // not a plain 2.
        q->selectAll();
        QTest::keyClicks(q, quant);
        QTest::keyClick(q, Qt::Key_Tab);
    }
    QString total(const QString &descricao) const {
        // The description must be in the grid: linha gives -1 otherwise, and there is no item to
        // read. The same holds for quant.
        return frame->tvCedula->item(linha(descricao), 3)->text();
    }
    int quant(const QString &descricao) const {
        return qobject_cast<QSpinBox *>(frame->tvCedula->cellWidget(linha(descricao), 2))->value();
    }
    // The settings file as written on disk.
    static SettingsFile arquivo() {
        // A separate object is loaded from the path, so the checks see what was saved and not what
        // IniLocal() holds in memory.
        SettingsFile f;
        f.setPath(ArquivoIniLocal());
        f.load();
        return f;
    }
    std::int64_t idMoeda(const char *descricao) {
        // This is the base's conta, which runs a query; the using-declaration below keeps it
        // reachable beside the typing helper of the same name.
        return conta(QStringLiteral("SELECT ID FROM MoedasCustom WHERE Descricao = :d"),
                     {{"d", Variant(QString::fromUtf8(descricao))}});
    }
    using LojaAberta::conta;

    FormatoBrasil formato;
    QStringList mensagens;
    QString paisAntes;
    std::unique_ptr<TfbMoneyCounter> frame;
};

TEST_P(MoneyCounter, TheFirstUseCopiesTheCountrysSeededSetAndAnUnknownCountryGetsTheLanguagesSet) {
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Moedas WHERE Pais = 'BR'")), 13);
    // The seeded sets live in Moedas; the editable copy stays empty until a counter is created.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MoedasCustom")), 0);
    abre();
    ASSERT_EQ(frame->tvCedula->rowCount(), 13);
    EXPECT_EQ(frame->tvCedula->item(0, 1)->text(), QStringLiteral("Cédula R$ 200,00"));
    EXPECT_EQ(frame->tvCedula->item(12, 1)->text(), QStringLiteral("Moeda R$ 0,01"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MoedasCustom WHERE Pais = 'BR'")), 13);
    // The notes from 200 down to 2 add up to 387 and the coins from 1 down to 0.01 to 1.91, so the
    // sum shows that no value was lost or rounded.
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(Valor) FROM MoedasCustom")), Currency::fromString("388.91"));
    EXPECT_TRUE(frame->panTop->isHidden());
    QTest::mouseClick(frame->cmEditarMoedas, Qt::LeftButton);
    EXPECT_TRUE(frame->panTop->isVisible());

    // "Restaurar Padrão" for a country without a set: the program's language, Portuguese.
    ConfigGlobal().Pais = QStringLiteral("AR");
    QTest::mouseClick(frame->lkRestaurar, Qt::LeftButton);
    EXPECT_EQ(mensagens,
              QStringList{QStringLiteral("Restaurar configuração de moedas para o padrão do sistema?")});
    EXPECT_EQ(frame->tvCedula->rowCount(), 15);
    EXPECT_EQ(frame->tvCedula->item(0, 1)->text(), QStringLiteral("Nota de 500 €"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MoedasCustom WHERE Pais = 'QELPT'")), 15);
    // The same number as with the country filter: the restored set replaced the 13 Brazilian rows
    // instead of joining them.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MoedasCustom")), 15);
}

TEST_P(MoneyCounter, CountsAreKeptByDenominationAcrossARestartAndADeletion) {
    abre();
    conta(QStringLiteral("Cédula R$ 200,00"), QStringLiteral("2"));
    conta(QStringLiteral("Cédula R$ 50,00"), QStringLiteral("3"));
    conta(QStringLiteral("Moeda R$ 0,25"), QStringLiteral("7"));
    EXPECT_EQ(total(QStringLiteral("Cédula R$ 50,00")), QStringLiteral("R$ 150,00"));
    EXPECT_EQ(total(QStringLiteral("Moeda R$ 0,25")), QStringLiteral("R$ 1,75"));
    EXPECT_EQ(total(QStringLiteral("Cédula R$ 100,00")), QString()) << "a count of 0 shows no total";
    // 2 x 200 + 3 x 50 + 7 x 0.25 = 400 + 150 + 1.75.
    EXPECT_EQ(frame->lbTotal->text(), QStringLiteral("R$ 551,75"));
    const std::int64_t cinquenta = idMoeda("Cédula R$ 50,00");
    // The count is on disk while the counter is still open, so it does not depend on an orderly
    // close.
    EXPECT_EQ(arquivo().value(TfbMoneyCounter::ChaveContador(cinquenta)), QStringLiteral("3"));

    // The program starts again and reads its settings file.
    frame.reset();
    // Emptying the settings in memory forces the next values to come from the file; otherwise the
    // old ones would pass the checks even if nothing had been saved.
    IniLocal().loadFromText(QString());
    LeIniLocal();
    abre();
    EXPECT_EQ(quant(QStringLiteral("Cédula R$ 200,00")), 2);
    EXPECT_EQ(quant(QStringLiteral("Cédula R$ 50,00")), 3);
    EXPECT_EQ(frame->lbTotal->text(), QStringLiteral("R$ 551,75"));

    // The first denomination goes; the others keep their own counts.
    QTest::mouseClick(frame->cmEditarMoedas, Qt::LeftButton);
    frame->tvCedula->setCurrentCell(0, 1);
    QTest::mouseClick(frame->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Confirma a exclusão de Cédula R$ 200,00?")});
    EXPECT_EQ(linha(QStringLiteral("Cédula R$ 200,00")), -1);
    // After the deletion the 100 note is in row 0. With counts kept by row it would have inherited
    // the 2 of the deleted note.
    EXPECT_EQ(quant(QStringLiteral("Cédula R$ 100,00")), 0);
    EXPECT_EQ(quant(QStringLiteral("Cédula R$ 50,00")), 3);
    EXPECT_EQ(quant(QStringLiteral("Moeda R$ 0,25")), 7);
    // 551.75 less the 2 x 200 that went with the deleted note.
    EXPECT_EQ(frame->lbTotal->text(), QStringLiteral("R$ 151,75"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MoedasCustom")), 12);

    QTest::mouseClick(frame->cmZerar, Qt::LeftButton);
    EXPECT_EQ(frame->lbTotal->text(), QStringLiteral("R$ 0,00"));
    const SettingsFile f = arquivo();
    int contadores = 0;
    for (const QString &nome : f.names()) {
        if (!nome.startsWith(QLatin1String("contador_"))) continue;
        ++contadores;
        EXPECT_EQ(f.value(nome), QStringLiteral("0")) << nome.toStdString();
    }
    // Only three counts were typed, but zeroing leaves an entry for each of the 12 remaining
    // denominations. The deleted one must have none, or the number would be 13.
    EXPECT_EQ(contadores, 12);
}

TEST_P(MoneyCounter, PositionEntriesAreReadOnceAndUnreadableCountsAreZero) {
    abre();
    // The ids are read while the set exists, after the first abre has copied it; the frame is then
    // closed so that the next one reads the entries planted below.
    const std::int64_t primeira = idMoeda("Cédula R$ 200,00");
    const std::int64_t terceira = idMoeda("Cédula R$ 50,00");
    const std::int64_t quarta = idMoeda("Cédula R$ 20,00");
    frame.reset();
    IniLocal().setValue(QStringLiteral("contador_0"), QStringLiteral("4"));
    IniLocal().setValue(QStringLiteral("contador_2"), QStringLiteral("9"));
    // No row has position 40; this entry must disappear without being counted.
    IniLocal().setValue(QStringLiteral("contador_40"), QStringLiteral("5"));
    IniLocal().setValue(TfbMoneyCounter::ChaveContador(quarta), QStringLiteral("muitas"));
    abre();
    EXPECT_EQ(quant(QStringLiteral("Cédula R$ 200,00")), 4);
    EXPECT_EQ(quant(QStringLiteral("Cédula R$ 50,00")), 9);
    EXPECT_EQ(quant(QStringLiteral("Cédula R$ 20,00")), 0);
    // 4 x 200 + 9 x 50 = 1250; the unreadable count adds nothing.
    EXPECT_EQ(frame->lbTotal->text(), QStringLiteral("R$ 1.250,00"));
    const SettingsFile f = arquivo();
    // The old entries are removed once moved to the id keys. Left in place, they could overwrite
    // newer counts at the next start.
    EXPECT_FALSE(f.contains(QStringLiteral("contador_0")));
    EXPECT_FALSE(f.contains(QStringLiteral("contador_2")));
    EXPECT_FALSE(f.contains(QStringLiteral("contador_40")));
    EXPECT_EQ(f.value(TfbMoneyCounter::ChaveContador(primeira)), QStringLiteral("4"));
    EXPECT_EQ(f.value(TfbMoneyCounter::ChaveContador(terceira)), QStringLiteral("9"));
}

TEST_P(MoneyCounter, DenominationsAreAddedAndEditedThroughTheEditorAndNeedARow) {
    abre();
    QTest::mouseClick(frame->cmEditarMoedas, Qt::LeftButton);
    BaseDialog::setDriver([](BaseDialog &d) {
        // A cast to a reference throws on the wrong dialog, so the keys never go to some other
        // form.
        auto &e = dynamic_cast<TfrmEditMoedas &>(d);
        QTest::keyClicks(e.edValor, QStringLiteral("3,33"));
        e.edDescricao->setFocus();
        e.edDescricao->selectAll();
        QTest::keyClicks(e.edDescricao, QStringLiteral("Vale R$ 3,33"));
        QTest::keyClick(e.edDescricao, Qt::Key_F2);
    });
    QTest::mouseClick(frame->btnIncluir, Qt::LeftButton);
    ASSERT_EQ(frame->tvCedula->rowCount(), 14);
    // New denominations go to the end and are not sorted by value: 3,33 stands below the 0,01
    // coin.
    EXPECT_EQ(frame->tvCedula->item(13, 1)->text(), QStringLiteral("Vale R$ 3,33"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM MoedasCustom WHERE Descricao = 'Vale R$ 3,33'")),
              Currency::fromString("3.33"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Pais FROM MoedasCustom WHERE Descricao = 'Vale R$ 3,33'")).toString(),
        QStringLiteral("BR"));
    conta(QStringLiteral("Vale R$ 3,33"), QStringLiteral("3"));
    EXPECT_EQ(total(QStringLiteral("Vale R$ 3,33")), QStringLiteral("R$ 9,99"));

    // Edited: the count stays with the denomination, the total follows the new value.
    frame->tvCedula->setCurrentCell(13, 1);
    BaseDialog::setDriver([](BaseDialog &d) {
        auto &e = dynamic_cast<TfrmEditMoedas &>(d);
        e.edValor->setFocus();
        // Unlike in a new entry, the box already holds the old value, which has to be replaced.
        e.edValor->selectAll();
        QTest::keyClicks(e.edValor, QStringLiteral("4,01"));
        e.edDescricao->setFocus();
        e.edDescricao->selectAll();
        QTest::keyClicks(e.edDescricao, QStringLiteral("Vale R$ 4,01"));
        QTest::keyClick(e.edDescricao, Qt::Key_F2);
    });
    QTest::mouseClick(frame->btnEditarMoeda, Qt::LeftButton);
    // Editing keeps the row's id and with it the stored count, so the total becomes 3 x 4.01 =
    // 12.03.
    EXPECT_EQ(quant(QStringLiteral("Vale R$ 4,01")), 3);
    EXPECT_EQ(total(QStringLiteral("Vale R$ 4,01")), QStringLiteral("R$ 12,03"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM MoedasCustom WHERE Descricao = 'Vale R$ 4,01'")),
              Currency::fromString("4.01"));

    // Takes the current row away, so both buttons must answer with a message and leave the 13 + 1
    // denominations as they are.
    frame->tvCedula->setCurrentCell(-1, -1);
    QTest::mouseClick(frame->btnEditarMoeda, Qt::LeftButton);
    QTest::mouseClick(frame->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Nenhuma moeda selecionada."),
                                      QStringLiteral("Nenhuma moeda selecionada.")}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MoedasCustom")), 14);
}

TEST_P(MoneyCounter, TheCashButtonsOpenAndCloseTheSessionAndNeedRight20) {
    RegistraCaixa();
    // Switched off only while the session is opened and closed here, and put back right after,
    // since the configuration outlives the test.
    const bool relAuto = ConfigGlobal().RelCaixaAuto;
    ConfigGlobal().RelCaixaAuto = false;
    abre();
    EXPECT_TRUE(frame->cmAbrirCaixa->isVisible());
    EXPECT_FALSE(frame->cmFecharCaixa->isVisible());
    EXPECT_TRUE(frame->cmAbrirCaixa->isEnabled());
    BaseDialog::setDriver([](BaseDialog &d) {
        auto *f = qobject_cast<TFrmAbrirCaixa *>(&d);
        // A failed ASSERT ends just the driver, not the test; the checks after the click then
        // report the missing session.
        ASSERT_NE(f, nullptr);
        f->edSaldoI->selectAll();
        QTest::keyClicks(f->edSaldoI, QStringLiteral("12,34"));
        QTest::keyClick(f->edSaldoI, Qt::Key_Return);
    });
    QTest::mouseClick(frame->cmAbrirCaixa, Qt::LeftButton);
    const std::int32_t caixa = dados->Estado.CaixaAberto;
    ASSERT_GT(caixa, 0);
    EXPECT_EQ(moeda(QStringLiteral("SELECT SaldoAnt FROM Caixa WHERE ID = :id"), {{"id", Variant(caixa)}}),
              Currency::fromString("12.34"));
    // Opening swaps the buttons by the time the click returns, whereas after closing the test has
    // to wait for the notice.
    EXPECT_FALSE(frame->cmAbrirCaixa->isVisible());
    EXPECT_TRUE(frame->cmFecharCaixa->isVisible());

    BaseDialog::setDriver([](BaseDialog &d) {
        auto *f = qobject_cast<TFrmFecharCaixa *>(&d);
        ASSERT_NE(f, nullptr);
        QTest::keyClicks(f->edSaldoF, QStringLiteral("12,34"));
        QTest::keyClick(f->edSaldoF, Qt::Key_Return);
    });
    QTest::mouseClick(frame->cmFecharCaixa, Qt::LeftButton);
    ConfigGlobal().RelCaixaAuto = relAuto;
    EXPECT_FALSE(
        valor(QStringLiteral("SELECT Aberto FROM Caixa WHERE ID = :id"), {{"id", Variant(caixa)}}).toBool());
    EXPECT_EQ(moeda(QStringLiteral("SELECT SaldoF FROM Caixa WHERE ID = :id"), {{"id", Variant(caixa)}}),
              Currency::fromString("12.34"));
    // The store server's notice of the closed session refreshes the buttons.
    EXPECT_TRUE(espera([this] { return frame->cmAbrirCaixa->isVisible(); }, 5000));
    EXPECT_FALSE(frame->cmFecharCaixa->isVisible());
    // A session is open again before the user changes, so the next counter shows the closing
    // button.
    ASSERT_GT(abreCaixa(Currency::fromString("1")), 0);

    usuario(QStringLiteral("semcaixa"), QStringLiteral("20=N\r\n"));
    // The admin's counter is closed before the other user enters, and the session state is
    // refreshed before the new counter reads it.
    frame.reset();
    entraNaLojaComo(dados, QStringLiteral("semcaixa"));
    dados->RefreshCaixaAberto();
    abre();
    EXPECT_TRUE(frame->cmFecharCaixa->isVisible());
    // The session decides which button is visible, the right whether it can be used: the admin had
    // it enabled, a user with 20=N sees it disabled.
    EXPECT_FALSE(frame->cmFecharCaixa->isEnabled());
}

// The counter as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(MoneyCounter, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // One picture is enough, so the other backend is skipped even when the folder is named.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    abre();
    conta(QStringLiteral("Cédula R$ 50,00"), QStringLiteral("3"));
    conta(QStringLiteral("Cédula R$ 10,00"), QStringLiteral("12"));
    conta(QStringLiteral("Moeda R$ 0,25"), QStringLiteral("7"));
    QTest::mouseClick(frame->cmEditarMoedas, Qt::LeftButton);
    frame->resize(520, 560);
    // Lets the resize and the newly opened panel take effect before the picture is taken.
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QDir(pasta).filePath(QStringLiteral("money-counter.png"))));
}

} // namespace

QZ_DB_BACKENDS(MoneyCounter);

} // namespace qz::test
