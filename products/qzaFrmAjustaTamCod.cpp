/*
 * Rewrites product codes from their numbers for a given length while a modal dialog shows the
 * progress. Executar opens the dialog, its first showing starts a timer, and the timer runs the
 * walk inside the dialog's own event loop. The walk is a static function that knows the dialog
 * only through a callback, so it can also run without a window.
 */
#include "products/qzaFrmAjustaTamCod.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/db/Table.h"
#include "products/RegrasProduto.h"
#include "shell/MostraExcecao.h"

TFrmAjustaTamCod::TFrmAjustaTamCod(qz::db::Database &aDb, int aTam, QWidget *AOwner)
    : BaseDialog(AOwner), FDb(aDb), FTam(aTam) {
    setObjectName(QStringLiteral("TFrmAjustaTamCod"));
    setWindowTitle(QStringLiteral("Ajustando código dos produtos"));
    auto *layout = new QVBoxLayout(this);
    lbAguarde = new QLabel(QStringLiteral("Aguarde ..."), this);
    lbAguarde->setAlignment(Qt::AlignCenter);
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setMinimumWidth(360);
    layout->addWidget(lbAguarde);
    layout->addWidget(pbProgresso);
}

void TFrmAjustaTamCod::Executar(qz::db::Database &aDb, int aTam, QWidget *AOwner) {
    TFrmAjustaTamCod f(aDb, aTam, AOwner);
    f.runModal();
}

int TFrmAjustaTamCod::AjustaCodigos(qz::db::Database &aDb, int aTam,
                                    const std::function<void(std::int64_t, std::int64_t)> &aPasso) {
    qz::db::Table t(aDb, QStringLiteral("Produto"), QStringLiteral("IID"));
    t.open();
    const std::int64_t total = t.recordCount();
    if (aPasso) aPasso(0, total);
    int alterados = 0;
    std::int64_t pos = 0;
    // Walks by IID, which the edit does not touch, so changing Codigo cannot move a row within the
    // walk. A row is posted only when its code really differs; rows for which codigoAjustado gives
    // nothing are left alone.
    for (t.first(); !t.eof(); t.next()) {
        const auto codigo =
            qz::products::codigoAjustado(std::uint32_t(t.field(QStringLiteral("CodigoNum")).asInt64()), aTam);
        if (codigo && *codigo != t.field(QStringLiteral("Codigo")).asString()) {
            t.edit();
            t.field(QStringLiteral("Codigo")).setString(*codigo);
            t.post();
            ++alterados;
        }
        if (aPasso) aPasso(++pos, total);
    }
    return alterados;
}

void TFrmAjustaTamCod::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // A dialog can receive more than one show event; the flag keeps a later one from starting a
    // second run.
    if (FIniciado) return;
    FIniciado = true;
    QTimer::singleShot(500, this, [this] { Processa(); });
}

void TFrmAjustaTamCod::Processa() {
    try {
        AjustaCodigos(FDb, FTam, [this](std::int64_t pos, std::int64_t total) {
            // The maximum must be set before any position, since QProgressBar ignores values
            // outside its range.
            if (pos == 0) pbProgresso->setMaximum(int(total));
            pbProgresso->setValue(int(pos));
            // The window stays responsive over a long list.
            if (pos % 100 == 0) QCoreApplication::processEvents();
        });
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("TFrmAjustaTamCod"), e);
    }
    // Reached after an error too, otherwise the wait dialog would stay open.
    accept();
}
