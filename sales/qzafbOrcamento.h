#pragma once
// "Orçamentos": the saved quotes, newest first, and their life: new, edit, clone and delete; approve, refuse
// and turn into an order; print, PDF and e-mail through the quote documents.
#include <functional>

#include <QString>

#include "platform/widgets/GridSnapshot.h"
#include "shell/ufmFormBase.h"

class QToolButton;
namespace qz::db {
class Database;
}

class TfbOrcamento : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbOrcamento(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Orçamentos"); }
    void FiltraDados() override;
    void Refresh() override;
    void AtualizaDireitos() override;
    void processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) override;
    qz::widgets::DataGrid *GetGridPrincipal() override { return Grid; }

    // The listed rows, newest first, with the shown texts of status, sale number and flags.
    static qz::widgets::GridSnapshot Orcamentos(qz::db::Database &aDb);

    // The documents of a quote (UID): print, PDF, e-mail, and the template options (empty UID). Empty: the
    // command says what is missing.
    static std::function<void(const QString &)> &Imprime();
    static std::function<void(const QString &)> &SalvaPDF();
    static std::function<void(const QString &)> &EnviaEmail();
    static std::function<void(const QString &)> &Opcoes();

    void cmNovoClick();
    void cmEditarClick();
    void cmClonarClick();
    void cmApagarClick();
    void cmAprovarClick();
    void cmRecusarClick();
    void cmGerarPedidoClick();

    qz::widgets::DataGrid *Grid;
    QToolButton *cmAprovar, *cmRecusar, *cmGerarPedido, *cmImprimirOrc, *cmOpcoes, *cmClonar, *cmEmail,
        *cmPDF;

private:
    QString UIDAtual() const;
    void Localiza(const QString &aUID);
    // Approve or refuse (AcoesOrcamento::Acao): the checks, the question with the customer's name, the
    // change.
    void MudaStatus(int aAcao, const QString &aPergunta);
    void Documento(const std::function<void(const QString &)> &aSlot, const QString &aUID);
};
