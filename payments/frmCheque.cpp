/*
 * Edits a cheque or other payable document in a modal dialog and can turn one new entry into a
 * series of later ones. Editar drives it in a fixed order: Carrega fills the fields, the dialog
 * runs, and Confirma copies the fields back only after acceptance. The repetition grid is the
 * working state in between: the month counter resizes it through AjustaRepeticoes, the user may
 * edit its cells, and Confirma builds one further document from each row. A second, smaller dialog
 * just asks for a document number to search for.
 */
#include "payments/frmCheque.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/FormatSettings.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzErros.h"
#include "payments/CampoCategoria.h"
#include "payments/CategoriasCP.h"
#include "payments/DadosAbertos.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/CampoValor.h"

using qz::Currency;
using qz::DateTime;

namespace {

const QString FormatoData = QStringLiteral("dd/MM/yyyy");

// A value of zero or less stands for "no date" and shows as blank text.
QString textoData(DateTime d) {
    return d.value() > 0 ? d.date().toString(FormatoData) : QString();
}

// Text that is not a complete, valid dd/MM/yyyy date gives an empty DateTime, the same as a blank
// field; no error is raised.
DateTime leData(const QString &s) {
    const QDate d = QDate::fromString(s.trimmed(), FormatoData);
    return d.isValid() ? DateTime::fromDate(d) : DateTime();
}

// A value cell in the program's format; empty reads 0.
Currency valorCelula(const QString &s) {
    QString t = s.trimmed();
    if (t.isEmpty()) return {};
    // The dots go first, as thousands separators, and only then does the comma become the decimal
    // point: "1.234,56" turns into "1234.56". In the opposite order the new decimal point would be
    // removed too.
    if (qz::programFormat().decimalSeparator == u',') t = t.remove(u'.').replace(u',', u'.');
    // Text that still does not parse counts as 0, like an empty cell.
    return Currency::tryFromString(t).value_or(Currency());
}

// Writes a value with the program's decimal separator, the form valorCelula reads back.
QString textoValor(Currency v) {
    return v.toString(qz::programFormat().currencyDecimals)
        .replace(u'.', qz::programFormat().decimalSeparator);
}

// Columns of gridRep, in the same order as the header labels set in Carrega.
enum { cNum, cVenc, cDescr, cValor };

} // namespace

TfrmCheque::TfrmCheque(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmCheque"));
    setSwallowEnter(true);
    auto *lay = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    lay->addLayout(g);
    // The label takes column 0 and the field spans columns 1 to 3; the category and repetition
    // rows split those three columns among their own widgets.
    const auto linha = [&](QLabel *rotulo, QWidget *campo, int l) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(campo, l, 1, 1, 3);
    };
    lbNum = new QLabel(this);
    edNum = new QLineEdit(this);
    edNum->setObjectName(QStringLiteral("edNum"));
    linha(lbNum, edNum, 0);
    edValor = new TCampoValor(qz::programFormat().currencyDecimals, this);
    edValor->setObjectName(QStringLiteral("edValor"));
    linha(new QLabel(QStringLiteral("Valor"), this), edValor, 1);
    lbBomPara = new QLabel(this);
    edBomPara = new QLineEdit(this);
    edBomPara->setObjectName(QStringLiteral("edBomPara"));
    edBomPara->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    linha(lbBomPara, edBomPara, 2);
    edDescr = new QLineEdit(this);
    edDescr->setObjectName(QStringLiteral("edDescr"));
    linha(new QLabel(QStringLiteral("Referente a"), this), edDescr, 3);
    const CampoCategoria categoria = CriaCampoCategoria(this);
    cbCategoria = categoria.Combo;
    btnRemoverCategoria = categoria.Remover;
    g->addWidget(new QLabel(QStringLiteral("Categoria"), this), 4, 0);
    g->addWidget(cbCategoria, 4, 1, 1, 2);
    g->addWidget(btnRemoverCategoria, 4, 3);
    cbFornecedor = new QComboBox(this);
    cbFornecedor->setObjectName(QStringLiteral("cbFornecedor"));
    cbFornecedor->setEditable(true);
    linha(new QLabel(QStringLiteral("Fornecedor"), this), cbFornecedor, 5);
    lbDataComp = new QLabel(this);
    edDataComp = new QLineEdit(this);
    edDataComp->setObjectName(QStringLiteral("edDataComp"));
    edDataComp->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    linha(lbDataComp, edDataComp, 6);
    cbRepetir = new QCheckBox(QStringLiteral("Repetir esse lançamento por"), this);
    cbRepetir->setObjectName(QStringLiteral("cbRepetir"));
    spMeses = new QSpinBox(this);
    spMeses->setObjectName(QStringLiteral("spMeses"));
    // Negative numbers are let through on purpose of the check in AjustaRepeticoes, which refuses
    // them with a message; a minimum of 0 would keep that branch from being reached here.
    spMeses->setRange(-99, 120);
    lbMeses = new QLabel(QStringLiteral("meses."), this);
    g->addWidget(cbRepetir, 7, 1);
    g->addWidget(spMeses, 7, 2);
    g->addWidget(lbMeses, 7, 3);
    gridRep = new QTableWidget(0, 4, this);
    gridRep->setObjectName(QStringLiteral("gridRep"));
    gridRep->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(gridRep);
    lbTotalRep = new QLabel(this);
    lbTotalRep->setObjectName(QStringLiteral("lbTotalRep"));
    lbTotalRep->setAlignment(Qt::AlignRight);
    lay->addWidget(lbTotalRep);
    auto *g2 = new QGridLayout;
    lay->addLayout(g2);
    edObs = new QLineEdit(this);
    edObs->setObjectName(QStringLiteral("edObs"));
    g2->addWidget(new QLabel(QStringLiteral("Observação"), this), 0, 0);
    g2->addWidget(edObs, 0, 1);
    edValorPago = new TCampoValor(qz::programFormat().currencyDecimals, this);
    edValorPago->setObjectName(QStringLiteral("edValorPago"));
    g2->addWidget(new QLabel(QStringLiteral("Valor Pago:"), this), 1, 0);
    g2->addWidget(edValorPago, 1, 1);
    std::tie(btnSalvar, btnCancelar) =
        addConfirmRow(lay, QStringLiteral("Salvar - F2"), QStringLiteral("btnSalvar"));
    connect(btnSalvar, &QPushButton::clicked, this, &QDialog::accept);

    connect(cbRepetir, &QCheckBox::toggled, this, [this](bool on) {
        spMeses->setEnabled(on);
        lbMeses->setEnabled(on);
        gridRep->setVisible(on);
        lbTotalRep->setVisible(on);
    });
    connect(spMeses, &QSpinBox::valueChanged, this, [this](int n) {
        // AjustaRepeticoes resets the counter to 0 after a negative number, which fires this
        // signal again; the flag stops that nested call.
        if (FAjustando) return;
        // An exception must not escape through Qt's signal dispatch, so it ends here as a message.
        try {
            AjustaRepeticoes(n);
        } catch (const std::exception &e) {
            MsgInfo(QString::fromUtf8(e.what()));
        }
    });
    // Covers cells edited by the user; AjustaRepeticoes blocks this signal and updates the total
    // itself.
    connect(gridRep, &QTableWidget::cellChanged, this, [this] { AtualizaTotal(); });
}

// Brings the grid to n rows, one per later month. Rows already there keep their number, due date
// and value, including what the user typed: going from 2 to 4 only creates rows for months 3 and
// 4, and shrinking drops rows from the end. A negative n empties the grid and resets the counter
// before throwing.
void TfrmCheque::AjustaRepeticoes(int n) {
    if (n < 0) {
        FAjustando = true;
        spMeses->setValue(0);
        FAjustando = false;
        gridRep->setRowCount(0);
        AtualizaTotal();
        throw EVeltrin(QStringLiteral("A quantidade deve ser maior que zero."));
    }
    const int k = gridRep->rowCount();
    // Without the blocker each cell written below would recalculate the total; one call at the end
    // is enough.
    const QSignalBlocker bloqueio(gridRep);
    if (n > k) {
        const DateTime venc = leData(edBomPara->text());
        gridRep->setRowCount(n);
        // j counts months from 1 while grid rows count from 0, so the first row is one month after
        // the form's own due date. With no valid due date the cells stay blank.
        for (int j = k + 1; j <= n; ++j) {
            const int r = j - 1;
            gridRep->setItem(r, cNum, new QTableWidgetItem(qz::payments::NumeroRepetido(edNum->text(), j)));
            gridRep->setItem(r, cVenc,
                             new QTableWidgetItem(venc.value() > 0
                                                      ? textoData(qz::payments::MesesAFrente(venc, j))
                                                      : QString()));
            gridRep->setItem(r, cDescr, new QTableWidgetItem(edDescr->text()));
            gridRep->setItem(r, cValor, new QTableWidgetItem(textoValor(edValor->Valor())));
        }
    } else if (n < k) {
        gridRep->setRowCount(n);
    }
    // All rows are rewritten, not just new ones, because the series length changes with n. The
    // form's own document counts as number 1: with n = 3 the rows end in " 2/4", " 3/4" and "
    // 4/4". A blank description leaves the cells as they are.
    if (!edDescr->text().trimmed().isEmpty())
        for (int i = 0; i < n; ++i)
            gridRep->item(i, cDescr)->setText(edDescr->text() +
                                              QStringLiteral(" %1/%2").arg(i + 2).arg(n + 1));
    AtualizaTotal();
}

// Sums the repetition rows only, without the form's own value: three repeats of 100 show 300, not
// 400.
void TfrmCheque::AtualizaTotal() {
    Currency total;
    for (int r = 0; r < gridRep->rowCount(); ++r)
        if (const QTableWidgetItem *it = gridRep->item(r, cValor)) total += valorCelula(it->text());
    lbTotalRep->setText(MoedaStr(total));
}

// Fills the form from aDados before it is shown. dcOutras changes only captions here; both kinds
// of document share the same fields.
void TfrmCheque::Carrega(const DadosCheque &aDados, bool aNovo) {
    const bool outros = aDados.dcOutras;
    setWindowTitle(outros ? QStringLiteral("Outro Documento") : QStringLiteral("Cadastro de Cheque"));
    lbNum->setText(outros ? QStringLiteral("Num. Documento") : QStringLiteral("Número do Cheque"));
    lbBomPara->setText(outros ? QStringLiteral("Vencimento") : QStringLiteral("Bom Para"));
    lbDataComp->setText(outros ? QStringLiteral("Pago em") : QStringLiteral("Compensando em"));
    gridRep->setHorizontalHeaderLabels({outros ? QStringLiteral("Num. Doc") : QStringLiteral("N.Cheque"),
                                        QStringLiteral("Vencimento"), QStringLiteral("Referente à"),
                                        QStringLiteral("Valor")});
    // Repetition is for new entries only; Confirma ignores the grid when an existing one is
    // edited.
    cbRepetir->setEnabled(aNovo);
    // The box starts unticked and so has sent no toggled signal; its dependent widgets are put in
    // the "off" state by hand.
    lbMeses->setEnabled(false);
    spMeses->setEnabled(false);
    gridRep->setVisible(false);
    lbTotalRep->setVisible(false);
    qz::db::Database &db = DadosAbertos().Db();
    cbFornecedor->addItems(qz::payments::NomesFornecedores(db));
    cbCategoria->addItems(qz::payments::CategoriasAtivas(db));
    edValor->SetValor(aDados.dcValor);
    edValorPago->SetValor(aDados.dcValorPago);
    edBomPara->setText(textoData(aDados.dcBomPara));
    edDescr->setText(aDados.dcDescr);
    edObs->setText(aDados.dcObs);
    edNum->setText(aDados.dcNum);
    edDataComp->setText(textoData(aDados.dcDataComp));
    // Set after addItems, since filling an empty combo box selects its first item and would
    // replace this text.
    cbFornecedor->setEditText(aDados.dcFavorecido);
    cbCategoria->setEditText(aDados.dcCategNome);
    btnRemoverCategoria->setVisible(!aDados.dcCategNome.trimmed().isEmpty());
    // Without this right the payment date is still shown, and Confirma reads it back from the
    // disabled field.
    edDataComp->setEnabled(DadosAbertos().TemDireitoAtual(drBaixarCP));
    edNum->setFocus();
}

// Copies the fields into aDados and, for a new entry, appends one document per grid row to
// aDCList. aDados must be complete before the loop, because each repetition starts as a copy of
// it.
void TfrmCheque::Confirma(DadosCheque &aDados, bool aNovo, TDCList &aDCList) {
    aDados.dcValor = edValor->Valor();
    aDados.dcBomPara = leData(edBomPara->text());
    aDados.dcDescr = edDescr->text();
    aDados.dcObs = edObs->text();
    aDados.dcNum = edNum->text();
    aDados.dcDataComp = leData(edDataComp->text());
    aDados.dcValorPago = edValorPago->Valor();
    aDados.dcFavorecido = cbFornecedor->currentText().trimmed();
    if (aNovo) aDados.dcScan = DateTime::now();
    const QString categoria = cbCategoria->currentText().trimmed();
    // A blank category clears both the code and the name, so the two stay in step.
    if (categoria.isEmpty()) {
        aDados.dcCateg.clear();
        aDados.dcCategNome.clear();
    } else {
        aDados.dcCateg = QString::number(qz::payments::AchaIncluiCategoria(DadosAbertos().Db(), categoria));
        aDados.dcCategNome = categoria;
    }
    if (!aNovo) return;
    // A cell without an item reads as empty text, which then gives no date or a zero value.
    const auto celula = [this](int r, int c) {
        const QTableWidgetItem *it = gridRep->item(r, c);
        return it ? it->text() : QString();
    };
    for (int r = 0; r < gridRep->rowCount(); ++r) {
        auto d = std::make_unique<DadosCheque>();
        // Supplier, category and the other shared fields come from the first document; the lines
        // below replace what belongs to each row. The ID is zeroed so that the copy does not carry
        // the first document's.
        d->Assign(aDados);
        d->dcID = 0;
        d->dcNum = celula(r, cNum);
        d->dcBomPara = leData(celula(r, cVenc));
        d->dcDescr = celula(r, cDescr);
        d->dcValor = valorCelula(celula(r, cValor));
        // A later cheque is not paid because the first one is.
        d->dcDataComp = DateTime();
        d->dcValorPago = Currency();
        d->dcObs = aDados.dcObs;
        d->dcScan = DateTime::now();
        aDCList.push_back(std::move(d));
    }
}

// On cancel it returns false with aDados and aDCList untouched. On success the caller receives the
// changed data and owns the added documents; storing them is left to it.
bool TfrmCheque::Editar(DadosCheque &aDados, bool aNovo, TDCList &aDCList) {
    TfrmCheque dlg;
    dlg.Carrega(aDados, aNovo);
    if (!dlg.runModal()) return false;
    dlg.Confirma(aDados, aNovo, aDCList);
    return true;
}

TfrmPesquisaCheque_Outros::TfrmPesquisaCheque_Outros(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmPesquisaCheque_Outros"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    auto *lay = new QVBoxLayout(this);
    auto *texto = new QLabel(
        QStringLiteral("Para realizar a pesquisa informe o número do documento no campo abaixo"), this);
    texto->setWordWrap(true);
    lay->addWidget(texto);
    lay->addWidget(new QLabel(QStringLiteral("Nro. Documento"), this));
    edNum = new QLineEdit(this);
    edNum->setObjectName(QStringLiteral("edNum"));
    lay->addWidget(edNum);
    btnPesquisar = addConfirmRow(lay, QStringLiteral("Pesquisar - F2"), QStringLiteral("btnPesquisar")).first;
    connect(btnPesquisar, &QPushButton::clicked, this, &QDialog::accept);
}

// Returns false and leaves aNumero alone on cancel. Confirming a blank field still returns true,
// with an empty number, so the caller has to expect that.
bool TfrmPesquisaCheque_Outros::Editar(QString &aNumero) {
    TfrmPesquisaCheque_Outros dlg;
    dlg.edNum->setFocus();
    if (!dlg.runModal()) return false;
    aNumero = dlg.edNum->text().trimmed();
    return true;
}
