#pragma once
// The run that rewrites every product's code from its number after the automatic code length changed,
// behind a wait panel with a progress bar.
#include <cstdint>
#include <functional>

#include "platform/widgets/BaseDialog.h"

class QLabel;
class QProgressBar;
namespace qz::db {
class Database;
}

class TFrmAjustaTamCod : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmAjustaTamCod(qz::db::Database &aDb, int aTam, QWidget *AOwner = nullptr);

    // Shows the dialog, which starts half a second later and closes at the end, also after an error.
    static void Executar(qz::db::Database &aDb, int aTam, QWidget *AOwner = nullptr);
    // The walk itself: each product with a non-zero CodigoNum gets it as its code; aPasso is told the row
    // count first (position 0), then every row. Rows changed.
    static int AjustaCodigos(qz::db::Database &aDb, int aTam,
                             const std::function<void(std::int64_t aPos, std::int64_t aTotal)> &aPasso);

    QLabel *lbAguarde;
    QProgressBar *pbProgresso;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Processa();

    qz::db::Database &FDb;
    int FTam;
    bool FIniciado = false;
};
