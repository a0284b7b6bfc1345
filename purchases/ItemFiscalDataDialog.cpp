/*
 * Runs a modal form that collects the tax data of one item and turns it into name=value lines.
 * ObtemDadosFiscais drives it: Carrega fills the fields and sets the four tax bases to the item
 * total, the dialog runs, and Grava writes the lines after acceptance. Meanwhile changes to the
 * rates or the CSOSN go through Recalcula and changes to the CFOP through CFOPMudou. The OK button
 * accepts once Valida returns without throwing; Valida recalculates first, so Grava finds current
 * values. The ST fields and the IPI check box exist for exits alone and are null for entries.
 */
#include "purchases/ItemFiscalDataDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzBaseNumeros.h"
#include "platform/core/Decimal.h"
#include "platform/core/NumberLocale.h"
#include "platform/db/Table.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "purchases/CodigosFiscaisItem.h"
#include "purchases/TaxDataAccess.h"
#include "purchases/qzaFrmPesqCFOP.h"
#include "shell/Dados.h"
#include "shell/FrmPri.h"
#include "shell/Protegido.h"
#include "shell/TabelasDados.h"

using qz::Currency;
using qz::widgets::DecimalSpinBox;

namespace {

// The lower limit is 0, so these fields take no negative number. The default ceiling of 100 suits
// a percentage; the amounts and the MVA pass a larger one.
DecimalSpinBox *itemFiscalNumero(QWidget *aDono, const char *aNome, double aMax = 100) {
    auto *e = new DecimalSpinBox(QChar(), aDono);
    e->setObjectName(QString::fromLatin1(aNome));
    e->setDecimals(2);
    e->setRange(0, aMax);
    return e;
}

// Puts the decimal mark of the number locale in place of the dot: 1234.5 shows as 1234,50 where
// that mark is a comma. This is for the labels, not for the lines that Grava writes.
QString itemFiscalValorTela(Currency v) {
    return v.toString(2).replace(u'.', qz::numberLocale().decimalPoint());
}

// The value of a name=value line, empty when absent.
QString itemFiscalValor(const QStringList &aLinhas, const QString &aNome) {
    // The equals sign belongs to the prefix, so that a search for pICMS does not stop at a
    // pICMSST_Inter line. The first match wins, and further equals signs in the value are kept.
    const QString prefixo = aNome + u'=';
    for (const QString &l : aLinhas)
        if (l.startsWith(prefixo, Qt::CaseInsensitive)) return l.mid(prefixo.size());
    return {};
}

// An empty value writes nothing; a name already in the list has its line replaced in place.
void itemFiscalPoe(QStringList &aLinhas, const QString &aNome, const QString &aValor) {
    if (aValor.isEmpty()) return;
    const QString prefixo = aNome + u'=';
    for (QString &l : aLinhas)
        if (l.startsWith(prefixo, Qt::CaseInsensitive)) {
            // Writing through the reference keeps the line's position; the name takes the spelling
            // passed now, even if the old line differed in case.
            l = prefixo + aValor;
            return;
        }
    aLinhas << prefixo + aValor;
}

// Rates are percentages that the memo writes in the float form of its records.
double itemFiscalPerc(const DecimalSpinBox *e) {
    return e->value();
}

// Rounds to two places, so that the double held by the spin box leaves no stray binary fraction in
// the amount.
Currency itemFiscalMoeda(const DecimalSpinBox *e) {
    return Currency::fromDecimal(qz::Decimal::fromDouble(e->value())).rounded(2);
}

// Empty when the database is closed or the table has no record to read. The trim keeps padding
// from making two equal states look different.
QString itemFiscalUFLoja() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return {};
    qz::db::Table &t = qz::purchases::FiscalConfig();
    return t.eof() ? QString() : t.field(QStringLiteral("End_UF")).asString().trimmed();
}

// The state of the contact last chosen in the main window's contact picker.
QString itemFiscalUFContato() {
    TDados *d = TDados::Dados();
    TFrmPri *pri = TFrmPri::FrmPri();
    // With no contact chosen, or one that Cliente does not hold, the result is empty and
    // PesquisaCFOP falls back to origin 0.
    if (!d || !d->DBAberto() || !pri || pri->iCod <= 0) return {};
    qz::db::Table cli(d->Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    cli.open();
    if (!cli.findKey({qz::Variant(std::int64_t(pri->iCod))})) return {};
    return cli.field(QStringLiteral("UF")).asString().trimmed();
}

} // namespace

// The order of construction counts: the combos are filled and cleared before their signal is
// connected, because Recalcula uses the rate fields, which are created further down. aSaidas fixes
// for the life of the dialog which fields exist.
ItemFiscalDataDialog::ItemFiscalDataDialog(bool aSaidas, QWidget *AOwner)
    : BaseDialog(AOwner), FSaidas(aSaidas) {
    setObjectName(aSaidas ? QStringLiteral("frmDadosItemOutrasSaidas")
                          : QStringLiteral("frmDadosItemOutrasEntradas"));
    setWindowTitle(QStringLiteral("Informar dados do item"));
    setSwallowEnter(true);
    auto *l = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("CFOP (F5):"), this), 0, 0);
    auto *linhaCfop = new QHBoxLayout;
    edCFOP = new QLineEdit(this);
    edCFOP->setObjectName(QStringLiteral("edCFOP"));
    edCFOP->setMaxLength(4);
    btnCFOP = new QPushButton(QStringLiteral("..."), this);
    btnCFOP->setObjectName(QStringLiteral("btnCFOP"));
    btnCFOP->setAutoDefault(false);
    lbCFOPDescr = new QLabel(this);
    lbCFOPDescr->setObjectName(QStringLiteral("lbCFOPDescr"));
    linhaCfop->addWidget(edCFOP);
    linhaCfop->addWidget(btnCFOP);
    linhaCfop->addWidget(lbCFOPDescr, 1);
    g->addLayout(linhaCfop, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("CSOSN"), this), 1, 0);
    cbCSOSN = new QComboBox(this);
    cbCSOSN->setObjectName(QStringLiteral("cbCSOSN"));
    for (const auto &c : qz::purchases::CSOSNs())
        cbCSOSN->addItem(QStringLiteral("%1 - %2").arg(c.codigo).arg(QString::fromUtf8(c.descricao)),
                         c.codigo);
    // The first item added to an empty combo becomes the current one. Going back to -1 leaves the
    // question open, so that Valida can tell a choice from a default.
    cbCSOSN->setCurrentIndex(-1);
    g->addWidget(cbCSOSN, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Origem"), this), 2, 0);
    cbOrigem = new QComboBox(this);
    cbOrigem->setObjectName(QStringLiteral("cbOrigem"));
    for (const auto &c : qz::purchases::OrigensICMS())
        cbOrigem->addItem(QStringLiteral("%1 - %2").arg(c.codigo).arg(QString::fromUtf8(c.descricao)),
                          c.codigo);
    cbOrigem->setCurrentIndex(-1);
    g->addWidget(cbOrigem, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Base de Cálculo"), this), 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Percentual (%)"), this), 3, 2);
    g->addWidget(new QLabel(QStringLiteral("Valor Total"), this), 3, 3);
    int linha = 4;
    // The pairs hold pointers to the member structs, so the loop fills the dialog's own taxes and
    // not copies of them.
    for (auto [imp, nome] : {std::pair{&ICMS, "ICMS"}, std::pair{&PIS, "PIS"}, std::pair{&COFINS, "COFINS"},
                             std::pair{&IPI, "IPI"}}) {
        const QString n = QString::fromLatin1(nome);
        g->addWidget(new QLabel(n, this), linha, 0);
        imp->lbBase = new QLabel(this);
        imp->lbBase->setObjectName(QStringLiteral("lbBase") + n);
        // The temporary byte array lives until the end of this statement, which is enough because
        // itemFiscalNumero copies the name into a QString.
        imp->edPerc = itemFiscalNumero(this, QStringLiteral("edPerc%1").arg(n).toLatin1().constData());
        imp->lbValor = new QLabel(this);
        imp->lbValor->setObjectName(QStringLiteral("lbValor") + n);
        g->addWidget(imp->lbBase, linha, 1);
        g->addWidget(imp->edPerc, linha, 2);
        g->addWidget(imp->lbValor, linha, 3);
        connect(imp->edPerc, &DecimalSpinBox::editingFinished, this, [this] { Recalcula(); });
        ++linha;
    }
    l->addLayout(g);
    if (FSaidas) {
        gbST = new QGroupBox(QStringLiteral("Informações ICMS Subistituição Tributária"), this);
        gbST->setObjectName(QStringLiteral("gbST"));
        auto *gs = new QGridLayout(gbST);
        edBaseST = itemFiscalNumero(gbST, "edBaseST", 1e12);
        edPercInter = itemFiscalNumero(gbST, "edPercInter");
        edPercEst = itemFiscalNumero(gbST, "edPercEst");
        edMVA = itemFiscalNumero(gbST, "edMVA", 1000);
        edValorST = itemFiscalNumero(gbST, "edValorST", 1e12);
        int c = 0;
        for (auto [e, rotulo] :
             {std::pair{edBaseST, "Base ICMS-ST"}, std::pair{edPercInter, "% Interestadual"},
              std::pair{edPercEst, "% Estadual"}, std::pair{edMVA, "MVA"},
              std::pair{edValorST, "Valor ICMS-ST"}}) {
            gs->addWidget(new QLabel(QString::fromUtf8(rotulo), gbST), 0, c);
            gs->addWidget(e, 1, c++);
        }
        // Starts disabled; CFOPMudou enables the group while the code in the field is one with ST.
        gbST->setEnabled(false);
        l->addWidget(gbST);
        cbDestacarIPI = new QCheckBox(QStringLiteral("Destacar IPI na Base de Cáculo do ICMS"), this);
        cbDestacarIPI->setObjectName(QStringLiteral("cbDestacarIPI"));
        l->addWidget(cbDestacarIPI);
        // Qt emits clicked for the user's action and not for setChecked, so changing the box from
        // code would not touch the ICMS base.
        connect(cbDestacarIPI, &QCheckBox::clicked, this, [this] { DestacarIPI(); });
    }
    std::tie(btnOk, btnCancelar) = addConfirmRow(l, QStringLiteral("Ok - F2"), QStringLiteral("btnOk"));
    connect(btnOk, &QPushButton::clicked, this, [this] {
        protegido([this] {
            // A failed check leaves Valida by exception, so accept() is not reached and the dialog
            // stays open.
            if (Valida().isEmpty()) accept();
        });
    });
    // textChanged also fires for setText, so a code set by Carrega or PesquisaCFOP is looked up
    // just like a typed one.
    connect(edCFOP, &QLineEdit::textChanged, this, [this] { protegido([this] { CFOPMudou(); }); });
    connect(btnCFOP, &QPushButton::clicked, this, [this] { protegido([this] { PesquisaCFOP(); }); });
    connect(cbCSOSN, &QComboBox::currentIndexChanged, this, [this] { Recalcula(); });
}

// The search form is borrowed on first use and goes back to the list it came from; null means that
// no search was made.
ItemFiscalDataDialog::~ItemFiscalDataDialog() {
    if (FPesqCFOP) TFrmPesqCFOPList::Global().ReleaseFrm(FPesqCFOP);
}

// 0 stands for no choice. Grava can write the result as it is because Valida has refused that
// case.
int ItemFiscalDataDialog::CSOSN() const {
    return cbCSOSN->currentIndex() < 0 ? 0 : cbCSOSN->currentData().toInt();
}

// Text that is not a whole number gives 0, which CFOPMudou does not look up, so the CFOP stays
// invalid.
int ItemFiscalDataDialog::Cfop() const {
    bool ok = false;
    const int c = edCFOP->text().trimmed().toInt(&ok);
    return ok ? c : 0;
}

void ItemFiscalDataDialog::keyPressEvent(QKeyEvent *event) {
    QWidget *foco = focusWidget();
    if (event->key() == Qt::Key_F5 && foco == edCFOP) {
        protegido([this] { PesquisaCFOP(); });
        return;
    }
    // Enter moves on to the next field as Tab does, except on the two buttons, where the key goes
    // to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && foco != btnOk &&
        foco != btnCancelar) {
        focusNextChild();
        return;
    }
    BaseDialog::keyPressEvent(event);
}

// Drops the former result first, so that a half-typed or unknown code cannot keep the validity or
// description of the one before. Valida reads FCFOPValido, and Grava writes FNatOp as natOp.
void ItemFiscalDataDialog::CFOPMudou() {
    FCFOPValido = false;
    FNatOp.clear();
    const int c = Cfop();
    TDados *d = TDados::Dados();
    if (c > 0 && d && d->DBAberto()) {
        qz::db::Table t(d->Db(), QStringLiteral("CFOP"), QStringLiteral("ICodigo"));
        t.open();
        // The key is rebuilt from the number, so surrounding blanks and leading zeros drop out:
        // 0123 is looked up as 123.
        if (t.findKey({qz::Variant(QString::number(c))})) {
            FCFOPValido = true;
            FNatOp = t.field(QStringLiteral("Descricao")).asString();
        }
    }
    lbCFOPDescr->setText(FNatOp);
    // The group follows the number alone, whether or not the table has that code. gbST is null for
    // entries.
    if (gbST) gbST->setEnabled(qz::purchases::CfopST(c));
}

void ItemFiscalDataDialog::PesquisaCFOP() {
    if (!FPesqCFOP) FPesqCFOP = TFrmPesqCFOPList::Global().GetFrm();
    const QString uf = itemFiscalUFContato();
    // 1 means that the contact's state is known and differs from the store's. RJ against SP gives
    // 1; SP against sp, or no known state, gives 0.
    const int origem = !uf.isEmpty() && uf.compare(itemFiscalUFLoja(), Qt::CaseInsensitive) != 0 ? 1 : 0;
    std::uint16_t codigo = std::uint16_t(Cfop());
    // The code typed so far goes in and the chosen one comes back in the same variable. A false
    // result or a 0 leaves the field as it was; otherwise setText triggers CFOPMudou.
    if (FPesqCFOP->PesquisarEsp(FSaidas ? 0 : 1, origem, 0, codigo, this) && codigo != 0)
        edCFOP->setText(QString::number(codigo));
}

// Derives the values and labels from bases and rates without changing a base, so running it twice
// gives the same result.
void ItemFiscalDataDialog::Recalcula() {
    const bool c900 = CSOSN() == 900;
    if (cbCSOSN->currentIndex() >= 0) {
        // CSOSN 900 forces the ICMS rate to 0 and locks it, so the ICMS value becomes 0 and Grava
        // leaves that group out. Another code unlocks the field but does not bring the old rate
        // back.
        if (c900) ICMS.edPerc->setValue(0);
        ICMS.edPerc->setEnabled(!c900);
    }
    for (Imposto *imp : {&ICMS, &PIS, &COFINS, &IPI}) {
        // A base of 200.00 at a rate of 18 gives 36.00.
        imp->valor = imp->base.percent(qz::Decimal::fromDouble(itemFiscalPerc(imp->edPerc)));
        imp->lbBase->setText(itemFiscalValorTela(imp->base));
        imp->lbValor->setText(itemFiscalValorTela(imp->valor));
    }
}

void ItemFiscalDataDialog::DestacarIPI() {
    if (!ICMS.edPerc->isEnabled()) return;
    // IPI.valor must match the current rate before it goes into the base; the second pass then
    // applies the ICMS to the new base. With a total of 100.00 and IPI at 10, checking the box
    // takes the ICMS base to 110.00, and at 18 the ICMS goes from 18.00 to 19.80.
    Recalcula();
    if (cbDestacarIPI->isChecked())
        ICMS.base += IPI.valor;
    else
        ICMS.base -= IPI.valor;
    Recalcula();
}

void ItemFiscalDataDialog::Carrega(const QStringList &aUltDados, Currency aValorTotal) {
    for (Imposto *imp : {&ICMS, &PIS, &COFINS, &IPI})
        imp->base = aValorTotal;
    if (!aUltDados.isEmpty()) {
        edCFOP->setText(itemFiscalValor(aUltDados, QStringLiteral("CFOP")));
        const QString csosn = itemFiscalValor(aUltDados, QStringLiteral("CSOSN"));
        // findData gives -1 for a code outside the list, so an unknown saved value ends as no
        // choice and Valida asks for it.
        cbCSOSN->setCurrentIndex(csosn.isEmpty() ? -1 : cbCSOSN->findData(csosn.toInt()));
        const QString orig = itemFiscalValor(aUltDados, QStringLiteral("Orig"));
        cbOrigem->setCurrentIndex(orig.isEmpty() ? -1 : cbOrigem->findData(orig.toInt()));
        for (auto [imp, nome] : {std::pair{&ICMS, "pICMS"}, std::pair{&PIS, "pPIS"},
                                 std::pair{&COFINS, "pCOFINS"}, std::pair{&IPI, "pIPI"}})
            imp->edPerc->setValue(StrToFloatPonto(itemFiscalValor(aUltDados, QString::fromLatin1(nome))));
    }
    // Has to follow the rates: setting the CSOSN may have recalculated with the old ones, and
    // under 900 a loaded ICMS rate must go back to 0.
    Recalcula();
    // textChanged stays silent when the text is the same as before, so the CFOP state is refreshed
    // here explicitly.
    CFOPMudou();
    edCFOP->setFocus();
}

QString ItemFiscalDataDialog::Valida() {
    Recalcula();
    // The focus moves before the throw, so that the user lands on the field concerned. The return
    // after it is not reached but gives the lambda its QString type, which lets the checks write
    // return falha(...).
    const auto falha = [this](QWidget *aCampo, const QString &aMsg) {
        if (aCampo) aCampo->setFocus();
        throw EVeltrin(aMsg);
        return aMsg;
    };
    if (!FCFOPValido)
        return falha(edCFOP, edCFOP->text().trimmed().isEmpty()
                                 ? QStringLiteral("É necessário preencher a CFOP.")
                                 : QStringLiteral("O Código de CFOP informado não existe."));
    const int cfop = Cfop();
    if (FSaidas && qz::purchases::CfopDevolucao(cfop))
        return falha(edCFOP,
                     QStringLiteral("CFOP de devolução de mercadoria para NFe que não tem finalidade de "
                                    "devolução de mercadoria."));
    if (cbCSOSN->currentIndex() < 0) return falha(cbCSOSN, QStringLiteral("É necessário informar a CSOSN"));
    if (cbOrigem->currentIndex() < 0)
        return falha(cbOrigem, QStringLiteral("É necessário informar a Origem"));
    if (FSaidas && qz::purchases::CfopST(cfop)) {
        const int c = CSOSN();
        if (c != 202 && c != 203 && c != 900)
            return falha(cbCSOSN,
                         QStringLiteral("Para utilizar CFOP que possua ICMS-ST, deve ser informado CSOSN "
                                        "igual á 202, 203 ou 900."));
        // A 0 counts as not filled in. The order of the pairs decides which empty field is
        // reported first, starting with the ST value.
        for (auto [e, msg] : {std::pair{edValorST, "É necessário informar o valor do ICMS-ST."},
                              std::pair{edBaseST, "É necessário informar a base do ICMS-ST."},
                              std::pair{edMVA, "É necessário informar o valor do MVA."},
                              std::pair{edPercInter, "É necessário informar o percentual interestadual."},
                              std::pair{edPercEst, "É necessário informar o percentual estadual."}})
            if (e->value() == 0) return falha(e, QString::fromUtf8(msg));
    }
    return {};
}

// Expects a form that has passed Valida. A tax whose value is 0 adds none of its lines, and lines
// already in the list under other names stay there.
void ItemFiscalDataDialog::Grava(QStringList &aLinhas) const {
    const auto poe = [&aLinhas](const char *n, const QString &v) {
        itemFiscalPoe(aLinhas, QString::fromLatin1(n), v);
    };
    // Halves go away from zero: 0.125 is written as 0.13.
    const auto dec2 = [](Currency v) { return v.rounded(2, qz::Rounding::HalfAwayFromZero).toString(2); };
    poe("natOp", FNatOp);
    poe("CFOP", QString::number(Cfop()));
    poe("CSOSN", QString::number(CSOSN()));
    const QString orig = QString::number(cbOrigem->currentData().toInt());
    const bool temICMS = ICMS.valor > Currency();
    if (FSaidas || !temICMS) poe("Orig", orig);
    if (temICMS) {
        // For an exit with ICMS this is the second write of Orig; it replaces the line with the
        // same value, so the name still appears once.
        poe("Orig", orig);
        poe("modBC", QStringLiteral("0"));
        poe("ICMS_vBC", MoedaToStrPonto(ICMS.base));
        poe("pICMS", FloatToStrPonto(itemFiscalPerc(ICMS.edPerc)));
        poe("vICMS", dec2(ICMS.valor));
    }
    if (PIS.valor > Currency()) {
        poe("PIS_CST", QStringLiteral("99"));
        poe("PIS_vBC", MoedaToStrPonto(PIS.base));
        poe("pPIS", FloatToStrPonto(itemFiscalPerc(PIS.edPerc)));
        poe("vPIS", dec2(PIS.valor));
    }
    if (COFINS.valor > Currency()) {
        poe("COFINS_CST", QStringLiteral("99"));
        poe("COFINS_vBC", MoedaToStrPonto(COFINS.base));
        poe("pCOFINS", FloatToStrPonto(itemFiscalPerc(COFINS.edPerc)));
        poe("vCOFINS", dec2(COFINS.valor));
    }
    // FSaidas is tested first because the ST fields are null for entries. The ST base alone
    // decides whether the five lines are written.
    if (FSaidas && itemFiscalMoeda(edBaseST) > Currency()) {
        poe("ICMSST_vBC", MoedaToStrPonto(itemFiscalMoeda(edBaseST)));
        poe("pICMSST_Inter", FloatToStrPonto(itemFiscalPerc(edPercInter)));
        poe("pICMSST_Est", FloatToStrPonto(itemFiscalPerc(edPercEst)));
        poe("pMVA", FloatToStrPonto(itemFiscalPerc(edMVA)));
        poe("vICMSST", dec2(itemFiscalMoeda(edValorST)));
    }
    if (IPI.valor > Currency()) {
        poe("IPI_vBC", MoedaToStrPonto(IPI.base));
        poe("pIPI", FloatToStrPonto(itemFiscalPerc(IPI.edPerc)));
        poe("vIPI", dec2(IPI.valor));
    }
    if (FSaidas)
        poe("DestacarIPI", cbDestacarIPI->isChecked() ? QStringLiteral("SIM") : QStringLiteral("NAO"));
}

// Cancelling returns before Grava, so both lists stay as the caller passed them. After a
// confirmation aUltDados takes the whole of aLinhas, including lines it held before the call.
bool ItemFiscalDataDialog::ObtemDadosFiscais(QStringList &aLinhas, QStringList &aUltDados,
                                             Currency aValorTotal) {
    Carrega(aUltDados, aValorTotal);
    if (!runModal()) return false;
    Grava(aLinhas);
    aUltDados = aLinhas;
    return true;
}
