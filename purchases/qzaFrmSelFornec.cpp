/*
 * Offers the supplier names in an editable combo box and turns the confirmed text into a supplier
 * ID. The constructor fills the box and obtemDados runs the dialog, then looks the name up again,
 * because the list keeps names only.
 */
#include "purchases/qzaFrmSelFornec.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/Query.h"
#include "purchases/DadosAbertos.h"
#include "shell/Dados.h"

TfrmSelFornec::TfrmSelFornec(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmSelFornec"));
    setWindowTitle(QStringLiteral("Fornecedor"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Selecione o Fornecedor"), this));
    cbFornecedor = new QComboBox(this);
    cbFornecedor->setObjectName(QStringLiteral("cbFornecedor"));
    cbFornecedor->setEditable(true);
    // Typed text stays out of the list when Enter is pressed.
    cbFornecedor->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(cbFornecedor);
    auto [ok, cancelar] = addConfirmRow(layout, QStringLiteral("Ok - F2"), QStringLiteral("btnOk"));
    btnOk = ok;
    btnCancelar = cancelar;
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // With no open data the box stays empty, and obtemDados confirms with 0.
    if (TDados *d = DadosAbertos()) {
        qz::db::Query q(d->Db(),
                        QStringLiteral("select Nome from Cliente where Fornecedor = :f order by Nome"));
        q.setParam(QStringLiteral("f"), true);
        q.open();
        for (; !q.eof(); q.next())
            cbFornecedor->addItem(q.field(0).asString());
    }
    // Adding the first item selects it; clearing this makes a confirmation without a choice give
    // an empty name.
    cbFornecedor->setCurrentIndex(-1);
    cbFornecedor->setFocus();
}

bool TfrmSelFornec::obtemDados(std::int32_t &aFornecedor, QWidget *parent) {
    TfrmSelFornec f(parent);
    aFornecedor = 0;
    if (!f.runModal()) return false;
    const QString nome = f.cbFornecedor->currentText();
    TDados *d = DadosAbertos();
    if (nome.isEmpty() || !d) return true;
    // Suppliers may share a name; the order by ID makes the lowest one win.
    qz::db::Query q(
        d->Db(),
        QStringLiteral("select ID from Cliente where Fornecedor = :f and Nome = :n order by Nome, ID"));
    q.setParam(QStringLiteral("f"), true);
    q.setParam(QStringLiteral("n"), nome);
    q.open();
    if (!q.eof()) aFornecedor = std::int32_t(q.field(0).asInt64());
    return true;
}
