#pragma once
// The transaction editor's commands and keys: discount, notes, item edit, other expenses, "Concluir Depois",
// the fiscal kind, font size, the calculator, the NF data label of a sale and the PDV-mode clock. The editor
// creates one and keeps it as a child; the keys work wherever the focus is inside the editor.
#include <QObject>

class QAction;
class QTimer;
class TFrmME2;

class TComandosME2 : public QObject {
    Q_OBJECT
public:
    explicit TComandosME2(TFrmME2 &aEditor);

    // What the commands' state depends on changed (items, PDV mode, the transaction).
    void AtualizaBotoes();
    // The NF data label of the customer line, from the transaction's Extra lines.
    void AtualizaDadosNF();
    // The NF data of a sale: the customer's CPF and e-mail; true when edited.
    bool EditaDadosNF();
    void AtualizaRelogio();

    void cmDescClick();
    void cmObsClick();
    void cmObsItemClick();
    void cmOutDespClick();
    void cmConcluirDepoisClick();
    void cmCalcClick();
    // "Remover itens usando leitor de código de barras".
    void cmRemItensCodBarClick();

    QAction *cmBalanca;
    QAction *cmCalcPeso;
    QAction *cmCalc;
    QAction *cmQuantidade;
    QAction *cmIncFont;
    QAction *cmDecFont;
    QAction *cmRemItensCodBar;
    QTimer *TimerRel;

    // The local setting naming the calculator's command, and its default.
    static const QString CfgCalculadora;
    static const QString CalculadoraPadrao;

protected:
    // The editor's keys, and a click on the NF data label.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One key of the editor's table; false when the key is not in it.
    bool Tecla(int aTecla, Qt::KeyboardModifiers aMods);
    void Executa(const char *aNome, void (TComandosME2::*aAcao)());
    void ClosePops();
    void cmCliClick();
    void cmEntregaClick();
    void cmFuncClick();
    void cmBalancaClick();
    void cmCalcPesoClick();
    void cmQuantidadeClick();
    void cmProdutoPesquisaClick();
    void cmCupomClick();
    void cmNFeClick();
    void F3();
    void F7();
    void F9();
    void F11();

    TFrmME2 &FEditor;
};
