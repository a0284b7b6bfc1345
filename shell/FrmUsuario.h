#pragma once
// The user editor: name, user name, administrator flag, e-mail, password, discount limit and the access
// rights tree. Saving sends the whole user to the store server; the cached user takes the edited values only
// once the server accepted them. The password goes to the server in the save and nowhere else.
#include <memory>

#include <QString>

#include "platform/core/StringList.h"
#include "shell/qzaFrmBaseCadastro.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::db {
class MemTable;
}

class TFrmUsuario : public TFrmBaseCadastro {
    Q_OBJECT
public:
    explicit TFrmUsuario(QWidget *AOwner = nullptr);
    ~TFrmUsuario() override;

    // Each shows the editor modally; true when it saved.
    static bool Incluir(QWidget *AOwner = nullptr);
    // From the main data module's clone record.
    static bool incluirClone(QWidget *AOwner = nullptr);
    // The list's current user.
    static bool Editar(QWidget *AOwner = nullptr);

    // The preparations of the three, without showing.
    void PreparaNovo();
    void PreparaClone();
    void PreparaEdicao();

    void Validar() override;
    void Salvar() override;

    // The record's rights as the tree shows them (and the list they are saved from).
    const qz::StringList &Itens() const { return FItens; }
    qz::db::MemTable &mtUsuario() { return *FmtUsuario; }
    qz::db::MemTable &mtAcesso() { return *FmtAcesso; }
    // The tree node of a right or group; nullptr when there is none.
    QTreeWidgetItem *NoDireito(int Numero) const;

    QLineEdit *edNome;
    QLineEdit *edUsername;
    QCheckBox *cbAdmin;
    QPushButton *cmSenha;
    QLineEdit *edEmail;
    QLineEdit *edConfEmail;
    QCheckBox *cbLimitarDesc;
    QDoubleSpinBox *edLimiteDesc;
    QLabel *lbDireitos;
    QTreeWidget *tvDireitos;

protected:
    void showEvent(QShowEvent *event) override;
    void PostaEdicoes() override;

private:
    void CriaControles();
    // An empty record with these rights and administrator flag.
    void IniciaNovo(const QString &aDireitos, bool aAdmin);
    void MontaDireitos();
    void AjustaControles();
    void CarregaControles();
    void MarcaPorItens();
    void CarregaArvore();
    void AtualizaCaptionSenha();
    void cmSenhaClick();
    void NoAlterado(QTreeWidgetItem *Item);

    std::unique_ptr<qz::db::MemTable> FmtUsuario;
    std::unique_ptr<qz::db::MemTable> FmtAcesso;
    qz::StringList FItens;
    QString FUsername;
    bool FExigeEmail = false;
    bool FTemSenha = false;
    bool FCarregando = false;
};
