#pragma once
// The salesperson search over the store's active users: incremental by name or by user name, the typed
// prefix completed with the first user of its range, the rest selected. The dialogs are pooled for the whole
// run (TFuncPesqList).
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TFrmFuncPesq : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmFuncPesq(QWidget *parent = nullptr);
    ~TFrmFuncPesq() override;

    // True when closed with OK: aUsername and aNome take the chosen user, or both empty when the box was
    // empty.
    bool Pesquisar(QString &aUsername, QString &aNome, bool aMostraMsg);

    // 0 by name (index INome), 1 by user name (IUsername).
    std::uint8_t BuscaPor() const { return FBuscaPor; }
    void SetBuscaPor(std::uint8_t aBuscaPor);
    bool Achou() const { return FAchou; }
    // The rows of the current range, in the current order: user name and name.
    int LinhasVisiveis() const;
    QString UsernameLinha(int aLinha) const;

    QLabel *panMsgTopo;
    QLabel *lbNome;
    QLabel *lbUsername;
    QLineEdit *edBusca;
    QTableWidget *grid;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The choice is taken as the dialog closes, before the focus moves on.
    void done(int r) override;

private:
    struct TLinha {
        QString Username;
        QString Nome;
    };
    void CarregaUsuarios();
    const QString &Campo(const TLinha &aLinha) const;
    // The rows whose field, without case, lies from aPrefixo to aPrefixo and 22 "z".
    void AplicaRange(const QString &aPrefixo);
    void MostraLinhas();
    void AtualizaAchou();
    void EstiloOrdem();
    void TextoDigitado(const QString &aTexto);
    void MudouLinha(int aLinha);
    // The current row, or -1.
    int Atual() const;
    bool Localiza(const QString &aUsername);

    std::uint8_t FBuscaPor = 0;
    bool FAchou = false;
    bool FUpdating = false;
    QString FSave;
    QString FEscUsername;
    QString FEscNome;
    std::vector<TLinha> FTodas;
    std::vector<const TLinha *> FRange;
};

// The pool: a dialog taken out is not given to anyone else until it comes back.
class TFuncPesqList {
public:
    TFuncPesqList();
    ~TFuncPesqList();
    TFuncPesqList(const TFuncPesqList &) = delete;
    TFuncPesqList &operator=(const TFuncPesqList &) = delete;

    TFrmFuncPesq *GetFrm();
    void ReleaseFrm(TFrmFuncPesq *aFrm);
    // Frees every pooled dialog (before the application object goes).
    void Limpa();

private:
    std::vector<std::unique_ptr<TFrmFuncPesq>> FLivres;
    std::vector<std::unique_ptr<TFrmFuncPesq>> FEmUso;
};

// The program's pool.
TFuncPesqList &FuncPesqList();
