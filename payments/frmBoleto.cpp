/*
 * Provides two dialogs for bills: one takes a code by typing or asks for a screen scan, the other
 * shows and edits a bill's data. Both are used through their static Editar, which runs the dialog
 * and copies the fields out only after it was confirmed. Neither touches the bill's row: the
 * caller gets the values back in a DadosBoleto and compares them through Igual to decide whether
 * there is anything to store. In the second dialog Carrega must run before the dialog is shown,
 * and cmSalvarClick holds it open until the required fields are filled.
 */
#include "payments/frmBoleto.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/FormatSettings.h"
#include "payments/CampoCategoria.h"
#include "payments/CategoriasCP.h"
#include "payments/DadosAbertos.h"
#include "payments/ListaBancos.h"
#include "payments/frmAvisoBoleto.h"
#include "payments/qzBoleto.h"
#include "platform/report/BarcodeImage.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/CampoValor.h"

using qz::Currency;
using qz::DateTime;

namespace {

// Qt reads MM as the month; lower-case mm means minutes in its time formats.
const QString FormatoDataBoleto = QStringLiteral("dd/MM/yyyy");
// Days before this one count as no date, both when a due date is shown and when the form's dates
// are read back.
const DateTime PrimeiraDataBoleto = DateTime::encode(1997, 1, 1);

QString textoDataBoleto(DateTime d) {
    // A day number of 1 or less stands for no date and shows as an empty field.
    return d.value() > 1 ? d.date().toString(FormatoDataBoleto) : QString();
}

DateTime leDataBoleto(const QString &s) {
    // Empty or unreadable text gives a zero date: the save check rejects it for the due date,
    // while for the payment date it means not paid.
    const QDate d = QDate::fromString(s.trimmed(), FormatoDataBoleto);
    return d.isValid() ? DateTime::fromDate(d) : DateTime();
}

} // namespace

// dbID and dbFornecedor are left out because the form does not edit them; a change of supplier
// shows up through its name.
bool DadosBoleto::Igual(const DadosBoleto &o) const {
    return dbNumDoc == o.dbNumDoc && dbNomeFor == o.dbNomeFor && dbDescr == o.dbDescr &&
           dbValor == o.dbValor && dbValorPago == o.dbValorPago && dbVencimento == o.dbVencimento &&
           dbPagamento == o.dbPagamento && dbCategoria == o.dbCategoria && dbObs == o.dbObs;
}

TfrmBoletoManual::TfrmBoletoManual(bool aPesquisa, QWidget *parent) : BaseDialog(parent) {
    setObjectName(aPesquisa ? QStringLiteral("frmBoletoManualPesquisa") : QStringLiteral("frmBoletoManual"));
    setWindowTitle(aPesquisa ? QStringLiteral("Pesquisa de boleto") : QStringLiteral("Inclusão de boleto"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Digitar o código do boleto"), this));
    edCodigo = new QLineEdit(this);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    lay->addWidget(edCodigo);
    auto *texto =
        new QLabel(QStringLiteral("Se você recebeu um boleto digital e deseja ler o código de barras, "
                                  "abra o arquivo,  posicione-o na tela de modo que o código de barras "
                                  "fique visível e clique no botão Escanear Boleto"),
                   this);
    texto->setWordWrap(true);
    lay->addWidget(texto);
    btnEscanear = new QPushButton(QStringLiteral("Escanear Boleto"), this);
    btnEscanear->setObjectName(QStringLiteral("btnEscanear"));
    // Without this, Enter could trigger the scan button, since QDialog treats push buttons as
    // candidates for its default.
    btnEscanear->setAutoDefault(false);
    lay->addWidget(btnEscanear);
    btnConfirmar =
        addConfirmRow(lay, aPesquisa ? QStringLiteral("Pesquisar - F2") : QStringLiteral("Incluir - F2"),
                      QStringLiteral("btnConfirmar"))
            .first;
    connect(btnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(edCodigo, &QLineEdit::returnPressed, this, &QDialog::accept);
    // The flag is set before accept so that Editar finds it once the dialog has closed.
    connect(btnEscanear, &QPushButton::clicked, this, [this] {
        FScan = true;
        accept();
    });
}

// Both flags are cleared before the dialog runs, so a cancel leaves them false and aCodigo
// unchanged. After a confirmation exactly one is true; with aScan the text in aCodigo is whatever
// the field held and the caller has to get the code from the screen.
bool TfrmBoletoManual::Editar(bool aPesquisa, QString &aCodigo, bool &aManual, bool &aScan) {
    TfrmBoletoManual dlg(aPesquisa);
    dlg.edCodigo->setFocus();
    aManual = aScan = false;
    if (!dlg.runModal()) return false;
    aCodigo = dlg.edCodigo->text();
    aScan = dlg.FScan;
    aManual = !dlg.FScan;
    return true;
}

TfrmBoleto::TfrmBoleto(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmBoleto"));
    setWindowTitle(QStringLiteral("Cadastro de Boletos"));
    setSwallowEnter(true);
    auto *lay = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    lay->addLayout(g);
    // Running grid row, advanced by the last widget placed in a row. Rows with a button in the
    // third column place their widgets by hand and must do the same, or the next field lands on
    // top of them.
    int l = 0;
    const auto linha = [&](const QString &rotulo, QWidget *campo) {
        g->addWidget(new QLabel(rotulo, this), l, 0);
        // Spans two columns so that fields without a button line up with the right edge of those
        // that have one.
        g->addWidget(campo, l++, 1, 1, 2);
    };
    const auto campo = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        return e;
    };
    edLinhaDig = campo("edLinhaDig");
    edLinhaDig->setReadOnly(true);
    lbBanco = new QLabel(this);
    btnCopiar = new QPushButton(QStringLiteral("Copiar"), this);
    btnCopiar->setObjectName(QStringLiteral("btnCopiar"));
    btnCopiar->setToolTip(QStringLiteral("Copiar código do boleto"));
    btnCopiar->setAutoDefault(false);
    g->addWidget(lbBanco, l, 0);
    g->addWidget(edLinhaDig, l, 1);
    g->addWidget(btnCopiar, l++, 2);
    cbFornecedor = new QComboBox(this);
    cbFornecedor->setObjectName(QStringLiteral("cbFornecedor"));
    cbFornecedor->setEditable(true);
    linha(QStringLiteral("Fornecedor"), cbFornecedor);
    edVencimento = campo("edVencimento");
    edVencimento->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    linha(QStringLiteral("Vencimento"), edVencimento);
    edValor = new TCampoValor(qz::programFormat().currencyDecimals, this);
    edValor->setObjectName(QStringLiteral("edValor"));
    linha(QStringLiteral("Valor"), edValor);
    edDescr = campo("edDescr");
    linha(QStringLiteral("Referente a"), edDescr);
    const CampoCategoria categoria = CriaCampoCategoria(this);
    cbCategoria = categoria.Combo;
    btnRemoverCategoria = categoria.Remover;
    g->addWidget(new QLabel(QStringLiteral("Categoria"), this), l, 0);
    g->addWidget(cbCategoria, l, 1);
    g->addWidget(btnRemoverCategoria, l++, 2);
    edPagamento = campo("edPagamento");
    edPagamento->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    linha(QStringLiteral("Pago em"), edPagamento);
    edValorPago = new TCampoValor(qz::programFormat().currencyDecimals, this);
    edValorPago->setObjectName(QStringLiteral("edValorPago"));
    linha(QStringLiteral("Valor Pago"), edValorPago);
    edObs = campo("edObs");
    linha(QStringLiteral("Observação"), edObs);
    lay->addWidget(new QLabel(
        QStringLiteral("Use o App do seu banco para ler o código de barras e pagar este boleto"), this));
    imgCodBar = new QLabel(this);
    imgCodBar->setObjectName(QStringLiteral("imgCodBar"));
    imgCodBar->setAlignment(Qt::AlignCenter);
    lay->addWidget(imgCodBar);
    btnSalvar = addConfirmRow(lay, QStringLiteral("Salvar - F2"), QStringLiteral("btnSalvar")).first;
    connect(btnSalvar, &QPushButton::clicked, this, [this] { cmSalvarClick(); });
    // Copies the stored line rather than the widget's text; it stays empty when the bill's code
    // could not be read.
    connect(btnCopiar, &QPushButton::clicked, this, [this] { CopiaCodigoBoleto(FLinhaDig); });
}

void TfrmBoleto::Carrega(const DadosBoleto &aDados, const TListaBancos &aBancos) {
    qz::db::Database &db = DadosAbertos().Db();
    // The lists are filled before the texts are set further down: adding items to an empty combo
    // box selects the first one, which would otherwise replace the bill's own supplier or
    // category.
    cbFornecedor->addItems(qz::payments::NomesFornecedores(db));
    cbCategoria->addItems(qz::payments::CategoriasAtivas(db));
    TzBoleto b;
    // A code that cannot be read leaves the line, the bank label and the barcode blank, but the
    // remaining fields still load and can be edited.
    if (b.FromStr(aDados.dbNumDoc)) {
        FLinhaDig = b.ToLinhaDig(true);
        edLinhaDig->setText(FLinhaDig);
        if (b.bServPub) {
            lbBanco->setText(QStringLiteral("Serviços Públicos"));
            QFont f = lbBanco->font();
            f.setPointSize(12);
            lbBanco->setFont(f);
        } else {
            const QString num = b.BancoAsString();
            const auto it = aBancos.Bancos.find(num);
            // A bank that is not in the list shows by its number.
            lbBanco->setText(it != aBancos.Bancos.end() ? it->second.Nome : num);
        }
        const QImage img =
            qz::report::BarcodeImage::render(qz::report::BarcodeKind::Interleaved2of5, b.ToCodBar());
        // Doubling the width by a whole factor keeps the ratio of narrow to wide bars that a
        // reader depends on; a bar of 3 pixels becomes 6. The height carries no data, so it can be
        // fixed.
        imgCodBar->setPixmap(QPixmap::fromImage(img.scaled(img.width() * 2, 60)));
    }
    cbFornecedor->setEditText(aDados.dbNomeFor);
    cbCategoria->setEditText(aDados.dbCategoria);
    btnRemoverCategoria->setVisible(!aDados.dbCategoria.trimmed().isEmpty());
    edVencimento->setText(aDados.dbVencimento < PrimeiraDataBoleto ? QString()
                                                                   : textoDataBoleto(aDados.dbVencimento));
    edValor->SetValor(aDados.dbValor);
    edDescr->setText(aDados.dbDescr);
    edPagamento->setText(textoDataBoleto(aDados.dbPagamento));
    // Below one cent there is no payment to show: 0.00 leaves the field as it was created, 0.01
    // fills it.
    if (aDados.dbValorPago > Currency::fromString(QStringLiteral("0.009")))
        edValorPago->SetValor(aDados.dbValorPago);
    edObs->setText(aDados.dbObs);
    // Without this right the payment fields are disabled but stay loaded. Editar reads them back
    // like the others, so an existing payment survives a save by such a user.
    const bool baixa = DadosAbertos().TemDireitoAtual(drBaixarCP);
    edPagamento->setEnabled(baixa);
    edValorPago->setEnabled(baixa);
    btnCopiar->setEnabled(DadosAbertos().TemDireitoAtual(drCopiarBoleto));
    cbFornecedor->setFocus();
}

// Checks due date, amount and supplier in that order and stops at the first failure. Focus moves
// before the message, so the user is on the field to correct when the message closes.
void TfrmBoleto::cmSalvarClick() {
    if (leDataBoleto(edVencimento->text()).value() <= 0) {
        edVencimento->setFocus();
        MsgInfo(QStringLiteral("É necessário informar a data de vencimento"));
        return;
    }
    // 0.00 and negative amounts are refused; 0.01 is the smallest that passes.
    if (edValor->Valor() < Currency::fromString(QStringLiteral("0.01"))) {
        edValor->setFocus();
        MsgInfo(QStringLiteral("É necessário informar o valor"));
        return;
    }
    if (cbFornecedor->currentText().trimmed().isEmpty()) {
        cbFornecedor->setFocus();
        MsgInfo(QStringLiteral("É necessário informar um fornecedor"));
        return;
    }
    accept();
}

// On cancel aDados is left untouched. On save dbID, dbNumDoc and dbFornecedor keep their old
// values, so the caller must still resolve the supplier's name to a record.
bool TfrmBoleto::Editar(DadosBoleto &aDados, const TListaBancos &aBancos) {
    TfrmBoleto dlg;
    dlg.Carrega(aDados, aBancos);
    if (!dlg.runModal()) return false;
    // Gives a zero date for unreadable text as well as for days too early to be a bill's, so the
    // caller has one value to test for a missing date.
    const auto data = [](const QString &s) {
        const DateTime d = leDataBoleto(s);
        return d > PrimeiraDataBoleto ? d : DateTime();
    };
    aDados.dbNomeFor = dlg.cbFornecedor->currentText().trimmed();
    aDados.dbCategoria = dlg.cbCategoria->currentText().trimmed();
    aDados.dbDescr = dlg.edDescr->text();
    aDados.dbValor = dlg.edValor->Valor();
    aDados.dbValorPago = dlg.edValorPago->Valor();
    aDados.dbObs = dlg.edObs->text();
    aDados.dbVencimento = data(dlg.edVencimento->text());
    aDados.dbPagamento = data(dlg.edPagamento->text());
    return true;
}
