#pragma once
// One product's pending movements (open orders that reserve stock but are not posted yet). The filter is the
// product's ID.
#include <cstdint>

#include "platform/widgets/GridSnapshot.h"
#include "shell/ufmFormBase.h"

namespace qz::db {
class Database;
}

class TfbMEPend : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbMEPend(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Histórico de transações"); }
    // The product has a pending movement that is not cancelled.
    static bool TemPendentes(qz::db::Database &aDb, std::uint32_t aProduto);
    static qz::widgets::GridSnapshot Pendentes(qz::db::Database &aDb, std::uint32_t aProduto);

    void FiltraDados() override;
    void cmEditarClick();

    qz::widgets::DataGrid *gridPend;
};
