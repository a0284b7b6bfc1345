#pragma once
// "Caixa": the cash tab of the main window. Its own tabs host the current session ("Caixa Atual"), the closed
// sessions ("Caixas Anteriores", when that frame is in the program and the user may see them), the payment
// lines by kind (with the values right) and the money counter.
#include <QPointer>

#include "shell/ufmFormBase.h"

namespace qz::widgets {
class PageControl;
}

class TfbCaixa : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbCaixa(QWidget *AOwner = nullptr);
    ~TfbCaixa() override;

    static QString Descricao() { return QStringLiteral("Caixa"); }
    // The cash tab made last and still alive, or nullptr.
    static TfbCaixa *Instancia();

    void FiltraDados() override {}
    void AtualizaDireitos() override;
    void ParentChanged() override;
    qz::widgets::DataGrid *GetGrid() override;
    void processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) override;

    void MostrarAtual();
    void MostrarAnteriores();
    void RefreshTran();
    // A session was opened or closed (here, at another terminal or in the main window).
    void AbriuFechouCx();

    TFormManager *FM;
    qz::widgets::PageControl *Paginas;

private:
    void RegistraPagEsp();
};
