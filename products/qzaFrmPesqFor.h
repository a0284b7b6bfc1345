#pragma once
// "Selecione um Fornecedor": the modal supplier picker. The user types the start of a name (any case, with
// or without accents) and the list follows, the box completing the first match; Enter or F2 confirms the
// highlighted supplier, Esc cancels, F5 creates one. Its forms live in a pool (TFrmPesqForList) and keep
// nothing of one use for the next but their layout. While a purchase NF-e is entered the picker takes its
// issuer and offers to bring the chosen supplier's record in line with it.
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "objects/qzEmitenteNFe.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/ObjectPool.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFrmPesqFor : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmPesqFor(QWidget *parent = nullptr);

    // False when cancelled (arguments untouched). Confirmed: the highlighted supplier when the search box is
    // not empty, else 0 and an empty name. An aID above 0 opens on that supplier.
    static bool Pesquisar(int &aID, QString &aNome, QWidget *parent = nullptr);
    // The same with the supplier's points, the issuer of the NF-e being entered (or none) and a filter text
    // on Cliente ("(Fornecedor = True) and ((CPF is null) or (CPF = ''))"); with a filter the emitter update
    // also takes the issuer's name, phone, address and IE.
    static bool Pesquisar(int &aID, QString &aNome, double &aFidPontos, const TqzEmitenteNFe *aEmit,
                          const QString &FiltroParam = {}, QWidget *parent = nullptr);

    // The supplier record form's "Novo": the new supplier's ID, or -1 when cancelled.
    using TNovoFornecedor = std::function<std::int32_t(QWidget *aDono, const TqzEmitenteNFe *aEmit)>;
    static TNovoFornecedor &NovoFornecedor();

    // One use of a pooled form.
    bool Executa(int &aID, QString &aNome, double &aFidPontos, const TqzEmitenteNFe *aEmit,
                 const QString &FiltroParam);
    // The suppliers the filter admits whose name starts with the text, in name order; the first is current.
    void Filtra(const QString &aTexto);
    void Novo();
    // Forgets the issuer between uses.
    void Esquece() { FEmit.reset(); }

    QLineEdit *edBusca;
    QListWidget *lista;
    // "<Nenhum fornecedor cadastrado>" over an empty list.
    QLabel *lblVazia;
    QPushButton *btnNovo, *btnOk, *btnCancelar;

protected:
    bool eventFilter(QObject *aObj, QEvent *aEvento) override;

private:
    void Digitou(const QString &aTexto);
    // Shows the current row's name, keeping the selection's start (all selected when the box was empty).
    void MostraAtual(bool aCaixaVazia, int aInicioSelecao);
    void AtualizaEmitente(std::int64_t aID);

    QString FFiltro;
    std::unique_ptr<TqzEmitenteNFe> FEmit;
    bool FUpdating = false;
};

// The pool of pickers: GetFrm lends one (a new one when all are in use), ReleaseFrm gives it back without
// its issuer. Callers pair them, also when the picker raises.
class TFrmPesqForList : public TObjectPool<TFrmPesqFor> {
public:
    TFrmPesqForList();
    TFrmPesqFor *GetFrm() { return GetObjFromPool(); }
    void ReleaseFrm(TFrmPesqFor *aFrm);
};
TFrmPesqForList &FrmPesqForList();
