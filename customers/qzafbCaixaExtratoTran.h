#pragma once
// "Caixa Atual": the open cash session as a statement (one row per transaction that moves value, the running
// balance and one column per payment kind, opening and closing rows included) or as the list of its
// transactions (opening and closing left out), with the session commands and the row commands of the cash
// lists. The mode is kept in the settings file ("OpAbaCaixa": 0 statement, 1 transactions).
#include <cstdint>
#include <vector>

#include "shell/ufmFormBase.h"

class QAction;
class QLabel;
class QStackedWidget;

namespace qz::customers {
class BarraSessao;
class ComandosTran;
} // namespace qz::customers

class TfbCaixaExtratoTran : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbCaixaExtratoTran(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Caixa Atual"); }
    // The kind columns, for the kinds the store has now.
    void AfterConstruction() override;
    // A column per payment kind of the store (hidden until it moves), and their captions.
    void AjustaColunas();
    void FiltraDados() override;
    void AtualizaDireitos() override;
    qz::widgets::DataGrid *GetGrid() override;
    void cmExportarClick() override;

    // 0 statement, 1 transactions; kept for the next start.
    void EscolheModo(int aPagina);
    // The mode from the settings, as at creation and after opening or closing a session.
    void ModoDaConfig();
    // The transactions' dataset filter: the chosen types, then opening and closing left out.
    QString TextoFiltroTran() const;
    // The transactions are read again at the next filter (a session was opened or closed).
    void FechaTran() { FlastCaixaTran = 0; }
    void AjustaVisBotoes();

    bool FMostraExtratoCaixa = true;
    std::uint32_t FlastFiltraExtrato = 0, FlastCaixaTran = 0;
    QString LastFiltro;
    QString FiltroCaixas;

    QStackedWidget *pgModo;
    QWidget *tsExtratoCaixa, *tsTran, *tsCaixaMensagem, *panListas;
    QLabel *lbMensagem, *lbVazio;
    QToolButton *cmExtrato, *cmTransacoes;
    QAction *cmFiltroColuna;
    qz::widgets::DataGrid *gridExtrato, *gridTran;
    qz::customers::ComandosTran *Comandos; // owned by gridTran
    qz::customers::BarraSessao *Sessao;    // owned by the frame
    std::vector<int> Especies;             // kind ids of the kind columns

private:
    void FiltraExtrato();
    void FiltraTran();
};
