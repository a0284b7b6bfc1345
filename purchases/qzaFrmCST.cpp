/*
 * Edits the four PIS and COFINS CSTs of a record the caller passes in, or sets them to follow the
 * default. Carrega fills the boxes from the record, Padrao keeps their values and enabled state in
 * step with the check box, and Grava writes back after confirmation. The default is stored as four
 * nulls, so the numbers shown for it are display only.
 */
#include "purchases/qzaFrmCST.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "purchases/TaxDataAccess.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"

namespace {

QSpinBox *cstCaixa(QWidget *aDono, const char *aNome) {
    auto *e = new QSpinBox(aDono);
    e->setObjectName(QString::fromLatin1(aNome));
    e->setRange(0, 99);
    return e;
}

// Counts as outside SP when no database is open or the configuration has no row. The comparison
// ignores case and outer spaces, so " sp " matches.
bool lojaEmSP() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return false;
    qz::db::Table &t = qz::purchases::FiscalConfig();
    return !t.eof() &&
           t.field(QStringLiteral("End_UF")).asString().trimmed().compare(u"SP", Qt::CaseInsensitive) == 0;
}

} // namespace

TFrmCST::TFrmCST(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FrmCST"));
    setWindowTitle(QStringLiteral("CST PIS e Cofins"));
    FSP = lojaEmSP();
    auto *l = new QVBoxLayout(this);
    cbPadrao = new QCheckBox(QStringLiteral("Seguir CST padrão"), this);
    cbPadrao->setObjectName(QStringLiteral("cbPadrao"));
    l->addWidget(cbPadrao);
    auto *f = new QFormLayout;
    edPisNfe = cstCaixa(this, "edPisNfe");
    edCofinsNfe = cstCaixa(this, "edCofinsNfe");
    edPis = cstCaixa(this, "edPis");
    edCofins = cstCaixa(this, "edCofins");
    lbPis = new QLabel(FSP ? QStringLiteral("SAT: CST do PIS") : QStringLiteral("NFC-e: CST do PIS"), this);
    lbCofins =
        new QLabel(FSP ? QStringLiteral("SAT: CST do Cofins") : QStringLiteral("NFC-e: CST do Cofins"), this);
    f->addRow(QStringLiteral("NF-e: CST do PIS"), edPisNfe);
    f->addRow(QStringLiteral("NF-e: CST do Cofins"), edCofinsNfe);
    f->addRow(lbPis, edPis);
    f->addRow(lbCofins, edCofins);
    l->addLayout(f);
    auto *nota = new QLabel(
        QStringLiteral("O CST só deve ser alterado caso seja solicitado pelo contador da sua empresa."),
        this);
    nota->setWordWrap(true);
    l->addWidget(nota);
    std::tie(btSalvar, btCancelar) =
        addConfirmRow(l, QStringLiteral("Salvar - F2"), QStringLiteral("btSalvar"));
    connect(btSalvar, &QPushButton::clicked, this, &QDialog::accept);
    // clicked fires for the user and not for setChecked, which is why Carrega calls Padrao itself.
    connect(cbPadrao, &QCheckBox::clicked, this, [this] { Padrao(); });
}

void TFrmCST::Padrao() {
    const bool padrao = cbPadrao->isChecked();
    // In SP the default shows 99 for NF-e and 49 for SAT; elsewhere all four show 99. Unchecking
    // keeps these numbers as the starting point for editing.
    if (padrao) {
        edPisNfe->setValue(99);
        edCofinsNfe->setValue(99);
        edPis->setValue(FSP ? 49 : 99);
        edCofins->setValue(FSP ? 49 : 99);
    }
    for (QSpinBox *e : {edPisNfe, edCofinsNfe, edPis, edCofins})
        e->setEnabled(!padrao);
}

void TFrmCST::Carrega(qz::db::Dataset &aRegistro) {
    const char *campos[] = {"CST_PIS", "CST_COFINS", "CST_PIS_nfe", "CST_COFINS_nfe"};
    QSpinBox *caixas[] = {edPis, edCofins, edPisNfe, edCofinsNfe};
    // One null among the four is enough to follow the default. With CST_PIS at 1 and CST_COFINS
    // null, the 1 is not loaded, and confirming unchanged writes null to all four.
    bool algumNulo = false;
    for (const char *c : campos)
        algumNulo = algumNulo || aRegistro.field(QString::fromLatin1(c)).isNull();
    cbPadrao->setChecked(algumNulo);
    if (!algumNulo)
        for (int i = 0; i < 4; ++i)
            caixas[i]->setValue(aRegistro.field(QString::fromLatin1(campos[i])).asInt());
    Padrao();
}

void TFrmCST::Grava(qz::db::Dataset &aRegistro) const {
    const char *campos[] = {"CST_PIS", "CST_COFINS", "CST_PIS_nfe", "CST_COFINS_nfe"};
    const QSpinBox *caixas[] = {edPis, edCofins, edPisNfe, edCofinsNfe};
    for (int i = 0; i < 4; ++i) {
        qz::db::Field f = aRegistro.field(QString::fromLatin1(campos[i]));
        if (cbPadrao->isChecked())
            f.setNull();
        else
            f.setInt(caixas[i]->value());
    }
}

// Cancelling returns before Grava, so the record's fields stay untouched. Posting the record is
// left to the caller.
bool TFrmCST::Editar(qz::db::Dataset &aRegistro, QWidget *AOwner) {
    TFrmCST dlg(AOwner);
    dlg.Carrega(aRegistro);
    if (!dlg.runModal()) return false;
    dlg.Grava(aRegistro);
    return true;
}
