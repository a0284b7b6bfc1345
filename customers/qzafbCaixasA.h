#pragma once
// "Caixas Anteriores": the closed cash sessions, with their report, corrections, reprocessing, reopening
// and the closing e-mail sent again. Without right 17 a user sees only his own sessions.
#include <cstdint>

#include "platform/widgets/GridSnapshot.h"
#include "shell/ufmFormBase.h"

namespace qz::db {
class Database;
}

class TfbCaixasA : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbCaixasA(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Caixas Anteriores"); }
    void FiltraDados() override;
    void Refresh() override { FiltraDados(); }
    void AtualizaDireitos() override;
    void AjustaLayoutLargeButton(QToolButton *) override {}
    qz::widgets::DataGrid *GetGrid() override { return grid; }

    // The closed sessions, newest first (of aUsuario alone when not empty), with SaldoFinal and
    // Obs_and_historico.
    static qz::widgets::GridSnapshot Sessoes(qz::db::Database &aDb, const QString &aUsuario);

    void cmVerDetalhesClick();
    void cmTotalizarClick();
    void cmReenviarClick();
    void cmCorrigirClick();
    void cmRelatorioClick();
    void cmReabrirClick();
    void cmReprocessarClick();

    qz::widgets::DataGrid *grid;
    QToolButton *cmVerDetalhes;
    QToolButton *cmTotalizar;
    QToolButton *cmReenviar;
    QToolButton *cmCorrigir;
    QToolButton *cmRelatorio;
    QToolButton *cmReabrir;
    QToolButton *cmReprocessar;
    QToolButton *cmMostrarObs;

private:
    void ajustaColunas();
    // The session of the current row; 0 when none.
    std::int32_t caixaAtual() const;
};
