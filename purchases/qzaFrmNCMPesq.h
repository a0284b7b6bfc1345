#pragma once
// The NCM picker: a search box that finds codes by their start or descriptions by their start (any case,
// with or without accents), completing the description; the exception picker when a code has several rows;
// the store's default NCM (administrators only); new and edited rows; and the IBPT table import.
#include <memory>

#include <QString>

#include "purchases/TaxCodePicker.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

class TFrmNCMPesq : public TaxCodePicker {
    Q_OBJECT
public:
    explicit TFrmNCMPesq(QWidget *parent = nullptr);
    ~TFrmNCMPesq() override;

    // Confirmed: the chosen row's code and exception (both empty with no row); false leaves both.
    bool Pesquisar(QString &aCodigo, QString &aEx, QWidget *aDono = nullptr);
    // Shows the picker for an import; true when a file was imported while it showed.
    bool importar(QWidget *aDono = nullptr);
    void btnImpClick();
    void btnNovoClick();
    void btnEditarClick();
    // "DIFAL" and "FCP": the per-state list of the current row (aCampo "Difal" or "FCP").
    void EditaPorEstado(const QString &aCampo);
    // "Definir o NCM ... como padrão", "Ir para NCM Padrão", "Não há NCM Padrão".
    void DefinirPadrao();
    void IrParaPadrao();
    void SemPadrao();

    // The mode of a text: 0 description, 1 code.
    int Modo(const QString &aTexto);
    // The rows the text selects, the current row kept when it is still there.
    void Busca(const QString &aTexto);
    QString NCMPadrao();

    QLineEdit *edBusca;
    QLabel *lbDica;
    QWidget *panPadrao;
    QPushButton *lnkDefinir, *lnkIrPadrao, *lnkSemPadrao;
    QPushButton *btnImp, *btnNovo, *btnEditar, *btnDIFAL, *btnFCP;
    QProgressBar *pbImport;

    int FBuscaPor = 1;
    QString FCodigo;
    QString FEx;
    QString FSave;
    bool FUpdating = false;
    bool FImportou = false;

protected:
    bool eventFilter(QObject *aObj, QEvent *aEvento) override;
    void showEvent(QShowEvent *aEvento) override;

private:
    void Digitou();
    void MostraAtual(bool aSeleciona, int aInicio);
    void AtualizaPadrao();
    void btnOkClick();
    QString TextoLinha() const;
    void Lista(const std::function<void(const std::function<void()> &)> &aPercorre, const QString &aCodigo);
};

using TFrmNCMPesqList = TaxPickerPool<TFrmNCMPesq>;
