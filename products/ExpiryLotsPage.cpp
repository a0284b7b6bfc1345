/*
 * Shows one product's expiry lots in a grid and lets the user add a lot or write off the current
 * one. Setting the product, toggling the check box, a confirmed inclusion and a write-off all end
 * in Carrega, which reads the lots again from the database. Carrega and each change of the current
 * row then run AtualizaBotoes, so the buttons follow the row that is current.
 */
#include "products/ExpiryLotsPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/DateTime.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "products/frmProdutoValidade.h"
#include "products/qzaFrmProdutosIncVal.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

namespace qz::products {

using qz::widgets::GridColumn;

ExpiryLotsPage::ExpiryLotsPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsValidade"));
    auto *layout = new QVBoxLayout(this);
    auto *botoes = new QHBoxLayout;
    cmBaixar = new QPushButton(QStringLiteral("Baixar"), this);
    cmBaixar->setObjectName(QStringLiteral("cmBaixarValidade"));
    cmIncluir = new QPushButton(QStringLiteral("Incluir"), this);
    cmIncluir->setObjectName(QStringLiteral("cmIncluirValidade"));
    cbMostrarBaixados = new QCheckBox(QStringLiteral("Mostrar baixados"), this);
    cbMostrarBaixados->setObjectName(QStringLiteral("cbMostrarBaixados"));
    for (QPushButton *b : {cmBaixar, cmIncluir}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addWidget(cbMostrarBaixados);
    botoes->addStretch();
    layout->addLayout(botoes);
    grid = new qz::widgets::DataGrid(this);
    grid->setObjectName(QStringLiteral("gridValidadeProduto"));
    grid->setColumns({GridColumn::make(QStringLiteral("Validade"), QStringLiteral("Validade"), 100),
                      GridColumn::make(QStringLiteral("DiasVct"), QStringLiteral("Dias"), 70),
                      GridColumn::make(QStringLiteral("BaixadoPor"), QStringLiteral("Baixado por"), 110),
                      GridColumn::make(QStringLiteral("DtBaixa"), QStringLiteral("Data da Baixa"), 130)});
    grid->setGroupBoxVisible(false);
    grid->setFooterVisible(false);
    layout->addWidget(grid, 1);
    connect(cbMostrarBaixados, &QCheckBox::toggled, this, [this] { Carrega(); });
    connect(grid, &qz::widgets::DataGrid::currentRowChanged, this, [this] { AtualizaBotoes(); });
    connect(cmIncluir, &QPushButton::clicked, this, [this] {
        protegido([this] {
            // Incluir works on the product's UID, which must belong to a stored product. The list
            // is read again only when the dialog answers true.
            if (FGravado && TfrmProdutosIncVal::editar(FProdUID, FDescricao, this)) Carrega();
        });
    });
    connect(cmBaixar, &QPushButton::clicked, this, [this] {
        protegido([this] {
            TDados *d = TDados::Dados();
            const QVariant id = grid->currentValue(QStringLiteral("ID"));
            // With no current row the ID is invalid or null, and the click does nothing.
            if (!d || !d->DBAberto() || !id.isValid() || id.isNull()) return;
            TfrmProdutoValidade::Baixa(d->Db(), id.toLongLong(), d->UsuarioAtual());
            Carrega();
        });
    });
    AtualizaBotoes();
}

void ExpiryLotsPage::setProduto(const QString &aProdUID, const QString &aDescricao, bool aGravado) {
    FProdUID = aProdUID;
    FDescricao = aDescricao;
    // An empty UID counts as not stored even when the caller passes true; Carrega then shows an
    // empty list and Incluir stays disabled.
    FGravado = aGravado && !aProdUID.isEmpty();
    Carrega();
}

void ExpiryLotsPage::Carrega() {
    const bool baixados = cbMostrarBaixados->isChecked();
    grid->setColumnVisible(QStringLiteral("BaixadoPor"), baixados);
    grid->setColumnVisible(QStringLiteral("DtBaixa"), baixados);
    TDados *d = TDados::Dados();
    if (FGravado && d && d->DBAberto())
        grid->setSnapshot(TfrmProdutoValidade::Lotes(d->Db(), baixados, DateTime::today(), FProdUID));
    else
        grid->setSnapshot({});
    // The first row becomes current so that Baixar has a lot to act on; an empty list has no row
    // to choose.
    if (grid->model()->rowCount() > 0) grid->setCurrentDataRow(0);
    AtualizaBotoes();
}

void ExpiryLotsPage::AtualizaBotoes() {
    cmIncluir->setEnabled(FGravado);
    // Baixar needs a current lot whose Baixado is known and false, so an empty list or a lot
    // already written off disables it.
    const QVariant baixado = grid->currentValue(QStringLiteral("Baixado"));
    cmBaixar->setEnabled(baixado.isValid() && !baixado.isNull() && !baixado.toBool());
}

} // namespace qz::products
