/*
 * Asks for one expiry date of a product and stores it as a new ProdutoValidade row. editar builds
 * the dialog, hands it the product through Prepara and runs it modally; the Ok button and F2 both
 * lead to Grava. Grava checks the date, then the UID, then the database, and closes the dialog
 * only after the row is posted.
 */
#include "products/qzaFrmProdutosIncVal.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/db/Table.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

TfrmProdutosIncVal::TfrmProdutosIncVal(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("frmProdutosIncVal"));
    setWindowTitle(QStringLiteral("Inclusão de validade de produtos"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    lbProduto = new QLabel(this);
    lbProduto->setObjectName(QStringLiteral("lbProduto"));
    lbProduto->setMinimumWidth(320);
    layout->addWidget(lbProduto);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Validade"), this));
    // Tomorrow is the earliest date Grava accepts, so the proposed value can be confirmed as it
    // stands.
    edValidade = new QDateEdit(QDate::currentDate().addDays(1), this);
    edValidade->setObjectName(QStringLiteral("edValidade"));
    edValidade->setCalendarPopup(true);
    linha->addWidget(edValidade);
    linha->addStretch();
    layout->addLayout(linha);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("Ok - F2"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    setConfirmButton(btnOk);
    // Grava throws on a malformed UID or a closed database, so both ways into it go through
    // protegido.
    connect(btnOk, &QPushButton::clicked, this, [this] { protegido([this] { Grava(); }); });
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this,
            [this] { protegido([this] { Grava(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmProdutosIncVal::Prepara(const QString &aProdUID, const QString &aDescricao) {
    FProdUID = aProdUID;
    // An empty description changes only the label; the UID is checked later, in Grava.
    lbProduto->setText(aDescricao.isEmpty() ? QStringLiteral("Produto não encontrado") : aDescricao);
}

bool TfrmProdutosIncVal::editar(const QString &aProdUID, const QString &aDescricao, QWidget *AOwner) {
    TfrmProdutosIncVal f(AOwner);
    f.Prepara(aProdUID, aDescricao);
    return f.runModal();
}

bool TfrmProdutosIncVal::Grava() {
    const QDate dia = edValidade->date();
    // Today itself is refused. The current date is read again here, so a dialog left open past
    // midnight is judged by the new day.
    if (!dia.isValid() || dia <= QDate::currentDate()) {
        edValidade->setFocus();
        MsgInfo(QStringLiteral("A data informada deve ser maior que a data atual."));
        return false;
    }
    const std::optional<qz::Guid> uid = qz::Guid::tryParse(FProdUID);
    if (!uid) throw EVeltrin(QStringLiteral("Produto não encontrado"));
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    qz::db::Table t(d->Db(), QStringLiteral("ProdutoValidade"), QStringLiteral("IID"));
    t.open();
    // The row gets a fresh UID of its own, points to the product through ProdUID and starts with
    // Baixado false.
    t.append();
    t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    t.field(QStringLiteral("ProdUID")).setGuid(*uid);
    t.field(QStringLiteral("Validade")).setDateTime(qz::DateTime::fromDate(dia));
    t.field(QStringLiteral("Baixado")).setBool(false);
    t.post();
    // Reached only when post did not throw, so a true result from editar means the row was posted.
    accept();
    return true;
}
