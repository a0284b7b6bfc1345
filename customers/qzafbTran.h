#pragma once
// "Transações": the transactions of the current cash session (operation 0), of one customer or supplier (1,
// filter = its id), of one cash session (2, filter = its number) or of one carrier's deliveries (3), with the
// row commands of the cash lists and, under operation 0, the session commands. Opening and closing
// transactions are never listed.
#include <memory>

#include "shell/ufmFormBase.h"

class QLabel;

namespace qz::customers {
class BarraSessao;
class ComandosTran;
class CondicaoTran;
} // namespace qz::customers

class TfbTran : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbTran(QWidget *AOwner = nullptr);
    ~TfbTran() override;

    static QString Descricao() { return QStringLiteral("Transações"); }
    static bool GetOperacoes(int AIDOper, QString &ADescricao);

    void FiltraDados() override;
    void Refresh() override;
    void AtualizaDireitos() override;
    void AjustaOperacao() override;
    void processKeyDown(QObject *, int &, Qt::KeyboardModifiers) override {}
    void AjustaLayoutLargeButton(QToolButton *) override {}
    qz::widgets::DataGrid *GetGrid() override { return Grid; }
    void cmExportarClick() override;

    void NenhumTipo();
    // The condition of the list as FiltraDados builds it.
    qz::customers::CondicaoTran Condicao() const;
    // The statement as the user reads it: "select * from Tran where … order by ID".
    QString TextoConsulta() const;
    void AjustaVisBotoes();

    // State.
    int NAAoFiltrar = 0;
    bool PrimeiroFiltro = true;
    QString LastFiltro;
    QString FiltroCaixas; // an extra condition over sessions, ours only (never typed)

    qz::widgets::DataGrid *Grid;
    qz::customers::ComandosTran *Comandos; // owned by the grid
    qz::customers::BarraSessao *Sessao;    // owned by the frame
    QLabel *lbTransacoes, *lbVazio;
    QString TextoVazio;

private:
    std::int64_t ValorFiltro() const;
    void MostraVazio();
};
