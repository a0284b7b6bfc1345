#pragma once
// "Transações" of the session report: the transactions of one cash session or of a range of sessions
// (opening and closing ones included), with the row commands of the cash lists and no session commands.
#include "customers/IntervaloCaixas.h"
#include "shell/ufmFormBase.h"

namespace qz::customers {
class ComandosTran;
}

class TfbTranCaixa : public TFrmBase, public TIntervaloCaixas {
    Q_OBJECT
public:
    explicit TfbTranCaixa(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Transações"); }

    void init(std::uint32_t aCaixaI, std::uint32_t aCaixaF, const QString &aFiltroCaixas) override;
    void FiltraDados() override;
    void Refresh() override;
    void AtualizaDireitos() override;
    void processKeyDown(QObject *, int &, Qt::KeyboardModifiers) override {}
    void AjustaLayoutLargeButton(QToolButton *) override {}
    qz::widgets::DataGrid *GetGrid() override { return Grid; }
    void cmExportarClick() override;
    // The dataset filter of the list (types and the sessions' condition).
    QString TextoFiltro() const;
    void AjustaVisBotoes();

    std::uint32_t caixaI = 0;
    std::uint32_t caixaF = 0;
    QString FiltroCaixas;
    QString LastFiltro;
    bool PrimeiroFiltro = true;

    qz::widgets::DataGrid *Grid;
    qz::customers::ComandosTran *Comandos; // owned by the grid
};
