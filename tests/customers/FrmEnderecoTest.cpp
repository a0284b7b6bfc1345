// The address dialog on a real store: the postal-code lookup at the loopback service (once per new code, a
// reply without a street or without "=" fills nothing, a reply after the dialog closed is dropped), the NF-e
// check's messages in order with their fields focused, the country switch and the municipality search.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "EnderecosLoja.h"
#include "Wait.h"
#include "cloud/qelUrls.h"
#include "cloud/qzHttpThreadGet.h"
#include "customers/qzaFrmEndereco.h"
#include "customers/qzaFrmMunBr.h"
#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// A lookup answer as the service sends it, one key=value pair per line, each ended by CRLF. The
// value of ibge is the municipality code that ends up in edbr_codmun, and later tests use the same
// code for a municipality the store already knows.
const QString Resposta = QStringLiteral("logradouro=Rua Barão de Jaguara\r\nbairro=Centro\r\n"
                                        "localidade=Campinas\r\nuf=SP\r\nibge=3509502\r\n");

// Fixture for the address dialog, run once per database kind. A test prepares routes and rows,
// installs a driver with BaseDialog::setDriver and then calls Editar or a slot that opens the
// dialog. The driver acts on the open dialog and checks it there; what was saved is checked on the
// address or in the store after the call returns.
class FrmEndereco : public EnderecosLoja {
protected:
    // With the country set to BR the dialog opens on its Brazilian group of fields, the edbr_ ones
    // that the drivers type into.
    TqzEndereco brasileiro() {
        TqzEndereco e;
        e.enPais = QStringLiteral("BR");
        return e;
    }
    // The lookups of the digits have ended and their replies reached the dialog.
    void esperaConsulta(const QString &digitos) {
        // Requests in progress are found by their URL, so this text has to equal the one the
        // dialog asks for: the configured base, a slash, the digits without a hyphen and the .text
        // ending.
        const QString url = TqelUrls::Instance().cleanUrl(QStringLiteral("contas_cep")) + u'/' + digitos +
                            QStringLiteral(".text");
        // Call this after the lookup has started; with no such request under way the condition
        // holds at once and nothing is waited for.
        EXPECT_TRUE(waitUntil([&] { return !ThttpThreadGet::EmAndamento(url, QString()); }));
        // The end of a request does not mean that its reply was handled, because delivery may
        // still be queued as an event. A few turns of the event loop let it arrive before the
        // caller looks at the fields.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Sends real key presses, so the field changes once per character as it does for a user.
    // Selecting everything first makes the first key replace the old text; without that, a second
    // code would be appended to the first.
    static void digita(QLineEdit *e, const QString &texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
};

// The driver types one code to completion, repeats it and then types another, reading the dialog's
// own lookup counter at each step. The server's call counts are compared afterwards, so a lookup
// that was counted but not sent, or sent twice, would show.
TEST_P(FrmEndereco, TheEighthDigitLooksTheCodeUpOnceAndAReplyWithoutStreetFillsNothing) {
    cep.route(caminhoCep(QStringLiteral("13010000")), FakeReply::text(Resposta));
    // No street: the other keys are not taken either; lines without "=" are skipped.
    cep.route(caminhoCep(QStringLiteral("13010001")),
              FakeReply::text(QStringLiteral("sem sinal de igual\r\nlogradouro=  \r\nbairro=Outro\r\n")));
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = static_cast<TFrmEndereco &>(d);
        digita(f.edbr_cep, QStringLiteral("1301000"));
        // Seven digits are still an incomplete code, so the counter must not have moved yet.
        EXPECT_EQ(f.ConsultasCEP(), 0);
        QTest::keyClick(f.edbr_cep, Qt::Key_0);
        // The counter is read right after the key press, before any waiting: it counts lookups
        // started, not replies received.
        EXPECT_EQ(f.ConsultasCEP(), 1);
        esperaConsulta(QStringLiteral("13010000"));
        EXPECT_EQ(f.edbr_Logr->text(), QStringLiteral("Rua Barão de Jaguara"));
        EXPECT_EQ(f.edbr_bairro->text(), QStringLiteral("Centro"));
        EXPECT_EQ(f.edbr_codmun->text(), QStringLiteral("3509502"));
        EXPECT_EQ(f.edbr_cidade->text(), QStringLiteral("Campinas"));
        EXPECT_EQ(f.edbr_uf->currentText(), QStringLiteral("SP"));
        // The same code typed again asks nothing; another eighth digit does.
        digita(f.edbr_cep, QStringLiteral("13010000"));
        // Retyping passes through all the shorter texts again, from 1 to 1301000, and still the
        // completed code is not asked a second time.
        EXPECT_EQ(f.ConsultasCEP(), 1);
        digita(f.edbr_cep, QStringLiteral("13010001"));
        EXPECT_EQ(f.ConsultasCEP(), 2);
        esperaConsulta(QStringLiteral("13010001"));
        // The second reply carries bairro=Outro, but its street is two spaces, which counts as no
        // street, so the district of the first reply stays.
        EXPECT_EQ(f.edbr_bairro->text(), QStringLiteral("Centro"));
        digita(f.edbr_numero, QStringLiteral("1.044"));
        f.btnSalvar->click();
    });
    TqzEndereco e = brasileiro();
    // Owner, position and id are not typed in the dialog; they are set or noted here to check that
    // saving hands them back unchanged.
    e.enCliente = 7;
    e.enPos = 2;
    const Guid id = e.enID;
    ASSERT_TRUE(TFrmEndereco::Editar(e, false, false));
    EXPECT_EQ(cep.callCount(caminhoCep(QStringLiteral("13010000"))), 1);
    EXPECT_EQ(cep.callCount(caminhoCep(QStringLiteral("13010001"))), 1);
    // The code was typed as 13010001 and is saved with its hyphen. It belongs to the second lookup
    // while street and city still come from the first, as the second filled nothing.
    EXPECT_EQ(e.enCEP, QStringLiteral("13010-001"));
    EXPECT_EQ(e.enEndereco, QStringLiteral("Rua Barão de Jaguara"));
    EXPECT_EQ(e.enNumero, QStringLiteral("1.044"));
    EXPECT_EQ(e.enCodMun, QStringLiteral("3509502"));
    EXPECT_EQ(e.enCidade, QStringLiteral("Campinas"));
    EXPECT_EQ(e.enID, id);
    EXPECT_EQ(e.enCliente, 7u);
    EXPECT_EQ(e.enPos, 2);
}

// The driver notes the lookup counter as soon as the dialog is open and then cancels. Of the two
// openings with the same code, the one that already has a municipality must ask nothing.
TEST_P(FrmEndereco, AFullCodeWithoutMunicipalityIsLookedUpOnOpeningAndALateReplyIsDropped) {
    FakeReply lenta = FakeReply::text(Resposta);
    // The delay keeps the request unanswered while the driver rejects the dialog, so the reply
    // comes when there is no dialog left to fill.
    lenta.delayMs = 400;
    cep.route(caminhoCep(QStringLiteral("13010000")), lenta);
    // Starts at -1, a count the dialog cannot report, so a driver that never ran is not mistaken
    // for zero lookups.
    int consultas = -1;
    BaseDialog::setDriver([&](BaseDialog &d) {
        consultas = static_cast<TFrmEndereco &>(d).ConsultasCEP();
        d.reject();
    });
    {
        // With a municipality code nothing is asked.
        TqzEndereco e = brasileiro();
        e.enCEP = QStringLiteral("13010-000");
        e.enCodMun = QStringLiteral("3509502");
        EXPECT_FALSE(TFrmEndereco::Editar(e, false, false));
        EXPECT_EQ(consultas, 0);
    }
    TqzEndereco e = brasileiro();
    e.enCEP = QStringLiteral("13010-000");
    e.enEndereco = QStringLiteral("Rua Antiga");
    EXPECT_FALSE(TFrmEndereco::Editar(e, false, false));
    EXPECT_EQ(consultas, 1);
    // The dialog is gone when the reply comes: nothing happens to it or to the address.
    esperaConsulta(QStringLiteral("13010000"));
    // One call at the server shows that the request really went out; the unchanged street below is
    // therefore due to a dropped reply and not to a missing one.
    EXPECT_EQ(cep.callCount(caminhoCep(QStringLiteral("13010000"))), 1);
    EXPECT_EQ(e.enEndereco, QStringLiteral("Rua Antiga"));
}

TEST_P(FrmEndereco, TheNFeCheckStopsAtTheFirstMissingFieldAndFocusesIt) {
    // A municipality without a name and one without a state, to reach the last two checks.
    executa(QStringLiteral("INSERT INTO MunBr (Codigo, Nome, UF) VALUES ('3500001', '', 'SP'), "
                           "('3500002', 'Sem Estado', '')"));
    // One row of input with the message and focus it must lead to. An empty campo means that the
    // focus stayed on edDest, where the driver put it.
    struct Caso {
        const char *cep, *rua, *numero, *codmun;
        const char *mensagem;
        const char *campo;
    };
    // The rows follow the order of the checks. The row without a municipality code also sets no
    // city or state, yet a single message is expected, since the check ends at the first failure.
    // A street of one space counts as missing.
    const Caso casos[] = {
        {"", "Rua A", "10", "3509502", "Para emitir NF-e é necessário informar o CEP", "edbr_cep"},
        {"1301000", "Rua A", "10", "3509502", "O CEP informado não está correto", "edbr_cep"},
        {"13010000", " ", "10", "3509502", "Para emitir NF-e é necessário informar o endereço", "edbr_Logr"},
        {"13010000", "Rua A", "", "3509502",
         "Para emitir NF-e é necessário informar o número do endereço. Se o endereço não tiver número "
         "digitar S/N",
         "edbr_numero"},
        {"13010000", "Rua A", "10", "", "Para emitir NF-e é necessário informar o código IBGE do município",
         "edbr_codmun"},
        {"13010000", "Rua A", "10", "9999999", "O código IBGE informado para o município não existe",
         "edbr_codmun"},
        // The city box is disabled: the focus stays where it was.
        {"13010000", "Rua A", "10", "3500001", "Para emitir NF-e é necessário informar a cidade", ""},
        {"13010000", "Rua A", "10", "3500002",
         "Para emitir NF-e é necessário informar a UF (estado/unidade da federação", "edbr_uf"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        QString focado;
        QStringList aoAbrir;
        // The driver writes to focado and aoAbrir by reference, and these live for one iteration,
        // so it is installed anew for each case.
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto &f = static_cast<TFrmEndereco &>(d);
            // The check runs once as the dialog opens.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            // The opening messages are moved aside and the list emptied, so that the run started
            // by the save button is judged separately.
            aoAbrir = mensagens;
            mensagens.clear();
            // The opening check may already have focused the faulty field. Moving the focus away
            // first proves that the save moved it there again.
            f.edDest->setFocus();
            f.btnSalvar->click();
            focado = f.focusWidget() == f.edDest ? QString() : f.focusWidget()->objectName();
        });
        TqzEndereco e = brasileiro();
        e.enCEP = QString::fromLatin1(c.cep);
        e.enEndereco = QString::fromLatin1(c.rua);
        e.enNumero = QString::fromLatin1(c.numero);
        e.enCodMun = QString::fromLatin1(c.codmun);
        EXPECT_FALSE(TFrmEndereco::Editar(e, true, false));
        // The expected messages hold accented letters as UTF-8 in this source, so they are read
        // with fromUtf8; the plain ASCII inputs can go through fromLatin1.
        EXPECT_EQ(aoAbrir, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(focado, QString::fromLatin1(c.campo));
        // Without this the next case would find this message in its own opening list.
        mensagens.clear();
    }
    // Complete: saved, and without the check a half address is saved too.
    BaseDialog::setDriver([](BaseDialog &d) { static_cast<TFrmEndereco &>(d).btnSalvar->click(); });
    TqzEndereco e = brasileiro();
    e.enCEP = QStringLiteral("13010-000");
    e.enEndereco = QStringLiteral("Rua A");
    e.enNumero = QStringLiteral("S/N");
    e.enCodMun = QStringLiteral("3509502");
    EXPECT_TRUE(TFrmEndereco::Editar(e, true, false));
    EXPECT_TRUE(e.NFeOk());
    TqzEndereco meio = brasileiro();
    meio.enEndereco = QStringLiteral("Rua B");
    EXPECT_TRUE(TFrmEndereco::Editar(meio, false, false));
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_P(FrmEndereco, SwitchingTheCountryKeepsTheTypedValuesAndAForeignAddressLosesItsCode) {
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = static_cast<TFrmEndereco &>(d);
        EXPECT_TRUE(f.lgBR->isVisibleTo(&f));
        digita(f.edbr_complemento, QStringLiteral("Apto 12"));
        // The store's country list may lack US, in which case findData gives -1 and the entry is
        // added at the end.
        int us = f.edPais->findData(QStringLiteral("US"));
        if (us < 0) {
            f.edPais->addItem(QStringLiteral("Estados Unidos"), QStringLiteral("US"));
            us = f.edPais->count() - 1;
        }
        f.edPais->setCurrentIndex(us);
        // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the
        // test emits it itself to trigger the switch.
        emit f.edPais->activated(us);
        EXPECT_FALSE(f.lgBR->isVisibleTo(&f));
        EXPECT_TRUE(f.lgInt->isVisibleTo(&f));
        EXPECT_EQ(f.edint_endereco->text(), QStringLiteral("Rua A"));
        EXPECT_EQ(f.edint_endereco2->text(), QStringLiteral("Apto 12"));
        EXPECT_EQ(f.edint_bairro->text(), QStringLiteral("Centro"));
        // City and state were not set on the address below; they come from its municipality code
        // 3509502 and are carried over as plain text.
        EXPECT_EQ(f.edint_cidade->text(), QStringLiteral("Campinas"));
        EXPECT_EQ(f.edint_uf->text(), QStringLiteral("SP"));
        EXPECT_EQ(f.edint_cep->text(), QStringLiteral("13010-000"));
        f.btnSalvar->click();
    });
    TqzEndereco e = brasileiro();
    e.enCEP = QStringLiteral("13010-000");
    e.enEndereco = QStringLiteral("Rua A");
    e.enBairro = QStringLiteral("Centro");
    e.enCodMun = QStringLiteral("3509502");
    ASSERT_TRUE(TFrmEndereco::Editar(e, false, false));
    EXPECT_EQ(e.enPais, QStringLiteral("US"));
    EXPECT_EQ(e.enEndereco2, QStringLiteral("Apto 12"));
    EXPECT_TRUE(e.enCodMun.isEmpty());
}

TEST_P(FrmEndereco, TheMunicipalitySearchNeedsAStateAndFillsCodeCityAndState) {
    BaseDialog::setDriver([&](BaseDialog &d) {
        // The same driver is called for both dialogs, because the search opens while the address
        // driver is still inside its button click. The search branch has to return, or the cast
        // below would treat the search dialog as an address dialog.
        if (auto *m = qobject_cast<TFrmMunPesq *>(&d)) {
            QTest::keyClicks(m->edBusca, QStringLiteral("caja"));
            m->btnOk->click();
            return;
        }
        auto &f = static_cast<TFrmEndereco &>(d);
        f.btnMunicipio->click();
        EXPECT_EQ(mensagens, QStringList{QStringLiteral("É necessário selecionar uma UF (Estado)")});
        // With a state chosen, the second click opens the search; "caja" in lower case finds
        // Cajamar, and the click returns once that dialog has closed, so the save already sees the
        // filled fields.
        f.edbr_uf->setCurrentText(QStringLiteral("SP"));
        f.btnMunicipio->click();
        f.btnSalvar->click();
    });
    TqzEndereco e = brasileiro();
    ASSERT_TRUE(TFrmEndereco::Editar(e, false, false));
    EXPECT_EQ(e.enCodMun, QStringLiteral("3509007"));
    EXPECT_EQ(e.enCidade, QStringLiteral("Cajamar"));
    EXPECT_EQ(e.enUF, QStringLiteral("SP"));
}

// From the program: the stored address is edited through the dialog's slot and the owner's copy follows;
// a customer whose main address has no row yet gets one, under an id written back to the customer.
TEST_P(FrmEndereco, EditingAStoredMainAddressAlsoChangesTheCustomersCopy) {
    // This one driver serves all the edits below and types the same street and number each time,
    // so the checks tell the edits apart by the row that changed.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = static_cast<TFrmEndereco &>(d);
        digita(f.edbr_Logr, QStringLiteral("Avenida Nova"));
        digita(f.edbr_numero, QStringLiteral("77"));
        f.btnSalvar->click();
    });
    const std::int64_t ana =
        cliente(QStringLiteral("Ana"), QStringLiteral("Rua Velha"), QStringLiteral("Campinas"));
    const QString principal = endereco(ana, 0, QStringLiteral("Rua Velha"));
    const QString outro = endereco(ana, 1, QStringLiteral("Rua Dois"));
    // The customer now points at the first address, which makes the two edits below differ: one
    // changes a row the customer points at, the other does not.
    executa(QStringLiteral("UPDATE Cliente SET endereco_id = :e WHERE ID = :id"),
            {{"e", Variant(principal)}, {"id", Variant(ana)}});
    // A column name cannot be a bound parameter, so it is put into the SQL text; the id is bound.
    const auto cli = [&](const char *col) {
        return valor(QStringLiteral("SELECT %1 FROM Cliente WHERE ID = :id").arg(QLatin1String(col)),
                     {{"id", Variant(ana)}})
            .toString();
    };
    const auto rua = [&](const QString &id) {
        return valor(QStringLiteral("SELECT endereco FROM endereco WHERE endereco_id = :e"),
                     {{"e", Variant(id)}})
            .toString();
    };
    // Another address of the customer: the customer row keeps its own.
    ASSERT_TRUE(dados->EditEnd(Guid::parse(outro), false));
    // The other address has to be edited first. After the main one is edited the customer's copy
    // reads Avenida Nova anyway, and an unwanted change could no longer be seen.
    EXPECT_EQ(rua(outro), QStringLiteral("Avenida Nova"));
    EXPECT_EQ(cli("Endereco"), QStringLiteral("Rua Velha"));
    ASSERT_TRUE(dados->EditEnd(Guid::parse(principal), false));
    EXPECT_EQ(rua(principal), QStringLiteral("Avenida Nova"));
    EXPECT_EQ(cli("Endereco"), QStringLiteral("Avenida Nova"));
    EXPECT_EQ(cli("End_Numero"), QStringLiteral("77"));
    // A freshly made id matches no row, so the edit reports false.
    EXPECT_FALSE(dados->EditEnd(Guid::create(), false));

    // No row and no id yet: one row is made, and the customer points at it.
    const std::int64_t bia =
        cliente(QStringLiteral("Bia"), QStringLiteral("Rua Sem Linha"), QStringLiteral("Campinas"));
    // Called twice on purpose: the first call makes the row and stores its id on the customer, and
    // the second must find that row instead of making another.
    ASSERT_TRUE(dados->EditEndPrincipal(std::int32_t(bia), false));
    ASSERT_TRUE(dados->EditEndPrincipal(std::int32_t(bia), false));
    const QString id =
        valor(QStringLiteral("SELECT endereco_id FROM Cliente WHERE ID = :id"), {{"id", Variant(bia)}})
            .toString();
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM endereco WHERE cliente_id = :c"), {{"c", Variant(bia)}}),
        1);
    EXPECT_EQ(rua(id), QStringLiteral("Avenida Nova"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Endereco FROM Cliente WHERE ID = :id"), {{"id", Variant(bia)}})
                  .toString(),
              QStringLiteral("Avenida Nova"));
}

INSTANTIATE_TEST_SUITE_P(Backends, FrmEndereco, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
