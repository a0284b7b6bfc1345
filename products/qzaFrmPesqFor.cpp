#include "products/qzaFrmPesqFor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/Query.h"
#include "shell/Dados.h"

namespace {
constexpr int kPapelID = Qt::UserRole;
}

TFrmPesqFor::TFrmPesqFor(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmPesqFor"));
    setWindowTitle(QStringLiteral("Selecione um Fornecedor"));
    auto *layout = new QVBoxLayout(this);
    edBusca = new QLineEdit(this);
    edBusca->setObjectName(QStringLiteral("edBusca"));
    edBusca->setPlaceholderText(QStringLiteral("Nome"));
    layout->addWidget(edBusca);
    lista = new QListWidget(this);
    lista->setObjectName(QStringLiteral("lista"));
    layout->addWidget(lista, 1);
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
    resize(420, 460);

    connect(edBusca, &QLineEdit::textEdited, this, &TFrmPesqFor::Filtra);
    connect(edBusca, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(lista, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPesqFor::Filtra(const QString &aTexto) {
    lista->clear();
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    // The typed text is a bound value; the prefix test is done here, not in SQL.
    qz::db::Query q(d->Db(),
                    QStringLiteral("select ID, Nome from Cliente where Fornecedor = :f order by Nome"));
    q.setParam(QStringLiteral("f"), true);
    q.open();
    const QString prefixo = aTexto.trimmed();
    for (; !q.eof(); q.next()) {
        const QString nome = q.field(1).asString();
        if (!prefixo.isEmpty() && !nome.startsWith(prefixo, Qt::CaseInsensitive)) continue;
        auto *item = new QListWidgetItem(nome, lista);
        item->setData(kPapelID, QVariant(qlonglong(q.field(0).asInt64())));
    }
    if (lista->count() > 0) lista->setCurrentRow(0);
}

bool TFrmPesqFor::Pesquisar(int &aID, QString &aNome, QWidget *parent) {
    TFrmPesqFor f(parent);
    f.Filtra({});
    if (aID > 0)
        for (int i = 0; i < f.lista->count(); ++i)
            if (f.lista->item(i)->data(kPapelID).toLongLong() == aID) {
                f.lista->setCurrentRow(i);
                f.edBusca->setText(f.lista->item(i)->text());
            }
    f.edBusca->setFocus();
    if (!f.runModal()) return false;
    const QListWidgetItem *atual = f.lista->currentItem();
    if (f.edBusca->text().trimmed().isEmpty() || !atual) {
        aID = 0;
        aNome.clear();
    } else {
        aID = int(atual->data(kPapelID).toLongLong());
        aNome = atual->text();
    }
    return true;
}
