#pragma once
// "Controle de Validade": the product lots with an expiry date, the days left until each expires (negative
// once expired), and their write-off; written-off lots only while "Mostrar produtos baixados" is ticked.
#include <cstdint>
#include <functional>

#include "platform/widgets/GridSnapshot.h"
#include "shell/ufmFormBase.h"

class QCheckBox;
class QToolButton;
namespace qz {
class DateTime;
}
namespace qz::db {
class Database;
}

class TfrmProdutoValidade : public TFrmBase {
    Q_OBJECT
public:
    explicit TfrmProdutoValidade(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Controle de Validade"); }
    void FiltraDados() override;
    void AtualizaDireitos() override;

    // Whole days from aHoje to aValidade, negative when it is before.
    static int DiasVct(qz::DateTime aValidade, qz::DateTime aHoje);
    // Every product's lots, or one product's (its UID) when given.
    static qz::widgets::GridSnapshot Lotes(qz::db::Database &aDb, bool aBaixados, qz::DateTime aHoje,
                                           const QString &aProdUID = {});
    // Marks the lot written off by the user, now; no stock moves. False when it already was.
    static bool Baixa(qz::db::Database &aDb, std::int64_t aLote, const QString &aUsuario);

    void cmBaixarClick();
    // The lot entry for the focused lot's product; with no lot focused, for the product picked first.
    void cmIncluirClick();

    qz::widgets::DataGrid *gridValidade;
    QToolButton *cmIncluir;
    QToolButton *cmBaixar;
    QCheckBox *cbMostrarBaixados;

private:
    void AtualizaBaixar();
};
