/*
 * Holds which tax a product carries as three linked values: the optional FTaxId and the two check
 * boxes. Mostra loads them from a row, the user's clicks or Escolhe change them, and Passa writes
 * them back to a row. Ticking one box clears the other and the product's own tax, and Escolhe
 * clears both boxes, so a new choice replaces the earlier one. AtualizaNome derives the displayed
 * name from this state and must run after the state is set.
 */
#include "products/TaxGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "objects/qzConfig.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "shell/Dados.h"

namespace qz::products {

TaxGroup::TaxGroup(QWidget *parent) : QGroupBox(QStringLiteral(" TAX "), parent) {
    setObjectName(QStringLiteral("gbTax"));
    auto *l = new QGridLayout(this);
    edTaxa = new QLineEdit(this);
    edTaxa->setObjectName(QStringLiteral("edTaxa"));
    edTaxa->setReadOnly(true);
    edTaxa->setMinimumWidth(260);
    btTaxa = new QToolButton(this);
    btTaxa->setObjectName(QStringLiteral("btTaxa"));
    btTaxa->setText(QStringLiteral("…"));
    btTaxa->setToolTip(QStringLiteral("Taxa"));
    lkTaxaPadrao = new QPushButton(QStringLiteral("Definir taxa padrão"), this);
    lkTaxaPadrao->setObjectName(QStringLiteral("lkTaxaPadrao"));
    lkTaxaPadrao->setFlat(true);
    lkTaxaPadrao->setAutoDefault(false);
    lkTaxaPadrao->setCursor(Qt::PointingHandCursor);
    lkTaxaPadrao->setFocusPolicy(Qt::ClickFocus);
    lkTaxaPadrao->setStyleSheet(
        QStringLiteral("color: palette(link); text-decoration: underline; text-align: left"));
    cbSeguirTaxa = new QCheckBox(QStringLiteral("Seguir Taxa Padrão"), this);
    cbSeguirTaxa->setObjectName(QStringLiteral("cbSeguirTaxa"));
    cbSemTaxa = new QCheckBox(QStringLiteral("Sem Taxa"), this);
    cbSemTaxa->setObjectName(QStringLiteral("cbSemTaxa"));
    l->addWidget(new QLabel(QStringLiteral("Taxa"), this), 0, 0);
    l->addWidget(edTaxa, 0, 1);
    l->addWidget(btTaxa, 0, 2);
    l->addWidget(lkTaxaPadrao, 0, 3);
    l->addWidget(cbSeguirTaxa, 1, 1);
    l->addWidget(cbSemTaxa, 2, 1);
    l->setColumnStretch(4, 1);

    // The clicked signal fires for the user only, not for setChecked, so Mostra and Escolhe can
    // set the boxes without a handler wiping FTaxId.
    connect(cbSemTaxa, &QCheckBox::clicked, this, [this](bool marcado) {
        if (!marcado) return;
        cbSeguirTaxa->setChecked(false);
        FTaxId.reset();
        AtualizaNome();
    });
    connect(cbSeguirTaxa, &QCheckBox::clicked, this, [this](bool marcado) {
        if (!marcado) return;
        cbSemTaxa->setChecked(false);
        // A tax of its own would win over the default at the sale.
        FTaxId.reset();
        AtualizaNome();
    });
}

void TaxGroup::Mostra(db::Dataset &row) {
    db::Field id = row.field(QStringLiteral("tax_id"));
    FTaxId = id.isNull() ? std::nullopt : std::optional(std::uint32_t(id.asInt64()));
    cbSeguirTaxa->setChecked(row.field(QStringLiteral("tax_def")).asBool());
    cbSemTaxa->setChecked(row.field(QStringLiteral("NoTax")).asBool());
    AtualizaNome();
}

// A product without its own tax is stored as null, not 0, which is what Mostra reads back as an
// empty FTaxId.
void TaxGroup::Passa(db::Dataset &aRow) const {
    if (FTaxId)
        aRow.field(QStringLiteral("tax_id")).setInt64(*FTaxId);
    else
        aRow.field(QStringLiteral("tax_id")).setNull();
    aRow.field(QStringLiteral("tax_def")).setBool(cbSeguirTaxa->isChecked());
    aRow.field(QStringLiteral("NoTax")).setBool(cbSemTaxa->isChecked());
}

void TaxGroup::Escolhe(std::uint32_t aTaxId) {
    FTaxId = aTaxId;
    cbSeguirTaxa->setChecked(false);
    cbSemTaxa->setChecked(false);
    AtualizaNome();
}

QString TaxGroup::NomeTaxa(db::Database &aDb, std::uint32_t aTaxId) {
    db::Query q(aDb, QStringLiteral("select nome from tax where tax_id = :i"));
    q.setParam(QStringLiteral("i"), std::int64_t(aTaxId));
    q.open();
    return q.eof() ? QString() : q.field(0).asString();
}

// The product's own tax is taken first, then the store's default unless "Sem Taxa" is ticked. With
// a default of 3, an FTaxId of 7 shows tax 7, an empty one shows tax 3, and an empty one with the
// box ticked leaves taxa at 0, which blanks the field without a query.
void TaxGroup::AtualizaNome() {
    TDados *d = TDados::Dados();
    std::uint32_t taxa = 0;
    if (FTaxId)
        taxa = *FTaxId;
    else if (!cbSemTaxa->isChecked())
        taxa = ConfigGlobal().tax_id_def;
    edTaxa->setText(d && taxa > 0 ? NomeTaxa(d->Db(), taxa) : QString());
}

} // namespace qz::products
