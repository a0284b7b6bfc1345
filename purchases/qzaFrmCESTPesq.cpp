/*
 * Lets the user pick a CEST code for one NCM or browse the whole table, using the table and grid
 * of TaxCodePicker. Pesquisar narrows the table to one NCM and Run lifts that range, so either can
 * follow the other on the same form. Meanwhile a two-second timer calls Verifica, which swaps the
 * reload button for a notice while a download runs and rereads the rows when that state changes.
 */
#include "purchases/qzaFrmCESTPesq.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/qzDMSyncCest.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::widgets::GridColumn;

TFrmCESTPesq::TFrmCESTPesq(QWidget *parent)
    : TaxCodePicker(QStringLiteral("FrmCESTPesq"), QStringLiteral("br_cest"), QStringLiteral("I_ncm_cest"),
                    parent) {
    Colunas({GridColumn::make(QStringLiteral("ncm"), QStringLiteral("NCM"), 90),
             GridColumn::make(QStringLiteral("cest"), QStringLiteral("CEST"), 80),
             GridColumn::make(QStringLiteral("descr"), QStringLiteral("Descrição"), 360)},
            {QStringLiteral("ncm"), QStringLiteral("cest")});
    auto *topo = new QHBoxLayout;
    lbAtualizando = new QLabel(QStringLiteral("Atualizando tabela CEST ..."), this);
    lbAtualizando->setObjectName(QStringLiteral("lbAtualizando"));
    lbAtualizando->hide();
    btnAtualizar = new QToolButton(this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnAtualizar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnAtualizar->setToolTip(QStringLiteral("Atualizar tabela CEST"));
    btnAtualizar->setFocusPolicy(Qt::NoFocus);
    topo->addWidget(lbAtualizando);
    topo->addStretch();
    topo->addWidget(btnAtualizar);
    FLayout->insertLayout(0, topo);
    connect(btnAtualizar, &QToolButton::clicked, this, [this] {
        protegido([this] {
            if (TDados *d = TDados::Dados(); d && d->DBAberto()) StartCestUpdate(0, true, d->Db());
            Verifica();
        });
    });
    FTimer = new QTimer(this);
    FTimer->setInterval(2000);
    connect(FTimer, &QTimer::timeout, this, [this] { protegido([this] { Verifica(); }); });
    FTimer->start();
}

void TFrmCESTPesq::Verifica() {
    const bool rodando = CestUpdateRunning();
    // True when the label disagrees with the download state: hidden while one runs, or shown after
    // it ended. isHidden reads the label's own flag, so a closed form doesn't distort it.
    const bool mudou = lbAtualizando->isHidden() == rodando;
    lbAtualizando->setVisible(rodando);
    btnAtualizar->setVisible(!rodando);
    if (mudou && isVisible()) {
        // The code is taken before the refresh so that Carrega can return to the same row
        // afterwards.
        const QVariant cest = Atual(QStringLiteral("cest"));
        Tab().refresh();
        Carrega([cest](const QVariant &v) { return v == cest; }, QStringLiteral("cest"));
    }
}

bool TFrmCESTPesq::Pesquisar(std::uint32_t &aCest, std::uint32_t aNCM, QWidget *aDono) {
    setWindowTitle(QStringLiteral("Selecione o CEST correto para esse produto"));
    grid->setColumnVisible(QStringLiteral("ncm"), false);
    qz::db::Table &t = Tab();
    t.setIndex(QStringLiteral("I_ncm_cest"));
    t.refresh();
    t.setRange({qz::Variant(std::int64_t(aNCM))}, {qz::Variant(std::int64_t(aNCM))});
    if (aCest > 0)
        Carrega([aCest](const QVariant &v) { return v.toLongLong() == aCest; }, QStringLiteral("cest"));
    else
        Carrega();
    if (!Mostra(aDono)) return false;
    const QVariant v = Atual(QStringLiteral("cest"));
    // Confirming with no current row overwrites aCest with 0, while cancelling has already
    // returned and leaves it as it was.
    aCest = v.isValid() && !v.isNull() ? std::uint32_t(v.toLongLong()) : 0;
    return true;
}

void TFrmCESTPesq::Run(QWidget *aDono) {
    qz::db::Table &t = Tab();
    // Drops the NCM range an earlier Pesquisar left on the table.
    t.cancelRange();
    t.refresh();
    setWindowTitle(QStringLiteral("CEST"));
    grid->setColumnVisible(QStringLiteral("ncm"), true);
    Carrega();
    Mostra(aDono);
}
