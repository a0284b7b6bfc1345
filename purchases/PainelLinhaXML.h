#pragma once
// The panel under the line grid of the purchase XML wizard: what the focused line needs (accept the
// suggestion, search or create the product, convert the units) and the product it stands for.
#include <functional>

#include <QWidget>

#include "platform/widgets/DecimalSpinBox.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class TLinhasXML;

class TPainelLinhaXML : public QWidget {
    Q_OBJECT
public:
    enum Pagina { pgSemUnidade = 0, pgIguais, pgDiferentes, pgSugestao, pgSemProduto };

    TPainelLinhaXML(TLinhasXML &aLinhas, QWidget *parent = nullptr);

    // Shows the current line.
    void Atualiza();
    Pagina PaginaAtual() const;

    // F3, F4, F5 of the wizard; false when the panel shown takes no such key.
    bool Tecla(int aKey);
    void AceitaSugestao();
    void Pesquisa();
    void NovoProduto();
    void EditaProduto();

    // The wizard's answer to a line change: grid, pending count and buttons.
    std::function<void()> OnMudou;
    // Creates a product for the current line; its ID or 0.
    std::function<std::uint32_t()> OnNovoProduto;

    QStackedWidget *paginas;
    QPushButton *btnCadastrarUnidade;
    QLabel *lbUnidXML, *lbUnidProd, *lbUmEsq, *lbUnidEsq, *lbUnidDir;
    qz::widgets::DecimalSpinBox *edFator;
    QCheckBox *cbUniversal;
    QPushButton *btnInverter;
    QLabel *lbSugestao;
    QPushButton *btnAceitar, *btnPesquisarSug, *btnNovoSug, *btnNovo, *btnPesquisar;
    QLabel *lbProduto, *lbInativo;
    QPushButton *btnProduto, *btnEditar;

private:
    void DefineFator(double aFator);
    void MostraRegra();
    bool FAtualizando = false;
    TLinhasXML &FLinhas;
};
