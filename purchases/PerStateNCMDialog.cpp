/*
 * Edits one column of per-state percentages. EditaLista fills the grid from the first table row of
 * an NCM code and, on confirmation, has the grid merge its values into the caller's list, so the
 * list shown and the list rewritten are separate. The constructor fixes the table field and the
 * column index that EditaLista uses.
 */
#include "purchases/PerStateNCMDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/Variant.h"
#include "platform/db/Table.h"
#include "purchases/PerStateGrid.h"
#include "purchases/TaxDataAccess.h"

PerStateNCMDialog::PerStateNCMDialog(const Texts &aTexts, QWidget *aOwner)
    : BaseDialog(aOwner), FCampo(aTexts.field) {
    setObjectName(QString::fromLatin1(aTexts.objectName));
    setWindowTitle(aTexts.caption);
    // Enter commits a typed value; only F2 and the button confirm.
    setSwallowEnter(true);
    auto *l = new QVBoxLayout(this);
    lbPrompt = new QLabel(aTexts.prompt, this);
    lbPrompt->setObjectName(QStringLiteral("lbPrompt"));
    l->addWidget(lbPrompt);
    grid = new PerStateGrid(this);
    FColuna = grid->addValueColumn(aTexts.column, PerStateGrid::Kind::Percent, true);
    l->addWidget(grid, 1);
    lbNota = new QLabel(aTexts.note, this);
    lbNota->setObjectName(QStringLiteral("lbNota"));
    lbNota->setWordWrap(true);
    l->addWidget(lbNota);
    std::tie(btnOk, btnCancelar) = addConfirmRow(l, QStringLiteral("Ok - F2"), QStringLiteral("btnOk"));
    connect(btnOk, &QPushButton::clicked, this, [this] {
        grid->commitPending();
        accept();
    });
    resize(340, 520);
}

bool PerStateNCMDialog::EditaLista(QString &aLista, const QString &aNCM) {
    qz::db::Table t(qz::purchases::StoreDatabase(), QStringLiteral("NCM"), QStringLiteral("INCM"));
    t.open();
    // Equal bounds leave only the rows of this one code in view, so eof after first() means the
    // code has no row and the window is not shown at all.
    t.setRange({qz::Variant(aNCM)}, {qz::Variant(aNCM)});
    t.first();
    if (t.eof()) return true;
    grid->load(FColuna, t.field(FCampo).asString());
    grid->setCurrentCell(0, FColuna);
    grid->setFocus();
    if (runModal()) aLista = grid->store(FColuna, aLista);
    return true;
}
