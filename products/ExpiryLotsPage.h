#pragma once
// The product editor's "Validade" page: the expiry lots of one product that are not written off (all of
// them with "Mostrar baixados"), with the days left until each expires, "Incluir" for another date and
// "Baixar" for the current lot.
#include <QString>
#include <QWidget>

class QCheckBox;
class QPushButton;
namespace qz::widgets {
class DataGrid;
}

namespace qz::products {

class ExpiryLotsPage : public QWidget {
    Q_OBJECT
public:
    explicit ExpiryLotsPage(QWidget *parent = nullptr);

    // The product whose lots show; a product not stored yet has none and takes none.
    void setProduto(const QString &aProdUID, const QString &aDescricao, bool aGravado);
    void Carrega();

    qz::widgets::DataGrid *grid;
    QPushButton *cmBaixar, *cmIncluir;
    QCheckBox *cbMostrarBaixados;

private:
    void AtualizaBotoes();

    QString FProdUID, FDescricao;
    bool FGravado = false;
};

} // namespace qz::products
