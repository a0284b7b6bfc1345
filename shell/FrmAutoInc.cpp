/*
 * Lets the user pick a table of the schema, see the ID its next new row will get and change it. Ok
 * reads the number and reveals panEdit; Salvar writes it back and hides the panel again. The
 * database holds the last ID used while the dialog shows the next one, so each direction converts
 * by one.
 */
#include "shell/FrmAutoInc.h"

#include <limits>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/MostraExcecao.h"

TFrmAutoInc::TFrmAutoInc(qz::db::Database &aDB, QWidget *AOwner) : BaseDialog(AOwner), FDB(aDB) {
    setObjectName(QStringLiteral("FrmAutoInc"));
    setWindowTitle(QStringLiteral("Ajustar próximo ID"));
    auto *l = new QVBoxLayout(this);
    auto *linha = new QHBoxLayout;
    cbTabela = new QComboBox(this);
    cbTabela->setObjectName(QStringLiteral("cbTabela"));
    // Without a schema the list stays empty, and Ok then answers with the message for a table that
    // has no automatic ID.
    if (const qz::db::Schema *s = FDB.schema())
        for (const auto &t : s->tables())
            cbTabela->addItem(t->name());
    linha->addWidget(cbTabela, 1);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    linha->addWidget(btnOk);
    l->addLayout(linha);
    panEdit = new QWidget(this);
    panEdit->setObjectName(QStringLiteral("panEdit"));
    auto *f = new QFormLayout(panEdit);
    edProximo = new QSpinBox(panEdit);
    edProximo->setObjectName(QStringLiteral("edProximo"));
    edProximo->setRange(1, std::numeric_limits<int>::max());
    f->addRow(QStringLiteral("Próximo ID da tabela"), edProximo);
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), panEdit);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    f->addRow(btnSalvar);
    panEdit->hide();
    l->addWidget(panEdit);
    // Hiding the panel on a table change keeps a number read for one table from being saved to
    // another, as btnSalvarClick uses the table selected at that moment.
    connect(cbTabela, &QComboBox::currentIndexChanged, panEdit, &QWidget::hide);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] {
        try {
            btnSalvarClick();
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("btnSalvar"), e);
        }
    });
}

void TFrmAutoInc::Executa(qz::db::Database &aDB, QWidget *AOwner) {
    TFrmAutoInc d(aDB, AOwner);
    d.runModal();
}

void TFrmAutoInc::btnOkClick() {
    try {
        const QString tabela = cbTabela->currentText();
        // Thrown only to reach the catch below, which gives a failed read the same message.
        if (tabela.isEmpty() || FDB.tableDef(tabela).autoIncColumn().isEmpty())
            throw qz::db::Error(QStringLiteral("sem ID automático"));
        // A last ID of 41 is shown as 42.
        edProximo->setValue(int(FDB.lastAutoInc(tabela) + 1));
        panEdit->show();
    } catch (const std::exception &) {
        panEdit->hide();
        MsgInfo(QStringLiteral("Essa tabela não possui ID automático"));
    }
}

// Entering 100 stores 99 as the last ID; the minimum entry, 1, stores 0. If the write throws, the
// panel stays open with the number, and the button's handler shows the error.
void TFrmAutoInc::btnSalvarClick() {
    FDB.setLastAutoInc(cbTabela->currentText(), std::int64_t(edProximo->value()) - 1);
    panEdit->hide();
}
