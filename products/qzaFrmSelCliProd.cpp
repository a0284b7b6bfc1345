/*
 * Lets the user pick either a customer or a product and returns the chosen ID. obtemDados builds
 * the dialog, Carrega fills both boxes from the database, and AjustaCombos disables one box while
 * the other holds a choice. Each combo row carries its ID as item data, and row 0 is a blank one
 * with ID 0, which stands for no choice.
 */
#include "products/qzaFrmSelCliProd.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

namespace {

// Each name once, with the ID of its first row in name order.
void encheCombo(QComboBox *aCombo, qz::db::Query &aQ) {
    aCombo->clear();
    aCombo->addItem(QString(), qlonglong(0));
    aQ.open();
    QString ultimo;
    // Tells the first row from the rest: without it, a first row with an empty name would equal
    // the empty ultimo and be skipped.
    bool primeiro = true;
    for (; !aQ.eof(); aQ.next()) {
        const QString nome = aQ.field(1).asString();
        // Comparing with the previous name is enough only because the queries sort by name, then
        // ID: rows A 3, A 7, B 5 leave A 3 and B 5.
        if (!primeiro && nome == ultimo) continue;
        aCombo->addItem(nome, qlonglong(aQ.field(0).asInt64()));
        ultimo = nome;
        primeiro = false;
    }
}

} // namespace

TfrmSelCliProd::TfrmSelCliProd(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("frmSelCliProd"));
    setWindowTitle(QStringLiteral("Selecionar Cliente e Produto"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cbCliente = new QComboBox(this);
    cbCliente->setObjectName(QStringLiteral("cbCliente"));
    cbProduto = new QComboBox(this);
    cbProduto->setObjectName(QStringLiteral("cbProduto"));
    // Both boxes must exist before the first connect, since AjustaCombos reads both and also runs
    // while they are being filled.
    for (QComboBox *c : {cbCliente, cbProduto}) {
        c->setMinimumWidth(360);
        c->installEventFilter(this);
        connect(c, &QComboBox::currentIndexChanged, this, [this] { AjustaCombos(); });
    }
    form->addRow(QStringLiteral("Selecione o Cliente"), cbCliente);
    form->addRow(QStringLiteral("Selecione o Produto"), cbProduto);
    layout->addLayout(form);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("Ok - F2"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmSelCliProd::obtemDados(std::int64_t &aCliente, std::int64_t &aProduto, QWidget *AOwner) {
    TfrmSelCliProd f(AOwner);
    f.Carrega();
    // On cancel both arguments keep the caller's values.
    if (!f.runModal()) return false;
    aCliente = f.Cliente();
    aProduto = f.Produto();
    return true;
}

void TfrmSelCliProd::Carrega() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    // Rows with a null Fornecedor need their own test, because in SQL comparing null with a value
    // does not yield true.
    qz::db::Query cli(d->Db(),
                      QStringLiteral("select ID, Nome from Cliente where Fornecedor = :f or Fornecedor "
                                     "is null order by Nome, ID"));
    cli.setParam(QStringLiteral("f"), false);
    encheCombo(cbCliente, cli);
    qz::db::Query prod(d->Db(), QStringLiteral("select ID, Descricao from Produto order by Descricao, ID"));
    encheCombo(cbProduto, prod);
    cbCliente->setFocus();
}

std::int64_t TfrmSelCliProd::Cliente() const {
    return cbCliente->currentData().toLongLong();
}

std::int64_t TfrmSelCliProd::Produto() const {
    return cbProduto->currentData().toLongLong();
}

void TfrmSelCliProd::AjustaCombos() {
    // An index of -1 (box still empty) or 0 (blank row) counts as no choice, so going back to the
    // blank row frees the other box.
    cbProduto->setEnabled(cbCliente->currentIndex() <= 0);
    cbCliente->setEnabled(cbProduto->currentIndex() <= 0);
}

bool TfrmSelCliProd::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter moves to the next control, and consuming the key keeps it from confirming the
            // dialog.
            focusNextChild();
            return true;
        }
    }
    return BaseDialog::eventFilter(watched, event);
}
